/*
 * Binds the form's components to their QML items at construction and from then on carries state
 * from the form to the items. A full pass goes through Sync: Capture hands the new poses and
 * angles to the smoother, then Write puts what shows now into the items; ShowFrame repeats only
 * the second half between ticks. Without a smoother, Write reads the form directly. Smoother
 * tracks are matched to nodes by index, so the node list must keep its order once EnableSmoothing
 * has run. Mouse clicks travel the other way, through a relay into the form's radio buttons.
 */
#include "view_sync.h"

#include <QColor>
#include <QQuickItem>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

#include "coordinates.h"
#include "pictures.h"

namespace {

// Wire-frame helpers of the scene description that nothing ever shows.
bool NeverShown(const TComponent& c) { return c.Name == "StrokeCube1" || c.Name == "StrokeCube2"; }

// fromRgba keeps the alpha byte, which QColor's constructor from a QRgb would drop.
QColor FromArgb(uint32_t argb) {
  return QColor::fromRgba(static_cast<QRgb>(argb));
}

// findChild searches only below its object, so the root is compared first.
QObject* FindNamed(QObject* root, const QString& name) {
  if (root->objectName() == name) return root;
  return root->findChild<QObject*>(name, Qt::FindChildrenRecursively);
}

// The results are joined with |= rather than ||, which would stop at the first new value and leave
// the remaining properties unwritten.
bool SetGeometry(TPropertyWriter& w, double x, double y, double width, double height) {
  bool changed = w.Set("x", x);
  changed |= w.Set("y", y);
  changed |= w.Set("width", width);
  changed |= w.Set("height", height);
  return changed;
}

constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;

TPose PoseOf(const TObject3D& o) { return {o.Position, o.RotationAngle.Orientation()}; }

// Only models count placements. Cameras and lights give a constant 0, so the comparison in Capture
// never makes them jump.
unsigned PlacementsOf(const TObject3D& o) {
  return o.Kind() == TComponentKind::Model3D ? static_cast<const TModel3D&>(o).Placements : 0;
}

}  // namespace

// A steady clock is not moved by changes to the system time. Its epoch is arbitrary, so only
// differences between two readings mean anything.
double ViewClockSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// ---------------------------------------------------------------------------------------------
bool TPropertyWriter::Set(const char* name, const QVariant& value) {
  auto it = std::find_if(slots_.begin(), slots_.end(), [&](const TSlot& s) { return s.name == name; });
  if (it == slots_.end()) {
    const int index = object_->metaObject()->indexOfProperty(name);
    if (index < 0)
      throw std::runtime_error("The view item " + object_->objectName().toStdString() +
                               " has no property '" + name + "'");
    // The slot starts with an invalid last value, which makes the first write go through whatever
    // the value is.
    slots_.push_back({name, object_->metaObject()->property(index), QVariant()});
    it = slots_.end() - 1;
  }
  // The comparison is with what this writer last wrote, not with what the item holds now. Two
  // writers on one item do not know of each other's values.
  if (it->last.isValid() && it->last == value) return false;
  it->property.write(object_, value);
  it->last = value;
  return true;
}

// Example: a line at (20, 30), 100 wide and 50 high, gives a length of 50, a thickness of 2 and a
// pivot at (70, 31), so the bar's top left corner is (20, 30).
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
  // With no exponent the light is even up to the cut-off, and these halves stand: a cut-off of 45
  // gives cones of 90 and 72 degrees.
  double outerHalf = cutOff, innerHalf = cutOff * 0.8;
  if (exponent > 0) {
    // cos(a)^exponent: half strength at innerHalf, 5 % at outerHalf.
    innerHalf = std::acos(std::pow(0.5, 1.0 / exponent)) * kRadToDeg;
    outerHalf = std::acos(std::pow(0.05, 1.0 / exponent)) * kRadToDeg;
  }
  // The outer angle is clamped first because the inner one is then clamped to it. Exponent 10
  // gives about 21.1 and 42.2 degrees; a cut-off of 30 cuts the outer to 30, so the cones are 60
  // and about 42.2. Exponent 1 with a cut-off of 45 clamps both, and the two cones are equal at
  // 90.
  outerHalf = std::min(outerHalf, cutOff);
  innerHalf = std::min(innerHalf, outerHalf);
  return {2 * outerHalf, 2 * innerHalf};
}

