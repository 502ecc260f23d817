// The world moves around the standing scooter by the reversed displacement of each tick.
#include <array>
#include <cmath>

#include "support/form_fixture.h"

namespace {

// Tests set heading and speed directly on the form and call MoveWorld themselves; only the two
// that call Tick depend on the timer.
class WorldMotion : public FormFixture {
 protected:
  void SetHeading(float h) { form->scooterBody.RotationAngle.SetY(h); }

  // Copies the positions, so a snapshot taken before a move stays as it was. Index i means the
  // same object in each snapshot, which lets the tests single out wiKeiCar.
  std::array<TPoint3D, wiCount> Positions() {
    std::array<TPoint3D, wiCount> p;
    const auto objects = form->WorldObjects();
    for (int i = 0; i < wiCount; ++i) p[i] = objects[i]->Position;
    return p;
  }
};

// sin and cos of the heading as the program's pi = 3.14 makes them: at right angles they are
// a little off 0 and 1, and that drift is part of how the town has always moved.
struct HeadingStep {
  // In degrees, about the Y axis. The sine and cosine are written out as numbers so that the test
  // does not repeat the conversion it checks.
  float heading;
  double sinA;
  double cosA;
};
// googletest finds this by its name and argument type and uses it to print the parameter.
void PrintTo(const HeadingStep& s, std::ostream* os) { *os << "heading " << s.heading; }

class WorldMotionByHeading : public WorldMotion,
                             public ::testing::WithParamInterface<HeadingStep> {};

TEST_P(WorldMotionByHeading, EveryObjectShiftsByTheReversedStepOfTheScooter) {
  const HeadingStep step = GetParam();
  SetHeading(step.heading);
  const double v = 1.25;
  form->gdAcceleration = v;
  form->dkei_brake = 0.1;
  const auto before = Positions();

  form->MoveWorld();

  const auto after = Positions();
  for (int i = 0; i < wiCount; ++i) {
    // The kei car gains 0.45 less its braking, here 0.35. At heading 0 its Z therefore changes by
    // 0.35 - 1.25 = -0.9, while the other objects change by -1.25.
    const double ownDrive = i == wiKeiCar ? 0.45 - 0.1 : 0.0;
    // The comparison is exact: the sum is made in double and rounded to float once. Code that
    // rounded the sine or the step to float first could differ in the last digit and fail.
    EXPECT_EQ(after[i].X, static_cast<float>(before[i].X - step.sinA * v))
        << "object " << i << " at heading " << step.heading
        << ": X must fall by sin(h * 3.14 / 180) * speed";
    EXPECT_EQ(after[i].Z, static_cast<float>(before[i].Z + ownDrive - step.cosA * v))
        << "object " << i << " at heading " << step.heading
        << ": Z must fall by cos(h * 3.14 / 180) * speed (the kei car adding its own drive)";
    EXPECT_EQ(after[i].Y, before[i].Y) << "the world move must never change Y";
  }
}

// The heading becomes part of the test's name, as in Heading90. The cast to int drops fractions,
// so two headings such as 90 and 90.5 would clash.
INSTANTIATE_TEST_SUITE_P(
    Headings, WorldMotionByHeading,
    ::testing::Values(HeadingStep{0, 0.0, 1.0},
                      // Square to Z, yet Z still drifts by cos 1.57.
                      HeadingStep{90, 0.9999996829318346, 0.0007963267107332633},
                      // Backwards: Z rises by a little less than the speed, X drifts by sin 3.14.
                      HeadingStep{180, 0.0015926529164868282, -0.9999987317275395},
                      HeadingStep{270, -0.999997146387718, -0.0023889781122815386}),
    [](const auto& info) { return "Heading" + std::to_string(int(info.param.heading)); });

TEST_F(WorldMotion, DriftAtHeadingNinetyComesFromTheProgramsPi) {
  SetHeading(90);
  form->gdAcceleration = 1;
  // Starting from the origin, the new position is the displacement itself, and the float keeps the
  // small drift's digits. 90 * 3.14 / 180 is 1.57, whose cosine is about 0.000796.
  form->building4.Position = {0, 0, 0};
  form->MoveWorld();
  // With the true pi the drift would be about 6e-17; with 3.14 it is about 8e-4.
  EXPECT_NEAR(form->building4.Position.Z, -0.000796, 0.000001)
      << "the angle must be converted with gdPi = 3.14, not the true pi";
  EXPECT_NEAR(form->building4.Position.X, -0.9999997, 0.0000001);
}

TEST_F(WorldMotion, StandingStillOnlyTheKeiCarMovesByItsOwnDrive) {
  SetHeading(135);
  form->gdAcceleration = 0;
  form->dkei_brake = 0.2;
  const auto before = Positions();

  form->MoveWorld();

  const auto after = Positions();
  for (int i = 0; i < wiCount; ++i) {
    // The car has its own checks after the loop, as it moves even at speed 0.
    if (i == wiKeiCar) continue;
    EXPECT_EQ(after[i].X, before[i].X) << "object " << i << " moved although the speed is 0";
    EXPECT_EQ(after[i].Z, before[i].Z) << "object " << i << " moved although the speed is 0";
  }
  EXPECT_EQ(after[wiKeiCar].X, before[wiKeiCar].X);
  EXPECT_FLOAT_EQ(after[wiKeiCar].Z, before[wiKeiCar].Z + 0.25f)
      << "the kei car drives 0.45 - dkei_brake along +Z whatever the heading";
}

TEST_F(WorldMotion, KeiCarKeepsDrivingAlongTheStreetWhenTheScooterRidesAcross) {
  SetHeading(90);
  form->gdAcceleration = 1.8;
  // Ten moves of 1.8 carry the car 18 along -X. Along Z each adds 0.45 and takes off about 0.0014
  // of drift, so it ends near 44.486.
  for (int i = 0; i < 10; ++i) form->MoveWorld();
  EXPECT_NEAR(form->keiCar.Position.X, -18, 0.001)
      << "the world move must carry the car along -X with the world";
  EXPECT_NEAR(form->keiCar.Position.Z, 40 + 10 * (0.45 - 1.8 * 0.0007963267), 0.001)
      << "the car's own drive along +Z must go on at any heading";
}

TEST_F(WorldMotion, ScooterAndBackdropNeverMove) {
  // The positions are copied before the moves and compared exactly afterwards.
  std::vector<std::pair<TModel3D*, TPoint3D>> fixed;
  for (TModel3D* m :
       {&form->scooterBody, &form->rearLampDark, &form->turnLampRightLit, &form->cloud1,
        &form->cloud4, &form->farSceneryBehind, &form->farHills, &form->policeman})
    fixed.emplace_back(m, m->Position);
  SetHeading(135);
  form->gdAcceleration = 1.8;
  // Fifty moves of 1.8 make 90 units, about 64 along each axis at this heading, so a model wrongly
  // moved with the world would be far off.
  for (int i = 0; i < 50; ++i) form->MoveWorld();
  for (const auto& [m, p] : fixed) {
    EXPECT_EQ(m->Position.X, p.X) << m->Name << " is fixed, the world move must leave it";
    EXPECT_EQ(m->Position.Y, p.Y) << m->Name;
    EXPECT_EQ(m->Position.Z, p.Z) << m->Name;
  }
}

TEST_F(WorldMotion, MoveLeavesRotationSizeAndVisibilityAlone) {
  // Hidden before the move, so a move that showed objects again would be noticed.
  form->crossStreet.Visible = false;
  const float crossStreetTurn = form->crossStreet.RotationAngle.Y();
  SetHeading(30);
  form->gdAcceleration = 1;
  form->MoveWorld();
  EXPECT_FALSE(form->crossStreet.Visible) << "only the wrap and the placement may show objects";
  EXPECT_EQ(form->crossStreet.RotationAngle.Y(), crossStreetTurn);
  EXPECT_EQ(form->crossStreet.Depth, 3.0f);
}

TEST_F(WorldMotion, PositionRecordHoldsTheMovedPositions) {
  SetHeading(200);
  form->gdAcceleration = 0.7;
  form->MoveWorld();
  // The record must be taken after the move, as it is compared with the moved positions.
  form->SavePositions();

  EXPECT_EQ(form->gaSavedPos.ScooterZ, -5.0);
  const auto objects = form->WorldObjects();
  for (int i = 0; i < wiCount; ++i) {
    EXPECT_EQ(form->gaSavedPos.Z[i], objects[i]->Position.Z) << "object " << i;
    if (i != wiCrossStreet) {
      EXPECT_EQ(form->gaSavedPos.X[i], objects[i]->Position.X) << "object " << i;
    }
  }
}

TEST_F(WorldMotion, StandingTickMovesOnlyTheKeiCar) {
  // Engine on, standing: a tick moves only the kei car, 0.45 along the street.
  form->tickTimer.Enabled = true;
  const float roadZ = form->mainRoad.Position.Z;
  // Stops the test if no tick ran; the road would then stand still for the wrong reason.
  ASSERT_TRUE(Tick());
  EXPECT_EQ(form->mainRoad.Position.Z, roadZ) << "the road moved although the speed is 0";
  EXPECT_FLOAT_EQ(form->keiCar.Position.Z, 40.45f);
}

TEST_F(WorldMotion, EngineOffNothingMoves) {
  const auto before = Positions();
  // A speed is set so that a tick that ran in spite of the timer would shift the objects.
  form->gdAcceleration = 1;
  EXPECT_FALSE(Tick()) << "no tick may run while Timer1 is off";
  const auto after = Positions();
  for (int i = 0; i < wiCount; ++i) EXPECT_EQ(after[i].Z, before[i].Z) << "object " << i;
}

}  // namespace
