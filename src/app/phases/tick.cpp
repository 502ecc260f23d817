#include "app/form.h"
#include "sim/steering.h"

// One 100 ms step. Every phase runs every time, in this order, whatever happened earlier in the
// same tick: a fall or a collision only stops the timer, so the world still moves once more and
// the panel still shows the state the tick leaves.
void TForm1::Timer1Timer() {
  ResetTurnRadius();
  ComputeLeanLimit();
  ComputeTurn();
  FallOrClampLean();
  UpdateBrakeLamp();
  BlinkTurnSignals();
  UpdateEngineSound();
  RewindWinkerSound();
  UpdateLeverGauge();
  PlaceCamera();
  PlaceHeadlight();
  ShowTurnRadius();
  ApplyHeadingAndRoll();
  ApplyExtraHeading();
  TurnCompassAndHorizon();
  UpdateSpeed();
  MoveWorld();
  UpdateSpeedometer();
  PlaceSkyAndLight();
  SavePositions();
  PlaceIntersection();
  TestCollisions();
  WrapScenery();
  UpdateKeiCar();
  EndOfTick();
}

void TForm1::Stop_Drive() {
  giBrake = 2;
  giAcceleration = 0;
  tickTimer.Enabled = false;
}

void TForm1::EndOfTick() {
  readoutHandle.Text = std::to_string(kHandleStraight - giHandle);
  // The body stands upright whenever the steering is centred, also at rest.
  if (giHandle == kHandleStraight) scooterBody.RotationAngle.SetZ(0);
  readoutRoll.Text = FloatText(scooterBody.RotationAngle.Z());
  rollDisc.RotationAngle = -scooterBody.RotationAngle.Z();
}