// ---------------------------------------------------------------------------------------------
TViewSync::TViewSync(TForm1& form, QQuickItem* root, QWindow* window, std::function<void()> changed)
    : form_(form), window_(window), changed_(std::move(changed)) {
  // Names are gathered over the whole walk, so that one exception lists all absent items instead
  // of just the first.
  std::string missing;
  for (TComponent* c : form_.Components()) {
    // These kinds have no item to look for; the continue goes on with the next component.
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
        nodes_.push_back({static_cast<TObject3D*>(c), TPropertyWriter(item)});
        if (c->Kind() == TComponentKind::Light) {
          auto& light = static_cast<TLight&>(*c);
          // Colour and cone are written once, through a writer of their own. Write does not touch
          // them, so a later change to these fields of the light would not show.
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
        controls_.push_back({c, TPropertyWriter(item), -1, false, {}});
        BindRadioButton(static_cast<TRadioButton&>(*c), item);
        break;
      default:
        // Every kind not named above lands here, and Write casts it to TControl. A new kind that
        // is not a control needs a case of its own in both switches. The -1 means no glide track
        // until EnableSmoothing assigns one.
        controls_.push_back({c, TPropertyWriter(item), -1, false, {}});
        break;
    }
  }
  if (!missing.empty()) throw std::runtime_error("The view has no item for " + missing);
  // No smoother exists yet, so this first pass shows the form's state as it stands.
  Sync();
}

// Components the constructor passed over, such as timers, also give nullptr.
QObject* TViewSync::ItemFor(const std::string& componentName) const {
  for (const auto& n : nodes_)
    if (n.component->Name == componentName) return n.writer.Object();
  for (const auto& c : controls_)
    if (c.component->Name == componentName) return c.writer.Object();
  return nullptr;
}

void TViewSync::BindRadioButton(TRadioButton& radio, QObject* item) {
  // The relay is a child of this view and dies with it. It keeps a plain pointer to the radio
  // button, which must therefore stay alive as long as clicks can arrive.
  auto* relay = new TSignalRelay(this, [this, r = &radio] { OnRadioClicked(r); });
  if (!connect(item, SIGNAL(clicked()), relay, SLOT(Fire())))
    throw std::runtime_error("The view item " + radio.Name + " cannot be clicked");
}

bool TViewSync::ChooseNextRadio() {
  std::vector<TRadioButton*> radios;
  for (TComponent* c : form_.Components())
    if (c->Kind() == TComponentKind::RadioButton) radios.push_back(static_cast<TRadioButton*>(c));
  // The first checked button in component order decides which group is stepped through.
  const auto checked = std::find_if(radios.begin(), radios.end(), [](TRadioButton* r) { return r->IsChecked; });
  if (checked == radios.end()) return false;
  const size_t from = static_cast<size_t>(checked - radios.begin());
  // Steps run from 1 to size - 1, so the checked button itself is never reached again. With three
  // buttons in one group and the last checked, step 1 gives (2 + 1) % 3 = 0, the first.
  for (size_t step = 1; step < radios.size(); ++step) {
    TRadioButton* next = radios[(from + step) % radios.size()];
    if (next->Enabled && next->GroupName == (*checked)->GroupName) {
      OnRadioClicked(next);
      return true;
    }
  }
  return false;
}

void TViewSync::OnRadioClicked(TRadioButton* radio) {
  // The mouse chooses; the form's radio buttons hold the choice the engine start reads.
  if (!radio->Enabled) return;
  // The rest of the group is cleared, disabled buttons included, so that one choice remains. Only
  // the form changes here; the items need another pass to show it.
  for (TComponent* c : form_.Components())
    if (c->Kind() == TComponentKind::RadioButton) {
      auto* other = static_cast<TRadioButton*>(c);
      if (other != radio && other->GroupName == radio->GroupName) other->IsChecked = false;
    }
  radio->IsChecked = true;
  if (changed_) changed_();
}

