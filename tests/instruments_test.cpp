// Cameras, headlight, sky and the panel instruments.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "support/form_fixture.h"

namespace {

// sin and cos of 90 degrees through the program's own pi (3.14): not quite 1 and 0, and the
// positions below show it.
constexpr double kSin90 = 0.999999682932;
constexpr double kCos90 = 0.000796326710733;
constexpr double kSin20 = 0.342020143326;
constexpr double kCos20 = 0.939692620786;

struct Vec {
  double X, Y, Z;
};

// Where an object's own forward axis (+Z) points after its rotation, in the scene's frame.
Vec Forward(const TObject3D& object) {
  const TQuaternion& q = object.RotationAngle.Orientation();
  const TQuaternion v{0, 0, 0, 1};
  const TQuaternion r = q * v * TQuaternion{q.W, -q.X, -q.Y, -q.Z};
  return {r.X, r.Y, r.Z};
}

class InstrumentsTest : public FormFixture {
 protected:
  void Pose(float heading, float roll) {
    form->scooterBody.RotationAngle.SetX(0);
    form->scooterBody.RotationAngle.SetZ(0);
    form->scooterBody.RotationAngle.SetY(heading);
    form->scooterBody.RotationAngle.SetZ(roll);
  }
  void ExpectPosition(const TObject3D& o, Vec p, const std::string& what) {
    EXPECT_NEAR(o.Position.X, p.X, 1e-4) << what << ": X";
    EXPECT_NEAR(o.Position.Y, p.Y, 1e-4) << what << ": Y";
    EXPECT_NEAR(o.Position.Z, p.Z, 1e-4) << what << ": Z";
  }
  void ExpectAngles(const TObject3D& o, Vec a, const std::string& what) {
    EXPECT_NEAR(o.RotationAngle.X(), a.X, 1e-3) << what << ": rotation X";
    EXPECT_NEAR(o.RotationAngle.Y(), a.Y, 1e-3) << what << ": rotation Y";
    EXPECT_NEAR(o.RotationAngle.Z(), a.Z, 1e-3) << what << ": rotation Z";
  }
  void ExpectForward(const TObject3D& o, Vec f, const std::string& what) {
    const Vec got = Forward(o);
    const char* cause = ": looks the wrong way (pitch or roll not zeroed before the heading?)";
    EXPECT_NEAR(got.X, f.X, 1e-5) << what << cause;
    EXPECT_NEAR(got.Y, f.Y, 1e-5) << what << cause;
    EXPECT_NEAR(got.Z, f.Z, 1e-5) << what << cause;
  }
};

// ---- lever gauge ------------------------------------------------------------------------------

struct GaugeCase {
  int brake, throttle;
  float angle;
};

void PrintTo(const GaugeCase& c, std::ostream* os) {
  *os << "brake " << c.brake << ", throttle " << c.throttle;
}

class LeverGauge : public InstrumentsTest, public ::testing::WithParamInterface<GaugeCase> {};

TEST_P(LeverGauge, SwingsOneWayForTheBrakeAndTheOtherForTheThrottle) {
  const GaugeCase& c = GetParam();
  form->leverNeedle.RotationAngle = 123;  // anything the table does not give
  form->giBrake = c.brake;
  form->giAcceleration = c.throttle;
  form->UpdateLeverGauge();
  EXPECT_FLOAT_EQ(form->leverNeedle.RotationAngle, c.angle)
      << "brake " << c.brake << ", throttle " << c.throttle;
}

INSTANTIATE_TEST_SUITE_P(
    Table, LeverGauge,
    ::testing::Values(GaugeCase{0, 0, 270}, GaugeCase{1, 0, 300}, GaugeCase{2, 0, 330},
                      GaugeCase{3, 0, 360}, GaugeCase{0, 1, 255}, GaugeCase{0, 2, 240},
                      GaugeCase{0, 3, 225}, GaugeCase{0, 4, 210}, GaugeCase{0, 5, 195},
                      GaugeCase{0, 6, 180},
                      // the brake rows come first: the brake wins over an open throttle
                      GaugeCase{2, 4, 330},
                      // no row holds: the needle stays where it was
                      GaugeCase{0, 7, 123}),
    [](const ::testing::TestParamInfo<GaugeCase>& info) {
      return "Brake" + std::to_string(info.param.brake) + "Throttle" +
             std::to_string(info.param.throttle);
    });

// ---- cameras ------------------------------------------------------------------------------------

enum class View { Standard, LineOfSight, LeftMirror, RightMirror };

struct CameraCase {
  const char* name;
  View view;
  float heading;
  Vec position, angles, forward;
};

void PrintTo(const CameraCase& c, std::ostream* os) { *os << c.name; }

class CameraModes : public InstrumentsTest, public ::testing::WithParamInterface<CameraCase> {};

TEST_P(CameraModes, PlaceTheCameraByModeAndHeading) {
  const CameraCase& c = GetParam();
  form->gbFrontView = c.view == View::LineOfSight;
  form->gbSideViewL = c.view == View::LeftMirror;
  form->gbSideViewR = c.view == View::RightMirror;
  // Place it once from another pose, so that the case starts from a turned and rolled camera.
  Pose(37, 15);
  form->PlaceCamera();
  Pose(c.heading, 0);
  form->PlaceCamera();
  ExpectPosition(form->viewCamera, c.position, c.name);
  ExpectAngles(form->viewCamera, c.angles, c.name);
  ExpectForward(form->viewCamera, c.forward, c.name);
}

// scooterBody stands at X 0, Y -0.6, Z -5.
INSTANTIATE_TEST_SUITE_P(
    ByHeading, CameraModes,
    ::testing::Values(
        CameraCase{
            "StandardAt0", View::Standard, 0, {0, -6.8, -20}, {340, 0, 0}, {0, kSin20, kCos20}},
        CameraCase{"StandardAt90",
                   View::Standard,
                   90,
                   {-15 * kSin90, -6.8, -5 - 15 * kCos90},
                   {340, 90, 0},
                   {kCos20, kSin20, 0}},
        CameraCase{"LineOfSightAt0", View::LineOfSight, 0, {0, -1.6, -6}, {0, 0, 0}, {0, 0, 1}},
        CameraCase{"LineOfSightAt90",
                   View::LineOfSight,
                   90,
                   {-kSin90, -1.6, -5 - kCos90},
                   {0, 90, 0},
                   {1, 0, 0}},
        // mirrors look backwards; the 0.5 offset stays along the scene's X axis
        CameraCase{"LeftMirrorAt0", View::LeftMirror, 0, {0.5, -1.6, -6}, {0, 180, 0}, {0, 0, -1}},
        CameraCase{"LeftMirrorAt90",
                   View::LeftMirror,
                   90,
                   {0.5 - kSin90, -1.6, -5 - kCos90},
                   {0, 270, 0},
                   {-1, 0, 0}},
        CameraCase{
            "RightMirrorAt0", View::RightMirror, 0, {-0.5, -1.6, -6}, {0, 180, 0}, {0, 0, -1}},
        CameraCase{"RightMirrorAt90",
                   View::RightMirror,
                   90,
                   {-0.5 - kSin90, -1.6, -5 - kCos90},
                   {0, 270, 0},
                   {-1, 0, 0}}),
    [](const ::testing::TestParamInfo<CameraCase>& info) { return std::string(info.param.name); });

TEST_F(InstrumentsTest, AtStartTheTickKeepsTheStandardViewOfTheLayout) {
  form->gbIgnition = true;
  form->tickTimer.Enabled = true;
  ASSERT_TRUE(Tick());
  ExpectPosition(form->viewCamera, {0, -6.8, -20}, "standard view at heading 0");
  ExpectAngles(form->viewCamera, {340, 0, 0}, "standard view at heading 0");
}

TEST_F(InstrumentsTest, CameraKeysChangeTheViewOnTheNextTick) {
  StartEngine();
  const struct {
    char key;
    const char* view;
    Vec position;
    float heading;
    double skyZ;
  } steps[] = {{'1', "left mirror", {0.5, -1.6, -6}, 180, -505},
               {'2', "right mirror", {-0.5, -1.6, -6}, 180, -505},
               {'c', "line of sight", {0, -1.6, -6}, 0, 495},
               {'c', "standard", {0, -6.8, -20}, 0, 495}};
  for (const auto& s : steps) {
    Char(s.key);
    ASSERT_TRUE(Tick());
    ExpectPosition(form->viewCamera, s.position, s.view);
    EXPECT_NEAR(form->viewCamera.RotationAngle.Y(), s.heading, 1e-3) << s.view;
    EXPECT_NEAR(form->skyBackdrop.Position.Z, s.skyZ, 1e-2)
        << s.view << ": the sky should stand ahead, or behind in a mirror view";
  }
}

TEST_F(InstrumentsTest, LineOfSightLooksIntoTheTurnAndRollsWithTheBody) {
  form->gbFrontView = true;
  form->giHandle = 30;  // 5 to the left
  Pose(90, 20);
  form->PlaceCamera();
  ExpectAngles(form->viewCamera, {0, 85, 20}, "steering 5 left at heading 90, roll 20");
  // Rolled about its own line of sight, it still looks along its heading of 85.
  const double h = 85 * 3.14159265358979 / 180;
  ExpectForward(form->viewCamera, {std::sin(h), 0, std::cos(h)}, "rolled line of sight");
}

TEST_F(InstrumentsTest, AfterAFallTheLineOfSightRollsByTheLeanThatFelledTheScooter) {
  const struct {
    int lean;
    float roll;
  } cases[] = {{80, 280}, {-80, 80}};
  for (const auto& c : cases) {
    Create("0");
    form->gbFrontView = true;
    form->gbGameOver = true;
    form->giRequiredLean = c.lean;
    Pose(0, 30);
    form->PlaceCamera();
    EXPECT_FLOAT_EQ(form->viewCamera.RotationAngle.Z(), c.roll)
        << "required lean " << c.lean << ": roll should be 360 - lean as the scene reduces it";
  }
}

// ---- headlight ----------------------------------------------------------------------------------

TEST_F(InstrumentsTest, HeadlightSitsAheadOfTheBodyAndDipsByBeam) {
  form->gbHeadLightH = false;
  form->PlaceHeadlight();
  ExpectPosition(form->headlightBeam, {0, -1.2, -1}, "low beam at heading 0");
  ExpectAngles(form->headlightBeam, {352, 0, 0}, "low beam at heading 0");

  form->gbHeadLightH = true;
  Pose(90, 10);
  form->PlaceHeadlight();
  ExpectPosition(form->headlightBeam, {4 * kSin90, -1.2, -5 + 4 * kCos90},
                 "high beam at heading 90");
  ExpectAngles(form->headlightBeam, {358, 90, 10}, "high beam at heading 90, roll 10");

  form->gbHeadLightH = false;
  Pose(90, 0);
  form->PlaceHeadlight();
  const double dip = 8 * 3.14159265358979 / 180;
  ExpectForward(form->headlightBeam, {std::cos(dip), std::sin(dip), 0}, "low beam at heading 90");
}

// ---- sky and light ----------------------------------------------------------------------------

struct SkyCase {
  const char* name;
  View view;
  float heading;
  double x, z;         // skyBackdrop
  float skyRoll;       // skyBackdrop rotation Z
  float lightHeading;  // sunLight rotation Y
};

void PrintTo(const SkyCase& c, std::ostream* os) { *os << c.name; }

class SkyAndLight : public InstrumentsTest, public ::testing::WithParamInterface<SkyCase> {};

TEST_P(SkyAndLight, StandAlongTheHeadingOrBehindInAMirror) {
  const SkyCase& c = GetParam();
  form->gbFrontView = c.view == View::LineOfSight;
  form->gbSideViewL = c.view == View::LeftMirror;
  form->gbSideViewR = c.view == View::RightMirror;
  Pose(c.heading, 0);
  form->PlaceSkyAndLight();
  EXPECT_NEAR(form->skyBackdrop.Position.X, c.x, 1e-3) << c.name << ": sky X";
  EXPECT_FLOAT_EQ(form->skyBackdrop.Position.Y, 0) << c.name << ": the sky's height is left alone";
  EXPECT_NEAR(form->skyBackdrop.Position.Z, c.z, 1e-3) << c.name << ": sky Z";
  EXPECT_NEAR(form->skyBackdrop.RotationAngle.Z(), c.skyRoll, 1e-3)
      << c.name << ": sky turned by -A";
  EXPECT_NEAR(form->sunLight.RotationAngle.Y(), c.lightHeading, 1e-3)
      << c.name << ": light turned by A";
  EXPECT_FLOAT_EQ(form->sunLight.RotationAngle.X(), 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    ByView, SkyAndLight,
    ::testing::Values(
        SkyCase{"StandardAt0", View::Standard, 0, 0, 495, 0, 0},
        SkyCase{"LineOfSightAt90", View::LineOfSight, 90, 500 * kSin90, -5 + 500 * kCos90, 270, 90},
        // 500 x sin(-3.14) and 500 x cos(-3.14): just off the line behind the scooter
        SkyCase{"LeftMirrorAt0", View::LeftMirror, 0, -0.796326458, -504.999365864, 180, 180},
        SkyCase{"RightMirrorAt0", View::RightMirror, 0, -0.796326458, -504.999365864, 180, 180},
        SkyCase{"RightMirrorAt90", View::RightMirror, 90, -500 * kSin90, -5 + 500 * kCos90, 90,
                270}),
    [](const ::testing::TestParamInfo<SkyCase>& info) { return std::string(info.param.name); });

// ---- speedometer and warning lamp -----------------------------------------------------------------

struct SpeedoCase {
  const char* why;
  double speed;
  float needle;
  const char* lamp;
};

void PrintTo(const SpeedoCase& c, std::ostream* os) { *os << c.why; }

class Speedometer : public InstrumentsTest, public ::testing::WithParamInterface<SpeedoCase> {};

TEST_P(Speedometer, NeedleAtThreeDegreesPerKmhAndTheLampLitFrom114) {
  const SpeedoCase& c = GetParam();
  form->gdAcceleration = c.speed;
  form->UpdateSpeedometer();
  EXPECT_FLOAT_EQ(form->speedNeedle.RotationAngle, c.needle) << c.why;
  EXPECT_EQ(form->speedWarningLamp.Bitmap, c.lamp) << c.why;
}

INSTANTIATE_TEST_SUITE_P(
    Threshold, Speedometer,
    ::testing::Values(
        SpeedoCase{"standing", 0, 0, "PngImage_speed_l"},
        SpeedoCase{"30 km/h", 0.9, 90, "PngImage_speed_l"},
        SpeedoCase{"just under 38 km/h", 1.1399999, 113.99999f, "PngImage_speed_l"},
        SpeedoCase{"38 km/h lights the lamp", 1.14, 114, "PngImage_speed_h"},
        // 113.999999999 in double, but the needle holds single precision and reads back 114
        SpeedoCase{"the lamp reads the needle as stored", 1.13999999999, 114, "PngImage_speed_h"},
        SpeedoCase{"40 km/h", 1.2, 120, "PngImage_speed_h"},
        SpeedoCase{"60 km/h", 1.8, 180, "PngImage_speed_h"}),
    [](const ::testing::TestParamInfo<SpeedoCase>& info) {
      return "Case" + std::to_string(info.index);
    });

TEST_F(InstrumentsTest, WarningLampIsSetEveryTickSoTheLampTestGoesOut) {
  form->speedWarningLamp.LoadFromResource(platform->Resources,
                                          "PngImage_speed_h");  // left by the 't' test
  form->gbIgnition = true;
  form->tickTimer.Enabled = true;
  ASSERT_TRUE(Tick());
  EXPECT_EQ(form->speedWarningLamp.Bitmap, "PngImage_speed_l")
      << "the tick should set the unlit lamp at standstill even though it did not change";
}

// ---- compass, horizon and the turn-radius label ------------------------------------------------

TEST_F(InstrumentsTest, CompassAndHorizonTurnAgainstHeadingAndRoll) {
  Pose(90, 20);
  form->TurnCompassAndHorizon();
  EXPECT_FLOAT_EQ(form->compassCard.RotationAngle, -90)
      << "compass should turn by minus the heading";
  EXPECT_FLOAT_EQ(form->rollDisc.RotationAngle, -20) << "horizon should turn by minus the roll";
  Pose(0, 340);  // leaning 20 into a left turn
  form->TurnCompassAndHorizon();
  EXPECT_FLOAT_EQ(form->compassCard.RotationAngle, 0);
  EXPECT_FLOAT_EQ(form->rollDisc.RotationAngle, -340) << "the angle is written unreduced";
}

// The hidden read-outs after a whole tick: the lean limit before truncation and the smallest
// radius the tyres hold (from the speed the tick starts with), the steering offset and the
// body's roll as the tick leaves it, and the horizon dial turned by that last roll.
struct ReadoutCase {
  const char* why;
  double speed;
  int handle;
  float rollBefore;
  const char* leanLimit;  // readoutLeanLimit
  const char* minRadius;  // readoutMinTurnRadius
  const char* steering;   // readoutHandle
  const char* roll;       // readoutRoll
  float horizon;          // rollDisc
};

void PrintTo(const ReadoutCase& c, std::ostream* os) { *os << c.why; }

class HiddenReadouts : public InstrumentsTest, public ::testing::WithParamInterface<ReadoutCase> {};

TEST_P(HiddenReadouts, ShowTheTicksFiguresAndTheHorizonItsLastRoll) {
  const ReadoutCase& c = GetParam();
  form->gbIgnition = true;
  form->tickTimer.Enabled = true;
  form->gdAcceleration = c.speed;
  form->giHandle = c.handle;
  Pose(0, c.rollBefore);
  ASSERT_TRUE(Tick());
  EXPECT_EQ(form->readoutLeanLimit.Text, c.leanLimit)
      << c.why << ": lean limit in degrees, 15 digits";
  EXPECT_EQ(form->readoutMinTurnRadius.Text, c.minRadius)
      << c.why << ": smallest radius the tyres hold";
  EXPECT_EQ(form->readoutHandle.Text, c.steering) << c.why << ": 35 - giHandle";
  EXPECT_EQ(form->readoutRoll.Text, c.roll) << c.why << ": the body's roll as the tick leaves it";
  EXPECT_FLOAT_EQ(form->rollDisc.RotationAngle, c.horizon)
      << c.why << ": the horizon must turn by the roll the tick ends with, upright included";
  for (const TLabel* label : {&form->readoutLeanLimit, &form->readoutMinTurnRadius,
                              &form->readoutHandle, &form->readoutRoll})
    EXPECT_FALSE(label->Visible) << c.why << ": " << label->Name << " is a hidden read-out";
}

INSTANTIATE_TEST_SUITE_P(
    Table, HiddenReadouts,
    ::testing::Values(
        ReadoutCase{"standing straight", 0, 35, 0, "0", "0.01", "0", "0", 0},
        // at rest the roll of the last moving tick stays while the steering is turned
        ReadoutCase{"standing, steered 5 left, still leaning", 0, 30, 20, "0", "0.01", "5", "20",
                    -20},
        // centring the steering stands the body up at the end of the tick, after the compass
        // and horizon phase turned the horizon by the old roll
        ReadoutCase{"standing, steering centred", 0, 35, 20, "0", "0.01", "0", "0", 0},
        // below walking pace the radius is held at its floor and the limit follows the speed;
        // a right lean of 1 rolls the body to 1
        ReadoutCase{"walking pace, one step right", 0.05, 36, 0, "63.6451062579061", "0.01", "-1",
                    "1", -1},
        ReadoutCase{"top speed, one step left", 1.8, 34, 0, "36.4190722251376", "35.4308390022676",
                    "1", "352", -352},
        // the turn phase leaves a whole turn (360) that the end of the tick puts upright
        ReadoutCase{"top speed, steering centred after a lean", 1.8, 35, 20, "36.4190722251376",
                    "35.4308390022676", "0", "0", 0}),
    [](const ::testing::TestParamInfo<ReadoutCase>& info) {
      return "Case" + std::to_string(info.index);
    });

TEST_F(InstrumentsTest, Label4ShowsTheTurnRadiusAsDecimalText) {
  const struct {
    double radius;
    const char* text;
  } cases[] = {{0, "0"}, {-12.5, "-12.5"}, {3.3333333333333335, "3.33333333333333"}};
  for (const auto& c : cases) {
    form->gdTurnRadius = c.radius;
    form->ShowTurnRadius();
    EXPECT_EQ(form->readoutTurnRadius.Text, c.text) << "general format, 15 significant digits";
  }
}

}  // namespace
