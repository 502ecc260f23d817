// The small component layer the simulator's logic is written against: 3-D objects, panel
// controls, the tick timer, sound players, picture resources and dialogs. It carries exactly the
// behaviour the logic relies on and nothing that draws; the Qt shell reads these properties after
// every event and shows them.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Errors. Everything the layer refuses is an exception with a readable message.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
};
class EFileNotFoundException : public Exception {
 public:
  using Exception::Exception;
};
class EResNotFound : public Exception {
 public:
  using Exception::Exception;
};

// ---------------------------------------------------------------------------------------------
// Orientation kept as a unit quaternion in the scene's frame (X right, Y down, Z ahead).
struct TQuaternion {
  double W = 1, X = 0, Y = 0, Z = 0;
  static TQuaternion AxisAngle(int axis, double degrees);
  TQuaternion operator*(const TQuaternion& r) const;
};

struct TPoint3D {
  float X = 0, Y = 0, Z = 0;
};

// Rotation angles of a 3-D object. Each axis reads back the last value written, reduced into
// [0, 360) unless the write moved it by a whole multiple of 360 (then the written value stays, so
// 0 -> 360 reads 360). Every write also turns the object by the change of that angle about its
// own, already turned, axis: the logic zeroes roll and pitch before it writes a heading for that
// reason.
class TRotationAngle {
 public:
  float X() const { return angle_[0]; }
  float Y() const { return angle_[1]; }
  float Z() const { return angle_[2]; }
  void SetX(float v) { Write(0, v); }
  void SetY(float v) { Write(1, v); }
  void SetZ(float v) { Write(2, v); }
  // The placement a window description gives: written X, then Y, then Z from upright.
  void Init(float x, float y, float z);
  const TQuaternion& Orientation() const { return q_; }

 private:
  void Write(int axis, float v);
  float angle_[3] = {0, 0, 0};
  TQuaternion q_;
};

// ---------------------------------------------------------------------------------------------
enum class TComponentKind {
  Model3D,
  Camera,
  Light,
  Layer3D,
  Viewport3D,
  Label,
  Image,
  Line,
  Text,
  RadioButton,
  GroupBox,
  Timer,
  MediaPlayer,
  Form
};

class TForm;

class TComponent {
 public:
  explicit TComponent(std::string name) : Name(std::move(name)) {}
  // One of the window's components: listed in `owner`'s Components() as it is made, so that the
  // window's list is the order its components are declared in.
  TComponent(TForm& owner, std::string name);
  virtual ~TComponent() = default;
  virtual TComponentKind Kind() const = 0;
  const std::string Name;
};

// Anything placed in the 3-D scene.
class TObject3D : public TComponent {
 public:
  using TComponent::TComponent;
  TPoint3D Position;
  TRotationAngle RotationAngle;
  TPoint3D Scale{1, 1, 1};
  bool Visible = true;
  float Width = 1, Height = 1, Depth = 1;
};

class TModel3D : public TObject3D {
 public:
  using TObject3D::TObject3D;
  TComponentKind Kind() const override { return TComponentKind::Model3D; }
  // How many times a rule has put the model somewhere new (the town's wrap and placement, the kei
  // car put back near the scooter) rather than moved it with the world: the view cuts to such a
  // place instead of gliding through the town to it. Not part of the ride's state.
  unsigned Placements = 0;
};

class TCamera : public TObject3D {
 public:
  using TObject3D::TObject3D;
  TComponentKind Kind() const override { return TComponentKind::Camera; }
};

enum class TLightType { Directional, Point, Spot };

class TLight : public TObject3D {
 public:
  using TObject3D::TObject3D;
  TComponentKind Kind() const override { return TComponentKind::Light; }
  TLightType LightType = TLightType::Directional;
  uint32_t Color = 0xFFFFFFFF;  // ARGB
  float SpotCutOff = 180;       // degrees
  float SpotExponent = 0;
};

// A flat 2-D layer shown in screen projection over the view (the start screen).
class TLayer3D : public TObject3D {
 public:
  using TObject3D::TObject3D;
  TComponentKind Kind() const override { return TComponentKind::Layer3D; }
};

// ---------------------------------------------------------------------------------------------
// Panel controls. Positions and sizes in window pixels.
class TControl : public TComponent {
 public:
  using TComponent::TComponent;
  struct {
    float X = 0, Y = 0;
  } Position;
  float Width = 0, Height = 0;
  bool Visible = true;
  float RotationAngle = 0;  // degrees, clockwise on screen; kept as written
};

class TViewport3D : public TControl {
 public:
  using TControl::TControl;
  TComponentKind Kind() const override { return TComponentKind::Viewport3D; }
  uint32_t Color = 0xFF808080;
};

class TLabel : public TControl {
 public:
  using TControl::TControl;
  TComponentKind Kind() const override { return TComponentKind::Label; }
  std::string Text;
  float FontSize = 12;
};