// The rotation is set on the left of the ||, so it is written even when the position was new.
bool TViewSync::WritePose(TNode& node, const QVector3D& position, const QQuaternion& rotation) {
  const bool moved = node.writer.Set("position", position);
  return node.writer.Set("rotation", rotation) || moved;
}

// When this returns false, degrees is left untouched; callers must not read it unless they set it
// themselves.
bool TViewSync::ControlAngle(const TComponent& c, double& degrees) {
  if (c.Kind() != TComponentKind::Line && c.Kind() != TComponentKind::Image) return false;
  degrees = static_cast<const TControl&>(c).RotationAngle;
  return true;
}

void TViewSync::EnableSmoothing(double tickSeconds) {
  smoother_ = std::make_unique<TMotionSmoother>(tickSeconds);
  // Poses are added in node order, because Capture and Write address them by the node's index.
  for (const TNode& n : nodes_) smoother_->AddPose(PoseOf(*n.component));
  for (TControlItem& ci : controls_) {
    double degrees;
    if (!ControlAngle(*ci.component, degrees)) continue;
    ci.angleTrack = static_cast<int>(smoother_->AddAngle(degrees));
    const auto& control = static_cast<const TControl&>(*ci.component);
    // Visibility, picture and placement counts are taken as they are now, so the first Capture
    // does not mistake the present state for a change and jump.
    ci.lastVisible = control.Visible;
    if (control.Kind() == TComponentKind::Image) ci.lastBitmap = static_cast<const TImage&>(control).Bitmap;
  }
  lastPlacements_.assign(nodes_.size(), 0);
  for (size_t i = 0; i < nodes_.size(); ++i) lastPlacements_[i] = PlacementsOf(*nodes_[i].component);
  lastCameraMode_ = form_.CameraMode();
}

bool TViewSync::Gliding() const { return smoother_ && smoother_->Gliding(ViewClockSeconds()); }

bool TViewSync::ShowFrame(bool* changed) {
  // One reading of the clock serves both the write and the question whether anything still glides.
  // With a later second reading a glide could end in between, and its final state would get no
  // further frame.
  const double now = ViewClockSeconds();
  const bool wrote = Write(now);
  if (changed) *changed = wrote;
  return smoother_ && smoother_->Gliding(now);
}

void TViewSync::Sync(TSyncCause cause) {
  // Capture has to come first: with smoothing on, Write takes poses and angles from the smoother,
  // which would otherwise still hold the previous state.
  Capture(cause);
  Write(ViewClockSeconds());
}

void TViewSync::Capture(TSyncCause cause) {
  if (!smoother_) return;
  const double now = ViewClockSeconds();
  // A new camera mode is a new view, and nothing of the old one may sweep into it.
  if (cause == TSyncCause::Tick) {
    const TCameraMode mode = form_.CameraMode();
    smoother_->BeginTick(now, mode != lastCameraMode_);
    // The mode is remembered on ticks only. A change made by a key or click is thus still seen as
    // a change at the next tick.
    lastCameraMode_ = mode;
  } else {
    smoother_->BeginEvent(now);
  }
  // A model the town's rules put somewhere new (a wrap, a placement) shows there at once; all else
  // glides. A node that shows or hides keeps gliding with the rest: a lamp that lights up in a
  // turn must sit on the leaning body, not a tick ahead of it.
  for (size_t i = 0; i < nodes_.size(); ++i) {
    const unsigned placements = PlacementsOf(*nodes_[i].component);
    // A placement count that differs from the last pass marks a jump, whether a tick or an event
    // brought it.
    smoother_->SetPose(i, PoseOf(*nodes_[i].component), placements != lastPlacements_[i]);
    lastPlacements_[i] = placements;
  }
  for (TControlItem& ci : controls_) {
    double degrees;
    if (ci.angleTrack < 0 || !ControlAngle(*ci.component, degrees)) continue;
    // A dial that appears or changes its picture is a new sight, not a motion.
    const auto& control = static_cast<const TControl&>(*ci.component);
    const std::string bitmap =
        control.Kind() == TComponentKind::Image ? static_cast<const TImage&>(control).Bitmap : "";
    // Either change is enough for a jump. Lines have no picture and compare as empty strings, so
    // for them visibility alone decides.
    const bool snap = control.Visible != ci.lastVisible || bitmap != ci.lastBitmap;
    ci.lastVisible = control.Visible;
    ci.lastBitmap = bitmap;
    smoother_->SetAngle(ci.angleTrack, degrees, snap);
  }
}

