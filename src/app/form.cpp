#include "app/form.h"

#include <cstdio>

TSoundPaths BuildSoundPaths(const std::string& currentDir) {
  const std::string sound = currentDir + PathSeparator() + "sound" + PathSeparator();
  return TSoundPaths{sound + "idling.wav", sound + "running1.wav", sound + "running2.wav",
                     sound + "winker2.wav", sound + "break2.wav",   sound + "horn2.wav"};
}

TForm1::TForm1(const TPlatform& platform, const TSoundPaths& paths)
    : TComponent("Form1"),
      MediaPlayer1("MediaPlayer1", platform.Media),
      MediaPlayer2("MediaPlayer2", platform.Media),
      MediaPlayer3("MediaPlayer3", platform.Media),
      MediaPlayer4("MediaPlayer4", platform.Media),
      MediaPlayer5("MediaPlayer5", platform.Media),
      MediaPlayer6("MediaPlayer6", platform.Media),
      gsSoundIdling(paths.gsSoundIdling),
      gsSoundRunning1(paths.gsSoundRunning1),
      gsSoundRunning2(paths.gsSoundRunning2),
      gsSoundWinker(paths.gsSoundWinker),
      gsSoundBrake(paths.gsSoundBrake),
      gsSoundHorn(paths.gsSoundHorn),
      platform_(platform) {
  components_ = {
      this, &Viewport3D1, &Image4, &Image1, &Label1, &Image2, &Image3, &Image12, &Image13, &Text1,
      &Label6, &Label7, &Label8, &Label9, &Label2, &Label3, &Label4, &Label5,
      &Image9, &Image8, &Image6, &Image10, &Image5, &Image7,
      &Line2, &Line3, &Line4, &Line5, &Line6,
      &Layer3D1, &Image11, &Label10, &GroupBox1, &RadioButton1, &RadioButton2, &RadioButton3,
      &Label12, &Label11,
      &Model3D1, &Model3D19, &Model3D20, &Model3D21, &Model3D22, &Model3D23, &Model3D24,
      &Model3D25,
      &Model3D2, &Model3D3, &Model3D4, &Model3D5, &Model3D6, &Model3D7, &Model3D8, &Model3D9,
      &Model3D10, &Model3D11, &Model3D12, &Model3D13, &Model3D14, &Model3D15, &Model3D16,
      &Model3D17, &Model3D18, &Model3D_WS1, &Model3D_WS2, &Model3D_WK1, &Model3D_WK2,
      &Model3D_Cloud1, &Model3D_Cloud2, &Model3D_Cloud3, &Model3D_Cloud4, &Model3D_kei10,
      &Model3D_Policeman, &StrokeCube1, &StrokeCube2,
      &Light1, &Light2, &Light3, &Camera1, &Timer1,
      &MediaPlayer1, &MediaPlayer2, &MediaPlayer3, &MediaPlayer4, &MediaPlayer5, &MediaPlayer6};
  Layout();
}

bool TForm1::DeliverTimerEvent() {
  if (!Timer1.Enabled) return false;
  Timer1Timer();
  return true;
}

TComponent* TForm1::FindComponent(const std::string& name) const {
  for (TComponent* c : components_)
    if (c->Name == name) return c;
  return nullptr;
}

std::vector<TModel3D*> TForm1::Models() const {
  std::vector<TModel3D*> models;
  for (TComponent* c : components_)
    if (c->Kind() == TComponentKind::Model3D) models.push_back(static_cast<TModel3D*>(c));
  return models;
}

std::array<TModel3D*, wiCount> TForm1::WorldObjects() {
  return {&Model3D2,    &Model3D3,    &Model3D4,    &Model3D5,    &Model3D6,   &Model3D7,
          &Model3D8,    &Model3D9,    &Model3D_kei10, &Model3D_WS1, &Model3D_WS2, &Model3D_WK1,
          &Model3D_WK2, &Model3D10,   &Model3D11,   &Model3D12,   &Model3D14};
}

std::array<TModel3D*, 7> TForm1::LampModels() {
  return {&Model3D19, &Model3D20, &Model3D21, &Model3D22, &Model3D23, &Model3D24, &Model3D25};
}

std::vector<TGlobalRef> TForm1::Globals() {
  using G = TGlobalRef;
  auto d = [](const double* p) { return const_cast<double*>(p); };
  return {
      {G::Double, "gdAcceleration", &gdAcceleration},
      {G::DoubleArray, "gdTargetSpeed", d(gdTargetSpeed), 7},
      {G::DoubleArray, "gdAccelStep", d(gdAccelStep), 7},
      {G::DoubleArray, "gdBrakeDecel", d(gdBrakeDecel), 4},
      {G::Double, "gdPi", d(&gdPi)},
      {G::Double, "gdTurnRadius", &gdTurnRadius},
      {G::Double, "gdMinTurnRadius", &gdMinTurnRadius},
      {G::Int, "giRequiredLean", &giRequiredLean},
      {G::Int, "giMaxLean", &giMaxLean},
      {G::Bool, "gbGameOver", &gbGameOver},
      {G::Int, "giWinkerCount", &giWinkerCount},
      {G::Bool, "gbIgnition", &gbIgnition},
      {G::Int, "giAcceleration", &giAcceleration},
      {G::Int, "giBrake", &giBrake},
      {G::Int, "giHandle", &giHandle},
      {G::Bool, "gbHeadLightH", &gbHeadLightH},
      {G::Bool, "gbLightTest", &gbLightTest},
      {G::Bool, "gbWinkerL", &gbWinkerL},
      {G::Bool, "gbWinkerR", &gbWinkerR},
      {G::Bool, "gbSound", &gbSound},
      {G::Bool, "gbFrontView", &gbFrontView},
      {G::Bool, "gbSideViewL", &gbSideViewL},
      {G::Bool, "gbSideViewR", &gbSideViewR},
      {G::Int, "MissionMode", &MissionMode},
      {G::Double, "dkei_brake", &dkei_brake},
      {G::String, "gsSoundIdling", &gsSoundIdling},
      {G::String, "gsSoundRunning1", &gsSoundRunning1},
      {G::String, "gsSoundRunning2", &gsSoundRunning2},
      {G::String, "gsSoundWinker", &gsSoundWinker},
      {G::String, "gsSoundBrake", &gsSoundBrake},
      {G::String, "gsSoundHorn", &gsSoundHorn},
  };
}

std::string FloatText(double value) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15g", value);
  return buf;
}
