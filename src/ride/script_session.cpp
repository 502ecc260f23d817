#include "ride/script_session.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <istream>
#include <new>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <type_traits>
#include <variant>
#include <vector>

#include "app/form.h"
#include "controls/key_codes.h"
#include "lesson/course_report.h"
#include "lesson/lesson_report.h"
#include "lesson/variation.h"
#include "platform/echo.h"
#include "platform/headless.h"
#include "platform/json_line.h"
#include "platform/properties.h"
#include "ride/attentive_rider.h"
#include "ride/ride_file.h"
#include "ride/state_dump.h"

namespace {

// ---- parsing -------------------------------------------------------------------------------
template <typename T>
T ParseNumber(const std::string& s) {
  T v{};
  const char* b = s.data();
  const char* e = b + s.size();
  if (!s.empty() && *b == '+') ++b;
  auto r = std::from_chars(b, e, v);
  if (s.empty() || r.ec != std::errc() || r.ptr != e)
    throw TTraceLineError("not a number: '" + Echo(s) + "'");
  // "nan" and "inf" read as numbers, but no figure of the ride holds one: the scene would be
  // carried nowhere and every later state would differ from any ride.
  if constexpr (std::is_floating_point_v<T>)
    if (!std::isfinite(v)) throw TTraceLineError("not a finite number: '" + Echo(s) + "'");
  return v;
}

bool ParseBool(const std::string& s) {
  if (s == "true" || s == "1") return true;
  if (s == "false" || s == "0") return false;
  throw TTraceLineError("not true or false: '" + Echo(s) + "'");
}

// One UTF-8 character, or TTraceLineError.
char32_t ParseChar(const std::string& s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  if (n == 1 && p[0] < 0x80) return p[0];
  size_t len = p[0] >= 0xF0 ? 4 : p[0] >= 0xE0 ? 3 : p[0] >= 0xC0 ? 2 : 0;
  if (n == 0 || len == 0 || len != n || p[0] >= 0xF8)
    throw TTraceLineError("unknown key '" + Echo(s) + "'");
  char32_t c = p[0] & (0x7F >> len);
  for (size_t i = 1; i < len; ++i) {
    if ((p[i] & 0xC0) != 0x80) throw TTraceLineError("unknown key '" + Echo(s) + "'");
    c = (c << 6) | (p[i] & 0x3F);
  }
  return c;
}

// A lesson's or a course's seed, from 0 (the fixed ride) to kMostLessonSeed.
std::uint32_t ParseSeed(const std::string& s, const char* whose) {
  const long long n = ParseNumber<long long>(s);
  if (n < 0 || n > kMostLessonSeed)
    throw TTraceLineError(std::string(whose) + " seed is from 0 to " +
                          std::to_string(kMostLessonSeed) + ": " + Echo(s));
  return static_cast<std::uint32_t>(n);
}

// A lesson file's hash as a ride file names it.
void CheckHash(const std::string& hash) {
  if (hash.size() != kLessonHashDigits ||
      hash.find_first_not_of("0123456789abcdef") != std::string::npos)
    throw TTraceLineError("a lesson's hash is 16 hexadecimal digits: " + Echo(hash));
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
  for (int i = 0; i < n; ++i) {
    pos = line.find_first_not_of(" \t", pos);
    pos = line.find_first_of(" \t", pos);
    if (pos == std::string::npos) return "";
  }
  pos = line.find_first_not_of(" \t", pos);
  if (pos == std::string::npos) return "";
  size_t end = line.find_last_not_of(" \t\r");
  return line.substr(pos, end - pos + 1);
}

}  // namespace

TTraceSession::TTraceSession(const TTraceOptions& options)
    : options_(options),
      form_(platform_.Platform(),
            BuildSoundPaths(options.soundBase ? *options.soundBase : GetCurrentDir())) {}

void TTraceSession::Create() {
  if (options_.text1) form_.languageSwitch.Text = *options_.text1;
  form_.FormCreate();
}

void TTraceSession::Run(const std::string& line, std::ostream& out) {
  RunCommand(line, out);
  Keep(line);
}

void TTraceSession::Keep(const std::string& line) {
  if (!keepLines_) return;
  // A drive without a lesson or a course: nothing the attentive rider rides follows from here
  // that the session could give it whole, and the lines go (TTraceOptions::attentive).
  if (form_.tickTimer.Enabled && lesson_.Phase() == TLessonPhase::None &&
      course_.Phase() == TLessonPhase::None) {
    keepLines_ = false;
    std::vector<std::string>().swap(lines_);
    return;
  }
  lines_.push_back(line);
}

