/*
 * Carries the state of the form's components to the QML items of the same names. The constructor
 * pairs components with items, and Sync then works in two steps: Capture hands poses and dial
 * angles to the smoother, Write puts the smoothed places and the table-bound properties on the
 * items. ShowFrame runs Write alone, for the frames between ticks; without a smoother Write takes
 * the components' own values. An index in nodes_ is also the smoother's pose track and the index
 * in lastPlacements_, so the three must grow together and in the same order.
 */
#include "shell/view/view_sync.h"

#include <QColor>
#include <QQuickItem>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <variant>

#include "shell/view/coordinates.h"
#include "shell/view/pictures.h"

namespace {

// Wire-frame helpers of the scene description that nothing ever shows.
bool NeverShown(const TComponent& c) { return c.Name == "StrokeCube1" || c.Name == "StrokeCube2"; }

// fromRgba keeps the alpha byte; the QColor constructor that takes a QRgb would drop it.
QColor FromArgb(uint32_t argb) { return QColor::fromRgba(static_cast<QRgb>(argb)); }

QObject* FindNamed(QObject* root, const QString& name) {
  // findChild searches only below the object it is called on, so the root has to be tested by
  // itself.
  if (root->objectName() == name) return root;
  return root->findChild<QObject*>(name, Qt::FindChildrenRecursively);
}

bool SetGeometry(TPropertyWriter& w, double x, double y, double width, double height) {
  // The results are joined with |= rather than ||, which would skip the remaining writes as soon
  // as one value had changed.
  bool changed = w.Set("x", x);
  changed |= w.Set("y", y);
  changed |= w.Set("width", width);
  changed |= w.Set("height", height);
  return changed;
}

constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;

TPose PoseOf(const TObject3D& o) { return {o.Position, o.RotationAngle.Orientation()}; }

// Only models count their placements. The constant 0 of cameras and lights never differs from the
// last one seen, so Capture does not snap them on this account.
unsigned PlacementsOf(const TObject3D& o) {
  return o.Kind() == TComponentKind::Model3D ? static_cast<const TModel3D&>(o).Placements : 0;
}

// ---- how the core's properties reach the view items --------------------------------------

QVariant AsIs(const TPropertyValue& value) {
  // std::visit needs one return type for all alternatives, hence the explicit QVariant. Strings
  // become QString, which QML understands, and int64_t goes through qlonglong because on some
  // platforms it is a long, for which QVariant has no constructor of its own.
  return std::visit(
      [](const auto& v) -> QVariant {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>)
          return QString::fromStdString(v);
        else if constexpr (std::is_same_v<T, float>)
          return static_cast<double>(v);
        else if constexpr (std::is_same_v<T, int64_t>)
          return static_cast<qlonglong>(v);
        else
          return v;
      },
      value);
}

// Fits string properties only: std::get throws std::bad_variant_access if the value holds another
// type.
QVariant PictureSource(const TPropertyValue& value) {
  return QUrl(PictureUrl(std::get<std::string>(value)));
}

struct TBindingEntry {
  TComponentKind kind;
  std::string_view property;
  TItemBinding binding;
};

// Properties that show one to one on their item. The QML items carry Qt's own property names: a
// group box's text is its title, a picture's resource its source.
const TBindingEntry kBindings[] = {
    {TComponentKind::Model3D, "Visible", {"visible", AsIs}},
    {TComponentKind::Camera, "Visible", {"visible", AsIs}},
    {TComponentKind::Light, "Visible", {"visible", AsIs}},
    {TComponentKind::Layer3D, "Visible", {"visible", AsIs}},
    {TComponentKind::Viewport3D, "Visible", {"visible", AsIs}},
    {TComponentKind::Label, "Visible", {"visible", AsIs}},
    {TComponentKind::Label, "Text", {"text", AsIs}},
    {TComponentKind::Label, "FontSize", {"fontSize", AsIs}},
    {TComponentKind::Text, "Visible", {"visible", AsIs}},
    {TComponentKind::Text, "Text", {"text", AsIs}},
    {TComponentKind::GroupBox, "Visible", {"visible", AsIs}},
    {TComponentKind::GroupBox, "Text", {"title", AsIs}},
    {TComponentKind::RadioButton, "Visible", {"visible", AsIs}},
    {TComponentKind::RadioButton, "Text", {"text", AsIs}},
    {TComponentKind::RadioButton, "IsChecked", {"checked", AsIs}},
    {TComponentKind::RadioButton, "Enabled", {"enabled", AsIs}},
    {TComponentKind::Image, "Visible", {"visible", AsIs}},
    {TComponentKind::Image, "Bitmap", {"source", PictureSource}},
    {TComponentKind::Image, "BitmapScale", {"scale", AsIs}},
    {TComponentKind::Line, "Visible", {"visible", AsIs}},
};

