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
#include <memory>
#include <string>
#include <vector>

#include "app/form.h"
#include "platform/properties.h"
#include "shell/view/smoothing.h"

class QQuickItem;
class QWindow;

// Writes named properties of one QML object, looking each property up once and skipping writes
// of an unchanged value.
class TPropertyWriter {
 public:
  explicit TPropertyWriter(QObject* object) : object_(object) {}
  // Throws std::runtime_error when the object has no such property. Returns whether the value
  // was new.
  bool Set(const char* name, const QVariant& value);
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

// What the view does with each property of the core's tables.
enum class TViewUse {
  Item,       // written into the item's property of the same meaning (ItemBinding)
  Placement,  // part of where the item stands, turns and how large it is: the view works that
              // out from several properties at once, and glides it between ticks
  Fixed,      // set in the view's own description (a model's size, a light's colour, read once
              // at the start) or not shown at all
  Unknown,    // a property the view has not been told about
};
TViewUse ViewUse(TComponentKind kind, std::string_view property);

// The item's property a core property is written to, and the value it takes there.
struct TItemBinding {
  const char* itemProperty;
  QVariant (*convert)(const TPropertyValue&);
};
// nullptr unless ViewUse gives Item.
const TItemBinding* ItemBinding(TComponentKind kind, std::string_view property);

// Seconds on the steady clock every frame and tick time of the view is read from.
double ViewClockSeconds();

// What a pass over the components follows: a tick moves things, anything else (a key, a click, a
// dialog's answer) gives feedback that shows at once.
enum class TSyncCause { Event, Tick };

class TViewSync : public QObject {
  Q_OBJECT
 public:
  // `root` is the loaded Main.qml; `window` gets the form's caption. `changed` runs after a
  // mouse choice on the start screen has been written into the form. Throws when the QML lacks
  // an item for a component.
  // `extraModels` are shown like the form's models (the lesson's actors): the view finds their
  // items by their names and writes, glides and cuts them the same way.
  TViewSync(TForm1& form, QQuickItem* root, QWindow* window, std::function<void()> changed,
            const std::vector<TModel3D*>& extraModels = {});

  // Shows `model` through `item` from now on like the extra models: the replay's own camera and
  // marks, made after the window was built.
  void AddModel(TModel3D& model, QObject* item);

  // One pass over every component: Capture, then write what shows at this moment.
  void Sync(TSyncCause cause = TSyncCause::Event);

  // From now on the scene's poses and the panel's needle and dial angles glide from one tick's
  // state to the next over `tickSeconds`; everything else still shows as it is. Without it each
  // pass shows the tick's state as it is.
  void EnableSmoothing(double tickSeconds);
  bool Smoothing() const { return smoother_ != nullptr; }
  // Takes the form's new state in after an event, as the start of a glide (a tick) or as a
  // change that shows at once (anything else), without writing anything yet.
  void Capture(TSyncCause cause);
  // Writes everything as it shows at this moment; `changed` tells whether any value was new.
  // Returns whether anything still glides, so that the window knows to draw another frame.
  bool ShowFrame(bool* changed = nullptr);
  bool Gliding() const;

  // A scene node and the component it shows. Later passes (such as smoothing the motion between
  // ticks) can write poses of their own through WritePose.
  // The properties of one component the view writes as they are, in table order.
  using TBoundProperties = std::vector<std::pair<const TProperty*, const TItemBinding*>>;
  struct TNode {
    TObject3D* component;
    TPropertyWriter writer;
    TBoundProperties bound;
  };
  std::vector<TNode>& Nodes() { return nodes_; }
  // Returns whether the pose was new.
  static bool WritePose(TNode& node, const QVector3D& position, const QQuaternion& rotation);

  // The QML object shown for a component, or nullptr.
  QObject* ItemFor(const std::string& componentName) const;
  // Chooses the radio button after the checked one in its group (round to the first), skipping
  // those that are disabled, as a click on it would; false when there is none to go to.
  bool ChooseNextRadio();

 private:
  struct TControlItem {
    TComponent* component;
    TPropertyWriter writer;
    TBoundProperties bound;
    // A needle's or picture's turn glides on this track of the smoother; -1 for none.
    int angleTrack = -1;
    // What a turn may not glide across: the control showing or hiding, a new picture.
    bool lastVisible = false;
    std::string lastBitmap;
  };
  // A needle's or picture's turn as the form holds it; false for controls that do not turn.
  static bool ControlAngle(const TComponent& c, double& degrees);
  bool Write(double now);
  static TBoundProperties Bound(const TComponent& c);
  static bool WriteBound(const TComponent& c, const TBoundProperties& bound, TPropertyWriter& w);
  void BindRadioButton(TRadioButton& radio, QObject* item);
  void OnRadioClicked(TRadioButton* radio);

  TForm1& form_;
  QPointer<QWindow> window_;
  std::function<void()> changed_;
  std::vector<TNode> nodes_;
  std::vector<TControlItem> controls_;
  std::unique_ptr<TMotionSmoother> smoother_;
  // What the form said after the last pass: each node's placement count, the camera mode.
  std::vector<unsigned> lastPlacements_;
  TCameraMode lastCameraMode_ = TCameraMode::Behind;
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