void TTraceSession::RunCommand(const std::string& line, std::ostream& out) {
  const size_t hash = line.find('#');
  // A '#' starts a comment, except in a text value of `set` where it may be meant literally.
  const auto words0 = Split(line.substr(0, hash));
  if (words0.empty()) return;
  const std::string& cmd = words0[0];
  if (cmd == "set") {
    const auto words = Split(line);
    if (words.size() < 2 || words[1][0] == '#')
      throw TTraceLineError("set needs a target and a value");
    Set(words[1], RestAfter(line, 2));
    return;
  }
  const auto& w = words0;
  if (cmd == "key") {
    if (w.size() < 2 || w.size() > 3) throw TTraceLineError("usage: key NAME [COUNT]");
    const long long count = w.size() == 3 ? Count(w[2]) : 1;
    int code = 0;
    char32_t ch = 0;
    if (w[1] == "left")
      code = vkLeft;
    else if (w[1] == "right")
      code = vkRight;
    else if (w[1] == "up")
      code = vkUp;
    else if (w[1] == "down")
      code = vkDown;
    else if (w[1] == "f1")
      code = vkF1;
    else if (w[1] == "f2")
      code = vkF2;
    else
      ch = ParseChar(w[1]);
    const auto guard = [this](auto&& handler) { Guard(handler); };
    for (long long i = 0; i < count; ++i) {
      watch_.Key(code, ch, ticks_ * 100, guard);  // a key arrives at its tick boundary
      watch_.Judge(false);
      if (step_ && !step_()) break;
    }
  } else if (cmd == "tick") {
    if (w.size() > 2) throw TTraceLineError("usage: tick [COUNT]");
    const long long count = w.size() == 2 ? Count(w[1]) : 1;
    const auto guard = [this](auto&& handler) { Guard(handler); };
    for (long long i = 0; i < count; ++i) {
      platform_.Media.Advance(1'000'000);  // 100 ms of sound between two timer events
      // The lesson's tick is timed at the end of the tick it follows.
      const bool ran = watch_.Tick((ticks_ + 1) * 100, guard);
      if (ran) ++ticks_;
      watch_.Judge(ran);
      if (step_ && !step_()) break;
    }
  } else if (cmd == "check") {
    if (w.size() != 2) throw TTraceLineError("usage: check NAME");
    auto* radio = dynamic_cast<TRadioButton*>(form_.FindComponent(w[1]));
    if (!radio) throw TTraceLineError("no radio button '" + Echo(w[1]) + "'");
    for (TComponent* c : form_.Components())
      if (auto* r = dynamic_cast<TRadioButton*>(c); r && r->GroupName == radio->GroupName)
        r->IsChecked = false;
    radio->IsChecked = true;
  } else if (cmd == "answer") {
    if (w.size() != 2 || (w[1] != "yes" && w[1] != "no"))
      throw TTraceLineError("usage: answer yes|no");
    platform_.Dialogs.Answers.push_back(w[1] == "yes");
  } else if (cmd == "dump") {
    if (w.size() != 1) throw TTraceLineError("usage: dump");
    Dump(out);
  } else if (cmd == "restart") {
    if (w.size() != 1) throw TTraceLineError("usage: restart");
    // The program's "ride again": the form as at start, the same language.
    watch_.Restart([this](auto&& handler) { Guard(handler); });
    watch_.Judge(false);
  } else if (cmd == "report") {
    if (w.size() != 1) throw TTraceLineError("usage: report");
    // The drive going on, or the last one; before the first engine start an empty one.
    TDriveReport empty;
    empty.mission = form_.MissionMode;
    const std::optional<TDriveReport> report = watch_.Judged().Report();
    const std::vector<std::optional<double>> gaps = AttentiveGaps();
    const TAttentiveGaps* attentive = options_.attentive ? &gaps : nullptr;
    out << OneLineJson(WithCourseFields(
               WithLessonFields((report ? *report : empty).Document(form_.English()), lesson_,
                                attentive),
               course_, attentive))
        << "\n";
  } else if (cmd == "lesson") {
    if (w.size() < 2 || w.size() > 4) throw TTraceLineError("usage: lesson ID [SEED [HASH]]");
    const std::uint32_t seed = w.size() >= 3 ? ParseSeed(w[2], "a lesson's") : 0;
    std::string hash;
    if (w.size() == 4) CheckHash(hash = w[3]);
    ChooseLesson(w[1], seed, hash);
  } else if (cmd == "course") {
    if (w.size() < 2) throw TTraceLineError("usage: course SEED [ID:HASH ...]");
    ChooseCourse(ParseSeed(w[1], "a course's"), {w.begin() + 2, w.end()});
  } else {
    throw TTraceLineError("unknown command '" + Echo(cmd) + "'");
  }
}

