// The main window: it owns every component for its whole life, the driving state, and the three
// handlers (creation, key press, tick). The Qt shell, the tests and the trace tool all drive this
// one class; it includes nothing of Qt.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "app/catalogue.h"
#include "platform/components.h"

// The six sound files, built from the current folder once at program start, before the window.
struct TSoundPaths {
  std::string gsSoundIdling, gsSoundRunning1, gsSoundRunning2, gsSoundWinker, gsSoundBrake,
      gsSoundHorn;
};
TSoundPaths BuildSoundPaths(const std::string& currentDir);

// Key codes the handler knows by code rather than by character.
enum TKeyCode : int {
  vkLeft = 37, vkUp = 38, vkRight = 39, vkDown = 40, vkF1 = 112, vkF2 = 113
};

// Index of each object of the moving world, in the order the world move takes them.
enum TWorldIndex : int {
  wiBuilding2, wiBuilding3, wiBuilding4, wiBuilding5, wiBuilding6, wiBuilding7, wiBuilding8,
  wiBuilding9, wiKeiCar, wiConifer1, wiConifer2, wiBroadleaf1, wiBroadleaf2, wiRoad,
  wiStopMarking, wiCrossStreet, wiGround, wiCount
};

// Positions right after the world move, in double precision, for the intersection placement.
struct TSavedPos {
  double ScooterZ = 0;
  std::array<double, wiCount> X{};  // the cross street's X is not recorded (left 0)
  std::array<double, wiCount> Z{};
};

// One driving variable, for tools that list or set them by name.
struct TGlobalRef {
  enum Type { Bool, Int, Double, DoubleArray, String } type;
  const char* name;
  void* ptr;
  int count = 1;  // elements of a DoubleArray
};

class TForm1 : public TComponent {
 public:
  TForm1(const TPlatform& platform, const TSoundPaths& paths);
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;
  TComponentKind Kind() const override { return TComponentKind::Form; }

  // ---- handlers -------------------------------------------------------------------------------
  void FormCreate();
  // `Key` is the virtual key code (0 for a plain character), `KeyChar` the character typed.
  void FormKeyDown(int Key, char32_t KeyChar);
  void Timer1Timer();
  // One timer event from the host: runs the tick only while `Timer1` is enabled.
  bool DeliverTimerEvent();
  void Stop_Drive();

  // ---- language ---------------------------------------------------------------------------------
  bool English() const { return IsEnglishText(Text1.Text); }
  std::string Msg(TMsg msg) const { return Text(msg, English()); }

  // ---- reflection for tools and the shell -----------------------------------------------------
  const std::vector<TComponent*>& Components() const { return components_; }
  TComponent* FindComponent(const std::string& name) const;
  std::vector<TGlobalRef> Globals();
  std::vector<TModel3D*> Models() const;

  const TPlatform& Platform() const { return platform_; }
  std::string Caption;

  // ---- the window's components (names as the window description has them) ------------------------
  TViewport3D Viewport3D1{"Viewport3D1"};
  TImage Image1{"Image1"}, Image2{"Image2"}, Image3{"Image3"}, Image4{"Image4"},
      Image5{"Image5"}, Image6{"Image6"}, Image7{"Image7"}, Image8{"Image8"}, Image9{"Image9"},
      Image10{"Image10"}, Image11{"Image11"}, Image12{"Image12"}, Image13{"Image13"};
  TLabel Label1{"Label1"}, Label2{"Label2"}, Label3{"Label3"}, Label4{"Label4"},
      Label5{"Label5"}, Label6{"Label6"}, Label7{"Label7"}, Label8{"Label8"}, Label9{"Label9"},
      Label10{"Label10"}, Label11{"Label11"}, Label12{"Label12"};
  TText Text1{"Text1"};
  TLine Line2{"Line2"}, Line3{"Line3"}, Line4{"Line4"}, Line5{"Line5"}, Line6{"Line6"};
  TLayer3D Layer3D1{"Layer3D1"};
  TGroupBox GroupBox1{"GroupBox1"};
  TRadioButton RadioButton1{"RadioButton1"}, RadioButton2{"RadioButton2"},
      RadioButton3{"RadioButton3"};

