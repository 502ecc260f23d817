/*
 * Checks how steering and speed become a turn radius, a required lean, a possible fall, and the
 * heading and roll of the scooter model. LeanPhases runs just the lean calculations, RideTick
 * sends a whole timer event through the form, and the last test calls the two heading steps by
 * themselves. State passes between these steps in the form's fields, so a test sets its inputs
 * first and reads the results from the same form. Steering is centred at 35, with smaller values
 * to the left and larger ones to the right.
 */
#include <gtest/gtest.h>

#include "support/form_fixture.h"

namespace {

class Steering : public FormFixture {
 protected:
  // Runs the lean phases of one tick at speed `v` with steering `handle`.
  void LeanPhases(double v, int handle, int mission) {
    form->gdAcceleration = v;
    form->giHandle = handle;
    form->MissionMode = mission;
    // The order matters: the limit and the required lean must both be known before FallOrClampLean
    // compares them.
    form->ResetTurnRadius();
    form->ComputeLeanLimit();
    form->ComputeTurn();
    form->FallOrClampLean();
  }
  // A full tick from a running engine at speed `v`.
  void RideTick(double v, int handle, int mission) {
    form->gbIgnition = true;
    form->tickTimer.Enabled = true;
    form->gdAcceleration = v;
    form->giHandle = handle;
    form->MissionMode = mission;
    // Tick returns false when the timer is off, so this proves the phases really ran. A failed
    // ASSERT leaves only this helper, not the calling test.
    ASSERT_TRUE(Tick());
  }
};

TEST_F(Steering, LeanLimitFollowsTheSpeedBelowWalkingPace) {
  const struct {
    double v;
    int limit;
  } cases[] = {{0.0, 0},   {0.01, 4},  {0.02, 17}, {0.03, 35}, {0.04, 52}, {0.05, 63},
               {0.06, 71}, {0.07, 75}, {0.08, 79}, {0.09, 81}, {0.3, 36},  {1.8, 36}};
  for (const auto& c : cases) {
    // Steering 35 is straight ahead, so the limit is seen here as a function of speed alone.
    LeanPhases(c.v, 35, 0);
    EXPECT_EQ(form->giMaxLean, c.limit) << "speed " << c.v;
  }
  LeanPhases(0, 35, 0);
  EXPECT_EQ(form->gdMinTurnRadius, 0.01) << "at rest the radius is held at its floor";
  EXPECT_EQ(form->readoutRequiredLean.Text, "0");
}

TEST_F(Steering, TurnRadiusUsesWholeNumberDivisionTruncatedTowardZero) {
  // q = 360 / d for d = 35 - handle; radius = vl x 0.1 x q / 3.14 with vl = v x 5/9 x 16.
  const struct {
    // For example, handle 28 gives d = 7 and 360 / 7 = 51.4, cut to 51; handle 80 gives d = -45
    // and -8, not -9. At speed 1.8, vl is 16, so handle 34 gives 16 x 0.1 x 360 / 3.14 = 183.44.
    int handle;
    int q;
  } cases[] = {{34, 360}, {33, 180}, {28, 51}, {0, 10}, {36, -360}, {80, -8}};
  const double v = 1.8, vl = v * 0.5555555555555556 * 16;
  for (const auto& c : cases) {
    LeanPhases(v, c.handle, 0);
    EXPECT_DOUBLE_EQ(form->gdTurnRadius, vl * 0.1 * c.q / 3.14) << "handle " << c.handle;
  }
  LeanPhases(v, 34, 0);
  EXPECT_NEAR(form->gdTurnRadius, 183.44, 0.01);
  EXPECT_EQ(form->giRequiredLean, 8);
  EXPECT_EQ(form->readoutRequiredLean.Text, "8");
}

TEST_F(Steering, RequiredLeanFallsOrIsHeldByMission) {
  // A lean equal to the limit of 36 does not fall, only one beyond it. Five steps off centre need
  // 35 to the left but 36 to the right, and both stay up. A fall sets the lean to 80, signed by
  // side.
  const struct {
    double v;
    int handle;
    int mission;
    int lean;
    bool falls;
  } cases[] = {
      {1.8, 30, 1, 35, false},   // needs 35 of 36
      {1.8, 29, 1, 80, true},    // needs 40: falls in a Real Drive
      {1.8, 29, 0, 36, false},   // ...and is held at the limit in a Test Drive
      {1.8, 29, 2, 80, true},    // the third choice falls like a Real Drive
      {1.8, 40, 1, -36, false},  // right lean 36
      {1.8, 41, 1, -80, true},  {1.8, 41, 0, -36, false},
      {0.3, 4, 1, 80, true},  // first falling positions at 0.3
      {0.3, 5, 1, 35, false},   {0.3, 66, 1, -80, true},
      {0.3, 65, 1, -36, false},
  };
  for (const auto& c : cases) {
    // A fall sets gbGameOver, so each row needs a new form to keep an earlier fall out of its
    // result.
    Create("0");
    LeanPhases(c.v, c.handle, c.mission);
    EXPECT_EQ(form->giRequiredLean, c.lean) << "v " << c.v << " handle " << c.handle;
    EXPECT_EQ(form->gbGameOver, c.falls) << "v " << c.v << " handle " << c.handle;
  }
}

TEST_F(Steering, AFallEndsTheDriveButTheTickRunsOn) {
  form->gbSound = true;
  RideTick(1.8, 29, 1);
  EXPECT_EQ(form->statusLine.Text, "The motorcycle has fallen! game over!");
  EXPECT_TRUE(form->crashPicture.Visible);
  EXPECT_TRUE(form->gbGameOver);
  EXPECT_FALSE(form->tickTimer.Enabled);
  EXPECT_EQ(form->giBrake, 2);
  EXPECT_EQ(form->giAcceleration, 0);
  EXPECT_TRUE(form->crashPlayer.Playing()) << "the crash sounds with the sound on";
  EXPECT_EQ(form->crashPlayer.CurrentTime(), 0);
  EXPECT_FLOAT_EQ(form->scooterBody.RotationAngle.Z(), 280)
      << "rolled to 360 - 80 in the same tick";
  // The fall closes the throttle and sets brake 2 before the speed phase, which then takes off
  // 0.04.
  EXPECT_NEAR(form->gdAcceleration, 1.76, 1e-12) << "the speed phase still ran, at brake 2";
  EXPECT_FALSE(Tick()) << "no tick after the timer stopped";
}

TEST_F(Steering, AFallInJapaneseWithTheSoundOffLeavesTheCrashPlayerAlone) {
  Create("1");
  RideTick(1.8, 41, 1);
  EXPECT_EQ(form->statusLine.Text, "スクータは転倒しました。ゲームオーバ");
  EXPECT_FALSE(form->crashPlayer.Playing());
  // The roll is the lean with its sign reversed, kept within a full turn: a right lean of -80
  // gives 80, a left lean of 80 gives 280.
  EXPECT_FLOAT_EQ(form->scooterBody.RotationAngle.Z(), 80);
}

TEST_F(Steering, HeadingTurnsByTheSteeringOffsetAndTheBodyRollsIntoTheTurn) {
  RideTick(1.8, 34, 0);
  EXPECT_FLOAT_EQ(form->scooterBody.RotationAngle.Y(), 359);
  EXPECT_FLOAT_EQ(form->scooterBody.RotationAngle.Z(), 352);
  for (TModel3D* lamp : form->LampModels()) {
    EXPECT_FLOAT_EQ(lamp->RotationAngle.Y(), 359) << lamp->Name;
    EXPECT_FLOAT_EQ(lamp->RotationAngle.Z(), 352) << lamp->Name;
  }
  RideTick(1.8, 34, 0);
  // The heading adds up over ticks: offset 34 - 35 = -1 turns 0 into 359, then 358.
  EXPECT_FLOAT_EQ(form->scooterBody.RotationAngle.Y(), 358);
}

TEST_F(Steering, CentringTheSteeringStandsTheBodyUpright) {
  RideTick(1.8, 30, 0);
  EXPECT_NE(form->scooterBody.RotationAngle.Z(), 0);
  // The roll is set from the current lean, not added up, so one centred tick is enough to bring it
  // back to 0.
  RideTick(1.8, 35, 0);
  EXPECT_EQ(form->giRequiredLean, 0);
  EXPECT_EQ(form->readoutRequiredLean.Text, "0");
  EXPECT_EQ(form->scooterBody.RotationAngle.Z(), 0);
}

TEST_F(Steering, AtRestNeitherHeadingNorRollChanges) {
  // The steering is 15 off centre and the limit at rest is 0, yet a standstill must not count as a
  // fall.
  RideTick(0, 20, 1);
  EXPECT_EQ(form->scooterBody.RotationAngle.Y(), 0);
  EXPECT_EQ(form->scooterBody.RotationAngle.Z(), 0);
  EXPECT_FALSE(form->gbGameOver);
}

TEST_F(Steering, ExtraHeadingAtFixedRollsGoesIntoTheTurn) {
  const struct {
    const char* why;
    int handle;
    int requiredLean;
    int throttle;
    float heading;
  } cases[] = {
      {"right lean 10: offset 1 plus 1", 36, -10, 0, 2},
      {"right lean 70: offset 1 plus 8", 36, -70, 0, 9},
      {"left lean 30 with the throttle open: -1 then -3", 34, 30, 1, 356},
      {"left lean 30 with the throttle closed: the offset alone", 34, 30, 0, 359},
      {"left lean 10: -1 then -1", 34, 10, 0, 358},
      {"a roll of 15 matches no row", 36, -15, 0, 1},
  };
  for (const auto& c : cases) {
    Create("0");
    // The speed must not be zero, since at rest the heading does not change. The required lean is
    // set by hand so that a row can pair any roll with a steering offset of one.
    form->gdAcceleration = 1;
    form->giHandle = c.handle;
    form->giRequiredLean = c.requiredLean;
    form->giAcceleration = c.throttle;
    // The offset goes in first, then the extra for the roll: 0 - 1 - 3 = -4, which reads as 356.
    form->ApplyHeadingAndRoll();
    form->ApplyExtraHeading();
    EXPECT_FLOAT_EQ(form->scooterBody.RotationAngle.Y(), c.heading) << c.why;
    EXPECT_FLOAT_EQ(form->turnLampRightLit.RotationAngle.Y(), c.heading)
        << c.why << " (lamps follow)";
  }
}

}  // namespace