std::vector<std::optional<double>> TTraceSession::AttentiveGaps() const {
  std::vector<THazardResult> hazards;
  if (course_.Phase() != TLessonPhase::None) {
    for (const TCoursePartResult& part : course_.Parts())
      hazards.insert(hazards.end(), part.hazards.begin(), part.hazards.end());
  } else if (lesson_.Lesson()) {
    hazards = lesson_.Results();
  }
  std::vector<std::optional<double>> gaps(hazards.size());
  const bool seen = std::any_of(hazards.begin(), hazards.end(),
                                [](const THazardResult& h) { return h.visibleTick.has_value(); });
  if (!options_.attentive || !keepLines_ || !seen) return gaps;
  const std::vector<TAttentiveRun> runs = AttentiveRuns(lines_, options_);
  // The same lines ridden again by the same rules: the same hazards, in the same order.
  if (runs.size() != gaps.size()) return gaps;
  for (size_t i = 0; i < runs.size(); ++i) gaps[i] = runs[i].gapMetres;
  return gaps;
}

long long TTraceSession::Count(const std::string& s) {
  const long long n = ParseNumber<long long>(s);
  // A ride's lines come a second at a time; a count past a day is no ride of the program's, and
  // would keep the replay running for days.
  if (options_.ride && n > kTicksInADay)
    throw TTraceLineError("a count of " + Echo(s) + " is more than a ride holds (a day of ticks, " +
                          std::to_string(kTicksInADay) + ")");
  if (n < 0 || n > options_.maxCount) throw TTraceLineError("count out of range: " + Echo(s));
  return n;
}

// An error inside a handler is shown, as the program's exception display does, and the drive
// goes on.
template <typename F>
void TTraceSession::Guard(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    platform_.Dialogs.Shown.push_back(e.what());
  }
}

namespace {

// A value of a text runs to the end of the line; every other value is one word, and a '#' after
// it starts a comment. Which it is follows from the target's name alone, before the target is
// looked up, so that a misspelt target still takes its whole text and the error names it: a
// property name that some kind keeps as a text, or a sound path, whose names all start gsSound.
bool TakesText(const std::string& target) {
  if (target.rfind("gsSound", 0) == 0) return true;
  for (TComponentKind kind : AllKinds())
    for (const TProperty& p : PropertiesOf(kind))
      if (p.type == TPropertyType::Text && !p.ReadOnly() &&
          target.ends_with("." + std::string(p.name)))
        return true;
  return false;
}

// The value a property's type holds, read from the script's text.
TPropertyValue ParseValue(TPropertyType type, const std::string& text) {
  switch (type) {
    case TPropertyType::Bool:
      return ParseBool(text);
    case TPropertyType::Int:
      return ParseNumber<int>(text);
    case TPropertyType::Int64:
      return ParseNumber<int64_t>(text);
    case TPropertyType::Color:
      return ParseNumber<uint32_t>(text);
    case TPropertyType::Float:
      return ParseNumber<float>(text);
    case TPropertyType::Text:
      return text;
  }
  throw TTraceLineError("not a value: '" + Echo(text) + "'");
}

}  // namespace

void TTraceSession::Set(const std::string& target, const std::string& rest) {
  std::string value = rest;
  if (!TakesText(target)) {
    const auto words = Split(rest.substr(0, rest.find('#')));
    if (words.size() != 1)
      throw TTraceLineError("set " + Echo(target) + " needs exactly one value");
    value = words[0];
  }
  for (const TGlobalRef& g : form_.Globals()) {
    if (target != g.name) continue;
    std::visit(
        [&](auto p) {
          using P = decltype(p);
          // The rules' constants are const members: writing one would be undefined behaviour.
          if constexpr (std::is_same_v<P, std::span<const double>>)
            throw TTraceLineError(Echo(target) + " is a constant table");
          else if constexpr (std::is_same_v<P, const double*>)
            throw TTraceLineError(Echo(target) + " is a constant");
          else if constexpr (std::is_same_v<P, bool*>)
            *p = ParseBool(value);
          else if constexpr (std::is_same_v<P, std::string*>)
            *p = value;
          else
            *p = ParseNumber<std::remove_pointer_t<P>>(value);
        },
        g.value);
    return;
  }
  const size_t dot = target.find('.');
  if (dot == std::string::npos) throw TTraceLineError("unknown variable '" + Echo(target) + "'");
  TComponent* c = form_.FindComponent(target.substr(0, dot));
  if (!c) throw TTraceLineError("unknown component '" + Echo(target.substr(0, dot)) + "'");
  const TProperty* p = FindProperty(c->Kind(), target.substr(dot + 1));
  if (!p) throw TTraceLineError("unknown property '" + Echo(target) + "'");
  if (p->ReadOnly()) throw TTraceLineError(Echo(target) + " is read-only");
  p->set(*c, ParseValue(p->type, value));
}

