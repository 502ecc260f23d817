// The main window: it owns every component for its whole life, the driving state, and the three
// handlers (creation, key press, tick). The Qt shell, the tests and the trace tool all drive this
// one class; it includes nothing of Qt.
#pragma once

#include <array>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "app/catalogue.h"
#include "platform/components.h"
#include "sim/mission.h"
#include "sim/instruments.h"
#include "sim/speed.h"
#include "sim/steering.h"

// The six sound files, built from the current folder once at program start, before the window.
struct TSoundPaths {
  std::string gsSoundIdling, gsSoundRunning1, gsSoundRunning2, gsSoundWinker, gsSoundBrake,
      gsSoundHorn;
};
TSoundPaths BuildSoundPaths(const std::string& currentDir);

// Index of each object of the moving world, in the order the world move takes them.
enum TWorldIndex : int {
  wiBuilding2,
  wiBuilding3,
  wiBuilding4,
  wiBuilding5,
  wiBuilding6,
  wiBuilding7,
  wiBuilding8,
  wiBuilding9,
  wiKeiCar,
  wiConifer1,
  wiConifer2,
  wiBroadleaf1,
  wiBroadleaf2,
  wiRoad,
  wiStopMarking,
  wiCrossStreet,
  wiGround,
  wiCount
};

// Positions right after the world move, in double precision, for the intersection placement.
struct TSavedPos {
  double ScooterZ = 0;
  std::array<double, wiCount> X{};  // the cross street's X is not recorded (left 0)
  std::array<double, wiCount> Z{};
};

// One driving variable, for tools that list or set them by name. The pointer's type says what
// the variable holds; a pointer to const marks a constant of the rules (a single value or a
// table), which tools may read but never write.
struct TGlobalRef {
  using TPointer =
      std::variant<bool*, int*, double*, std::string*, const double*, std::span<const double>>;
  const char* name;
  TPointer value;

  bool Constant() const {
    return std::holds_alternative<const double*>(value) ||
           std::holds_alternative<std::span<const double>>(value);
  }
};

// The form's client area, inside which its layout places every component: the window's size, and
// what full screen scales as a whole.
inline constexpr int kFormWidth = 800;
inline constexpr int kFormHeight = 600;

class TForm1 : public TForm {
  // Before the components, for the sound players among them, which its media makes.
  TPlatform platform_;

 public:
  TForm1(const TPlatform& platform, const TSoundPaths& paths);
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  // ---- handlers -------------------------------------------------------------------------------
  void FormCreate();
  // `Key` is the virtual key code (0 for a plain character), `KeyChar` the character typed.
  void FormKeyDown(int Key, char32_t KeyChar);
  void Timer1Timer();
  // One timer event from the host: runs the tick only while `tickTimer` is enabled.
  bool DeliverTimerEvent();
  void Stop_Drive();
  // What a collision shows and sounds: `message` on the status line, the crash picture up for
  // good, the crash from its beginning. Whether the drive ends is the caller's to decide.
  void ShowCollision(const std::string& message);

  // ---- language ---------------------------------------------------------------------------------
  bool English() const { return IsEnglishText(languageSwitch.Text); }
  std::string Msg(TMsg msg) const { return Text(msg, English()); }
  // The keys F1 names, as the program has them: the rider's own once the settings are read.
  TRideKeyNames rideKeyNames;

  // ---- reflection for tools and the shell -----------------------------------------------------
  // Components(), the window's own list, comes from TForm.
  TComponent* FindComponent(const std::string& name) const;
  std::vector<TGlobalRef> Globals();
  std::vector<TModel3D*> Models() const;

  const TPlatform& Platform() const { return platform_; }

  // ---- the window's components --------------------------------------------------------------
  // Each member is named for what it is; the string is the component's own name, the one the
  // window description, the trace tool's JSON, the QML object names and the tests look it up by.
  // Made with the window as owner, each is listed in Components() in the order declared here,
  // after the window itself: the order of the state dump and of every walk over the components.

  // The 3-D view; the mirror views, a strip beside it and a mask over it.
  TViewport3D viewport{*this, "Viewport3D1"};
  TImage mirrorSideStrip{*this, "Image4"}, mirrorMask{*this, "Image1"};
  // Every message of the program.
  TLabel statusLine{*this, "Label1"};

