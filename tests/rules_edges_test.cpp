// The rules at the edges the first table of each rule does not reach: every step of the extra
// heading while rolled and a degree either side of it, the footprints' gap off the origin, the
// lean's smallest values, the kei car's brake at its thresholds, the headings at the ends of each
// quarter and the ground's recentring at 800.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "collision/collision.h"
#include "controls/key_handler.h"
#include "sim/speed.h"
#include "sim/steering.h"
#include "world/kei_car.h"
#include "world/scenery.h"

namespace {

constexpr double kPi = 3.14;  // the program's own

TEST(SteeringEdges, EachRolledStepTurnsItsOwnAmountUnderItsOwnCondition) {
  // Rolled right the scooter needs to move; rolled left it needs the throttle.
  const struct {
    float roll;
    float change;
    bool needsThrottle;
  } steps[] = {
      {10, 1, false},   {20, 2, false},   {30, 3, false},  {40, 4, false},
      {50, 5, false},   {60, 6, false},   {65, 7, false},  {70, 8, false},
      {350, -1, false}, {340, -2, false}, {330, -3, true}, {320, -4, true},
      {310, -5, true},  {300, -6, true},  {295, -7, true}, {290, -8, true},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.roll);
    if (s.needsThrottle) {
      EXPECT_EQ(ExtraHeadingChange(s.roll, 1, 0), s.change);
      EXPECT_EQ(ExtraHeadingChange(s.roll, 0, 0.5), std::nullopt);
    } else {
      EXPECT_EQ(ExtraHeadingChange(s.roll, 0, 0.01), s.change);
      EXPECT_EQ(ExtraHeadingChange(s.roll, 6, 0), std::nullopt);
    }
    for (const float off : {-1.0f, 1.0f})
      EXPECT_EQ(ExtraHeadingChange(s.roll + off, 1, 0.5), std::nullopt) << "a degree off";
  }
}

TEST(SteeringEdges, TheLeanAtItsSmallestValues) {
  using O = TLeanOutcome;
  const struct {
    const char* what;
    int lean, limit, mission;
    O outcome;
    int after;
  } cases[] = {
      {"1 at a limit of 1, Test Drive: held", 1, 1, 0, O::Clamp, 1},
      {"-1 at a limit of 1, Test Drive: held", -1, 1, 0, O::Clamp, -1},
      {"1 past a limit of 0: no limit yet", 1, 0, 1, O::Keep, 1},
      {"2 past a limit of 1, Real Drive: falls right", 2, 1, 1, O::Fall, 80},
      {"-2 past a limit of 1, Real Drive: falls left", -2, 1, 1, O::Fall, -80},
  };
  for (const auto& c : cases) {
    const O outcome = JudgeLean(c.lean, c.limit, c.mission);
    EXPECT_EQ(outcome, c.outcome) << c.what;
    EXPECT_EQ(LeanAfter(outcome, c.lean, c.limit), c.after) << c.what;
  }
  EXPECT_EQ(LeanAfter(O::Fall, 1, 5), 80) << "the smallest lean right falls right";
  EXPECT_TRUE(SteeringStepAllowed(0, 1, 1, 1)) << "at the limit, a step out of the turn";
  EXPECT_FALSE(SteeringStepAllowed(0, 1, 1, -1)) << "at the limit, a step further in";
}

TEST(SteeringEdges, TheRequiredLeanIsFlooredInTheProgramsDegrees) {
  // 0.6 units a tick (20 km/h) on a 3 and a 5 unit radius: 44.08 and 30.15 degrees.
  EXPECT_EQ(RequiredLean(0.6, 3, kPi), 44);
  EXPECT_EQ(RequiredLean(0.6, 5, kPi), 30);
  // The slowest speeds still have a turning circle of their own above 0.1 units.
  const double vm = 0.117 * 0.5555555555555556 * 60 * 1000 / 3600;  // metres a second
  EXPECT_NEAR(MinTurnRadius(0.117), vm * vm / (0.8 * 9.8), 1e-9);
  EXPECT_EQ(MinTurnRadius(0.05), 0.01);
}