// Properties the view works into an item's place, turn and size (see Write and the smoother).
bool Placed(TComponentKind kind, std::string_view property) {
  // These kinds have no item to place, so ViewUse goes on to its later tests for them.
  if (kind == TComponentKind::Form || kind == TComponentKind::Timer ||
      kind == TComponentKind::MediaPlayer)
    return false;
  const bool object3d = kind == TComponentKind::Model3D || kind == TComponentKind::Camera ||
                        kind == TComponentKind::Light || kind == TComponentKind::Layer3D;
  // The dot matters: 3-D objects turn by the parts of RotationAngle, while a panel control has a
  // single RotationAngle, tested at the end.
  if (object3d && kind != TComponentKind::Layer3D)
    return property.starts_with("Position.") || property.starts_with("RotationAngle.");
  if (kind == TComponentKind::Layer3D)
    return property == "Position.X" || property == "Position.Y" || property == "Width" ||
           property == "Height";
  // Panel controls: a box in window pixels; needles and pictures also turn.
  if (property == "Position.X" || property == "Position.Y" || property == "Width" ||
      property == "Height")
    return true;
  return property == "RotationAngle" &&
         (kind == TComponentKind::Line || kind == TComponentKind::Image);
}

}  // namespace

// Tells how the view treats a property, the first match winning: bound in the table, worked into
// the placement, fixed, or unknown. A label's Width is thus Placement, while a model's Width
// passes the first two tests and ends as Fixed. RotationAngle is Placement for a needle or a
// picture and Fixed for a label that has it.
TViewUse ViewUse(TComponentKind kind, std::string_view property) {
  if (ItemBinding(kind, property)) return TViewUse::Item;
  if (Placed(kind, property)) return TViewUse::Placement;
  if (!FindProperty(kind, property)) return TViewUse::Unknown;
  switch (kind) {
    // Not shown by an item of their own: the caption is the window's title, timers and players
    // have nothing to see.
    case TComponentKind::Form:
    case TComponentKind::Timer:
    case TComponentKind::MediaPlayer:
    // The flat layer over the view shows only its box and whether it shows.
    case TComponentKind::Layer3D:
      return TViewUse::Fixed;
    default:
      break;
  }
  // What the view's description fixes, or reads once when the view is made.
  static constexpr std::string_view kFixed[] = {
      "Width",         "Height",  "Depth",      "Scale.X",
      "Scale.Y",       "Scale.Z",                                // a 3-D object's size
      "LightType",     "Color",   "SpotCutOff", "SpotExponent",  // a light, read once
      "GroupName",                                               // radio groups
      "RotationAngle",                                           // unturned controls
  };
  for (std::string_view f : kFixed)
    if (f == property) return TViewUse::Fixed;
  // The core has this property but nothing here handles it. A new core property gets this answer
  // until it is added to kBindings, Placed or kFixed.
  return TViewUse::Unknown;
}

// Returns a pointer into the static table, so the bindings that Bound collects stay valid as long
// as the program runs. Null means that the property is not written one to one.
const TItemBinding* ItemBinding(TComponentKind kind, std::string_view property) {
  for (const TBindingEntry& e : kBindings)
    if (e.kind == kind && e.property == property) return &e.binding;
  return nullptr;
}