  // The panel: indicators and instruments with their needles and marks.
  TImage turnIndicatorLeft{*this, "Image2"}, turnIndicatorRight{*this, "Image3"};
  TImage roadConditionPicture{*this, "Image12"}, crashPicture{*this, "Image13"};
  // Hidden; "0" selects English, anything else Japanese.
  TText languageSwitch{*this, "Text1"};
  // Hidden diagnostic read-outs of the turn.
  TLabel readoutHandle{*this, "Label6"}, readoutRoll{*this, "Label7"},
      readoutRunning2Position{*this, "Label8"}, readoutUnused{*this, "Label9"},
      readoutLeanLimit{*this, "Label2"}, readoutMinTurnRadius{*this, "Label3"},
      readoutTurnRadius{*this, "Label4"}, readoutRequiredLean{*this, "Label5"};
  TImage speedWarningLamp{*this, "Image9"}, headlightIndicator{*this, "Image8"};
  TImage rollDisc{*this, "Image6"};  // the horizon disc, turned with the body's roll
  TImage speedometerDial{*this, "Image10"};
  TImage compassCard{*this, "Image5"};  // turned with the heading
  TImage ignitionPlate{*this, "Image7"};
  TLine compassHeadingMark{*this, "Line2"}, rollUprightMark{*this, "Line3"};
  TLine ignitionKey{*this, "Line4"};  // 90 off, 180 lamp test, 210 engine running
  TLine speedNeedle{*this, "Line5"}, leverNeedle{*this, "Line6"};

  // The start screen over the view.
  TLayer3D startScreen{*this, "Layer3D1"};
  TImage logoPicture{*this, "Image11"};
  TLabel titleLine{*this, "Label10"};
  TGroupBox missionGroup{*this, "GroupBox1"};
  TRadioButton missionTestDrive{*this, "RadioButton1"}, missionRealDrive{*this, "RadioButton2"},
      missionThird{*this, "RadioButton3"};
  TLabel manualLine{*this, "Label12"}, copyrightLine{*this, "Label11"};

  // The scooter and its lamps (one model for each state a lamp shows).
  TModel3D scooterBody{*this, "Model3D1"};
  TModel3D rearLampDark{*this, "Model3D19"}, tailLampLit{*this, "Model3D20"},
      brakeLampLit{*this, "Model3D21"};
  TModel3D turnLampLeftDark{*this, "Model3D22"}, turnLampLeftLit{*this, "Model3D23"},
      turnLampRightDark{*this, "Model3D24"}, turnLampRightLit{*this, "Model3D25"};
  // The town: buildings, even numbers on the left, odd on the right.
  TModel3D building2{*this, "Model3D2"}, building3{*this, "Model3D3"}, building4{*this, "Model3D4"},
      building5{*this, "Model3D5"}, building6{*this, "Model3D6"}, building7{*this, "Model3D7"},
      building8{*this, "Model3D8"}, building9{*this, "Model3D9"};
  TModel3D mainRoad{*this, "Model3D10"}, stopMarking{*this, "Model3D11"},
      crossStreet{*this, "Model3D12"};
  TModel3D skyBackdrop{*this, "Model3D13"}, groundPlane{*this, "Model3D14"};
  TModel3D farSceneryBehind{*this, "Model3D15"}, farSceneryAhead{*this, "Model3D16"},
      farForest{*this, "Model3D17"}, farHills{*this, "Model3D18"};
  TModel3D conifer1{*this, "Model3D_WS1"}, conifer2{*this, "Model3D_WS2"},
      broadleaf1{*this, "Model3D_WK1"}, broadleaf2{*this, "Model3D_WK2"};
  TModel3D cloud1{*this, "Model3D_Cloud1"}, cloud2{*this, "Model3D_Cloud2"},
      cloud3{*this, "Model3D_Cloud3"}, cloud4{*this, "Model3D_Cloud4"};
  TModel3D keiCar{*this, "Model3D_kei10"};
  // Always hidden: no rule shows, moves or tests them.
  TModel3D policeman{*this, "Model3D_Policeman"}, wireBox1{*this, "StrokeCube1"},
      wireBox2{*this, "StrokeCube2"};