TEST(SpeedEdges, TheLeverNeedleHasNoRowOutsideTheLevelsRange) {
  EXPECT_EQ(LeverNeedleAngle(4, 0), std::nullopt);
  EXPECT_EQ(LeverNeedleAngle(-1, 0), std::nullopt);
  EXPECT_EQ(LeverNeedleAngle(4, 3), 225) << "the throttle's row when the brake has none";
}

TEST(CollisionEdges, TheFootprintsGapAwayFromTheOrigin) {
  const struct {
    const char* what;
    TFootprint a, b;
    double gap;
  } cases[] = {
      {"side by side at x 10 and 14", {10, 3, 1, 1}, {14, 3, 0.5, 1}, 2.5},
      {"one behind the other at z 20 and 26", {0, 20, 1, 2}, {0, 26, 1, 1}, 3},
      {"apart both ways", {10, 20, 1, 1}, {14, 25, 0, 0}, 5},
      {"overlapping", {10, 20, 1, 1}, {11, 21, 1, 1}, 0},
      {"touching", {10, 20, 1, 1}, {12, 20, 1, 1}, 0},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(FootprintGap(c.a, c.b), c.gap, 1e-12) << c.what;
    EXPECT_NEAR(FootprintGap(c.b, c.a), c.gap, 1e-12) << c.what;
    EXPECT_EQ(FootprintsMeet(c.a, c.b), c.gap == 0) << c.what;
  }
}

TEST(KeiCarEdges, TheBrakeAtItsThresholds) {
  const struct {
    const char* what;
    double gap, brake;
    bool sameLane;
    double after;
  } cases[] = {
      {"0.41 still closes in", 5, 0.41, true, 0.46},
      {"half a unit off, closing in", 0.5, 0.3, true, 0.35},
      {"0.405 closes in", 5, 0.405, true, 0.455},
      {"0.435 neither closes in nor holds", 5, 0.435, true, 0.435},
      {"0.44 holds at 0.45", 5, 0.44, true, 0.45},
      {"half a unit off", 0.5, 0.44, true, 0.45},
      {"9.5 off", 9.5, 0.44, true, 0.45},
      {"touching: nothing", 0, 0.44, true, 0.44},
      {"10 off: nothing", 10, 0.44, true, 0.44},
      {"held, 10.5 off: let go", 10.5, 0.45005, false, 0},
      {"0.45015 is not held, 10.5 off", 10.5, 0.45015, false, 0.45015},
  };
  for (const auto& c : cases) {
    const TKeiCarReaction r = ReactToScooter(c.gap, c.brake, c.sameLane);
    EXPECT_NEAR(r.brake, c.after, 1e-12) << c.what;
    EXPECT_FALSE(r.reappearAhead) << c.what;
  }
  // A scooter wider than the car (the rule takes any widths): in its lane with one edge on the
  // car's and the other outside.
  EXPECT_TRUE(SameLane(10.5, 3, 10, 2)) << "the left edges together";
  EXPECT_TRUE(SameLane(9.5, 3, 10, 2)) << "the right edges together";
}

TEST(SceneryEdges, HeadingsAtTheQuartersEndsAndTheGroundAt800) {
  EXPECT_TRUE(TowardPlusZ(359.5));
  EXPECT_TRUE(TowardMinusZ(269.5));
  EXPECT_FALSE(TowardMinusZ(270));
  EXPECT_TRUE(TowardPlusX(179.5));
  EXPECT_FALSE(TowardPlusX(180));
  EXPECT_TRUE(TowardMinusX(359.5));
  // A write that turns an angle by a whole circle keeps it (0 -> 360 reads 360): 360 itself is in
  // neither quarter that ends there.
  EXPECT_FALSE(TowardPlusZ(360));
  EXPECT_FALSE(TowardMinusX(360));
  EXPECT_TRUE(GroundRecentres(800.5, TAxis::Z, 180));
  EXPECT_FALSE(GroundRecentres(800, TAxis::Z, 180));
  EXPECT_FALSE(GroundRecentres(799.5, TAxis::Z, 180));
  EXPECT_TRUE(GroundRecentres(-800.5, TAxis::Z, 0));
  EXPECT_FALSE(GroundRecentres(-800, TAxis::Z, 0));
}

}  // namespace
