/*
 * Builds the form and gives callers ways to reach its contents. Construction takes sound paths,
 * which BuildSoundPaths can derive from a directory, copies them into the form's own fields and
 * then runs the layout. After that, components can be looked up by name, by kind or as fixed
 * groups, and the form's state can be reached through a table of named references. Timer ticks
 * enter through a separate call that respects the timer's enabled flag.
 */
#include "app/form.h"

#include <cstdio>

TSoundPaths BuildSoundPaths(const std::string& currentDir) {
  // With "/" as separator, "/app" gives "/app/sound/" as the common prefix. The initialisers below
  // are positional, so their order must match the fields of TSoundPaths.
  const std::string sound = currentDir + PathSeparator() + "sound" + PathSeparator();
  return TSoundPaths{sound + "idling.wav",  sound + "running1.wav", sound + "running2.wav",
                     sound + "winker2.wav", sound + "break2.wav",   sound + "horn2.wav"};
}

TForm1::TForm1(const TPlatform& platform, const TSoundPaths& paths)
    : TForm("Form1"),
      platform_(platform),
      gsSoundIdling(paths.gsSoundIdling),
      gsSoundRunning1(paths.gsSoundRunning1),
      gsSoundRunning2(paths.gsSoundRunning2),
      gsSoundWinker(paths.gsSoundWinker),
      gsSoundBrake(paths.gsSoundBrake),
      gsSoundHorn(paths.gsSoundHorn) {
  Layout();
}

bool TForm1::DeliverTimerEvent() {
  // A disabled timer drops the tick, and false tells the caller that no handler ran.
  if (!tickTimer.Enabled) return false;
  Timer1Timer();
  return true;
}

// Matching is exact and case-sensitive; with duplicate names the first in Components() order wins,
// and no match gives nullptr.
TComponent* TForm1::FindComponent(const std::string& name) const {
  for (TComponent* c : Components())
    if (c->Name == name) return c;
  return nullptr;
}

// The Kind() check is what makes the unchecked static_cast valid.
std::vector<TModel3D*> TForm1::Models() const {
  std::vector<TModel3D*> models;
  for (TComponent* c : Components())
    if (c->Kind() == TComponentKind::Model3D) models.push_back(static_cast<TModel3D*>(c));
  return models;
}

std::array<TModel3D*, wiCount> TForm1::WorldObjects() {
  // Listing fewer entries than wiCount would still compile, leaving null pointers at the end.
  return {&building2,  &building3, &building4,   &building5,   &building6,  &building7,
          &building8,  &building9, &keiCar,      &conifer1,    &conifer2,   &broadleaf1,
          &broadleaf2, &mainRoad,  &stopMarking, &crossStreet, &groundPlane};
}

std::array<TModel3D*, 7> TForm1::LampModels() {
  return {&rearLampDark,    &tailLampLit,       &brakeLampLit,    &turnLampLeftDark,
          &turnLampLeftLit, &turnLampRightDark, &turnLampRightLit};
}

std::vector<TGlobalRef> TForm1::Globals() {
  // Entries refer to the variables by address or span, so the table must not outlive them.
  return {
      {"gdAcceleration", &gdAcceleration},
      {"gdTargetSpeed", std::span<const double>(gdTargetSpeed)},
      {"gdAccelStep", std::span<const double>(gdAccelStep)},
      {"gdBrakeDecel", std::span<const double>(gdBrakeDecel)},
      {"gdPi", &gdPi},
      {"gdTurnRadius", &gdTurnRadius},
      {"gdMinTurnRadius", &gdMinTurnRadius},
      {"giRequiredLean", &giRequiredLean},
      {"giMaxLean", &giMaxLean},
      {"gbGameOver", &gbGameOver},
      {"giWinkerCount", &giWinkerCount},
      {"gbIgnition", &gbIgnition},
      {"giAcceleration", &giAcceleration},
      {"giBrake", &giBrake},
      {"giHandle", &giHandle},
      {"gbHeadLightH", &gbHeadLightH},
      {"gbLightTest", &gbLightTest},
      {"gbWinkerL", &gbWinkerL},
      {"gbWinkerR", &gbWinkerR},
      {"gbSound", &gbSound},
      {"gbFrontView", &gbFrontView},
      {"gbSideViewL", &gbSideViewL},
      {"gbSideViewR", &gbSideViewR},
      {"MissionMode", &MissionMode},
      {"dkei_brake", &dkei_brake},
      {"gsSoundIdling", &gsSoundIdling},
      {"gsSoundRunning1", &gsSoundRunning1},
      {"gsSoundRunning2", &gsSoundRunning2},
      {"gsSoundWinker", &gsSoundWinker},
      {"gsSoundBrake", &gsSoundBrake},
      {"gsSoundHorn", &gsSoundHorn},
  };
}

std::string FloatText(double value) {
  char buf[40];
  // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 prints as 0.3. Doubles
  // differing only beyond that give the same text.
  std::snprintf(buf, sizeof buf, "%.15g", value);
  return buf;
}