class TText : public TControl {
 public:
  using TControl::TControl;
  TComponentKind Kind() const override { return TComponentKind::Text; }
  std::string Text;
};

class TGroupBox : public TControl {
 public:
  using TControl::TControl;
  TComponentKind Kind() const override { return TComponentKind::GroupBox; }
  std::string Text;
};

class TRadioButton : public TControl {
 public:
  using TControl::TControl;
  TComponentKind Kind() const override { return TComponentKind::RadioButton; }
  std::string Text;
  bool IsChecked = false;
  bool Enabled = true;
  std::string GroupName;
};

class TLine : public TControl {
 public:
  using TControl::TControl;
  TComponentKind Kind() const override { return TComponentKind::Line; }
};

class TResources;

class TImage : public TControl {
 public:
  using TControl::TControl;
  TComponentKind Kind() const override { return TComponentKind::Image; }
  // Name of the picture resource last loaded, as the resource table spells it; empty for none.
  std::string Bitmap;
  float BitmapScale = 1;
  // Opens the named resource (any letter case), loads its picture and lets go of it at once.
  void LoadFromResource(const TResources& resources, const std::string& name);
};

// ---------------------------------------------------------------------------------------------
class TTimer : public TComponent {
 public:
  using TComponent::TComponent;
  TComponentKind Kind() const override { return TComponentKind::Timer; }
  bool Enabled = false;
  int Interval = 100;  // ms
};

// ---------------------------------------------------------------------------------------------
// The window itself; the program's own window class derives from it. Its caption is here so that
// the property tables of this layer can describe it.
class TForm : public TComponent {
 public:
  explicit TForm(std::string name) : TComponent(std::move(name)) { components_.push_back(this); }
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;
  TComponentKind Kind() const override { return TComponentKind::Form; }
  std::string Caption;
  // The window itself first, then every component made with it as owner, in the order made.
  const std::vector<TComponent*>& Components() const { return components_; }

 private:
  friend class TComponent;
  std::vector<TComponent*> components_;
};

// ---------------------------------------------------------------------------------------------
// What actually makes a sound: a real player in the program, a clock in tests. Positions in
// units of 100 ns.
class IMediaEngine {
 public:
  virtual ~IMediaEngine() = default;
  virtual void Load(const std::string& path) = 0;
  // Plays on from the current position; at the end it stays at the end.
  virtual void Play() = 0;
  // Pauses where it is.
  virtual void Stop() = 0;
  virtual int64_t Position() const = 0;
  virtual void SetPosition(int64_t position) = 0;
  virtual int64_t Duration() const = 0;
};

class IMediaFactory {
 public:
  virtual ~IMediaFactory() = default;
  virtual std::unique_ptr<IMediaEngine> Create(const std::string& playerName) = 0;
};

class TMediaPlayer : public TComponent {
 public:
  TMediaPlayer(std::string name, IMediaFactory& factory);
  TMediaPlayer(TForm& owner, std::string name, IMediaFactory& factory);
  TComponentKind Kind() const override { return TComponentKind::MediaPlayer; }

  const std::string& FileName() const { return fileName_; }
  // A path that names no existing file is refused with EFileNotFoundException.
  void SetFileName(const std::string& path);
  // Leaves a player that is already playing undisturbed.
  void Play();
  void Stop();
  int64_t CurrentTime() const;
  // A playing player goes on from the new time, also after it has reached its end.
  void SetCurrentTime(int64_t time);
  int64_t Duration() const;
  // Started and not yet at its end.
  bool Playing() const;
  IMediaEngine& Engine() { return *engine_; }

 private:
  std::unique_ptr<IMediaEngine> engine_;
  std::string fileName_;
  bool started_ = false;
};

// ---------------------------------------------------------------------------------------------
// The program's built-in pictures, looked up by name without regard to case.
class TResources {
 public:
  explicit TResources(std::vector<std::string> names) : names_(std::move(names)) {}
  // The name as the table spells it; EResNotFound when there is none.
  const std::string& Find(const std::string& name) const;
  const std::vector<std::string>& Names() const { return names_; }

 private:
  std::vector<std::string> names_;
};

// Modal dialogs and the application object.
class IDialogs {
 public:
  virtual ~IDialogs() = default;
  virtual void ShowMessage(const std::string& text) = 0;
  // A Yes/No question; true for Yes.
  virtual bool ConfirmYesNo(const std::string& text) = 0;
};

class IApplication {
 public:
  virtual ~IApplication() = default;
  virtual void Terminate() = 0;
};

// Everything the form needs from the outside world.
struct TPlatform {
  IMediaFactory& Media;
  IDialogs& Dialogs;
  IApplication& Application;
  const TResources& Resources;
};

// The current folder without a trailing separator.
std::string GetCurrentDir();
// The platform's own folder separator.
char PathSeparator();
// Stops whatever the system sound service plays. Nothing in this program plays through it, so
// there is nothing to stop; the engine stop still asks, so that no stray system sound outlives it.
void StopSystemSound();