  // The scooter and its lamps.
  TModel3D Model3D1{"Model3D1"}, Model3D19{"Model3D19"}, Model3D20{"Model3D20"},
      Model3D21{"Model3D21"}, Model3D22{"Model3D22"}, Model3D23{"Model3D23"},
      Model3D24{"Model3D24"}, Model3D25{"Model3D25"};
  // Street and scenery.
  TModel3D Model3D2{"Model3D2"}, Model3D3{"Model3D3"}, Model3D4{"Model3D4"},
      Model3D5{"Model3D5"}, Model3D6{"Model3D6"}, Model3D7{"Model3D7"}, Model3D8{"Model3D8"},
      Model3D9{"Model3D9"}, Model3D10{"Model3D10"}, Model3D11{"Model3D11"},
      Model3D12{"Model3D12"}, Model3D13{"Model3D13"}, Model3D14{"Model3D14"},
      Model3D15{"Model3D15"}, Model3D16{"Model3D16"}, Model3D17{"Model3D17"},
      Model3D18{"Model3D18"};
  TModel3D Model3D_WS1{"Model3D_WS1"}, Model3D_WS2{"Model3D_WS2"}, Model3D_WK1{"Model3D_WK1"},
      Model3D_WK2{"Model3D_WK2"};
  TModel3D Model3D_Cloud1{"Model3D_Cloud1"}, Model3D_Cloud2{"Model3D_Cloud2"},
      Model3D_Cloud3{"Model3D_Cloud3"}, Model3D_Cloud4{"Model3D_Cloud4"};
  TModel3D Model3D_kei10{"Model3D_kei10"};
  TModel3D Model3D_Policeman{"Model3D_Policeman"}, StrokeCube1{"StrokeCube1"},
      StrokeCube2{"StrokeCube2"};

  TLight Light1{"Light1"}, Light2{"Light2"}, Light3{"Light3"};
  TCamera Camera1{"Camera1"};
  TTimer Timer1{"Timer1"};
  TMediaPlayer MediaPlayer1, MediaPlayer2, MediaPlayer3, MediaPlayer4, MediaPlayer5,
      MediaPlayer6;

  // ---- driving state ----------------------------------------------------------------------------
  // Sound files, fixed at program start.
  std::string gsSoundIdling, gsSoundRunning1, gsSoundRunning2, gsSoundWinker, gsSoundBrake,
      gsSoundHorn;
  // Owned by the key handler.
  bool gbIgnition = false;
  int giAcceleration = 0;  // throttle level 0..6
  int giBrake = 0;         // brake level 0..3
  int giHandle = 35;       // steering 0..80, 35 straight ahead
  bool gbHeadLightH = false;
  bool gbLightTest = false;
  bool gbWinkerL = false, gbWinkerR = false;
  bool gbSound = false;
  bool gbFrontView = false, gbSideViewL = false, gbSideViewR = false;
  int MissionMode = 0;  // 0 Test Drive, 1 Real Drive, 2 the third choice
  // Owned by the tick.
  double gdAcceleration = 0;  // speed, scene units per tick
  const double gdTargetSpeed[7] = {0, 3, 6, 9, 12, 15, 18};
  const double gdAccelStep[7] = {0, 0.1, 0.15, 0.2, 0.25, 0.3, 0.35};
  const double gdBrakeDecel[4] = {0, 0.02, 0.03, 0.04};
  const double gdPi = 3.14;
  double gdTurnRadius = 0;
  double gdMinTurnRadius = 0;
  int giRequiredLean = 0;
  int giMaxLean = 0;
  bool gbGameOver = false;
  int giWinkerCount = 0;
  // The world's own state.
  double dkei_brake = 0;
  TSavedPos gaSavedPos;

  // ---- tick phases, in the order `Timer1Timer` runs them ----------------------------------------
  void ResetTurnRadius();          // 1
  void ComputeLeanLimit();         // 2
  void ComputeTurn();              // 3
  void FallOrClampLean();          // 4
  void UpdateBrakeLamp();          // 5
  void BlinkTurnSignals();         // 6
  void UpdateEngineSound();        // 7
  void RewindWinkerSound();        // 8
  void UpdateLeverGauge();         // 9
  void PlaceCamera();              // 10
  void PlaceHeadlight();           // 11
  void ShowTurnRadius();           // 12
  void ApplyHeadingAndRoll();      // 13
  void ApplyExtraHeading();        // 14
  void TurnCompassAndHorizon();    // 15
  void UpdateSpeed();              // 16
  void MoveWorld();                // 17
  void UpdateSpeedometer();        // 18
  void PlaceSkyAndLight();         // 19
  void SavePositions();            // 20
  void PlaceIntersection();        // 21
  void TestCollisions();           // 22
  void WrapScenery();              // 23
  void UpdateKeiCar();             // 24
  void EndOfTick();                // 25

  // The seventeen objects of the moving world, in table order (see TWorldIndex).
  std::array<TModel3D*, wiCount> WorldObjects();
  // The seven lamp models that ride on the body, in the order the steering turns them.
  std::array<TModel3D*, 7> LampModels();

 private:
  void Layout();  // every component's values as the window description sets them
  TPlatform platform_;
  std::vector<TComponent*> components_;
};

// Decimal text of a real value: general format, up to 15 significant digits.
std::string FloatText(double value);