// Only differences between two readings mean anything. Capture and the drawing of frames must both
// use this clock, since the smoother subtracts the tick's time from the frame's.
double ViewClockSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// ---------------------------------------------------------------------------------------------
bool TPropertyWriter::Set(const char* name, const QVariant& value) {
  // Each property name gets a slot on first use, so the meta-object is searched once per name and
  // later writes go straight to the stored QMetaProperty.
  auto it =
      std::find_if(slots_.begin(), slots_.end(), [&](const TSlot& s) { return s.name == name; });
  if (it == slots_.end()) {
    const int index = object_->metaObject()->indexOfProperty(name);
    // The constructor ends with a Sync, so a bound property that the QML item lacks already stops
    // the building of the view.
    if (index < 0)
      throw std::runtime_error("The view item " + object_->objectName().toStdString() +
                               " has no property '" + name + "'");
    slots_.push_back({name, object_->metaObject()->property(index), QVariant()});
    it = slots_.end() - 1;
  }
  // The comparison is with the value written last, not with what the item holds now: a change the
  // item made itself is not overwritten until the core's value differs. A new slot holds an
  // invalid QVariant, so its first value is always written.
  if (it->last.isValid() && it->last == value) return false;
  it->property.write(object_, value);
  it->last = value;
  return true;
}

// Gives the unturned box of the needle; its pivot is the middle of the right edge. A line at (100,
// 200), 80 wide and 50 high, gives length 40, thickness 2 and pivot (140, 201), so the box starts
// at (100, 200).
TNeedleGeometry NeedleGeometry(const TControl& line) {
  // A white-smoke stroke 10 thick along the top edge of the box, scaled by 0.5 across and 0.2
  // down, turning about 1.0 of its width and 0.1 of its height.
  const double length = line.Width * 0.5;
  const double thickness = 10 * 0.2;
  const double pivotX = line.Position.X + length;
  const double pivotY = line.Position.Y + line.Height * 0.2 * 0.1;
  return {pivotX - length, pivotY - thickness / 2, length, thickness};
}

TSpotCone SpotCone(double cutOff, double exponent) {
  double outerHalf = cutOff, innerHalf = cutOff * 0.8;
  if (exponent > 0) {
    // cos(a)^exponent: half strength at innerHalf, 5 % at outerHalf.
    innerHalf = std::acos(std::pow(0.5, 1.0 / exponent)) * kRadToDeg;
    outerHalf = std::acos(std::pow(0.05, 1.0 / exponent)) * kRadToDeg;
  }
  // The order counts: the inner angle is limited by the outer one after that has been cut, so the
  // inner cone is never the wider.
  outerHalf = std::min(outerHalf, cutOff);
  innerHalf = std::min(innerHalf, outerHalf);
  return {2 * outerHalf, 2 * innerHalf};
}