  TLight sunLight{*this, "Light1"};       // turned with the heading
  TLight headlightBeam{*this, "Light2"};  // the spot light of the headlight
  TLight fillLight{*this, "Light3"};
  TCamera viewCamera{*this, "Camera1"};
  TTimer tickTimer{*this, "Timer1"};
  TMediaPlayer idlingPlayer{*this, "MediaPlayer1", platform_.Media};
  TMediaPlayer running1Player{*this, "MediaPlayer2", platform_.Media};
  TMediaPlayer running2Player{*this, "MediaPlayer3", platform_.Media};
  TMediaPlayer winkerPlayer{*this, "MediaPlayer4", platform_.Media};
  TMediaPlayer crashPlayer{*this, "MediaPlayer5", platform_.Media};
  TMediaPlayer hornPlayer{*this, "MediaPlayer6", platform_.Media};

  // ---- driving state ----------------------------------------------------------------------------
  // Sound files, fixed at program start.
  std::string gsSoundIdling, gsSoundRunning1, gsSoundRunning2, gsSoundWinker, gsSoundBrake,
      gsSoundHorn;
  // Owned by the key handler.
  bool gbIgnition = false;
  int giAcceleration = 0;          // throttle level 0..6
  int giBrake = 0;                 // brake level 0..3
  int giHandle = kHandleStraight;  // steering, kHandleLeftmost to kHandleRightmost
  bool gbHeadLightH = false;
  bool gbLightTest = false;
  bool gbWinkerL = false, gbWinkerR = false;
  bool gbSound = false;
  bool gbFrontView = false, gbSideViewL = false, gbSideViewR = false;
  int MissionMode = ModeOf(TMission::TestDrive);  // by sim/mission.h; any number a script sets
  // What the view shows now, from the three camera flags.
  TCameraMode CameraMode() const { return CameraModeOf(gbFrontView, gbSideViewL, gbSideViewR); }
  // Owned by the tick.
  double gdAcceleration = 0;  // speed, scene units per tick
  // The lever tables the speed rule uses (sim/speed.h), listed here for the tools.
  static constexpr const double (&gdTargetSpeed)[7] = kTargetSpeed;
  static constexpr const double (&gdAccelStep)[7] = kAccelStep;
  static constexpr const double (&gdBrakeDecel)[4] = kBrakeDecel;
  const double gdPi = 3.14;
  double gdTurnRadius = 0;
  double gdMinTurnRadius = 0;
  int giRequiredLean = 0;
  int giMaxLean = 0;
  // The road's grip the speed and lean rules ride by: dry unless a lesson sets its road wet while
  // it runs. Not one of the globals: a dump of a dry ride stays as it was.
  TRoadGrip road;
  bool gbGameOver = false;
  int giWinkerCount = 0;
  // The world's own state.
  double dkei_brake = 0;
  TSavedPos gaSavedPos;

  // ---- tick phases, in the order `Timer1Timer` runs them ----------------------------------------
  void ResetTurnRadius();        // 1
  void ComputeLeanLimit();       // 2
  void ComputeTurn();            // 3
  void FallOrClampLean();        // 4
  void UpdateBrakeLamp();        // 5
  void BlinkTurnSignals();       // 6
  void UpdateEngineSound();      // 7
  void RewindWinkerSound();      // 8
  void UpdateLeverGauge();       // 9
  void PlaceCamera();            // 10
  void PlaceHeadlight();         // 11
  void ShowTurnRadius();         // 12
  void ApplyHeadingAndRoll();    // 13
  void ApplyExtraHeading();      // 14
  void TurnCompassAndHorizon();  // 15
  void UpdateSpeed();            // 16
  void MoveWorld();              // 17
  void UpdateSpeedometer();      // 18
  void PlaceSkyAndLight();       // 19
  void SavePositions();          // 20
  void PlaceIntersection();      // 21
  void TestCollisions();         // 22
  void WrapScenery();            // 23
  void UpdateKeiCar();           // 24
  void EndOfTick();              // 25

  // The seventeen objects of the moving world, in table order (see TWorldIndex).
  std::array<TModel3D*, wiCount> WorldObjects();
  // The seven lamp models that ride on the body, in the order the steering turns them.
  std::array<TModel3D*, 7> LampModels();

 private:
  void Layout();  // every component's values as the window description sets them
};

// Decimal text of a real value: general format, up to 15 significant digits.
std::string FloatText(double value);
