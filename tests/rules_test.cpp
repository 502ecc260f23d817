// The rules on their own, without a form: each pure function against the figures a rider would
// see (km/h, degrees, metres) and at the bounds where its answer changes.
#include <gtest/gtest.h>

#include <optional>

#include "collision/collision.h"
#include "controls/key_handler.h"
#include "sim/instruments.h"
#include "sim/lamps.h"
#include "sim/mission.h"
#include "sim/speed.h"
#include "sim/steering.h"
#include "sim/units.h"
#include "world/kei_car.h"
#include "world/scenery.h"
#include "world/world_motion.h"

namespace {

// Handed to the steering and displacement rules as an argument, so the expected figures below
// carry its rounding. A truer pi would move them: the drift expected at heading 90 comes from it
// alone.
constexpr double kPi = 3.14;    // the program's own
constexpr double kKmh30 = 0.9;  // units a tick

// ---- speed --------------------------------------------------------------------------------------

TEST(SpeedRule, OneTickFromLeversAndSpeed) {
  // Each row is a single call: the speed before it, the two lever levels, and the speed after it.
  // The throttle level sets both a target and a step: level 1 aims at 0.3 in steps of 0.01, so
  // 0.295 would reach 0.305 and is cut to 0.3. The brake's loss comes on top of the rolling loss
  // of 0.01: level 2 takes 0.04 in all, level 3 takes 0.05.
  struct Case {
    const char* what;
    double speed;
    int throttle, brake;
    double next;
  } const cases[] = {
      {"first throttle level climbs by its step", 0, 1, 0, 0.01},
      {"full throttle climbs by the largest step", 0, 6, 0, 0.035},
      {"a step that would overshoot stops at the target", 0.295, 1, 0, 0.3},
      {"at the target the speed holds", 0.3, 1, 0, 0.3},
      {"throttle closed: the rolling loss", 1.0, 0, 0, 0.99},
      {"full brake adds its loss", 1.0, 0, 3, 0.95},
      {"above a lower target the brake's loss applies", 1.0, 1, 2, 0.96},
      {"the loss never makes the speed negative", 0.005, 0, 0, 0},
      {"at a standstill nothing moves", 0, 0, 3, 0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(NextSpeed(c.speed, c.throttle, c.brake), c.next) << c.what;
}

// Feeds each result back in as the next speed, so rounding can build up as it would in a ride. At
// 0.035 a tick throughout, 52 ticks would cover the 1.8, so 200 leave plenty of time for an
// overshoot or a sag at the top to show.
TEST(SpeedRule, FullThrottleRisesSteadilyToSixtyAndNoFurther) {
  double v = 0, top = 0;
  for (int tick = 0; tick < 200; ++tick) {
    const double next = NextSpeed(v, 6, 0);
    // Equality has to pass, because the speed stands still once the target is reached. The
    // assertion ends the test at the first drop rather than reporting every later tick.
    ASSERT_GE(next, v) << "tick " << tick;
    v = next;
    top = std::max(top, v);
  }
  // Checks two things at once: that the target is reached, and that no tick went past it.
  EXPECT_DOUBLE_EQ(top, 1.8) << "60 km/h";
  EXPECT_FLOAT_EQ(SpeedometerAngle(top), 180);
}

TEST(SpeedRule, SpeedometerAndItsWarningLamp) {
  EXPECT_FLOAT_EQ(SpeedometerAngle(kKmh30), 90) << "3 degrees a km/h";
  // The lamp is judged by the needle's angle, not by the speed: 38 km/h at 3 degrees each is 114,
  // and the bound itself already lights it.
  EXPECT_FALSE(SpeedWarningLit(113.9f));
  EXPECT_TRUE(SpeedWarningLit(114)) << "lit from 38 km/h";
  // What the panel's notes read off the needle is what the needle shows.
  for (const double kmh : {0.0, 12.0, 38.0, 60.0})
    EXPECT_NEAR(SpeedometerAngle(UnitsPerTickFromKmh(kmh)), kmh * kNeedleDegreesPerKmh, 1e-4)
        << kmh;
}

// Both levers share one needle that rests at 270. The brake moves it up 30 degrees a level and the
// throttle down 15, so brake 2 with throttle 3 reads 270 + 60 = 330 and the throttle's 225 is not
// shown.
TEST(SpeedRule, LeverNeedleTheBrakeFirst) {
  struct Case {
    int brake, throttle;
    std::optional<float> angle;
  } const cases[] = {
      {0, 0, 270},          {1, 0, 300}, {3, 0, 360},
      {0, 1, 255},          {0, 6, 180}, {2, 3, 330},  // both levers: the brake shows
      {0, 7, std::nullopt},                            // no row: the needle stays
  };
  for (const Case& c : cases)
    EXPECT_EQ(LeverNeedleAngle(c.brake, c.throttle), c.angle)
        << "brake " << c.brake << " throttle " << c.throttle;
}

// ---- steering, lean, fall ---------------------------------------------------------------------

TEST(SteeringRule, TheTyresHoldNoTighterRadiusThanFrictionAllows) {
  // 30 km/h is 8.33 m/s; v^2 / (0.8 g) is 8.86 m, and the lean there 36.4 degrees.
  const double r = MinTurnRadius(kKmh30);
  // The expected radius is worked out here from the speed in metres a second: 69.44 / 7.84 = 8.86.
  EXPECT_NEAR(r, 8.3333 * 8.3333 / (0.8 * 9.8), 0.001);
  EXPECT_NEAR(LeanLimitDegrees(kKmh30, r, kPi), 36.42, 0.01);
  // The radius has a floor above zero, so a standing scooter still gets a usable number.
  EXPECT_EQ(MinTurnRadius(0), 0.01) << "at a standstill";
  // 0.05 units a tick is about 0.46 m/s, for which the friction formula would give 0.027 m. The
  // answer is 0.01 all the same: the formula is not applied to speeds this low.
  EXPECT_EQ(MinTurnRadius(0.05), 0.01) << "a crawl holds any radius";
}

TEST(SteeringRule, TheHandleGivesTheRadiusAndTheRadiusTheLean) {
  struct Case {
    // Straight ahead is 35. Lower values steer left and give a positive radius and lean, higher
    // ones steer right and give negative ones.
    int handle;
    // Proportional to the whole-number quotient of 360 and the steps from straight. Handle 0 gives
    // 360 / 35 = 10 and 2.548 m; handle 80 gives 360 / 45 = 8 and 2.038 m. Dividing in floating
    // point would change both.
    double radius;  // metres at 30 km/h
    // Flooring goes toward minus infinity, so equal turns differ by side: a lean between 4 and 5
    // degrees reads 4 to the left and -5 to the right.
    int lean;       // degrees, floored
  } const cases[] = {
      {34, 91.72, 4},    // one step left of straight: 360 / 1
      {0, 2.548, 68},    // hard left: 360 / 35 is 10 in whole numbers
      {36, -91.72, -5},  // one step right: the lean floors away from zero
      {80, -2.038, -73},
  };
  for (const Case& c : cases) {
    const double r = TurnRadius(kKmh30, c.handle, kPi);
    EXPECT_NEAR(r, c.radius, 0.001) << "handle " << c.handle;
    // The lean is taken from the computed radius, not the table's rounded one, so the two rules
    // are checked chained together.
    EXPECT_EQ(RequiredLean(kKmh30, r, kPi), c.lean) << "handle " << c.handle;
  }
  // Radius 0 stands for riding straight, not for an infinitely tight turn, and has to be handled
  // apart from the formula.
  EXPECT_EQ(RequiredLean(kKmh30, 0, kPi), 0) << "no turn, no lean";
}

TEST(SteeringRule, ALeanBeyondTheLimitFellsTheRealDriveAndIsHeldInTheTestDrive) {
  using O = TLeanOutcome;
  struct Case {
    const char* what;
    // Mission 0 is held at the limit, while 1 and 2 can fall. The limit is compared with the size
    // of the lean, whichever its sign, and a limit of 0 means there is none yet, so even 37
    // degrees passes.
    int lean, limit, mission;
    O outcome;
    int after;
  } const cases[] = {
      {"Real Drive beyond the limit falls", 37, 36, 1, O::Fall, 80},
      {"a fall to the right lies at -80", -37, 36, 1, O::Fall, -80},
      {"Real Drive at the limit rides on", 36, 36, 1, O::Keep, 36},
      {"the third choice falls too", 37, 36, 2, O::Fall, 80},
      {"Test Drive at the limit is held there", 36, 36, 0, O::Clamp, 36},
      {"Test Drive beyond it is brought back", -50, 36, 0, O::Clamp, -36},
      {"within the limit nothing happens", 20, 36, 1, O::Keep, 20},
      {"a standstill has no limit to pass", 37, 0, 1, O::Keep, 37},
      {"no lean, no outcome", 0, 36, 0, O::Keep, 0},
  };
  for (const Case& c : cases) {
    // The decision and its effect are separate calls: the outcome found here is what LeanAfter
    // turns into a new lean. A fall gives 80 with the sign of the old lean, a clamp gives the
    // limit with that sign, and a keep returns the lean untouched.
    const O outcome = JudgeLean(c.lean, c.limit, c.mission);
    EXPECT_EQ(outcome, c.outcome) << c.what;
    EXPECT_EQ(LeanAfter(outcome, c.lean, c.limit), c.after) << c.what;
  }
}

// The roll must sit exactly on a listed step: 15, halfway between two, gives no change even with
// throttle and speed. What else is needed depends on the step: 350 turns with the throttle closed
// as long as the scooter moves, while 330 needs the throttle and ignores the speed.
TEST(SteeringRule, ExtraHeadingWhileRolledAtAStep) {
  struct Case {
    float roll;
    int throttle;
    double speed;
    // Empty means that no rule applies, which is a different answer from a change of 0.
    std::optional<float> change;
  } const cases[] = {
      {10, 0, 0.1, 1.0f},          {70, 0, 0.1, 8.0f}, {350, 0, 0.1, -1.0f},
      {10, 3, 0, std::nullopt},     // moving is what counts on the right side
      {330, 1, 0, -3.0f},           // the throttle on the left side
      {330, 0, 0.5, std::nullopt},  // moving is not enough there
      {15, 1, 0.5, std::nullopt},   // between steps
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExtraHeadingChange(c.roll, c.throttle, c.speed), c.change) << "roll " << c.roll;
}

TEST(SteeringRule, StepsOfTheHandleInATestDriveStopAtTheLimitExceptOutOfTheTurn) {
  struct Case {
    // The sign is the direction the handle would move. Since lower handle values lean positive, -1
    // deepens a positive lean and +1 eases it; for a negative lean it is the other way round.
    int mission, lean, limit, sign;
    bool allowed;
  } const cases[] = {
      {1, 60, 30, +1, true},                           // the Real Drive never holds the handle back
      {0, 20, 30, +1, true},                           // within the limit
      {0, 30, 30, -1, false},                          // at the limit, further into the turn
      {0, 30, 30, +1, true},                           // at the limit, out of the turn
      {0, -30, 30, -1, true}, {0, 31, 30, +1, false},  // beyond it nothing moves
  };
  // Past the limit even a step out of the turn is refused in the Test Drive, as 31 against 30
  // shows. JudgeLean and LeanAfter bring such a lean back to the limit, and from there a step out
  // is allowed again.
  for (const Case& c : cases)
    EXPECT_EQ(SteeringStepAllowed(c.mission, c.lean, c.limit, c.sign), c.allowed)
        << "mission " << c.mission << " lean " << c.lean << " sign " << c.sign;
}

// The first flag is the Test Drive's choice and the second the Real Drive's; with neither set the
// answer is the third mission.
TEST(ChoiceRule, TheMissionFromTheStartScreen) {
  EXPECT_EQ(MissionOf(true, false), 0);
  EXPECT_EQ(MissionOf(false, true), 1);
  EXPECT_EQ(MissionOf(false, false), 2);
}

// A mission by its name and back, the one way a ride file and a report write it; a mode or a name
// of no mission is none, whatever it looks like.
TEST(ChoiceRule, EachMissionByItsNameAndNoOtherModeOrName) {
  const struct {
    TMission mission;
    const char* name;
  } missions[] = {
      {TMission::TestDrive, "test"}, {TMission::RealDrive, "real"}, {TMission::Third, "third"}};
  for (const auto& m : missions) {
    EXPECT_EQ(MissionName(m.mission), m.name);
    // Goes through the integer mode, so the lookup by number has to agree with the one by
    // enumerator.
    EXPECT_EQ(MissionName(ModeOf(m.mission)), m.name);
    EXPECT_EQ(MissionOfName(m.name), m.mission) << m.name;
    EXPECT_EQ(MissionOfMode(ModeOf(m.mission)), m.mission) << m.name;
  }
  for (const int mode : {-1, 3, 7}) EXPECT_EQ(MissionName(mode), kNoMissionName) << mode;
  EXPECT_EQ(MissionOfMode(-1), std::nullopt);
  EXPECT_EQ(MissionOfMode(3), std::nullopt);
  // Names must match in full: a capital, a trailing space, a mode's digit or the enumerator's own
  // spelling is refused, not tidied up.
  for (const char* name : {"none", "", "Real", "real ", "1", "TestDrive"})
    EXPECT_EQ(MissionOfName(name), std::nullopt) << "'" << name << "'";
}

// ---- lamps, sounds, camera ----------------------------------------------------------------------

TEST(LampRule, TheSignalFlipsEveryFifthTickSoItBlinksAtOneHertz) {
  int count = 0;
  std::vector<int> flips;
  for (int tick = 1; tick <= 20; ++tick) {
    const TBlinkStep step = BlinkStep(count);
    // The rule keeps no state of its own; the caller must hand the returned count back in, or the
    // fifth tick never comes.
    count = step.count;
    if (step.flip) flips.push_back(tick);
  }
  // Evenly spaced flips show that the count starts over after each one. A full blink is two flips,
  // so ten ticks.
  EXPECT_EQ(flips, (std::vector<int>{5, 10, 15, 20}));
}

TEST(LampRule, TheEngineRecordingFitsTheSpeed) {
  using S = TEngineSound;
  // The bounds are 0.45, still the first running recording, and 0.46, already the second; a speed
  // between them asks for neither. Idling needs the ignition on as well as a speed of 0.
  struct Case {
    double speed;
    bool ignition, sound;
    S chosen;
  } const cases[] = {
      {0, true, true, S::Idling},      {0.1, true, true, S::Running1},
      {0.45, true, true, S::Running1}, {0.455, true, true, S::Unchanged},  // between the bounds
      {0.46, true, true, S::Running2}, {1.8, true, false, S::Unchanged},   // sound off
      {0, false, true, S::Unchanged},  // engine off at a standstill
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChosenEngineSound(c.speed, c.ignition, c.sound), c.chosen) << "speed " << c.speed;
}

TEST(CameraRule, TheRidersEyesWinOverTheMirrorsAndTheLeftMirrorOverTheRight) {
  using M = TCameraMode;
  // The flags are, in order, the rider's eyes, the left mirror and the right mirror; with none set
  // the camera stays behind.
  EXPECT_EQ(CameraModeOf(false, false, false), M::Behind);
  EXPECT_EQ(CameraModeOf(true, false, false), M::RiderEyes);
  EXPECT_EQ(CameraModeOf(true, true, true), M::RiderEyes);
  EXPECT_EQ(CameraModeOf(false, true, false), M::MirrorLeft);
  EXPECT_EQ(CameraModeOf(false, false, true), M::MirrorRight);
  EXPECT_EQ(CameraModeOf(false, true, true), M::MirrorLeft);
}

// ---- the world ---------------------------------------------------------------------------------

TEST(WorldRule, TheDisplacementFollowsTheHeadingWithTheProgramsPi) {
  const TDisplacement ahead = Displacement(0, 0.5, kPi);
  // Exact comparison holds here because the sine of 0 is 0 and the cosine is 1, whatever pi is
  // used.
  EXPECT_EQ(ahead.dx, 0);
  EXPECT_EQ(ahead.dz, 0.5);
  const TDisplacement back = Displacement(180, 0.5, kPi);
  EXPECT_NEAR(back.dz, -0.5, 1e-5);
  // Square to the street, 3.14 for pi leaves a drift of 0.08 % of the speed along it.
  const TDisplacement across = Displacement(90, 0.5, kPi);
  EXPECT_NEAR(across.dx, 0.5, 1e-6);
  EXPECT_NEAR(across.dz, 0.5 * 0.000796, 1e-6);
  // 3.14 falls short of pi, so a quarter turn ends just before square and the drift points
  // forward, not back.
  EXPECT_GT(across.dz, 0);
}

TEST(WorldRule, WrapJumpsOnlyWhatLiesBehindTheDirectionOfTravel) {
  struct Case {
    const char* what;
    double coordinate;
    // Only a heading with some travel along this axis can trigger the rule, and its direction
    // decides which side counts as behind: -50.5 jumps at heading 0 but stays at 180. The bound is
    // exclusive, so -50 itself stays.
    TAxis axis;
    double heading;
    TWrapRule rule;
    std::optional<double> jump;
  } const cases[] = {
      {"a block left behind goes ahead", -50.5, TAxis::Z, 0, kBlockWrap, 175},
      {"the bound itself stays", -50, TAxis::Z, 0, kBlockWrap, std::nullopt},
      {"riding back it goes behind", 50.5, TAxis::Z, 180, kBlockWrap, -175},
      {"ahead of the travel it stays", -50.5, TAxis::Z, 180, kBlockWrap, std::nullopt},
      {"exactly across the street no Z rule fires", -50.5, TAxis::Z, 90, kBlockWrap, std::nullopt},
      {"trees wrap along X riding across", -80.5, TAxis::X, 90, kTreeRowWrap, 200},
      {"exactly along the street no X rule fires", -80.5, TAxis::X, 0, kTreeRowWrap, std::nullopt},
      {"a road just passed goes back", 0.5, TAxis::Z, 200, kRoadWrap, -150},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WrapJump(c.coordinate, c.axis, c.heading, c.rule), c.jump) << c.what;
}

TEST(WorldRule, TheGroundIsSetBackOnlyFarBehind) {
  EXPECT_TRUE(GroundRecentres(-800.5, TAxis::Z, 0));
  EXPECT_FALSE(GroundRecentres(-800, TAxis::Z, 0));
  EXPECT_FALSE(GroundRecentres(-800.5, TAxis::Z, 180)) << "ahead of the travel";
  // At heading 270 the travel is toward minus X, so a large positive X is what lies behind.
  EXPECT_TRUE(GroundRecentres(800.5, TAxis::X, 270));
  EXPECT_FALSE(GroundRecentres(800.5, TAxis::X, 0)) << "no X rule riding along the street";
}

TEST(WorldRule, TheIntersectionAndTheRebuiltStreet) {
  EXPECT_TRUE(IntersectionPlacedAtBuilding8(40, 0));
  EXPECT_TRUE(IntersectionPlacedAtBuilding8(-60, 0));
  EXPECT_FALSE(IntersectionPlacedAtBuilding8(39.5, 0)) << "riding past the block";
  EXPECT_TRUE(MainStreetRebuilt(100));
  EXPECT_TRUE(MainStreetRebuilt(-100));
  // The bound of 100 is inclusive and holds for either sign; half a unit short of it nothing is
  // rebuilt.
  EXPECT_FALSE(MainStreetRebuilt(99.5));
  const TStreetRebuild s = RebuiltStreet(-30);
  // The rows lie 11.7 either side of the street's new position: -10 - 11.7 = -21.7 and -10 + 11.7
  // = 1.7.
  EXPECT_FLOAT_EQ(s.street, -10);
  EXPECT_FLOAT_EQ(s.leftRow, -21.7f);
  EXPECT_FLOAT_EQ(s.rightRow, 1.7f);
  EXPECT_FLOAT_EQ(s.rightRow - s.street, s.street - s.leftRow) << "rows either side alike";
}

TEST(KeiCarRule, TheLaneIsSharedWhenASideEdgeOfTheScooterIsWithinTheCar) {
  struct Case {
    const char* what;
    // The car is centred at 0 and 2 wide, so it spans -1 to 1. A scooter 1 wide at 1.5 has its
    // left edge on 1 and still shares the lane; at 1.5625 that edge is at 1.0625 and it does not.
    double scooterX, scooterWidth;
    bool same;
  } const cases[] = {
      {"right behind", 0, 1, true},
      {"left edge touching the car's right edge", 1.5, 1, true},
      {"just clear of it", 1.5625, 1, false},
      {"right edge touching the left edge", -1.5, 1, true},
      // Both edges outside the car: no edge lies within it.
      {"a scooter wider than the car", 0, 4, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SameLane(c.scooterX, c.scooterWidth, 0, 2), c.same) << c.what;
}

TEST(KeiCarRule, TheCarBrakesForTheScooterAheadAndDrivesOffAgain) {
  struct Case {
    const char* what;
    // The gap is positive while the scooter is ahead of the car. The brake grows by 0.05 a call up
    // to 0.45, the full stop; from 0.44 the step is shortened to land on 0.45, and 0.42 lies
    // between the two rules and stays.
    double gap, brake;
    bool sameLane;
    double after;
    bool reappear;
  } const cases[] = {
      {"left far behind it reappears ahead", 176, 0.2, true, 0.2, true},
      {"close ahead in its lane it sheds 0.05", 5, 0, true, 0.05, false},
      {"close ahead in another lane it drives on", 5, 0, false, 0, false},
      {"near the end it snaps to a stop", 5, 0.44, true, 0.45, false},
      {"between the bounds nothing changes", 5, 0.42, true, 0.42, false},
      {"a stopped car drives off at 10 ahead", 10.5, 0.45, true, 0, false},
      {"a partly braked one waits for 11", 10.5, 0.2, true, 0.2, false},
      {"and drives off there", 11, 0.2, true, 0, false},
      {"while the car leads nothing changes", -3, 0.3, true, 0.3, false},
  };
  for (const Case& c : cases) {
    const TKeiCarReaction r = ReactToScooter(c.gap, c.brake, c.sameLane);
    EXPECT_NEAR(r.brake, c.after, 1e-12) << c.what;
    EXPECT_EQ(r.reappearAhead, c.reappear) << c.what;
  }
  // Here a positive distance means the car is ahead of the scooter, the opposite of the gap given
  // to ReactToScooter.
  const TKeiCarPlacement far = PlaceAgainstScooter(175.5, 0.3);
  EXPECT_TRUE(far.comeBackBehind);
  EXPECT_EQ(PlaceAgainstScooter(4, 0.3).brake, 0) << "4 ahead: nothing to brake for";
  // Below 4 the brake is kept as it was, so a car that is level or only just in front does not
  // lose it.
  EXPECT_EQ(PlaceAgainstScooter(3.5, 0.3).brake, 0.3);
  EXPECT_FALSE(PlaceAgainstScooter(3.5, 0.3).comeBackBehind);
}

// ---- collision ---------------------------------------------------------------------------------

TEST(CollisionRule, FootprintsMeetOnlyWhenBothAxesDo) {
  // A footprint is its centre in X and Z, then half its size along each. Touching counts as
  // meeting: 0.4 + 0.5 = 0.9 and 0.875 + 0.5 = 1.375 are just the offsets of the corner case,
  // while 1.0 in X or 1.5 in Z is out of reach.
  const TFootprint scooter{0, 0, 0.4, 0.875};
  struct Case {
    const char* what;
    TFootprint other;
    bool meet;
  } const cases[] = {
      {"overlapping", {0.5, 0.5, 0.5, 0.5}, true},
      {"corners touching", {0.9, 1.375, 0.5, 0.5}, true},
      {"beside, along Z within reach", {1.0, 0, 0.5, 0.5}, false},
      {"ahead, across X within reach", {0, 1.5, 0.5, 0.5}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FootprintsMeet(scooter, c.other), c.meet) << c.what;
    // Swapping the two must not change the answer, so callers may pass them in either order.
    EXPECT_EQ(FootprintsMeet(c.other, scooter), c.meet) << c.what << " (the other way round)";
  }
}

}  // namespace