// ---------------------------------------------------------------------------------------------
TViewSync::TViewSync(TForm1& form, QQuickItem* root, QWindow* window, std::function<void()> changed,
                     const std::vector<TModel3D*>& extraModels)
    : form_(form), window_(window), changed_(std::move(changed)) {
  // Names are gathered over both loops, so one exception lists all the items that are missing.
  std::string missing;
  for (TComponent* c : form_.Components()) {
    switch (c->Kind()) {
      case TComponentKind::Form:
      case TComponentKind::Timer:
      case TComponentKind::MediaPlayer:
        continue;
      default:
        break;
    }
    if (NeverShown(*c)) continue;
    QObject* item = FindNamed(root, QString::fromStdString(c->Name));
    if (!item) {
      missing += (missing.empty() ? "" : ", ") + c->Name;
      continue;
    }
    switch (c->Kind()) {
      case TComponentKind::Model3D:
      case TComponentKind::Camera:
      case TComponentKind::Light: {
        nodes_.push_back({static_cast<TObject3D*>(c), TPropertyWriter(item), Bound(*c)});
        if (c->Kind() == TComponentKind::Light) {
          auto& light = static_cast<TLight&>(*c);
          // Colour and cone are written only here; a later change of them in the core does not
          // reach the item, which is why ViewUse calls them Fixed.
          TPropertyWriter w(item);
          w.Set("color", FromArgb(light.Color));
          if (light.LightType == TLightType::Spot) {
            const TSpotCone cone = SpotCone(light.SpotCutOff, light.SpotExponent);
            w.Set("coneAngle", cone.coneAngle);
            w.Set("innerConeAngle", cone.innerConeAngle);
          }
        }
        break;
      }
      case TComponentKind::RadioButton:
        // The -1 means no angle track; EnableSmoothing replaces it for needles and pictures only.
        controls_.push_back({c, TPropertyWriter(item), Bound(*c), -1, false, {}});
        BindRadioButton(static_cast<TRadioButton&>(*c), item);
        break;
      default:
        controls_.push_back({c, TPropertyWriter(item), Bound(*c), -1, false, {}});
        break;
    }
  }
  for (TModel3D* m : extraModels) {
    if (QObject* item = FindNamed(root, QString::fromStdString(m->Name)))
      nodes_.push_back({m, TPropertyWriter(item), Bound(*m)});
    else
      missing += (missing.empty() ? "" : ", ") + m->Name;
  }
  if (!missing.empty()) throw std::runtime_error("The view has no item for " + missing);
  // No smoother exists yet, so this writes the components' own state and the view is complete
  // before its first frame.
  Sync();
}

// With smoothing on, the node, its track and its placement count are added together to keep the
// indices equal. Before that the node alone is enough, as EnableSmoothing makes tracks for all
// nodes. The item is first written by the next Write.
void TViewSync::AddModel(TModel3D& model, QObject* item) {
  nodes_.push_back({&model, TPropertyWriter(item), Bound(model)});
  if (smoother_) {
    smoother_->AddPose(PoseOf(model));
    lastPlacements_.push_back(PlacementsOf(model));
  }
}

// Done once per component, so that a frame need not search the table. The pairs keep the address
// of each TProperty, so PropertiesOf must hand out lasting storage.
TViewSync::TBoundProperties TViewSync::Bound(const TComponent& c) {
  TBoundProperties bound;
  for (const TProperty& p : PropertiesOf(c.Kind()))
    if (const TItemBinding* b = ItemBinding(c.Kind(), p.name)) bound.push_back({&p, b});
  return bound;
}

bool TViewSync::WriteBound(const TComponent& c, const TBoundProperties& bound, TPropertyWriter& w) {
  bool changed = false;
  for (const auto& [property, binding] : bound)
    changed |= w.Set(binding->itemProperty, binding->convert(property->get(c)));
  return changed;
}

QObject* TViewSync::ItemFor(const std::string& componentName) const {
  for (const auto& n : nodes_)
    if (n.component->Name == componentName) return n.writer.Object();
  for (const auto& c : controls_)
    if (c.component->Name == componentName) return c.writer.Object();
  return nullptr;
}

void TViewSync::BindRadioButton(TRadioButton& radio, QObject* item) {
  // The clicked signal is looked up by its text at run time, since the item is known here only as
  // a QObject; a missing signal therefore shows as a failed connect. The relay keeps a pointer to
  // the radio button, which must outlive it.
  auto* relay = new TSignalRelay(this, [this, r = &radio] { OnRadioClicked(r); });
  if (!connect(item, SIGNAL(clicked()), relay, SLOT(Fire())))
    throw std::runtime_error("The view item " + radio.Name + " cannot be clicked");
}

// Starts at the first checked button in the form's order and stays in its group. With four buttons
// in one group, the third checked and the fourth disabled, step 1 reaches index 3 and skips it,
// step 2 wraps to index 0 and chooses that. False if nothing is checked or no other button can be
// chosen.
bool TViewSync::ChooseNextRadio() {
  std::vector<TRadioButton*> radios;
  for (TComponent* c : form_.Components())
    if (c->Kind() == TComponentKind::RadioButton) radios.push_back(static_cast<TRadioButton*>(c));
  const auto checked =
      std::find_if(radios.begin(), radios.end(), [](TRadioButton* r) { return r->IsChecked; });
  if (checked == radios.end()) return false;
  const size_t from = static_cast<size_t>(checked - radios.begin());
  for (size_t step = 1; step < radios.size(); ++step) {
    TRadioButton* next = radios[(from + step) % radios.size()];
    if (next->Enabled && next->GroupName == (*checked)->GroupName) {
      OnRadioClicked(next);
      return true;
    }
  }
  return false;
}

