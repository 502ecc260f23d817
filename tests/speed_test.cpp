/*
 * Calls the form's speed rule, UpdateSpeed, directly and without timer events, then checks the
 * speed after a known number of calls. The tests set throttle, brake or starting speed on the form
 * that FormFixture creates, and cover climbing to a target, coasting down, and an open throttle
 * winning over the brake.
 */
#include <gtest/gtest.h>

#include "support/form_fixture.h"

namespace {

class SpeedModel : public FormFixture {
 protected:
  // Ticks of the speed rule alone until the speed first equals `target`; -1 if it never does.
  int TicksUntil(double target, int limit = 1000) {
    for (int n = 1; n <= limit; ++n) {
      form->UpdateSpeed();
      // Exact equality works only because the rule lands on the target itself, so callers must
      // build `target` with the same arithmetic.
      if (form->gdAcceleration == target) return n;
    }
    return -1;
  }
};

TEST_F(SpeedModel, ReachesEachTargetOnItsTick) {
  const struct {
    int throttle;
    double target;
    int tick;
  } cases[] = {{6, 1.8, 52}, {1, 0.3, 30}, {3, 0.9, 45}};
  for (const auto& c : cases) {
    Create("0");
    form->giAcceleration = c.throttle;
    // The target is 0.1 x the table entry, computed as the rule computes it.
    const double target = 0.1 * form->gdTargetSpeed[c.throttle];
    EXPECT_NEAR(target, c.target, 1e-12);
    EXPECT_EQ(TicksUntil(target), c.tick) << "throttle " << c.throttle;
  }
}

TEST_F(SpeedModel, TheLastStepSnapsToTheTargetInsteadOfOvershooting) {
  form->giAcceleration = 6;
  for (int i = 0; i < 51; ++i) form->UpdateSpeed();
  EXPECT_NEAR(form->gdAcceleration, 1.785, 1e-12) << "51 gains of 0.035";
  form->UpdateSpeed();
  EXPECT_EQ(form->gdAcceleration, 1.8);
  form->UpdateSpeed();
  EXPECT_EQ(form->gdAcceleration, 1.8) << "at the target the speed stays";
}

TEST_F(SpeedModel, RollsToAStandstillByBrakeLevel) {
  // From 1.8 these counts mean 0.01, 0.03, 0.04 and 0.05 lost per tick for brakes 0 to 3.
  const int expectedTicks[] = {180, 60, 45, 36};
  for (int brake = 0; brake <= 3; ++brake) {
    Create("0");
    form->gdAcceleration = 1.8;
    form->giBrake = brake;
    int n = 0;
    while (form->gdAcceleration > 0 && n < 1000) {
      form->UpdateSpeed();
      ++n;
      ASSERT_GE(form->gdAcceleration, 0) << "speed went negative at brake " << brake;
    }
    EXPECT_EQ(n, expectedTicks[brake]) << "brake " << brake;
  }
}

TEST_F(SpeedModel, AtRestWithTheThrottleClosedNothingMovesWhateverTheBrake) {
  for (int brake = 0; brake <= 3; ++brake) {
    form->giBrake = brake;
    form->UpdateSpeed();
    EXPECT_EQ(form->gdAcceleration, 0);
  }
}

TEST_F(SpeedModel, LoweringTheThrottleSlowsToTheNewTargetAndHoldsIt) {
  form->gdAcceleration = 1.8;
  form->giAcceleration = 3;
  for (int i = 0; i < 89; ++i) form->UpdateSpeed();
  EXPECT_NEAR(form->gdAcceleration, 0.91, 1e-9) << "0.01 per tick down from 1.8";
  // The first of these ticks covers the last 0.01; the other four show that the speed holds at
  // 0.9.
  for (int i = 0; i < 5; ++i) form->UpdateSpeed();
  EXPECT_NEAR(form->gdAcceleration, 0.9, 1e-9);
}

TEST_F(SpeedModel, TheBrakeDoesNotStopTheScooterAgainstAnOpenThrottle) {
  form->gdAcceleration = 0.6;
  form->giAcceleration = 2;
  form->giBrake = 3;
  // Brake 3 alone would take 0.6 down to 0.1 in ten ticks, at 0.05 each.
  for (int i = 0; i < 10; ++i) form->UpdateSpeed();
  EXPECT_EQ(form->gdAcceleration, 0.1 * form->gdTargetSpeed[2]);
}

}  // namespace
