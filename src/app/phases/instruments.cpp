#include <cmath>

#include "app/form.h"
#include "sim/instruments.h"
#include "sim/speed.h"
#include "sim/steering.h"

namespace {

// The scooter's placement as a phase finds it: position, heading H and roll R in degrees, and the
// heading in radians by the program's own pi.
struct TBodyPose {
  TPoint3D M;
  double H, R, h;
};

TBodyPose BodyPose(const TModel3D& body, double pi) {
  const double H = body.RotationAngle.Y();
  return TBodyPose{body.Position, H, body.RotationAngle.Z(), H * (1.0 / 180) * pi};
}

}  // namespace

// Throttle and brake share one needle; with no row holding it stays where it is.
void TForm1::UpdateLeverGauge() {
  if (const std::optional<float> angle = LeverNeedleAngle(giBrake, giAcceleration))
    leverNeedle.RotationAngle = *angle;
}

// Rotation writes turn the object about its own, already turned, axes; so pitch and roll go to 0
// first, the heading is written on an upright object, and pitch or roll are put back after it.
void TForm1::PlaceCamera() {
  const TBodyPose p = BodyPose(scooterBody, gdPi);
  const TCameraMode mode = CameraMode();
  if (mode == TCameraMode::RiderEyes) {
    // The rider's eyes, one unit above and behind the body's centre, looking where the bars point.
    viewCamera.Position.X = static_cast<float>(p.M.X - std::sin(p.h));
    viewCamera.Position.Y = static_cast<float>(p.M.Y - 1.0);
    viewCamera.Position.Z = static_cast<float>(p.M.Z - std::cos(p.h));
    viewCamera.RotationAngle.SetX(0);
    viewCamera.RotationAngle.SetZ(0);
    viewCamera.RotationAngle.SetY(static_cast<float>(p.H - (kHandleStraight - giHandle)));
    viewCamera.RotationAngle.SetZ(static_cast<float>(p.R));
    // After a fall the body is left as it was; the view tips over by the lean that felled it.
    if (gbGameOver) viewCamera.RotationAngle.SetZ(static_cast<float>(360 - giRequiredLean));
  } else if (mode == TCameraMode::Behind) {
    // The standard view: 15 behind the scooter, high up, looking down 20 degrees.
    viewCamera.Position.Y = -6.8f;
    viewCamera.Position.X = static_cast<float>(p.M.X - 15 * std::sin(p.h));
    viewCamera.Position.Z = static_cast<float>(p.M.Z - 15 * std::cos(p.h));
    viewCamera.RotationAngle.SetX(0);
    viewCamera.RotationAngle.SetZ(0);
    viewCamera.RotationAngle.SetY(static_cast<float>(p.H));
    viewCamera.RotationAngle.SetX(340);
  } else {
    // A mirror looks backwards from beside the rider's eyes. Its sideways offset is along the
    // scene's X axis and does not turn with the heading.
    const double side = mode == TCameraMode::MirrorLeft ? 0.5 : -0.5;
    viewCamera.Position.X = static_cast<float>(p.M.X - std::sin(p.h) + side);
    viewCamera.Position.Y = static_cast<float>(p.M.Y - 1.0);
    viewCamera.Position.Z = static_cast<float>(p.M.Z - std::cos(p.h));
    viewCamera.RotationAngle.SetX(0);
    viewCamera.RotationAngle.SetZ(0);
    viewCamera.RotationAngle.SetY(static_cast<float>(p.H + 180));
    viewCamera.RotationAngle.SetZ(static_cast<float>(p.R));
  }
}

// The headlight sits 4 ahead of the body, leans with it and dips 8 degrees (2 on high beam).
void TForm1::PlaceHeadlight() {
  const TBodyPose p = BodyPose(scooterBody, gdPi);
  headlightBeam.Position.X = static_cast<float>(p.M.X + 4 * std::sin(p.h));
  headlightBeam.Position.Y = static_cast<float>(p.M.Y - 0.6);
  headlightBeam.Position.Z = static_cast<float>(p.M.Z + 4 * std::cos(p.h));
  headlightBeam.RotationAngle.SetX(0);
  headlightBeam.RotationAngle.SetZ(0);
  headlightBeam.RotationAngle.SetY(static_cast<float>(p.H));
  headlightBeam.RotationAngle.SetZ(static_cast<float>(p.R));
  headlightBeam.RotationAngle.SetX(gbHeadLightH ? 358 : 352);
}

void TForm1::ShowTurnRadius() { readoutTurnRadius.Text = FloatText(gdTurnRadius); }

// The compass card and the horizon turn against the body so that north and the horizon stay put.
void TForm1::TurnCompassAndHorizon() {
  compassCard.RotationAngle = -scooterBody.RotationAngle.Y();
  rollDisc.RotationAngle = -scooterBody.RotationAngle.Z();
}

// 3 degrees of needle per km/h: 1.8 units a tick is 60 km/h and 180 degrees. The warning lamp is
// judged on the needle as it now stands, and set every tick, so a lamp left lit by the warning-lamp
// test goes out at the first tick of a drive.
void TForm1::UpdateSpeedometer() {
  speedNeedle.RotationAngle = SpeedometerAngle(gdAcceleration);
  const char* lamp =
      SpeedWarningLit(speedNeedle.RotationAngle) ? "PngImage_speed_h" : "PngImage_speed_l";
  speedWarningLamp.LoadFromResource(platform_.Resources, lamp);
}

// The sky hangs 500 ahead along the heading; a mirror looks backwards, so there it hangs behind,
// where the mirror can see it. The directional light turns with it.
void TForm1::PlaceSkyAndLight() {
  const TBodyPose p = BodyPose(scooterBody, gdPi);
  const double A = (gbSideViewL || gbSideViewR) ? p.H - 180 : p.H;
  const double a = A * (1.0 / 180) * gdPi;
  skyBackdrop.Position.X = static_cast<float>(p.M.X + 500 * std::sin(a));
  skyBackdrop.Position.Z = static_cast<float>(p.M.Z + 500 * std::cos(a));
  skyBackdrop.RotationAngle.SetZ(static_cast<float>(-A));
  sunLight.RotationAngle.SetX(0);
  sunLight.RotationAngle.SetY(static_cast<float>(A));
}
