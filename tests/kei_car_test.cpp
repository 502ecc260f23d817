// The kei car: its own drive, its brake for a scooter just ahead in its lane, and its wraps.
#include <string>
#include <vector>

#include "support/form_fixture.h"

namespace {

class KeiCar : public FormFixture {
 protected:
  TModel3D& Car() { return form->keiCar; }
  // The scooter stands at Z -5: gap = -5 - car Z, lead = car Z + 5.
  void PutCarAtGap(float gap) { Car().Position.Z = -5 - gap; }
};

struct BrakeCase {
  // Becomes part of the test's name through the lambda at the end of the suite, so it must be
  // unique and hold only letters, digits and underscores.
  const char* name;
  float carX;
  float carZ;
  double brakeBefore;
  double brakeAfter;
  // Equal to carZ unless the car wraps, because the update is called without the tick that drives
  // the car on.
  float carZAfter;
};
// GoogleTest finds this function by the type of its argument and prints the name in place of the
// raw bytes.
void PrintTo(const BrakeCase& c, std::ostream* os) { *os << c.name; }

class KeiCarUpdate : public KeiCar, public ::testing::WithParamInterface<BrakeCase> {};

TEST_P(KeiCarUpdate, SetsTheBrakeAndWrapsByGapLeadAndLane) {
  const BrakeCase c = GetParam();
  Car().Position.X = c.carX;
  Car().Position.Z = c.carZ;
  // The brake is set by hand, so a row can begin at a step that would otherwise take several ticks
  // to reach.
  form->dkei_brake = c.brakeBefore;

  form->UpdateKeiCar();

  EXPECT_DOUBLE_EQ(form->dkei_brake, c.brakeAfter)
      << "gap " << -5 - c.carZ << " from brake " << c.brakeBefore
      << ": check the order of the if/else-if chain and its strict bounds";
  EXPECT_EQ(Car().Position.Z, c.carZAfter) << "wraps go to the absolute Z 170 and -175";
  EXPECT_EQ(Car().Position.X, c.carX) << "the kei car update never moves the car across";
}

// Reading a row: Z -14.5 is a gap of 9.5, so the brake goes up by one step of 0.05. Z 170.5 is a
// lead of 175.5, so the car wraps to -175. Between gaps of 10 and 11 the brake's value decides: at
// 10.5 a full stop of 0.45 is released, but a partial 0.2 is kept until 11. Across the lane,
// 1.1374 and 1.1376 lie on either side of the last X at which the car still reaches the scooter's
// edge at 0.4.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeiCarUpdate,
    ::testing::Values(
        // Braking needs 0 < gap < 10, strictly.
        BrakeCase{"GapJustUnder10Brakes", 0, -14.5f, 0, 0.05, -14.5f},
        BrakeCase{"GapExactly10NoBraking", 0, -15, 0, 0, -15},
        BrakeCase{"GapExactly0NoBraking", 0, -5, 0.2, 0.2, -5},
        BrakeCase{"NinthStepComesFromPointFour", 0, -12, 0.4, 0.45, -12},
        BrakeCase{"AlmostStoppedSnapsToFullStop", 0, -12, 0.44999999, 0.45, -12},
        BrakeCase{"BetweenStepsNothingActs", 0, -12, 0.42, 0.42, -12},
        // Same lane: either scooter edge (X -0.4 or 0.4) within the car's span, bounds included.
        BrakeCase{"OutOfLaneKeepsItsBrake", 1.2f, -10, 0.2, 0.2, -10},
        BrakeCase{"OutOfLaneNoStopSnap", 1.2f, -10, 0.44999999, 0.44999999, -10},
        BrakeCase{"RightEdgeJustInsideCarSpan", 1.1374f, -10, 0, 0.05, -10},
        BrakeCase{"RightEdgeJustOutsideCarSpan", 1.1376f, -10, 0, 0, -10},
        BrakeCase{"LeftEdgeJustInsideCarSpan", -1.1374f, -10, 0, 0.05, -10},
        // Driving off again.
        BrakeCase{"StoppedCarDrivesOffPast10", 0, -15.5f, 0.45, 0, -15.5f},
        BrakeCase{"StoppedCarWaitsAtExactly10", 0, -15, 0.45, 0.45, -15},
        BrakeCase{"PartlyBrakedKeepsBrakeAt10Point5", 0, -15.5f, 0.2, 0.2, -15.5f},
        BrakeCase{"PartlyBrakedReleasedAt11", 0, -16, 0.2, 0, -16},
        // Car ahead of the scooter.
        BrakeCase{"LeadExactly4Releases", 0, -1, 0.2, 0, -1},
        BrakeCase{"LeadUnder4Keeps", 0, -1.5f, 0.2, 0.2, -1.5f},
        BrakeCase{"LeadExactly175NoWrap", 0, 170, 0.2, 0, 170},
        BrakeCase{"LeadOver175WrapsBehind", 0, 170.5f, 0, 0, -175},
        // Car far behind the scooter.
        BrakeCase{"GapExactly175NoWrap", 0, -180, 0.2, 0, -180},
        BrakeCase{"GapOver175WrapsAheadAndReleases", 0, -180.5f, 0.3, 0, 170}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeiCar, PullsAwayFromAStandingScooterAndComesBackFromBehind) {
  form->tickTimer.Enabled = true;  // engine on, standing
  float previous = Car().Position.Z;
  ASSERT_EQ(previous, 40);
  int ticks = 0;
  // Runs until Z drops, which is the wrap. The limit of 400 keeps a car that never wraps from
  // hanging the test.
  while (Car().Position.Z >= previous && ticks < 400) {
    previous = Car().Position.Z;
    ASSERT_TRUE(Tick());
    ++ticks;
    if (Car().Position.Z >= previous) {
      // Compared with a tolerance because Z is a float and 0.45 has no exact value in it.
      ASSERT_NEAR(Car().Position.Z - previous, 0.45, 1e-4)
          << "tick " << ticks << ": the car must drive 0.45 a tick at full speed";
    }
  }
  EXPECT_EQ(ticks, 289) << "40 + 289 * 0.45 = 170.05 is the first Z with a lead above 175";
  // After 288 ticks the car is at 40 + 288 * 0.45 = 169.6, its last place before the wrap.
  EXPECT_GT(previous, 169.5f);
  EXPECT_LE(previous, 170) << "it must wrap in the tick its lead first passes 175";
  EXPECT_EQ(Car().Position.Z, -175) << "the car is put 170 behind the scooter";
  EXPECT_EQ(form->dkei_brake, 0);
}

TEST_F(KeiCar, ApproachingCarBrakesToAStopJustBehindTheScooter) {
  form->tickTimer.Enabled = true;
  Car().Position.Z = -175;
  std::vector<double> brakes;
  float stoppedAt = 0;
  for (int i = 0; i < 400; ++i) {
    const float before = Car().Position.Z;
    ASSERT_TRUE(Tick());
    // Noted before the check for a standstill, because the tick in which the car stops is also the
    // one that snaps the brake to 0.45. The other way round the tenth value would be lost.
    if (form->dkei_brake > 0) brakes.push_back(form->dkei_brake);
    // An exact comparison is meant: a tick that leaves the float unchanged is a stop.
    if (Car().Position.Z == before) {
      stoppedAt = before;
      break;
    }
  }
  // The tick after the ninth step moves the car by a hair that a float position cannot hold.
  ASSERT_EQ(brakes.size(), 10u) << "nine steps of 0.05, then the snap to 0.45";
  for (int k = 0; k < 9; ++k)
    EXPECT_NEAR(brakes[k], 0.05 * (k + 1), 1e-9) << "brake step " << k + 1;
  EXPECT_LT(brakes[8], 0.45) << "nine additions of 0.05 land a hair below 0.45";
  EXPECT_EQ(brakes[9], 0.45) << "the tenth update must snap the brake to exactly 0.45";
  const double gap = -5.0 - stoppedAt;
  EXPECT_GE(gap, 7.75) << "the car must stop 0.40 + 0.35 + ... + 0.05 = 1.8 after first braking";
  // Braking begins in the first tick that ends with a gap below 10. At 0.45 a tick that gap is at
  // least 9.55, and 1.8 less gives a stop between 7.75 and 8.2.
  EXPECT_LE(gap, 8.2);

  Ticks(20);
  EXPECT_EQ(Car().Position.Z, stoppedAt) << "a stopped car waits while the scooter is close";
  EXPECT_FALSE(form->crashPicture.Visible) << "the stopped car must not touch the scooter";
}

TEST_F(KeiCar, StoppedCarDrivesOffOnceTheScooterIsTenAhead) {
  form->tickTimer.Enabled = true;
  PutCarAtGap(10.25f);
  // It has to be the full 0.45: at this gap of 10.25 a partly braked car would keep its brake.
  form->dkei_brake = 0.45;
  ASSERT_TRUE(Tick());
  EXPECT_EQ(form->dkei_brake, 0) << "more than 10 behind a full stop, the brake is released";
  // A tick moves the car first and sets the brake afterwards, so the release shows in the movement
  // one tick later.
  ASSERT_TRUE(Tick());
  EXPECT_FLOAT_EQ(Car().Position.Z, -15.25f + 0.45f) << "the next move is at full speed";
}

}  // namespace
