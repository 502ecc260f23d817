#include "platform/properties.h"

#include <array>
#include <vector>

namespace {

// Maps a C++ type to its property type at compile time. Any type not named here falls through to
// Text, so a new value type needs its own branch; the assertion in Prop catches a type whose
// branch is missing when its place in the variant is not that of Text.
template <class T>
constexpr TPropertyType TypeOf() {
  if constexpr (std::is_same_v<T, bool>)
    return TPropertyType::Bool;
  else if constexpr (std::is_same_v<T, int>)
    return TPropertyType::Int;
  else if constexpr (std::is_same_v<T, int64_t>)
    return TPropertyType::Int64;
  else if constexpr (std::is_same_v<T, uint32_t>)
    return TPropertyType::Color;
  else if constexpr (std::is_same_v<T, float>)
    return TPropertyType::Float;
  else
    return TPropertyType::Text;
}

constexpr bool kDumped = true;
constexpr bool kNotDumped = false;

// The entry without a writer: the getter sees the component as its own class C, which every entry
// of a kind's table is (the tables are looked up by the component's own Kind()).
template <class C, class T>
TProperty Entry(std::string_view name, bool dumped, T (*get)(const C&), TRideAgain rideAgain) {
  // Asked of the variant's type, not of a value built at compile time: clang with libstdc++
  // builds no constant std::string.
  static_assert(
      std::is_same_v<std::variant_alternative_t<static_cast<size_t>(TypeOf<T>()), TPropertyValue>,
                     T>);
  TProperty p{name, TypeOf<T>(), dumped, nullptr, nullptr, nullptr, rideAgain};
  p.get = [get](const TComponent& c) { return TPropertyValue(get(static_cast<const C&>(c))); };
  return p;
}

template <class C, class T>
std::function<void(TComponent&, const TPropertyValue&)> Writer(void (*write)(C&, T)) {
  return [write](TComponent& c, const TPropertyValue& v) {
    write(static_cast<C&>(c), std::get<T>(v));
  };
}

// One that tools may write; ride again writes it the same way.
template <class C, class T>
TProperty Prop(std::string_view name, bool dumped, T (*get)(const C&), void (*set)(C&, T)) {
  TProperty p = Entry<C, T>(name, dumped, get, TRideAgain::Write);
  p.set = Writer(set);
  p.restore = p.set;
  return p;
}

// One that tools may only read; ride again alone writes it, through `restore`.
template <class C, class T>
TProperty ReadOnlyProp(std::string_view name, bool dumped, T (*get)(const C&),
                       void (*restore)(C&, T)) {
  TProperty p = Entry<C, T>(name, dumped, get, TRideAgain::Write);
  p.restore = Writer(restore);
  return p;
}

// One that nobody writes by itself; `rideAgain` says what ride again does instead.
template <class C, class T>
TProperty UnwrittenProp(std::string_view name, bool dumped, T (*get)(const C&),
                        TRideAgain rideAgain) {
  return Entry<C, T>(name, dumped, get, rideAgain);
}

using Table = std::vector<TProperty>;

// Appends copies after the entries already there, keeping their order. The two tables must be
// different objects, since a vector cannot insert a range of its own elements.
void Add(Table& to, const Table& from) { to.insert(to.end(), from.begin(), from.end()); }

// A part of a compound that ride again copies in one piece (TRideAgain::Whole).
TProperty CopiedWhole(TProperty p) {
  p.restore = nullptr;
  p.rideAgain = TRideAgain::Whole;
  return p;
}

// ---- 3-D objects ------------------------------------------------------------------------------
// Position, turn, visibility and size; the dump leaves out the height and the scale, which no
// rule changes. A flat layer shows in the dump only whether it is shown.
Table Object3D(bool dumpPlacement) {
  using O = TObject3D;
  const bool placed = dumpPlacement;
  return {
      Prop<O, float>(
          "Position.X", placed, [](const O& o) { return o.Position.X; },
          [](O& o, float v) { o.Position.X = v; }),
      Prop<O, float>(
          "Position.Y", placed, [](const O& o) { return o.Position.Y; },
          [](O& o, float v) { o.Position.Y = v; }),
      Prop<O, float>(
          "Position.Z", placed, [](const O& o) { return o.Position.Z; },
          [](O& o, float v) { o.Position.Z = v; }),
      // Written through the angle's own setters, which also turn the object; so ride again copies
      // the angles whole, with the turn they make.
      CopiedWhole(Prop<O, float>(
          "RotationAngle.X", placed, [](const O& o) { return o.RotationAngle.X(); },
          [](O& o, float v) { o.RotationAngle.SetX(v); })),
      CopiedWhole(Prop<O, float>(
          "RotationAngle.Y", placed, [](const O& o) { return o.RotationAngle.Y(); },
          [](O& o, float v) { o.RotationAngle.SetY(v); })),
      CopiedWhole(Prop<O, float>(
          "RotationAngle.Z", placed, [](const O& o) { return o.RotationAngle.Z(); },
          [](O& o, float v) { o.RotationAngle.SetZ(v); })),
      Prop<O, bool>(
          "Visible", kDumped, [](const O& o) { return o.Visible; },
          [](O& o, bool v) { o.Visible = v; }),
      Prop<O, float>(
          "Width", placed, [](const O& o) { return o.Width; }, [](O& o, float v) { o.Width = v; }),
      Prop<O, float>(
          "Depth", placed, [](const O& o) { return o.Depth; }, [](O& o, float v) { o.Depth = v; }),
      Prop<O, float>(
          "Height", kNotDumped, [](const O& o) { return o.Height; },
          [](O& o, float v) { o.Height = v; }),
      ReadOnlyProp<O, float>(
          "Scale.X", kNotDumped, [](const O& o) { return o.Scale.X; },
          [](O& o, float v) { o.Scale.X = v; }),
      ReadOnlyProp<O, float>(
          "Scale.Y", kNotDumped, [](const O& o) { return o.Scale.Y; },
          [](O& o, float v) { o.Scale.Y = v; }),
      ReadOnlyProp<O, float>(
          "Scale.Z", kNotDumped, [](const O& o) { return o.Scale.Z; },
          [](O& o, float v) { o.Scale.Z = v; }),
  };
}

// A light's type by name, as the table shows it.
constexpr std::array<std::pair<TLightType, std::string_view>, 3> kLightTypeNames = {{
    {TLightType::Directional, "Directional"},
    {TLightType::Point, "Point"},
    {TLightType::Spot, "Spot"},
}};

Table Light() {
  using L = TLight;
  Table t = Object3D(true);
  Add(t, {
             ReadOnlyProp<L, std::string>(
                 "LightType", kNotDumped,
                 [](const L& l) -> std::string {
                   for (const auto& [type, name] : kLightTypeNames)
                     if (type == l.LightType) return std::string(name);
                   return "";
                 },
                 // NOLINTNEXTLINE(performance-unnecessary-value-param): a setter takes T
                 [](L& l, std::string v) {
                   for (const auto& [type, name] : kLightTypeNames)
                     if (name == v) {
                       l.LightType = type;
                       return;
                     }
                   throw Exception("No light type is called " + v);
                 }),
             ReadOnlyProp<L, uint32_t>(
                 "Color", kNotDumped, [](const L& l) { return l.Color; },
                 [](L& l, uint32_t v) { l.Color = v; }),
             ReadOnlyProp<L, float>(
                 "SpotCutOff", kNotDumped, [](const L& l) { return l.SpotCutOff; },
                 [](L& l, float v) { l.SpotCutOff = v; }),
             ReadOnlyProp<L, float>(
                 "SpotExponent", kNotDumped, [](const L& l) { return l.SpotExponent; },
                 [](L& l, float v) { l.SpotExponent = v; }),
         });
  return t;
}

// ---- panel controls -------------------------------------------------------------------------
// The parts every control has. Tools may move a control sideways, size its width, turn it and
// show or hide it; its height and top stay as the layout put them. Each kind chooses which of
// these the dump shows, and where among its own properties.
struct TControlParts {
  // Each member is a complete entry with its dump flag already set, so a builder can copy them
  // into its table in whatever order that kind needs.
  TProperty positionX, positionY, width, height, visible, rotation;
};

TControlParts ControlParts(bool dumpPositionX, bool dumpWidth, bool dumpVisible,
                           bool dumpRotation) {
  using K = TControl;
  return {
      Prop<K, float>(
          "Position.X", dumpPositionX, [](const K& k) { return k.Position.X; },
          [](K& k, float v) { k.Position.X = v; }),
      ReadOnlyProp<K, float>(
          "Position.Y", kNotDumped, [](const K& k) { return k.Position.Y; },
          [](K& k, float v) { k.Position.Y = v; }),
      Prop<K, float>(
          "Width", dumpWidth, [](const K& k) { return k.Width; },
          [](K& k, float v) { k.Width = v; }),
      ReadOnlyProp<K, float>(
          "Height", kNotDumped, [](const K& k) { return k.Height; },
          [](K& k, float v) { k.Height = v; }),
      Prop<K, bool>(
          "Visible", dumpVisible, [](const K& k) { return k.Visible; },
          [](K& k, bool v) { k.Visible = v; }),
      Prop<K, float>(
          "RotationAngle", dumpRotation, [](const K& k) { return k.RotationAngle; },
          [](K& k, float v) { k.RotationAngle = v; }),
  };
}

// A control with a text that tools may write; `C` is the control's own class.
template <class C>
TProperty TextOf(bool dumped) {
  // The setter receives its own copy of the text and moves it into the control, so the caller's
  // value is left intact.
  return Prop<C, std::string>(
      "Text", dumped, [](const C& c) { return c.Text; },
      // NOLINTNEXTLINE(performance-unnecessary-value-param): a setter takes T, as the table has it
      [](C& c, std::string v) { c.Text = std::move(v); });
}

Table Viewport3D() {
  const TControlParts p = ControlParts(kDumped, kDumped, kNotDumped, kNotDumped);
  return {p.positionX,
          p.width,
          p.positionY,
          p.height,
          p.visible,
          p.rotation,
          ReadOnlyProp<TViewport3D, uint32_t>(
              "Color", kNotDumped, [](const TViewport3D& v) { return v.Color; },
              [](TViewport3D& v, uint32_t color) { v.Color = color; })};
}

Table Label() {
  const TControlParts p = ControlParts(kNotDumped, kNotDumped, kDumped, kNotDumped);
  return {TextOf<TLabel>(kDumped),
          p.visible,
          p.positionX,
          p.positionY,
          p.width,
          p.height,
          p.rotation,
          ReadOnlyProp<TLabel, float>(
              "FontSize", kNotDumped, [](const TLabel& l) { return l.FontSize; },
              [](TLabel& l, float v) { l.FontSize = v; })};
}

Table Text() {
  // Same flags and order as a label, but without a font size entry.
  const TControlParts p = ControlParts(kNotDumped, kNotDumped, kDumped, kNotDumped);
  return {
      TextOf<TText>(kDumped), p.visible, p.positionX, p.positionY, p.width, p.height, p.rotation};
}

Table GroupBox() {
  // No shared part is dumped, which leaves the text as the group box's only dumped property.
  // Hiding the box through Visible therefore does not show in the dump.
  const TControlParts p = ControlParts(kNotDumped, kNotDumped, kNotDumped, kNotDumped);
  return {TextOf<TGroupBox>(kDumped),
          p.positionX,
          p.positionY,
          p.width,
          p.height,
          p.visible,
          p.rotation};
}

Table RadioButton() {
  using R = TRadioButton;
  const TControlParts p = ControlParts(kNotDumped, kNotDumped, kNotDumped, kNotDumped);
  return {TextOf<R>(kDumped),
          Prop<R, bool>(
              "IsChecked", kDumped, [](const R& r) { return r.IsChecked; },
              [](R& r, bool v) { r.IsChecked = v; }),
          Prop<R, bool>(
              "Enabled", kDumped, [](const R& r) { return r.Enabled; },
              [](R& r, bool v) { r.Enabled = v; }),
          ReadOnlyProp<R, std::string>(
              "GroupName", kNotDumped, [](const R& r) { return r.GroupName; },
              // NOLINTNEXTLINE(performance-unnecessary-value-param): a setter takes T
              [](R& r, std::string v) { r.GroupName = std::move(v); }),
          p.positionX,
          p.positionY,
          p.width,
          p.height,
          p.visible,
          p.rotation};
}

Table Line() {
  // Rotation is the one dumped property of a line, so it comes first.
  const TControlParts p = ControlParts(kNotDumped, kNotDumped, kNotDumped, kDumped);
  return {p.rotation, p.positionX, p.positionY, p.width, p.height, p.visible};
}

Table Image() {
  using I = TImage;
  const TControlParts p = ControlParts(kDumped, kNotDumped, kDumped, kDumped);
  // The picture is chosen by loading a resource, which checks its name; tools only read it, and
  // ride again puts back the name a new window has (none, until the creation handler loads it).
  return {ReadOnlyProp<I, std::string>(
              "Bitmap", kDumped, [](const I& i) { return i.Bitmap; },
              // NOLINTNEXTLINE(performance-unnecessary-value-param): a setter takes T
              [](I& i, std::string v) { i.Bitmap = std::move(v); }),
          p.visible,
          p.rotation,
          p.positionX,
          p.positionY,
          p.width,
          p.height,
          ReadOnlyProp<I, float>(
              "BitmapScale", kNotDumped, [](const I& i) { return i.BitmapScale; },
              [](I& i, float v) { i.BitmapScale = v; })};
}

// ---- the rest --------------------------------------------------------------------------------
Table Timer() {
  using T = TTimer;
  return {Prop<T, bool>(
              "Enabled", kDumped, [](const T& t) { return t.Enabled; },
              [](T& t, bool v) { t.Enabled = v; }),
          ReadOnlyProp<T, int>(
              "Interval", kNotDumped, [](const T& t) { return t.Interval; },
              [](T& t, int v) { t.Interval = v; })};
}

Table MediaPlayer() {
  using M = TMediaPlayer;
  // A player's file is opened by the rules, and whether it plays and how long it is follow from
  // the file; only the position may be moved from outside. Ride again stops a player (a new
  // window's plays nothing) before it rewinds it, in table order, and leaves the file and its
  // length to the creation handler, which opens the file again.
  return {UnwrittenProp<M, std::string>(
              "FileName", kDumped, [](const M& m) { return m.FileName(); }, TRideAgain::Reopened),
          ReadOnlyProp<M, bool>(
              "Playing", kDumped, [](const M& m) { return m.Playing(); },
              [](M& m, bool v) { v ? m.Play() : m.Stop(); }),
          Prop<M, int64_t>(
              "CurrentTime", kDumped, [](const M& m) { return m.CurrentTime(); },
              [](M& m, int64_t v) { m.SetCurrentTime(v); }),
          UnwrittenProp<M, int64_t>(
              "Duration", kDumped, [](const M& m) { return m.Duration(); }, TRideAgain::Reopened)};
}

Table Form() {
  using F = TForm;
  return {Prop<F, std::string>(
      "Caption", kDumped, [](const F& f) { return f.Caption; },
      [](F& f, std::string v) { f.Caption = std::move(v); })};
}

// Must list every enumerator of TComponentKind once. Its size is also the size of the table array,
// which is indexed by enum value: with 14 kinds the last index is 13, and leaving one out here
// would put that index past the end.
constexpr std::array kKinds = {
    TComponentKind::Model3D,     TComponentKind::Camera,     TComponentKind::Light,
    TComponentKind::Layer3D,     TComponentKind::Viewport3D, TComponentKind::Label,
    TComponentKind::Image,       TComponentKind::Line,       TComponentKind::Text,
    TComponentKind::RadioButton, TComponentKind::GroupBox,   TComponentKind::Timer,
    TComponentKind::MediaPlayer, TComponentKind::Form};

// Models and cameras share the full placement table, while a flat layer gets the same entries with
// placement kept out of the dump. A kind without a case gets an empty table, so its components
// would appear to have no properties.
Table Build(TComponentKind kind) {
  switch (kind) {
    case TComponentKind::Model3D:
    case TComponentKind::Camera:
      return Object3D(true);
    case TComponentKind::Light:
      return Light();
    case TComponentKind::Layer3D:
      return Object3D(false);
    case TComponentKind::Viewport3D:
      return Viewport3D();
    case TComponentKind::Label:
      return Label();
    case TComponentKind::Image:
      return Image();
    case TComponentKind::Line:
      return Line();
    case TComponentKind::Text:
      return Text();
    case TComponentKind::RadioButton:
      return RadioButton();
    case TComponentKind::GroupBox:
      return GroupBox();
    case TComponentKind::Timer:
      return Timer();
    case TComponentKind::MediaPlayer:
      return MediaPlayer();
    case TComponentKind::Form:
      return Form();
  }
  return {};
}

}  // namespace

