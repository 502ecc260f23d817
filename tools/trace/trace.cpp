/*
 * Runs a drive script against a form that has no window and writes its state as JSON. RunTrace
 * feeds a Session one line at a time; Run splits the line, then calls form handlers, moves the
 * media clock or writes fields directly, while a dump turns globals and components into text with
 * the helpers above the class. Platform, form, tick count and dialog position live in the Session,
 * so a line acts on the state left by earlier ones. A malformed line throws BadLine and ends the
 * run, whereas an exception from a key or timer handler is stored as a shown dialog and the script
 * continues.
 */
#include "trace.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "app/form.h"
#include "platform/headless.h"

namespace {

// A type of its own lets RunTrace catch script mistakes apart from other errors and add the line
// number.
struct BadLine : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// ---- JSON ----------------------------------------------------------------------------------
std::string Quote(const std::string& s) {
  std::string o = "\"";
  // The bytes are read as unsigned because UTF-8 bytes in a signed char would be negative, pass
  // the c < 0x20 test and be escaped as control characters.
  for (unsigned char c : s) {
    switch (c) {
      case '"': o += "\\\""; break;
      case '\\': o += "\\\\"; break;
      case '\n': o += "\\n"; break;
      case '\r': o += "\\r"; break;
      case '\t': o += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          o += buf;
        } else {
          o += static_cast<char>(c);
        }
    }
  }
  return o + "\"";
}