void TTraceSession::Dump(std::ostream& out) {
  auto& shown = platform_.Dialogs.Shown;
  const std::vector<std::string> fresh(shown.begin() + dialogsDumped_, shown.end());
  dialogsDumped_ = shown.size();
  out << DumpState(form_, ticks_, fresh, platform_.Application.Terminated) << '\n';
}

// As the start screen offers it: before the engine start, once the form is made or made anew.
void TTraceSession::ChooseLesson(const std::string& id, std::uint32_t seed,
                                 const std::string& hash) {
  if (form_.gbIgnition || !form_.startScreen.Visible)
    throw TTraceLineError("lesson " + Echo(id) +
                          " comes too late: a lesson is chosen before the engine start");
  const TLesson& lesson = FindLesson(id, hash);
  course_.Clear();
  lesson_.Choose(lesson, seed);
}

const TLessonLibrary& TTraceSession::Library() {
  const std::string folder = options_.lessonFolder ? *options_.lessonFolder
                                                   : GetCurrentDir() + PathSeparator() + "lessons";
  if (!lessons_) lessons_ = ReadLessonFolder(folder);
  return *lessons_;
}

const TLesson& TTraceSession::FindLesson(const std::string& id, const std::string& hash) {
  const TLessonLibrary& library = Library();
  if (const TLesson* lesson = library.Find(id)) {
    // A ride that names its lesson's content meets the same lesson or none: a lesson file
    // changed since would ride otherwise than the ride was ridden.
    if (!hash.empty() && hash != lesson->hash)
      throw TTraceLineError("lesson " + Echo(id) + " has changed since this ride: its file " +
                            "reads as " + lesson->hash + ", the ride was ridden on " + hash);
    return *lesson;
  }
  if (const TLessonFault* fault = library.FaultOf(id))
    throw TTraceLineError("lesson " + Echo(id) + " cannot be ridden: " + fault->Text());
  const std::string known = !library.lessons.empty() ? library.Ids()
                            : library.faults.empty() ? "none"
                                                     : library.faults.front().Text();
  throw TTraceLineError("unknown lesson '" + Echo(id) + "' (" + known + ")");
}

// `course SEED` draws the course from the lessons there are; a ride file names the lessons it
// drew, each with its file's hash (`course SEED ID:HASH ...`), and rides those whatever the
// folder holds besides, so that a lesson added since changes no recorded course.
void TTraceSession::ChooseCourse(std::uint32_t seed, const std::vector<std::string>& named) {
  if (form_.gbIgnition || !form_.startScreen.Visible)
    throw TTraceLineError("course " + std::to_string(seed) +
                          " comes too late: a course is chosen before the engine start");
  if (named.size() > kCourseLessons)
    throw TTraceLineError("a course rides at most " + std::to_string(kCourseLessons) +
                          " lessons, not " + std::to_string(named.size()));
  std::vector<TCoursePart> parts;
  for (size_t i = 0; i < named.size(); ++i) {
    const size_t colon = named[i].find(':');
    if (colon == std::string::npos)
      throw TTraceLineError("a course's lesson is ID:HASH: " + Echo(named[i]));
    const std::string hash = named[i].substr(colon + 1);
    CheckHash(hash);
    parts.push_back(CoursePart(seed, i, FindLesson(named[i].substr(0, colon), hash).id));
  }
  if (named.empty()) parts = DrawCourse(Library(), seed);
  if (parts.empty()) {
    const TLessonLibrary& library = Library();
    throw TTraceLineError(
        "no lesson to ride in a course (" +
        (library.faults.empty() ? std::string("none") : library.faults.front().Text()) + ")");
  }
  lesson_.Clear();
  course_.Choose(seed, parts, Library());
}