std::span<const TProperty> PropertiesOf(TComponentKind kind) {
  // Built once, on first use, and never changed after.
  static const std::array<Table, kKinds.size()> tables = [] {
    std::array<Table, kKinds.size()> t;
    // Each table is stored at its kind's enum value, not at its place in kKinds, so the order of
    // that list does not affect lookups.
    for (TComponentKind k : kKinds) t[static_cast<size_t>(k)] = Build(k);
    return t;
  }();
  // The index is not checked, so kind must be a real enumerator. The span refers to static
  // storage, and so do the pointers FindProperty returns: both can be kept while the program runs.
  return tables[static_cast<size_t>(kind)];
}

// Names are compared exactly, including letter case and the dotted part. For a label, "Position.Y"
// finds an entry without a setter, while "position.y" and "Scale.X" give null, so callers must
// handle null and a missing setter separately.
const TProperty* FindProperty(TComponentKind kind, std::string_view name) {
  for (const TProperty& p : PropertiesOf(kind))
    if (p.name == name) return &p;
  return nullptr;
}

const char* KindName(TComponentKind kind) {
  switch (kind) {
    case TComponentKind::Model3D:
      return "Model3D";
    case TComponentKind::Camera:
      return "Camera";
    case TComponentKind::Light:
      return "Light";
    case TComponentKind::Layer3D:
      return "Layer3D";
    case TComponentKind::Viewport3D:
      return "Viewport3D";
    case TComponentKind::Label:
      return "Label";
    case TComponentKind::Image:
      return "Image";
    case TComponentKind::Line:
      return "Line";
    case TComponentKind::Text:
      return "Text";
    case TComponentKind::RadioButton:
      return "RadioButton";
    case TComponentKind::GroupBox:
      return "GroupBox";
    case TComponentKind::Timer:
      return "Timer";
    case TComponentKind::MediaPlayer:
      return "MediaPlayer";
    case TComponentKind::Form:
      return "Form";
  }
  // A value outside the enumerators gives "?", so the result is never null and can be printed
  // directly.
  return "?";
}

// Views the constant list itself, so nothing is copied and the kinds come in the order written
// there.
std::span<const TComponentKind> AllKinds() { return kKinds; }