// Changes the core's buttons only; their items follow at the next Write through the IsChecked
// binding.
void TViewSync::OnRadioClicked(TRadioButton* radio) {
  // The mouse chooses; the form's radio buttons hold the choice the engine start reads.
  if (!radio->Enabled) return;
  for (TComponent* c : form_.Components())
    if (c->Kind() == TComponentKind::RadioButton) {
      auto* other = static_cast<TRadioButton*>(c);
      if (other != radio && other->GroupName == radio->GroupName) other->IsChecked = false;
    }
  radio->IsChecked = true;
  // Called last, so that the callback finds the group with its new choice already complete. It
  // also runs when the chosen button is clicked again.
  if (changed_) changed_();
}

bool TViewSync::WritePose(TNode& node, const QVector3D& position, const QQuaternion& rotation) {
  const bool moved = node.writer.Set("position", position);
  // Set stands before the || so that the rotation is written even when the position has already
  // changed.
  return node.writer.Set("rotation", rotation) || moved;
}

// When it returns false, degrees is left as it was, so a caller must not read it unless it set a
// value first.
bool TViewSync::ControlAngle(const TComponent& c, double& degrees) {
  if (c.Kind() != TComponentKind::Line && c.Kind() != TComponentKind::Image) return false;
  degrees = static_cast<const TControl&>(c).RotationAngle;
  return true;
}

// Tracks are made in the order of nodes_ and start at rest. The present visibility, picture,
// placements and camera mode are noted too, so that the first Capture does not take them for a
// jump.
void TViewSync::EnableSmoothing(double tickSeconds) {
  smoother_ = std::make_unique<TMotionSmoother>(tickSeconds);
  for (const TNode& n : nodes_) smoother_->AddPose(PoseOf(*n.component));
  for (TControlItem& ci : controls_) {
    double degrees;
    if (!ControlAngle(*ci.component, degrees)) continue;
    ci.angleTrack = static_cast<int>(smoother_->AddAngle(degrees));
    const auto& control = static_cast<const TControl&>(*ci.component);
    ci.lastVisible = control.Visible;
    if (control.Kind() == TComponentKind::Image)
      ci.lastBitmap = static_cast<const TImage&>(control).Bitmap;
  }
  lastPlacements_.assign(nodes_.size(), 0);
  for (size_t i = 0; i < nodes_.size(); ++i)
    lastPlacements_[i] = PlacementsOf(*nodes_[i].component);
  lastCameraMode_ = form_.CameraMode();
}

bool TViewSync::Gliding() const { return smoother_ && smoother_->Gliding(ViewClockSeconds()); }

// Write and Gliding share one reading of the clock. With two, a glide could end between them: the
// answer would be false although the last frame written was still short of its target.
bool TViewSync::ShowFrame(bool* changed) {
  const double now = ViewClockSeconds();
  const bool wrote = Write(now);
  if (changed) *changed = wrote;
  return smoother_ && smoother_->Gliding(now);
}

void TViewSync::Sync(TSyncCause cause) {
  Capture(cause);
  Write(ViewClockSeconds());
}

