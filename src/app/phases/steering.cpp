// Steering, lean and fall: a two-wheeler in a steady turn leans by atan(v^2 / (r g)), and the
// tyres (friction 0.8) hold no radius tighter than v^2 / (0.8 g).
#include "sim/steering.h"

#include "app/form.h"

void TForm1::ResetTurnRadius() { gdTurnRadius = 0; }

void TForm1::ComputeLeanLimit() {
  gdMinTurnRadius = MinTurnRadius(gdAcceleration);
  // A road of less grip holds less lean: its share of the dry road's limit (1 on a dry road).
  const double x = LeanLimitDegrees(gdAcceleration, gdMinTurnRadius, gdPi) * road.lean;
  readoutLeanLimit.Text = FloatText(x);
  giMaxLean = static_cast<int>(x);
  readoutMinTurnRadius.Text = FloatText(gdMinTurnRadius);
}

void TForm1::ComputeTurn() {
  if (giHandle != kHandleStraight) gdTurnRadius = TurnRadius(gdAcceleration, giHandle, gdPi);
  giRequiredLean = RequiredLean(gdAcceleration, gdTurnRadius, gdPi);
  readoutRequiredLean.Text = std::to_string(giRequiredLean);
}

void TForm1::FallOrClampLean() {
  const TLeanOutcome outcome = JudgeLean(giRequiredLean, giMaxLean, MissionMode);
  if (outcome == TLeanOutcome::Fall) {
    statusLine.Text = Msg(TMsg::Fallen);
    crashPicture.Visible = true;
    giRequiredLean = LeanAfter(outcome, giRequiredLean, giMaxLean);
    Stop_Drive();
    if (gbSound) {
      crashPlayer.Play();
      crashPlayer.SetCurrentTime(0);
    }
    gbGameOver = true;
  } else if (outcome == TLeanOutcome::Clamp) {
    giRequiredLean = LeanAfter(outcome, giRequiredLean, giMaxLean);
  }
}

namespace {
// The scene composes rotation changes, so roll comes off before the heading turns and goes back on
// after it; the lamp models follow the body in the same way.
void SetHeadingAndRoll(TModel3D& model, float heading, float roll) {
  model.RotationAngle.SetZ(0);
  model.RotationAngle.SetY(heading);
  model.RotationAngle.SetZ(roll);
}
}  // namespace

void TForm1::ApplyHeadingAndRoll() {
  if (!(gdAcceleration > 0)) return;
  TRotationAngle& body = scooterBody.RotationAngle;
  if (giHandle <= kHandleStraight) {
    SetHeadingAndRoll(scooterBody, body.Y() - static_cast<float>(kHandleStraight - giHandle),
                      static_cast<float>(360 - giRequiredLean));
  } else {
    SetHeadingAndRoll(scooterBody, body.Y() + static_cast<float>(giHandle - kHandleStraight),
                      static_cast<float>(-giRequiredLean));
  }
  for (TModel3D* lamp : LampModels()) SetHeadingAndRoll(*lamp, body.Y(), body.Z());
}

void TForm1::ApplyExtraHeading() {
  const float r = scooterBody.RotationAngle.Z();
  const std::optional<float> change = ExtraHeadingChange(r, giAcceleration, gdAcceleration);
  if (!change) return;
  SetHeadingAndRoll(scooterBody, scooterBody.RotationAngle.Y() + *change, r);
  for (TModel3D* lamp : LampModels())
    SetHeadingAndRoll(*lamp, scooterBody.RotationAngle.Y(), scooterBody.RotationAngle.Z());
}
