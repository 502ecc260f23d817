// Steering, lean and fall: a two-wheeler in a steady turn leans by atan(v^2 / (r g)), and the
// tyres (friction 0.8) hold no radius tighter than v^2 / (0.8 g).
#include <cmath>

#include "app/form.h"

namespace {
constexpr double kSpeedFactor = 0.5555555555555556;     // scene units per tick -> km/h / 60
constexpr double kInvFrictionG = 0.12755102040816324;   // 1 / (0.8 x 9.8)
constexpr double kGravity = 9.8;

double MetresPerSecond(double v) { return v * kSpeedFactor * 60 * 1000 * 0.0002777777777777778; }
double LeanSpeed(double v) { return v * kSpeedFactor * 16; }
}  // namespace

void TForm1::ResetTurnRadius() { gdTurnRadius = 0; }

void TForm1::ComputeLeanLimit() {
  const double vm = MetresPerSecond(gdAcceleration);
  const double vl = LeanSpeed(gdAcceleration);
  gdMinTurnRadius = vm * vm * kInvFrictionG;
  if (gdMinTurnRadius <= 0.1) gdMinTurnRadius = 0.01;
  const double x = std::atan(vl * vl / (gdMinTurnRadius * kGravity)) * 180 / gdPi;
  readoutLeanLimit.Text = FloatText(x);
  giMaxLean = static_cast<int>(x);
  readoutMinTurnRadius.Text = FloatText(gdMinTurnRadius);
}

void TForm1::ComputeTurn() {
  const double vl = LeanSpeed(gdAcceleration);
  if (giHandle != 35) {
    const int d = 35 - giHandle;
    const int q = 360 / d;  // whole-number division, truncated towards zero
    gdTurnRadius = vl * 0.1 * q / gdPi;
  }
  if (gdTurnRadius != 0) {
    const double y = std::atan(vl * vl / (gdTurnRadius * kGravity)) * 180 / gdPi;
    giRequiredLean = static_cast<int>(std::floor(y));
    readoutRequiredLean.Text = std::to_string(giRequiredLean);
  } else {
    giRequiredLean = 0;
    readoutRequiredLean.Text = "0";
  }
}

void TForm1::FallOrClampLean() {
  const int lean = giRequiredLean < 0 ? -giRequiredLean : giRequiredLean;
  const int limit = giMaxLean;
  if (lean > limit && lean != 0 && limit != 0 && MissionMode >= 1) {
    statusLine.Text = Msg(TMsg::Fallen);
    crashPicture.Visible = true;
    giRequiredLean = giRequiredLean > 0 ? 80 : -80;
    Stop_Drive();
    if (gbSound) {
      crashPlayer.Play();
      crashPlayer.SetCurrentTime(0);
    }
    gbGameOver = true;
  } else if (lean >= limit && lean != 0 && limit != 0 && MissionMode == 0) {
    giRequiredLean = giRequiredLean < 0 ? -limit : limit;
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
  if (giHandle <= 35) {
    SetHeadingAndRoll(scooterBody, body.Y() - static_cast<float>(35 - giHandle),
                      static_cast<float>(360 - giRequiredLean));
  } else {
    SetHeadingAndRoll(scooterBody, body.Y() + static_cast<float>(giHandle - 35),
                      static_cast<float>(-giRequiredLean));
  }
  for (TModel3D* lamp : LampModels()) SetHeadingAndRoll(*lamp, body.Y(), body.Z());
}

void TForm1::ApplyExtraHeading() {
  struct Row {
    float roll;
    bool needsThrottle;  // otherwise it needs the scooter to move
    float change;
  };
  static constexpr Row kRows[] = {
      {10, false, 1},   {20, false, 2},   {30, false, 3},   {40, false, 4},
      {50, false, 5},   {60, false, 6},   {65, false, 7},   {70, false, 8},
      {350, false, -1}, {340, false, -2}, {330, true, -3},  {320, true, -4},
      {310, true, -5},  {300, true, -6},  {295, true, -7},  {290, true, -8}};
  const float r = scooterBody.RotationAngle.Z();
  for (const Row& row : kRows) {
    if (r != row.roll) continue;
    const bool holds = row.needsThrottle ? giAcceleration >= 1 : gdAcceleration > 0;
    if (!holds) continue;
    SetHeadingAndRoll(scooterBody, scooterBody.RotationAngle.Y() + row.change, r);
    for (TModel3D* lamp : LampModels())
      SetHeadingAndRoll(*lamp, scooterBody.RotationAngle.Y(), scooterBody.RotationAngle.Z());
    return;
  }
}