template <typename T>
std::string Num(T v) {
  // JSON has no literal for these values, so a numeric field can hold a quoted string and readers
  // must allow for it.
  if (!std::isfinite(v)) return Quote(std::isnan(v) ? "NaN" : (v > 0 ? "Infinity" : "-Infinity"));
  char buf[64];
  // to_chars gives the shortest text that parses back to the same value, whatever the locale. It
  // writes no terminator, so the string's end comes from r.ptr.
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string Bool(bool b) { return b ? "true" : "false"; }

std::string Point(const TPoint3D& p) {
  return "{\"X\":" + Num(p.X) + ",\"Y\":" + Num(p.Y) + ",\"Z\":" + Num(p.Z) + "}";
}

std::string Angles(const TRotationAngle& r) {
  return "{\"X\":" + Num(r.X()) + ",\"Y\":" + Num(r.Y()) + ",\"Z\":" + Num(r.Z()) + "}";
}

// Kind() alone picks the unchecked static_cast, so it must agree with the object's real class. A
// kind without a case prints as an empty object.
std::string ComponentJson(TComponent* c) {
  auto object3d = [](TObject3D* o) {
    return "\"Position\":" + Point(o->Position) + ",\"RotationAngle\":" + Angles(o->RotationAngle) +
           ",\"Visible\":" + Bool(o->Visible) + ",\"Width\":" + Num(o->Width) +
           ",\"Depth\":" + Num(o->Depth);
  };
  switch (c->Kind()) {
    case TComponentKind::Model3D:
    case TComponentKind::Camera:
    case TComponentKind::Light:
      return "{" + object3d(static_cast<TObject3D*>(c)) + "}";
    case TComponentKind::Layer3D:
      return "{\"Visible\":" + Bool(static_cast<TLayer3D*>(c)->Visible) + "}";
    case TComponentKind::Viewport3D: {
      auto* v = static_cast<TViewport3D*>(c);
      return "{\"Position\":{\"X\":" + Num(v->Position.X) + "},\"Width\":" + Num(v->Width) + "}";
    }
    case TComponentKind::Label: {
      auto* l = static_cast<TLabel*>(c);
      return "{\"Text\":" + Quote(l->Text) + ",\"Visible\":" + Bool(l->Visible) + "}";
    }
    case TComponentKind::Text: {
      auto* t = static_cast<TText*>(c);
      return "{\"Text\":" + Quote(t->Text) + ",\"Visible\":" + Bool(t->Visible) + "}";
    }
    case TComponentKind::Image: {
      auto* i = static_cast<TImage*>(c);
      return "{\"Bitmap\":" + Quote(i->Bitmap) + ",\"Visible\":" + Bool(i->Visible) +
             ",\"RotationAngle\":" + Num(i->RotationAngle) + ",\"Position\":{\"X\":" +
             Num(i->Position.X) + "}}";
    }
    case TComponentKind::Line:
      return "{\"RotationAngle\":" + Num(static_cast<TLine*>(c)->RotationAngle) + "}";
    case TComponentKind::RadioButton: {
      auto* r = static_cast<TRadioButton*>(c);
      return "{\"Text\":" + Quote(r->Text) + ",\"IsChecked\":" + Bool(r->IsChecked) +
             ",\"Enabled\":" + Bool(r->Enabled) + "}";
    }
    case TComponentKind::GroupBox:
      return "{\"Text\":" + Quote(static_cast<TGroupBox*>(c)->Text) + "}";
    case TComponentKind::Timer:
      return "{\"Enabled\":" + Bool(static_cast<TTimer*>(c)->Enabled) + "}";
    case TComponentKind::MediaPlayer: {
      auto* m = static_cast<TMediaPlayer*>(c);
      return "{\"FileName\":" + Quote(m->FileName()) + ",\"Playing\":" + Bool(m->Playing()) +
             ",\"CurrentTime\":" + Num(m->CurrentTime()) + ",\"Duration\":" + Num(m->Duration()) +
             "}";
    }
    case TComponentKind::Form:
      return "{\"Caption\":" + Quote(static_cast<TForm1*>(c)->Caption) + "}";
  }
  return "{}";
}

// The type tag decides how ptr is read and must match the variable behind it; count matters for
// arrays only.
std::string GlobalJson(const TGlobalRef& g) {
  switch (g.type) {
    case TGlobalRef::Bool: return Bool(*static_cast<bool*>(g.ptr));
    case TGlobalRef::Int: return Num(*static_cast<int*>(g.ptr));
    case TGlobalRef::Double: return Num(*static_cast<double*>(g.ptr));
    case TGlobalRef::String: return Quote(*static_cast<std::string*>(g.ptr));
    case TGlobalRef::DoubleArray: {
      std::string o = "[";
      for (int i = 0; i < g.count; ++i) o += (i ? "," : "") + Num(static_cast<double*>(g.ptr)[i]);
      return o + "]";
    }
  }
  return "null";
}

// ---- parsing -------------------------------------------------------------------------------
template <typename T>
T ParseNumber(const std::string& s) {
  T v{};
  const char* b = s.data();
  const char* e = b + s.size();
  // from_chars rejects a leading plus, so it is stepped over here and "+5" reads as 5.
  if (!s.empty() && *b == '+') ++b;
  auto r = std::from_chars(b, e, v);
  // The whole word must be used up: "12x" stops before the end and fails, as does 3000000000 for
  // an int, which from_chars reports as out of range.
  if (s.empty() || r.ec != std::errc() || r.ptr != e) throw BadLine("not a number: '" + s + "'");
  return v;
}

bool ParseBool(const std::string& s) {
  if (s == "true" || s == "1") return true;
  if (s == "false" || s == "0") return false;
  throw BadLine("not true or false: '" + s + "'");
}

// One UTF-8 character, or BadLine.
char32_t ParseChar(const std::string& s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  if (n == 1 && p[0] < 0x80) return p[0];
  // The lead byte gives the sequence length, and 0 marks a byte that cannot start one. Reading
  // p[0] of an empty string yields its terminator, and the n == 0 test below rejects it.
  size_t len = p[0] >= 0xF0 ? 4 : p[0] >= 0xE0 ? 3 : p[0] >= 0xC0 ? 2 : 0;
  if (n == 0 || len == 0 || len != n || p[0] >= 0xF8) throw BadLine("unknown key '" + s + "'");
  // The mask keeps the payload bits of the lead byte. For the bytes C3 A9, len is 2 and the mask
  // 0x1F leaves 3; the loop then makes (3 << 6) | 0x29, which is 0xE9.
  char32_t c = p[0] & (0x7F >> len);
  for (size_t i = 1; i < len; ++i) {
    if ((p[i] & 0xC0) != 0x80) throw BadLine("unknown key '" + s + "'");
    c = (c << 6) | (p[i] & 0x3F);
  }
  return c;
}

std::vector<std::string> Split(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The text after the first `n` words of a line, with its surrounding blanks removed.
std::string RestAfter(const std::string& line, int n) {
  size_t pos = 0;
  // Each pass skips blanks and then one word. With n = 2, "set Label1.Text a  b" leaves "a  b"
  // with both inner blanks, which rejoining the words from Split would lose.
  for (int i = 0; i < n; ++i) {
    pos = line.find_first_not_of(" \t", pos);
    pos = line.find_first_of(" \t", pos);
    if (pos == std::string::npos) return "";
  }
  pos = line.find_first_not_of(" \t", pos);
  if (pos == std::string::npos) return "";
  // The carriage return is trimmed too, since getline can leave one behind on a line that ends in
  // CR LF.
  size_t end = line.find_last_not_of(" \t\r");
  return line.substr(pos, end - pos + 1);
}

class Session {
 public:
  // The sound paths are built from the current directory at this moment.
  Session(const TTraceOptions& options)
      : options_(options), form_(platform_.Platform(), BuildSoundPaths(GetCurrentDir())) {}

  // Separate from construction because Text1 must hold its text before FormCreate runs. Call it
  // before the first Run.
  void Create() {
    if (options_.text1) form_.Text1.Text = *options_.text1;
    form_.FormCreate();
  }

  void Run(const std::string& rawLine, std::ostream& out) {
    std::string line = rawLine;
    // Without a '#' this is npos, and substr then keeps the whole line.
    const size_t hash = line.find('#');
    // A '#' starts a comment, except in a text value of `set` where it may be meant literally.
    const auto words0 = Split(line.substr(0, hash));
    if (words0.empty()) return;
    const std::string& cmd = words0[0];
    if (cmd == "set") {
      // Split again from the uncut line, because words0 has lost everything after a '#'. A second
      // word that starts with '#' means the comment began where the target belongs.
      const auto words = Split(line);
      if (words.size() < 2 || words[1][0] == '#') throw BadLine("set needs a target and a value");
      Set(words[1], RestAfter(line, 2));
      return;
    }
    const auto& w = words0;
    if (cmd == "key") {
      if (w.size() < 2 || w.size() > 3) throw BadLine("usage: key NAME [COUNT]");
      const long long count = w.size() == 3 ? Count(w[2]) : 1;
      // A press carries either a key code or a character; the other one stays 0.
      int code = 0;
      char32_t ch = 0;
      if (w[1] == "left") code = vkLeft;
      else if (w[1] == "right") code = vkRight;
      else if (w[1] == "up") code = vkUp;
      else if (w[1] == "down") code = vkDown;
      else if (w[1] == "f1") code = vkF1;
      else if (w[1] == "f2") code = vkF2;
      else ch = ParseChar(w[1]);
      // Guard wraps each press on its own, so an exception in one does not cancel the rest. A
      // COUNT of 0 sends nothing, though the name is still checked.
      for (long long i = 0; i < count; ++i) Guard([&] { form_.FormKeyDown(code, ch); });
    } else if (cmd == "tick") {
      if (w.size() > 2) throw BadLine("usage: tick [COUNT]");
      const long long count = w.size() == 2 ? Count(w[1]) : 1;
      for (long long i = 0; i < count; ++i) {
        // The sound moves first, so a timer handler sees the new time, and it moves even when no
        // event is delivered. "tick 3" advances it by 300 ms.
        platform_.Media.Advance(1'000'000);  // 100 ms of sound between two timer events
        Guard([&] {
          // Counts delivered events, not requested ones: a false result or an exception leaves
          // ticks_ as it was.
          if (form_.DeliverTimerEvent()) ++ticks_;
        });
      }
    } else if (cmd == "check") {
      if (w.size() != 2) throw BadLine("usage: check NAME");
      // The cast of a null pointer is null, so an unknown name and a component of another class
      // end in the same error.
      auto* radio = dynamic_cast<TRadioButton*>(form_.FindComponent(w[1]));
      if (!radio) throw BadLine("no radio button '" + w[1] + "'");
      // The loop clears the whole group, the chosen button included, so that button must be set
      // after it.
      for (TComponent* c : form_.Components())
        if (auto* r = dynamic_cast<TRadioButton*>(c); r && r->GroupName == radio->GroupName)
          r->IsChecked = false;
      radio->IsChecked = true;
    } else if (cmd == "answer") {
      if (w.size() != 2 || (w[1] != "yes" && w[1] != "no")) throw BadLine("usage: answer yes|no");
      // Only queues the answer at the end of the list; no handler runs here.
      platform_.Dialogs.Answers.push_back(w[1] == "yes");
    } else if (cmd == "dump") {
      if (w.size() != 1) throw BadLine("usage: dump");
      Dump(out);
    } else {
      throw BadLine("unknown command '" + cmd + "'");
    }
  }

 private:
  long long Count(const std::string& s) {
    const long long n = ParseNumber<long long>(s);
    // Zero is allowed and the limit itself is included. A number too large for long long has
    // already failed in ParseNumber.
    if (n < 0 || n > options_.maxCount) throw BadLine("count out of range: " + s);
    return n;
  }

  // An error inside a handler is shown, as the program's exception display does, and the drive
  // goes on.
  template <typename F>
  void Guard(F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      // The message appears under "dialogs" in the next dump, and the exit status is not affected.
      platform_.Dialogs.Shown.push_back(e.what());
    }
  }

  // Text values run to the end of the line; every other value is one word, and a '#' after it
  // starts a comment.
  void Set(const std::string& target, const std::string& rest) {
    // The target's name alone decides how the value is read. "set Label1.Text a # b" stores "a #
    // b", while a numeric target given "5 # b" gets 5.
    const bool isText = target.ends_with(".Text") || target.ends_with(".Caption") ||
                        target.rfind("gsSound", 0) == 0;
    std::string value = rest;
    if (!isText) {
      const auto words = Split(rest.substr(0, rest.find('#')));
      // A missing value fails here as well, whereas a text target accepts it as an empty string.
      if (words.size() != 1) throw BadLine("set " + target + " needs exactly one value");
      value = words[0];
    }
    // Globals are tried before components and written in place through their pointers. Parsing
    // comes before the assignment, so a bad value leaves the variable unchanged.
    for (const TGlobalRef& g : form_.Globals()) {
      if (target != g.name) continue;
      switch (g.type) {
        case TGlobalRef::Bool: *static_cast<bool*>(g.ptr) = ParseBool(value); return;
        case TGlobalRef::Int: *static_cast<int*>(g.ptr) = ParseNumber<int>(value); return;
        case TGlobalRef::Double: *static_cast<double*>(g.ptr) = ParseNumber<double>(value); return;
        case TGlobalRef::String: *static_cast<std::string*>(g.ptr) = value; return;
        case TGlobalRef::DoubleArray: throw BadLine(target + " is a constant table");
      }
    }
    // Only the first dot splits the target: "A.Position.X" gives component "A" and property
    // "Position.X".
    const size_t dot = target.find('.');
    if (dot == std::string::npos) throw BadLine("unknown variable '" + target + "'");
    TComponent* c = form_.FindComponent(target.substr(0, dot));
    if (!c) throw BadLine("unknown component '" + target.substr(0, dot) + "'");
    const std::string prop = target.substr(dot + 1);
    // The class tests run in turn, and each matching block returns or throws, so the shared
    // control properties further down are reached only by what is left.
    if (auto* o = dynamic_cast<TObject3D*>(c)) {
      if (prop == "Position.X") o->Position.X = ParseNumber<float>(value);
      else if (prop == "Position.Y") o->Position.Y = ParseNumber<float>(value);
      else if (prop == "Position.Z") o->Position.Z = ParseNumber<float>(value);
      else if (prop == "RotationAngle.X") o->RotationAngle.SetX(ParseNumber<float>(value));
      else if (prop == "RotationAngle.Y") o->RotationAngle.SetY(ParseNumber<float>(value));
      else if (prop == "RotationAngle.Z") o->RotationAngle.SetZ(ParseNumber<float>(value));
      else if (prop == "Visible") o->Visible = ParseBool(value);
      else if (prop == "Width") o->Width = ParseNumber<float>(value);
      else if (prop == "Depth") o->Depth = ParseNumber<float>(value);
      else if (prop == "Height") o->Height = ParseNumber<float>(value);
      else throw BadLine("unknown property '" + target + "'");
      return;
    }
    if (auto* m = dynamic_cast<TMediaPlayer*>(c)) {
      if (prop != "CurrentTime") throw BadLine("unknown property '" + target + "'");
      m->SetCurrentTime(ParseNumber<long long>(value));
      return;
    }
    if (auto* t = dynamic_cast<TTimer*>(c)) {
      if (prop != "Enabled") throw BadLine("unknown property '" + target + "'");
      t->Enabled = ParseBool(value);
      return;
    }
    if (auto* f = dynamic_cast<TForm1*>(c)) {
      if (prop != "Caption") throw BadLine("unknown property '" + target + "'");
      f->Caption = value;
      return;
    }
    auto* ctl = dynamic_cast<TControl*>(c);
    if (!ctl) throw BadLine("unknown property '" + target + "'");
    // Text is looked up class by class because each of these four classes is assigned through its
    // own pointer.
    if (prop == "Text") {
      if (auto* l = dynamic_cast<TLabel*>(c)) l->Text = value;
      else if (auto* t = dynamic_cast<TText*>(c)) t->Text = value;
      else if (auto* r = dynamic_cast<TRadioButton*>(c)) r->Text = value;
      else if (auto* g = dynamic_cast<TGroupBox*>(c)) g->Text = value;
      else throw BadLine("unknown property '" + target + "'");
    } else if (prop == "Visible") {
      ctl->Visible = ParseBool(value);
    } else if (prop == "RotationAngle") {
      ctl->RotationAngle = ParseNumber<float>(value);
    } else if (prop == "Position.X") {
      ctl->Position.X = ParseNumber<float>(value);
    } else if (prop == "Width") {
      ctl->Width = ParseNumber<float>(value);
    } else if (prop == "IsChecked" && dynamic_cast<TRadioButton*>(c)) {
      // Changes this button alone; unlike the check command, it does not clear the others in its
      // group.
      static_cast<TRadioButton*>(c)->IsChecked = ParseBool(value);
    } else if (prop == "Enabled" && dynamic_cast<TRadioButton*>(c)) {
      static_cast<TRadioButton*>(c)->Enabled = ParseBool(value);
    } else {
      throw BadLine("unknown property '" + target + "'");
    }
  }

  // Builds the whole object in memory and writes it as a single line, so the output holds one JSON
  // document per dump.
  void Dump(std::ostream& out) {
    std::string o = "{\"ticks\":" + Num(ticks_) + ",\"globals\":{";
    bool first = true;
    for (const TGlobalRef& g : form_.Globals()) {
      o += (first ? "" : ",") + Quote(g.name) + ":" + GlobalJson(g);
      first = false;
    }
    o += "},\"components\":{";
    first = true;
    for (TComponent* c : form_.Components()) {
      o += (first ? "" : ",") + Quote(c->Name) + ":" + ComponentJson(c);
      first = false;
    }
    o += "},\"dialogs\":[";
    auto& shown = platform_.Dialogs.Shown;
    // Lists only the messages added since the previous dump. With 3 already printed and 5 stored,
    // it prints indexes 3 and 4, and the mark then moves to 5. This relies on Shown never
    // shrinking.
    for (size_t i = dialogsDumped_; i < shown.size(); ++i)
      o += (i > dialogsDumped_ ? "," : "") + Quote(shown[i]);
    dialogsDumped_ = shown.size();
    o += "],\"terminated\":" + Bool(platform_.Application.Terminated) + "}";
    out << o << '\n';
  }

  TTraceOptions options_;
  // Must stay declared before form_: members are built in declaration order and form_ is
  // constructed from platform_.Platform(). Destruction runs the other way, so the form goes first.
  THeadlessPlatform platform_;
  TForm1 form_;
  long long ticks_ = 0;
  // How many entries of Dialogs.Shown earlier dumps have printed.
  size_t dialogsDumped_ = 0;
};

}  // namespace

int RunTrace(std::istream& in, std::ostream& out, std::ostream& err, const TTraceOptions& options) {
  Session session(options);
  try {
    session.Create();
  } catch (const std::exception& e) {
    err << "torvelin-trace: " << e.what() << '\n';
    return 1;
  }
  std::string line;
  // Blank and comment lines are counted too, so the number in an error matches the line in the
  // script.
  for (long long number = 1; std::getline(in, line); ++number) {
    try {
      session.Run(line, out);
    } catch (const BadLine& e) {
      err << "torvelin-trace: line " << number << ": " << e.what() << '\n';
      return 2;
    }
  }
  out.flush();
  return 0;
}
