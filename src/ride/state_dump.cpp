#include "state_dump.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "app/form.h"

namespace {

std::string Quote(const std::string& s) {
  std::string o = "\"";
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
  if (!std::isfinite(v)) return Quote(std::isnan(v) ? "NaN" : (v > 0 ? "Infinity" : "-Infinity"));
  char buf[64];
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

}  // namespace

std::string JsonQuote(const std::string& text) { return Quote(text); }

std::string DumpState(TForm1& form, long long ticks, const std::vector<std::string>& dialogs,
                      bool terminated) {
  std::string o = "{\"ticks\":" + Num(ticks) + ",\"globals\":{";
  bool first = true;
  for (const TGlobalRef& g : form.Globals()) {
    o += (first ? "" : ",") + Quote(g.name) + ":" + GlobalJson(g);
    first = false;
  }
  o += "},\"components\":{";
  first = true;
  for (TComponent* c : form.Components()) {
    o += (first ? "" : ",") + Quote(c->Name) + ":" + ComponentJson(c);
    first = false;
  }
  o += "},\"dialogs\":[";
  for (size_t i = 0; i < dialogs.size(); ++i) o += (i ? "," : "") + Quote(dialogs[i]);
  o += "],\"terminated\":" + Bool(terminated) + "}";
  return o;
}
