// Shows the form: finds the QML item of every component once (by objectName = the component's
// name) and, after every event, writes the components' properties into them in one pass. Nothing
// in QML computes anything; all placement comes from the core through here.
#pragma once

#include <QMetaProperty>
#include <QObject>
#include <QPointer>
#include <QQuaternion>
#include <QVariant>
#include <QVector3D>
#include <functional>
#include <string>
#include <vector>

#include "app/form.h"

class QQuickItem;
class QWindow;

// Writes named properties of one QML object, looking each property up once and skipping writes
// of an unchanged value.
class TPropertyWriter {
 public:
  explicit TPropertyWriter(QObject* object) : object_(object) {}
  // Throws std::runtime_error when the object has no such property.
  void Set(const char* name, const QVariant& value);
  QObject* Object() const { return object_; }

 private:
  struct TSlot {
    std::string name;
    QMetaProperty property;
    QVariant last;
  };
  QObject* object_;
  std::vector<TSlot> slots_;
};

// Where a needle (`TLine`) is drawn, in window pixels: a bar whose right-hand end is the pivot.
struct TNeedleGeometry {
  double x, y, length, thickness;
  double PivotX() const { return x + length; }
  double PivotY() const { return y + thickness / 2; }
};
TNeedleGeometry NeedleGeometry(const TControl& line);

// Qt's spot cone (full angles, degrees) for a light given as a cut-off half angle and a cosine
// exponent: the light fades from the angle where the exponent halves it to where it has all but
// gone, never beyond the cut-off.
struct TSpotCone {
  double coneAngle, innerConeAngle;
};
TSpotCone SpotCone(double cutOff, double exponent);

class TViewSync : public QObject {
  Q_OBJECT
 public:
  // `root` is the loaded Main.qml; `window` gets the form's caption. `changed` runs after a
  // mouse choice on the start screen has been written into the form. Throws when the QML lacks
  // an item for a component.
  TViewSync(TForm1& form, QQuickItem* root, QWindow* window, std::function<void()> changed);

  // One pass over every component.
  void Sync();

  // A scene node and the component it shows. Later passes (such as smoothing the motion between
  // ticks) can write poses of their own through WritePose.
  struct TNode {
    TObject3D* component;
    TPropertyWriter writer;
  };
  std::vector<TNode>& Nodes() { return nodes_; }
  static void WritePose(TNode& node, const QVector3D& position, const QQuaternion& rotation);

  // The QML object shown for a component, or nullptr.
  QObject* ItemFor(const std::string& componentName) const;

 private:
  struct TControlItem {
    TComponent* component;
    TPropertyWriter writer;
  };
  void BindRadioButton(TRadioButton& radio, QObject* item);
  void OnRadioClicked(TRadioButton* radio);

  TForm1& form_;
  QPointer<QWindow> window_;
  std::function<void()> changed_;
  std::vector<TNode> nodes_;
  std::vector<TControlItem> controls_;
};

// A QML signal has no C++ signature to connect a lambda to; this forwards it.
class TSignalRelay : public QObject {
  Q_OBJECT
 public:
  TSignalRelay(QObject* parent, std::function<void()> action)
      : QObject(parent), action_(std::move(action)) {}
 public slots:
  void Fire() { action_(); }

 private:
  std::function<void()> action_;
};