bool TViewSync::Write(double now) {
  bool changed = false;
  // The pointer clears itself when the window is destroyed. The title is not counted in the
  // result, so a new caption alone does not report a change.
  if (window_) window_->setTitle(QString::fromStdString(form_.Caption));

  for (size_t i = 0; i < nodes_.size(); ++i) {
    TNode& n = nodes_[i];
    const TPose pose = smoother_ ? smoother_->PoseAt(i, now) : PoseOf(*n.component);
    changed |= WritePose(n, ToQtPosition(pose.position), ToQtRotation(pose.rotation));
    // Visibility comes straight from the form and switches at once, even while the pose glides.
    changed |= n.writer.Set("visible", n.component->Visible);
  }

  for (TControlItem& ci : controls_) {
    TPropertyWriter& w = ci.writer;
    TComponent* c = ci.component;
    double degrees = 0;
    // The form's own angle stands unless the control has a track; then the glided angle replaces
    // it.
    if (ControlAngle(*c, degrees) && smoother_ && ci.angleTrack >= 0)
      degrees = smoother_->AngleAt(ci.angleTrack, now);
    switch (c->Kind()) {
      case TComponentKind::Layer3D: {
        // Its position is its centre, inside the view.
        auto& layer = static_cast<TLayer3D&>(*c);
        // Half the size is taken off to get the corner: a 400 by 300 layer centred at (200, 150)
        // starts at (0, 0).
        changed |= SetGeometry(w, layer.Position.X - layer.Width / 2,
                               layer.Position.Y - layer.Height / 2, layer.Width, layer.Height);
        changed |= w.Set("visible", layer.Visible);
        break;
      }
      case TComponentKind::Line: {
        auto& line = static_cast<TLine&>(*c);
        const TNeedleGeometry g = NeedleGeometry(line);
        changed |= SetGeometry(w, g.x, g.y, g.length, g.thickness);
        changed |= w.Set("rotation", degrees);
        changed |= w.Set("visible", line.Visible);
        break;
      }
      default: {
        // For all other controls the position already is the top left corner. The common
        // properties are written first, then those of the kind.
        auto& control = static_cast<TControl&>(*c);
        changed |= SetGeometry(w, control.Position.X, control.Position.Y, control.Width, control.Height);
        changed |= w.Set("visible", control.Visible);
        switch (c->Kind()) {
          case TComponentKind::Label: {
            auto& label = static_cast<TLabel&>(*c);
            changed |= w.Set("text", QString::fromStdString(label.Text));
            changed |= w.Set("fontSize", static_cast<double>(label.FontSize));
            break;
          }
          case TComponentKind::Text:
            changed |= w.Set("text", QString::fromStdString(static_cast<TText&>(*c).Text));
            break;
          case TComponentKind::GroupBox:
            changed |= w.Set("title", QString::fromStdString(static_cast<TGroupBox&>(*c).Text));
            break;
          case TComponentKind::RadioButton: {
            auto& radio = static_cast<TRadioButton&>(*c);
            changed |= w.Set("text", QString::fromStdString(radio.Text));
            changed |= w.Set("checked", radio.IsChecked);
            changed |= w.Set("enabled", radio.Enabled);
            break;
          }
          case TComponentKind::Image: {
            auto& image = static_cast<TImage&>(*c);
            changed |= w.Set("source", QUrl(PictureUrl(image.Bitmap)));
            changed |= w.Set("rotation", degrees);
            changed |= w.Set("scale", static_cast<double>(image.BitmapScale));
            break;
          }
          default:
            break;
        }
        break;
      }
    }
  }
  return changed;
}
