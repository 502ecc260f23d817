#include "view_sync.h"

#include <QColor>
#include <QQuickItem>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "coordinates.h"
#include "pictures.h"

namespace {

// Wire-frame helpers of the scene description that nothing ever shows.
bool NeverShown(const TComponent& c) { return c.Name == "StrokeCube1" || c.Name == "StrokeCube2"; }

QColor FromArgb(uint32_t argb) {
  return QColor::fromRgba(static_cast<QRgb>(argb));
}

QObject* FindNamed(QObject* root, const QString& name) {
  if (root->objectName() == name) return root;
  return root->findChild<QObject*>(name, Qt::FindChildrenRecursively);
}

void SetGeometry(TPropertyWriter& w, double x, double y, double width, double height) {
  w.Set("x", x);
  w.Set("y", y);
  w.Set("width", width);
  w.Set("height", height);
}

constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;

}  // namespace

// ---------------------------------------------------------------------------------------------
void TPropertyWriter::Set(const char* name, const QVariant& value) {
  auto it = std::find_if(slots_.begin(), slots_.end(), [&](const TSlot& s) { return s.name == name; });
  if (it == slots_.end()) {
    const int index = object_->metaObject()->indexOfProperty(name);
    if (index < 0)
      throw std::runtime_error("The view item " + object_->objectName().toStdString() +
                               " has no property '" + name + "'");
    slots_.push_back({name, object_->metaObject()->property(index), QVariant()});
    it = slots_.end() - 1;
  }
  if (it->last.isValid() && it->last == value) return;
  it->property.write(object_, value);
  it->last = value;
}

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
  outerHalf = std::min(outerHalf, cutOff);
  innerHalf = std::min(innerHalf, outerHalf);
  return {2 * outerHalf, 2 * innerHalf};
}

// ---------------------------------------------------------------------------------------------
TViewSync::TViewSync(TForm1& form, QQuickItem* root, QWindow* window, std::function<void()> changed)
    : form_(form), window_(window), changed_(std::move(changed)) {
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
        nodes_.push_back({static_cast<TObject3D*>(c), TPropertyWriter(item)});
        if (c->Kind() == TComponentKind::Light) {
          auto& light = static_cast<TLight&>(*c);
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
        controls_.push_back({c, TPropertyWriter(item)});
        BindRadioButton(static_cast<TRadioButton&>(*c), item);
        break;
      default:
        controls_.push_back({c, TPropertyWriter(item)});
        break;
    }
  }
  if (!missing.empty()) throw std::runtime_error("The view has no item for " + missing);
  Sync();
}

QObject* TViewSync::ItemFor(const std::string& componentName) const {
  for (const auto& n : nodes_)
    if (n.component->Name == componentName) return n.writer.Object();
  for (const auto& c : controls_)
    if (c.component->Name == componentName) return c.writer.Object();
  return nullptr;
}

void TViewSync::BindRadioButton(TRadioButton& radio, QObject* item) {
  auto* relay = new TSignalRelay(this, [this, r = &radio] { OnRadioClicked(r); });
  if (!connect(item, SIGNAL(clicked()), relay, SLOT(Fire())))
    throw std::runtime_error("The view item " + radio.Name + " cannot be clicked");
}

void TViewSync::OnRadioClicked(TRadioButton* radio) {
  // The mouse chooses; the form's radio buttons hold the choice the engine start reads.
  if (!radio->Enabled) return;
  for (TComponent* c : form_.Components())
    if (c->Kind() == TComponentKind::RadioButton) {
      auto* other = static_cast<TRadioButton*>(c);
      if (other != radio && other->GroupName == radio->GroupName) other->IsChecked = false;
    }
  radio->IsChecked = true;
  if (changed_) changed_();
}

void TViewSync::WritePose(TNode& node, const QVector3D& position, const QQuaternion& rotation) {
  node.writer.Set("position", position);
  node.writer.Set("rotation", rotation);
}

void TViewSync::Sync() {
  if (window_) window_->setTitle(QString::fromStdString(form_.Caption));

  for (TNode& n : nodes_) {
    WritePose(n, ToQtPosition(n.component->Position), ToQtRotation(n.component->RotationAngle.Orientation()));
    n.writer.Set("visible", n.component->Visible);
  }

  for (TControlItem& ci : controls_) {
    TPropertyWriter& w = ci.writer;
    TComponent* c = ci.component;
    switch (c->Kind()) {
      case TComponentKind::Layer3D: {
        // Its position is its centre, inside the view.
        auto& layer = static_cast<TLayer3D&>(*c);
        SetGeometry(w, layer.Position.X - layer.Width / 2, layer.Position.Y - layer.Height / 2,
                    layer.Width, layer.Height);
        w.Set("visible", layer.Visible);
        break;
      }
      case TComponentKind::Line: {
        auto& line = static_cast<TLine&>(*c);
        const TNeedleGeometry g = NeedleGeometry(line);
        SetGeometry(w, g.x, g.y, g.length, g.thickness);
        w.Set("rotation", static_cast<double>(line.RotationAngle));
        w.Set("visible", line.Visible);
        break;
      }
      default: {
        auto& control = static_cast<TControl&>(*c);
        SetGeometry(w, control.Position.X, control.Position.Y, control.Width, control.Height);
        w.Set("visible", control.Visible);
        switch (c->Kind()) {
          case TComponentKind::Label: {
            auto& label = static_cast<TLabel&>(*c);
            w.Set("text", QString::fromStdString(label.Text));
            w.Set("fontSize", static_cast<double>(label.FontSize));
            break;
          }
          case TComponentKind::Text:
            w.Set("text", QString::fromStdString(static_cast<TText&>(*c).Text));
            break;
          case TComponentKind::GroupBox:
            w.Set("title", QString::fromStdString(static_cast<TGroupBox&>(*c).Text));
            break;
          case TComponentKind::RadioButton: {
            auto& radio = static_cast<TRadioButton&>(*c);
            w.Set("text", QString::fromStdString(radio.Text));
            w.Set("checked", radio.IsChecked);
            w.Set("enabled", radio.Enabled);
            break;
          }
          case TComponentKind::Image: {
            auto& image = static_cast<TImage&>(*c);
            w.Set("source", QUrl(PictureUrl(image.Bitmap)));
            w.Set("rotation", static_cast<double>(image.RotationAngle));
            w.Set("scale", static_cast<double>(image.BitmapScale));
            break;
          }
          default:
            break;
        }
        break;
      }
    }
  }
}