void TTraceSession::CheckDriveMark(const std::string& line) {
  std::optional<TDriveMark> mark;
  try {
    mark = ReadDriveMark(line);
  } catch (const std::exception& e) {
    throw TTraceLineError(e.what());
  }
  if (!mark) return;
  // A mark says where the program was; a drive that is elsewhere here does not replay as it was
  // ridden, and every state after this line would differ from the program's.
  const bool endOfSession = !mark->start && mark->detail == "end of session";
  if (mark->ticks != ticks_ || (!endOfSession && form_.tickTimer.Enabled != mark->start))
    throw TTraceLineError(
        "the ride went otherwise here: drive " + std::to_string(mark->drive) +
        (mark->start ? " started" : " ended") + " at tick " + std::to_string(mark->ticks) +
        " when it was recorded, but this run is at tick " + std::to_string(ticks_) +
        " with the timer " + (form_.tickTimer.Enabled ? "running" : "stopped"));
}

size_t ReadRideHeader(const std::vector<std::string>& lines, TTraceOptions& options,
                      long long& badLine) {
  if (lines.empty() || !IsRideFirstLine(lines[0])) return 0;
  TRideHeader header;
  size_t n = 1, versionLine = 0;
  try {
    for (; n < lines.size(); ++n) {
      if (!ReadRideHeaderLine(WithoutCarriageReturn(lines[n]), header)) break;
      if (!header.version.empty() && !versionLine) versionLine = n + 1;
    }
  } catch (const std::exception& e) {
    badLine = static_cast<long long>(n) + 1;
    throw TTraceLineError(e.what());
  }
  badLine = versionLine ? static_cast<long long>(versionLine) : 1;
  if (header.version.empty()) throw TTraceLineError("a ride file without its '# version:' line");
  if (CompareVersions(header.version, TORVELIN_VERSION) > 0)
    throw TTraceLineError("this ride was recorded by torvelin " + Echo(header.version) +
                          ", newer than this program (" TORVELIN_VERSION
                          "); read it with version " +
                          header.version + " or newer");
  if (!options.text1 && !header.language.empty()) options.text1 = Text1ForLanguage(header.language);
  options.ride = true;
  badLine = 0;
  return n;
}

namespace {

// RunTrace, with the line it is at kept in `number` for a fault that leaves it halfway.
int RunLines(std::istream& in, std::ostream& out, std::ostream& err, const TTraceOptions& given,
             long long& number) {
  // A ride file says in its header how to run it: read the first line, and if it opens a ride
  // file the whole header, before the form is made.
  std::vector<std::string> ahead;
  TTraceOptions options = given;
  bool ride = false;
  if (std::string first; std::getline(in, first)) {
    ahead.push_back(first);
    if (IsRideFirstLine(first)) {
      ride = true;
      for (std::string line; std::getline(in, line);) {
        ahead.push_back(line);
        if (line.rfind("# ", 0) != 0 || line.find(':') == std::string::npos) break;
      }
      long long badLine = 0;
      try {
        ReadRideHeader(ahead, options, badLine);
      } catch (const TTraceLineError& e) {
        err << "torvelin-trace: line " << badLine << ": " << e.what() << '\n';
        return 2;
      }
    }
  }
  TTraceSession session(options);
  try {
    session.Create();
  } catch (const std::exception& e) {
    err << "torvelin-trace: " << e.what() << '\n';
    return 1;
  }
  std::string line;
  number = 1;
  const auto runLine = [&](const std::string& text) {
    try {
      if (ride) session.CheckDriveMark(text);
      session.Run(text, out);
    } catch (const TTraceLineError& e) {
      err << "torvelin-trace: line " << number << ": " << e.what() << '\n';
      return false;
    }
    return true;
  };
  for (const std::string& text : ahead) {
    if (!runLine(text)) return 2;
    ++number;
  }
  for (; std::getline(in, line); ++number)
    if (!runLine(line)) return 2;
  // The stream ends badly when a line could not be read whole (a line longer than memory holds:
  // the stream keeps the fault to itself), which is no end of the script.
  if (in.bad()) {
    err << "torvelin-trace: line " << number << ": cannot be read (out of memory, or the input "
        << "failed)\n";
    return 2;
  }
  out.flush();
  return 0;
}

}  // namespace

int RunTrace(std::istream& in, std::ostream& out, std::ostream& err, const TTraceOptions& given) {
  long long number = 1;
  try {
    return RunLines(in, out, err, given, number);
  } catch (const std::bad_alloc&) {
    // Nothing a script holds should need more memory than there is (a line that never ends, a
    // count too many): it is refused like a bad line, not left to end the tool with an abort.
    err << "torvelin-trace: line " << number << ": out of memory\n";
  } catch (const std::exception& e) {
    err << "torvelin-trace: line " << number << ": " << e.what() << '\n';
  }
  return 2;
}