void TViewSync::Capture(TSyncCause cause) {
  // Without a smoother there is nothing to record, as Write reads the components directly.
  if (!smoother_) return;
  const double now = ViewClockSeconds();
  // A new camera mode is a new view, and nothing of the old one may sweep into it.
  if (cause == TSyncCause::Tick) {
    // The mode is compared and noted on ticks only, so a mode changed by a key between two ticks
    // still cuts at the next tick.
    const TCameraMode mode = form_.CameraMode();
    smoother_->BeginTick(now, mode != lastCameraMode_);
    lastCameraMode_ = mode;
  } else {
    smoother_->BeginEvent(now);
  }
  // A model the town's rules put somewhere new (a wrap, a placement) shows there at once; all else
  // glides. A node that shows or hides keeps gliding with the rest: a lamp that lights up in a
  // turn must sit on the leaning body, not a tick ahead of it.
  for (size_t i = 0; i < nodes_.size(); ++i) {
    const unsigned placements = PlacementsOf(*nodes_[i].component);
    smoother_->SetPose(i, PoseOf(*nodes_[i].component), placements != lastPlacements_[i]);
    // Noted after events as well as ticks: a placement made by a key already shows at once and
    // must not snap again at the next tick.
    lastPlacements_[i] = placements;
  }
  for (TControlItem& ci : controls_) {
    double degrees;
    if (ci.angleTrack < 0 || !ControlAngle(*ci.component, degrees)) continue;
    // A dial that appears or changes its picture is a new sight, not a motion.
    const auto& control = static_cast<const TControl&>(*ci.component);
    const std::string bitmap =
        control.Kind() == TComponentKind::Image ? static_cast<const TImage&>(control).Bitmap : "";
    // A needle has no picture, so only a change of its visibility snaps it.
    const bool snap = control.Visible != ci.lastVisible || bitmap != ci.lastBitmap;
    ci.lastVisible = control.Visible;
    ci.lastBitmap = bitmap;
    // Unlike poses, angles ignore the smoother's cut: when the camera mode changes, the dials
    // glide on.
    smoother_->SetAngle(ci.angleTrack, degrees, snap);
  }
}

bool TViewSync::Write(double now) {
  bool changed = false;
  // The title is set on each call and does not count as a change in the result.
  if (window_) window_->setTitle(QString::fromStdString(form_.Caption));

  for (size_t i = 0; i < nodes_.size(); ++i) {
    TNode& n = nodes_[i];
    // The smoothing is done in the core's frame; the conversion to Qt's comes after it.
    const TPose pose = smoother_ ? smoother_->PoseAt(i, now) : PoseOf(*n.component);
    changed |= WritePose(n, ToQtPosition(pose.position), ToQtRotation(pose.rotation));
    changed |= WriteBound(*n.component, n.bound, n.writer);
  }

  for (TControlItem& ci : controls_) {
    TPropertyWriter& w = ci.writer;
    TComponent* c = ci.component;
    double degrees = 0;
    // Without a track the angle read from the component stands; for other kinds degrees stays 0
    // and is not used below.
    if (ControlAngle(*c, degrees) && smoother_ && ci.angleTrack >= 0)
      degrees = smoother_->AngleAt(ci.angleTrack, now);
    // Where it stands, how it turns and how large it is; then the rest as the tables list it.
    switch (c->Kind()) {
      case TComponentKind::Layer3D: {
        // Its position is its centre, inside the view.
        auto& layer = static_cast<TLayer3D&>(*c);
        // A layer centred at (400, 300), 200 wide and 100 high, gets its top left corner at (300,
        // 250).
        changed |= SetGeometry(w, layer.Position.X - layer.Width / 2,
                               layer.Position.Y - layer.Height / 2, layer.Width, layer.Height);
        break;
      }
      case TComponentKind::Line: {
        const TNeedleGeometry g = NeedleGeometry(static_cast<TLine&>(*c));
        changed |= SetGeometry(w, g.x, g.y, g.length, g.thickness);
        changed |= w.Set("rotation", degrees);
        break;
      }
      default: {
        auto& control = static_cast<TControl&>(*c);
        changed |=
            SetGeometry(w, control.Position.X, control.Position.Y, control.Width, control.Height);
        // Only pictures turn among the controls handled here, which matches Placed.
        if (c->Kind() == TComponentKind::Image) changed |= w.Set("rotation", degrees);
        break;
      }
    }
    changed |= WriteBound(*c, ci.bound, w);
  }
  return changed;
}
