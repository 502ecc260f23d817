#include "app/form.h"

#include <cmath>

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

// Throttle and brake share one needle: the brake swings it up from 270 by 30 a level, the
// throttle down by 15 a level. The brake is tested first; with no row holding the needle stays.
void TForm1::UpdateLeverGauge() {
  if (giBrake == 0 && giAcceleration == 0) Line6.RotationAngle = 270;
  else if (giBrake == 1) Line6.RotationAngle = 300;
  else if (giBrake == 2) Line6.RotationAngle = 330;
  else if (giBrake == 3) Line6.RotationAngle = 360;
  else if (giAcceleration == 1) Line6.RotationAngle = 255;
  else if (giAcceleration == 2) Line6.RotationAngle = 240;
  else if (giAcceleration == 3) Line6.RotationAngle = 225;
  else if (giAcceleration == 4) Line6.RotationAngle = 210;
  else if (giAcceleration == 5) Line6.RotationAngle = 195;
  else if (giAcceleration == 6) Line6.RotationAngle = 180;
}

// Rotation writes turn the object about its own, already turned, axes; so pitch and roll go to 0
// first, the heading is written on an upright object, and pitch or roll are put back after it.
void TForm1::PlaceCamera() {
  const TBodyPose p = BodyPose(Model3D1, gdPi);
  if (gbFrontView) {
    // The rider's eyes, one unit above and behind the body's centre, looking where the bars point.
    Camera1.Position.X = static_cast<float>(p.M.X - std::sin(p.h));
    Camera1.Position.Y = static_cast<float>(p.M.Y - 1.0);
    Camera1.Position.Z = static_cast<float>(p.M.Z - std::cos(p.h));
    Camera1.RotationAngle.SetX(0);
    Camera1.RotationAngle.SetZ(0);
    Camera1.RotationAngle.SetY(static_cast<float>(p.H - (35 - giHandle)));
    Camera1.RotationAngle.SetZ(static_cast<float>(p.R));
    // After a fall the body is left as it was; the view tips over by the lean that felled it.
    if (gbGameOver) Camera1.RotationAngle.SetZ(static_cast<float>(360 - giRequiredLean));
  } else if (!gbSideViewL && !gbSideViewR) {
    // The standard view: 15 behind the scooter, high up, looking down 20 degrees.
    Camera1.Position.Y = -6.8f;
    Camera1.Position.X = static_cast<float>(p.M.X - 15 * std::sin(p.h));
    Camera1.Position.Z = static_cast<float>(p.M.Z - 15 * std::cos(p.h));
    Camera1.RotationAngle.SetX(0);
    Camera1.RotationAngle.SetZ(0);
    Camera1.RotationAngle.SetY(static_cast<float>(p.H));
    Camera1.RotationAngle.SetX(340);
  } else {
    // A mirror looks backwards from beside the rider's eyes. Its sideways offset is along the
    // scene's X axis and does not turn with the heading.
    const double side = gbSideViewL ? 0.5 : -0.5;
    Camera1.Position.X = static_cast<float>(p.M.X - std::sin(p.h) + side);
    Camera1.Position.Y = static_cast<float>(p.M.Y - 1.0);
    Camera1.Position.Z = static_cast<float>(p.M.Z - std::cos(p.h));
    Camera1.RotationAngle.SetX(0);
    Camera1.RotationAngle.SetZ(0);
    Camera1.RotationAngle.SetY(static_cast<float>(p.H + 180));
    Camera1.RotationAngle.SetZ(static_cast<float>(p.R));
  }
}

// The headlight sits 4 ahead of the body, leans with it and dips 8 degrees (2 on high beam).
void TForm1::PlaceHeadlight() {
  const TBodyPose p = BodyPose(Model3D1, gdPi);
  Light2.Position.X = static_cast<float>(p.M.X + 4 * std::sin(p.h));
  Light2.Position.Y = static_cast<float>(p.M.Y - 0.6);
  Light2.Position.Z = static_cast<float>(p.M.Z + 4 * std::cos(p.h));
  Light2.RotationAngle.SetX(0);
  Light2.RotationAngle.SetZ(0);
  Light2.RotationAngle.SetY(static_cast<float>(p.H));
  Light2.RotationAngle.SetZ(static_cast<float>(p.R));
  Light2.RotationAngle.SetX(gbHeadLightH ? 358 : 352);
}

void TForm1::ShowTurnRadius() { Label4.Text = FloatText(gdTurnRadius); }

// The compass card and the horizon turn against the body so that north and the horizon stay put.
void TForm1::TurnCompassAndHorizon() {
  Image5.RotationAngle = -Model3D1.RotationAngle.Y();
  Image6.RotationAngle = -Model3D1.RotationAngle.Z();
}

// 3 degrees of needle per km/h: 1.8 units a tick is 60 km/h and 180 degrees. The warning lamp is
// judged on the needle as it now stands, and set every tick, so a lamp left lit by the warning-lamp
// test goes out at the first tick of a drive.
void TForm1::UpdateSpeedometer() {
  Line5.RotationAngle = static_cast<float>(gdAcceleration * 0.5555555555555556 * 180);
  const char* lamp = Line5.RotationAngle < 114 ? "PngImage_speed_l" : "PngImage_speed_h";
  Image9.LoadFromResource(platform_.Resources, lamp);
}

// The sky hangs 500 ahead along the heading; a mirror looks backwards, so there it hangs behind,
// where the mirror can see it. The directional light turns with it.
void TForm1::PlaceSkyAndLight() {
  const TBodyPose p = BodyPose(Model3D1, gdPi);
  const double A = (gbSideViewL || gbSideViewR) ? p.H - 180 : p.H;
  const double a = A * (1.0 / 180) * gdPi;
  Model3D13.Position.X = static_cast<float>(p.M.X + 500 * std::sin(a));
  Model3D13.Position.Z = static_cast<float>(p.M.Z + 500 * std::cos(a));
  Model3D13.RotationAngle.SetZ(static_cast<float>(-A));
  Light1.RotationAngle.SetX(0);
  Light1.RotationAngle.SetY(static_cast<float>(A));
}
