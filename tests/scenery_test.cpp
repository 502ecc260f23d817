// The endless town: the intersection follows building 8, the main street comes back after a long
// ride across, and whatever falls far behind the direction of travel jumps ahead.
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/form_fixture.h"
#include "world/scenery.h"

namespace {

// Works on the form's models directly: a test writes positions and a heading, runs one rule of the
// town or a whole tick, and reads the positions back. WrapScenery() can run on positions just
// written, while the placement has to go through Place().
class Scenery : public FormFixture {
 protected:
  // The turn of the scooter body about Y, in degrees. In the cases below 0 rides toward +Z, 90
  // toward +X, 180 toward -Z and 270 toward -X.
  void SetHeading(float h) { form->scooterBody.RotationAngle.SetY(h); }
  // The placement reads the record the world move leaves.
  void Place() {
    // Tests set positions by hand, so the record is renewed first; otherwise PlaceIntersection()
    // would decide from positions older than the ones just written.
    form->SavePositions();
    form->PlaceIntersection();
  }
};

// ---- intersection placement ------------------------------------------------------------------

TEST_F(Scenery, FirstTickAfterStartRearrangesTheTownAroundBuildingEight) {
  // Building 8 starts at Z 150 and the scooter does not move in this tick, so the placed values
  // are 150 less a fixed offset, for example 150 - 23.4 = 126.6.
  form->tickTimer.Enabled = true;  // engine on, standing, heading 0
  ASSERT_TRUE(Tick());
  EXPECT_FLOAT_EQ(form->stopMarking.Position.Z, 134.4f) << "stop marking: Z8 - 15.6";
  EXPECT_FLOAT_EQ(form->crossStreet.Position.Z, 134.4f) << "cross street: Z8 - 15.6";
  EXPECT_FLOAT_EQ(form->conifer1.Position.Z, 126.6f) << "conifers: Z8 - 23.4";
  EXPECT_FLOAT_EQ(form->conifer2.Position.Z, 126.6f);
  EXPECT_FLOAT_EQ(form->broadleaf1.Position.Z, 142.2f) << "broadleaf trees: Z8 - 7.8";
  EXPECT_FLOAT_EQ(form->broadleaf2.Position.Z, 142.2f);
  // The wrap runs in the same tick as the placement checked above: a building below -50 gains 175,
  // so -125 becomes 50 and -75 becomes 100.
  EXPECT_FLOAT_EQ(form->building3.Position.Z, 50) << "building 3 at -125 must jump 175 ahead";
  EXPECT_FLOAT_EQ(form->building2.Position.Z, 100) << "building 2 at -75 must jump 175 ahead";
  EXPECT_FLOAT_EQ(form->building5.Position.Z, -50) << "building 5 at exactly -50 stays";
  EXPECT_EQ(form->conifer1.Position.X, 25) << "the placement never moves a tree along X";
}

// One position of building 8 and whether the crossing must follow it. The distance counts from Z
// -5, not from 0: 35 and -45 are both exactly 40 away, while 34.9 is only 39.9 away.
struct TieCase {
  const char* name;
  float z8;
  bool tied;
};
// GoogleTest finds this overload through the namespace of the type and prints the case's name in
// its reports instead of raw bytes.
void PrintTo(const TieCase& c, std::ostream* os) { *os << c.name; }

class CrossStreetTie : public Scenery, public ::testing::WithParamInterface<TieCase> {};

TEST_P(CrossStreetTie, FollowsBuildingEightOnlyFortyOrMoreAway) {
  const TieCase c = GetParam();
  form->building8.Position.Z = c.z8;
  // Both are hidden beforehand, so if they are visible later only the placement can have shown
  // them.
  form->stopMarking.Visible = false;
  form->crossStreet.Visible = false;
  Place();
  if (c.tied) {
    // With building 8 at 35 the marking and the street go to 19.4, conifer 2 to 11.6 and broadleaf
    // 1 to 27.2.
    EXPECT_FLOAT_EQ(form->stopMarking.Position.Z, c.z8 - 15.6f);
    EXPECT_FLOAT_EQ(form->crossStreet.Position.Z, c.z8 - 15.6f);
    EXPECT_FLOAT_EQ(form->conifer2.Position.Z, c.z8 - 23.4f);
    EXPECT_FLOAT_EQ(form->broadleaf1.Position.Z, c.z8 - 7.8f);
    EXPECT_TRUE(form->stopMarking.Visible && form->crossStreet.Visible)
        << "placing the crossing must show the marking and the cross street";
  } else {
    // -40, -30 and -9 are the Z values these models start with, so an exact match shows that the
    // placement left them alone.
    EXPECT_EQ(form->stopMarking.Position.Z, -40) << "within 40 of building 8 nothing is placed";
    EXPECT_EQ(form->crossStreet.Position.Z, -30);
    EXPECT_EQ(form->conifer2.Position.Z, -9);
    EXPECT_FALSE(form->stopMarking.Visible);
  }
}

// The limit itself belongs to the tied side both ahead and behind; a strict comparison would fail
// the two Exactly cases.
INSTANTIATE_TEST_SUITE_P(Distances, CrossStreetTie,
                         ::testing::Values(TieCase{"ExactlyFortyAhead", 35, true},
                                           TieCase{"JustUnderFortyAhead", 34.9f, false},
                                           TieCase{"Beside", -5, false},
                                           TieCase{"ExactlyFortyBehind", -45, true},
                                           TieCase{"FarAhead", 150, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Scenery, MainStreetComesBackBesideConiferOneFarAlongTheCrossStreet) {
  // -100 is just far enough to the side for the rule to act. Conifer 1 is the anchor for the whole
  // street: at 30 it brings the road to 50, with a row of buildings 11.7 to each side of it.
  form->mainRoad.Position.X = -100;
  form->mainRoad.Visible = false;
  form->conifer1.Position.X = 30;
  const float buildingZ = form->building6.Position.Z, carZ = form->keiCar.Position.Z;
  Place();
  EXPECT_FLOAT_EQ(form->mainRoad.Position.X, 50) << "road: conifer 1 + 20";
  EXPECT_FLOAT_EQ(form->stopMarking.Position.X, 50) << "stop marking: conifer 1 + 20";
  for (TModel3D* b : {&form->building2, &form->building4, &form->building6, &form->building8})
    EXPECT_FLOAT_EQ(b->Position.X, 38.3f) << b->Name << ": left row at conifer 1 + 8.3";
  for (TModel3D* b : {&form->building3, &form->building5, &form->building7, &form->building9})
    EXPECT_FLOAT_EQ(b->Position.X, 61.7f) << b->Name << ": right row at conifer 1 + 31.7";
  EXPECT_FLOAT_EQ(form->keiCar.Position.X, 50) << "kei car: conifer 1 + 20";
  EXPECT_EQ(form->building6.Position.Z, buildingZ) << "bringing the street back changes no Z";
  EXPECT_EQ(form->keiCar.Position.Z, carZ);
  EXPECT_TRUE(form->mainRoad.Visible);
}

TEST_F(Scenery, MainStreetStaysWhileTheRoadIsWithinAHundred) {
  // Both signs are tried because the rule goes by the road's distance from X 0. Conifer 1 is set
  // to 30 so that a rule fired by mistake would move the road visibly, to 50.
  for (float roadX : {99.9f, -99.9f}) {
    form->mainRoad.Position.X = roadX;
    form->conifer1.Position.X = 30;
    Place();
    EXPECT_EQ(form->mainRoad.Position.X, roadX) << "rule fired at road X " << roadX;
    // Untouched, building 2 keeps X -11.7; a fired rule would have put it at 38.3.
    EXPECT_FLOAT_EQ(form->building2.Position.X, -11.7f);
  }
  // Conifer 1 is still at 30 from the loop, so the road returns to 50. Together with 99.9 above,
  // this pins the limit at 100, with 100 itself included.
  form->mainRoad.Position.X = 100;
  Place();
  EXPECT_FLOAT_EQ(form->mainRoad.Position.X, 50) << "road X exactly 100 must bring it back";
}

// ---- wrap-around -------------------------------------------------------------------------------

enum class Axis { X, Z };

// One object, the axis looked at, and its coordinate before and after a single wrap at the given
// heading. The object is a member pointer because the cases are built when the tests are
// registered, before there is a form to point into.
struct WrapCase {
  const char* name;
  TModel3D TForm1::*object;
  Axis axis;
  float heading;
  float start;
  float expected;
};
void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class Wrap : public Scenery, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(Wrap, JumpsOnlyBehindTheDirectionOfTravel) {
  const WrapCase c = GetParam();
  TModel3D& m = form.get()->*c.object;
  SetHeading(c.heading);
  // The other coordinate gets 3.5, a value that no start or expected result uses, so a jump along
  // the wrong axis shows as a changed number.
  m.Position.X = c.axis == Axis::X ? c.start : 3.5f;
  m.Position.Z = c.axis == Axis::Z ? c.start : 3.5f;

  form->WrapScenery();

  const float moved = c.axis == Axis::X ? m.Position.X : m.Position.Z;
  const float other = c.axis == Axis::X ? m.Position.Z : m.Position.X;
  EXPECT_FLOAT_EQ(moved, c.expected)
      << m.Name << " from " << c.start << " at heading " << c.heading
      << ": check the threshold, the strict heading gate and the jump amount";
  EXPECT_EQ(other, 3.5f) << "a jump changes only the coordinate of its own axis";
  EXPECT_TRUE(m.Visible);
}

using F = TForm1;
// Below 90 or above 270, buildings under Z -50 gain 175; between 90 and 270, those over 50 lose
// 175. Trees jump 200 along X at -80 and 80, gaining between 0 and 180 and losing between 180 and
// 360. The cross street and the road wrap at -25 going forward but at 0 going back. A coordinate
// exactly on its limit stays, and a heading exactly on a border, such as 90 for Z, opens neither
// direction. One call makes one jump, even if the object is still behind afterwards: -300 becomes
// -125.
INSTANTIATE_TEST_SUITE_P(
    Cases, Wrap,
    ::testing::Values(
        // Buildings and the stop marking along Z.
        WrapCase{"BuildingAtMinus50Stays", &F::building5, Axis::Z, 0, -50, -50},
        WrapCase{"BuildingJustBehindMinus50Jumps", &F::building5, Axis::Z, 0, -50.01f, 124.99f},
        WrapCase{"BuildingAtHeading90NeverJumpsAlongZ", &F::building3, Axis::Z, 90, -60, -60},
        WrapCase{"BuildingAheadAtHeading90NeverJumps", &F::building3, Axis::Z, 90, 60, 60},
        WrapCase{"BuildingAtHeading270NeverJumpsAlongZ", &F::building3, Axis::Z, 270, 60, 60},
        WrapCase{"BuildingBehindAtHeading270NeverJumps", &F::building3, Axis::Z, 270, -60, -60},
        WrapCase{"BuildingJustUnder90StillForward", &F::building2, Axis::Z, 89.5f, -60, 115},
        WrapCase{"BuildingJustOver270Forward", &F::building9, Axis::Z, 270.5f, -60, 115},
        WrapCase{"BuildingAheadWhileRidingBack", &F::building8, Axis::Z, 180, 60, -115},
        WrapCase{"BuildingJustOver90Back", &F::building6, Axis::Z, 90.5f, 60, -115},
        WrapCase{"BuildingAt50RidingBackStays", &F::building7, Axis::Z, 180, 50, 50},
        WrapCase{"BuildingAheadRidingForwardStays", &F::building4, Axis::Z, 0, 60, 60},
        WrapCase{"BuildingOnlyOneJumpPerTick", &F::building4, Axis::Z, 0, -300, -125},
        WrapCase{"StopMarkingLikeABuilding", &F::stopMarking, Axis::Z, 0, -50.5f, 124.5f},
        // Trees along X.
        WrapCase{"TreeAtHeading0NeverJumpsAlongX", &F::conifer1, Axis::X, 0, -90, -90},
        WrapCase{"TreeRightAtHeading0NeverJumps", &F::conifer1, Axis::X, 0, 90, 90},
        WrapCase{"TreeAtHeading180NeverJumpsAlongX", &F::conifer2, Axis::X, 180, 90, 90},
        WrapCase{"TreeLeftAtHeading180NeverJumps", &F::conifer2, Axis::X, 180, -90, -90},
        WrapCase{"TreeBehindJustRightOf0", &F::broadleaf1, Axis::X, 0.5f, -90, 110},
        WrapCase{"TreeAtMinus80Stays", &F::broadleaf2, Axis::X, 90, -80, -80},
        WrapCase{"TreeBehindJustLeftOf360", &F::broadleaf2, Axis::X, 359.5f, 90, -110},
        WrapCase{"TreeBehindJustOver180", &F::conifer1, Axis::X, 180.5f, 80.5f, -119.5f},
        WrapCase{"TreeOnlyOneJumpPerTick", &F::conifer2, Axis::X, 90, -500, -300},
        // The cross street along X: forward 175, back 150.
        WrapCase{"CrossStreetBehindJumps", &F::crossStreet, Axis::X, 90, -25.5f, 149.5f},
        WrapCase{"CrossStreetAtMinus25Stays", &F::crossStreet, Axis::X, 90, -25, -25},
        WrapCase{"CrossStreetPast0RidingLeft", &F::crossStreet, Axis::X, 270, 0.5f, -149.5f},
        WrapCase{"CrossStreetAt0RidingLeftStays", &F::crossStreet, Axis::X, 270, 0, 0},
        // The main road along Z: forward 175, back 150.
        WrapCase{"RoadBehindJumps", &F::mainRoad, Axis::Z, 0, -25.5f, 149.5f},
        WrapCase{"RoadAtMinus25Stays", &F::mainRoad, Axis::Z, 0, -25, -25},
        WrapCase{"RoadPast0RidingBack", &F::mainRoad, Axis::Z, 180, 0.5f, -149.5f},
        WrapCase{"RoadAt0RidingBackStays", &F::mainRoad, Axis::Z, 180, 0, 0},
        // The ground is set back to 0, not moved.
        WrapCase{"GroundBeyond800BehindRecentred", &F::groundPlane, Axis::Z, 0, -800.5f, 0},
        WrapCase{"GroundAtMinus800Stays", &F::groundPlane, Axis::Z, 0, -800, -800},
        WrapCase{"GroundAheadRidingForwardStays", &F::groundPlane, Axis::Z, 0, 900, 900},
        WrapCase{"GroundBeyond800RidingBack", &F::groundPlane, Axis::Z, 180, 800.5f, 0},
        WrapCase{"GroundAlongXRidingRight", &F::groundPlane, Axis::X, 90, -800.5f, 0},
        WrapCase{"GroundAlongXRidingLeft", &F::groundPlane, Axis::X, 270, 900, 0},
        WrapCase{"GroundAlongXAtHeading0Stays", &F::groundPlane, Axis::X, 0, -900, -900}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Scenery, HeadingOneThirtyFiveWrapsAlongBothAxesInOneTick) {
  // 135 lies between 90 and 270 and also between 0 and 180, so one call must do both 60 - 175 =
  // -115 along Z and -90 + 200 = 110 along X. Making the two axes exclude each other would break
  // this.
  SetHeading(135);  // gates toward -Z and toward +X both hold
  form->building6.Position.Z = 60;
  form->conifer2.Position.X = -90;
  form->WrapScenery();
  EXPECT_FLOAT_EQ(form->building6.Position.Z, -115);
  EXPECT_FLOAT_EQ(form->conifer2.Position.X, 110);
}

TEST_F(Scenery, JumpShowsAnObjectAgain) {
  form->building3.Visible = false;
  // -60 is past the limit of -50 at the starting heading 0, so the wrap acts on the hidden
  // building and moves it to 115.
  form->building3.Position.Z = -60;
  form->WrapScenery();
  EXPECT_TRUE(form->building3.Visible) << "every jump ends with the object shown";
}

TEST_F(Scenery, StopMarkingSkipsAheadWhileBuildingEightIsJustBehind) {
  // Building 8 is more than 40 behind but not yet past -50: the placement puts the marking
  // behind the scooter and the wrap of the same tick sends it 175 ahead again.
  form->building8.Position.Z = -48;
  // The order matters: wrapping first would find the marking at its starting -40, leave it there,
  // and the placement would then end the tick with it at -63.6.
  Place();
  EXPECT_FLOAT_EQ(form->stopMarking.Position.Z, -63.6f);
  form->WrapScenery();
  EXPECT_FLOAT_EQ(form->stopMarking.Position.Z, 111.4f);
  EXPECT_FLOAT_EQ(form->building8.Position.Z, -48) << "building 8 is not yet behind -50";
}

TEST_F(Scenery, RidingStraightOnTheTownNeverEnds) {
  // Full throttle along the street for 2000 ticks, about 3.6 km: whatever falls behind comes back.
  form->tickTimer.Enabled = true;
  form->giAcceleration = 6;
  // At 1.8 a tick this makes 3600 units, more than twenty jumps of 175, so a building that failed
  // to come back even once would end far outside the bounds below.
  for (int i = 0; i < 2000; ++i) {
    form->gdAcceleration = 1.8;  // held here: the speed model is not what this test is about
    ASSERT_TRUE(Tick());
  }
  for (TModel3D* b : {&form->building2, &form->building3, &form->building4, &form->building5,
                      &form->building6, &form->building7, &form->building8, &form->building9}) {
    // The wrap comes after the world's move, so a building that passed -50 has already jumped when
    // the tick ends. At this speed it lands just under 125, which leaves 175 as a loose upper
    // bound.
    EXPECT_GE(b->Position.Z, -50) << b->Name << " was left behind";
    EXPECT_LE(b->Position.Z, 175) << b->Name << " ran away ahead";
  }
  const TModel3D& road = form->mainRoad;
  // Position is the middle of the road, so half of Depth is subtracted for the near end and added
  // for the far end.
  EXPECT_LE(road.Position.Z - road.Depth / 2, -5) << "the road must reach under the scooter";
  EXPECT_GE(road.Position.Z + road.Depth / 2, 100) << "the road must reach ahead of the scooter";
  EXPECT_GE(form->groundPlane.Position.Z, -800) << "the ground must be recentred";
  // Closer than 40 to building 8 the street is not placed again and only moves with the world, so
  // the offset must survive that stretch. The 0.01 allows for float rounding built up over many
  // steps.
  EXPECT_NEAR(form->crossStreet.Position.Z, form->building8.Position.Z - 15.6, 0.01)
      << "the cross street must stay with building 8";
  EXPECT_NEAR(form->broadleaf2.Position.Z, form->building8.Position.Z - 7.8, 0.01)
      << "the broadleaf trees must stay with building 8";
}

// The crossings to come, fixed in the world: the crossing that building 8 holds when it is far
// enough ahead, the next one (175 on) when it is behind or too near.
TEST(CrossingAhead, IsBuildingEightsCrossingOrOneItBringsRoundLater) {
  const struct {
    double z8, from, lead, crossing;
  } cases[] = {
      {150, -5, 100, 134.4},        // 139.4 ahead: this one
      {110.61, -5, 100, 95.01},     // a hundredth past the lead: still this one
      {110.59, -5, 100, 269.99},    // a hundredth short: the next
      {-30, -5, 100, 129.4},        // behind the scooter: the next, 134.4 ahead
      {-30, -5, 150, 304.4},        // ... or the one after, when that is short
      {150, -5, 500, 134.4 + 525},  // far ahead: as many as it takes
  };
  for (const auto& c : cases)
    EXPECT_NEAR(CrossingAhead(c.z8, c.from, c.lead), c.crossing, 1e-6)
        << c.z8 << " from " << c.from << " at least " << c.lead << " ahead";
}

// Ridden along the street, each crossing foretold from far away is where the town puts its
// marking once the scooter gets there.
TEST_F(Scenery, TheCrossingForetoldIsWhereTheMarkingIsOnArrival) {
  form->tickTimer.Enabled = true;
  form->giAcceleration = 3;
  std::optional<double> foretold;
  int arrivals = 0;
  for (int i = 0; i < 3000; ++i) {
    form->gdAcceleration = 0.9;  // 30 km/h, held
    ASSERT_TRUE(Tick());
    const double scooterZ = form->scooterBody.Position.Z;
    if (!foretold) {
      // Foretold every so often from wherever the scooter is, at a lead of 90 to 250.
      if (i % 97 == 0) foretold = CrossingAhead(form->building8.Position.Z, scooterZ, 90 + i % 160);
      continue;
    }
    *foretold -= 0.9;  // carried with the world, as an actor is
    if (*foretold - scooterZ > 10) continue;
    EXPECT_NEAR(form->stopMarking.Position.Z, *foretold, 0.01) << "tick " << i;
    EXPECT_NEAR(form->crossStreet.Position.Z, *foretold, 0.01) << "tick " << i;
    ++arrivals;
    foretold.reset();
  }
  EXPECT_GE(arrivals, 8);
}

// The view cuts to a model whose placement count went up and glides everything else, so the
// count must go up exactly on the ticks a rule put the model somewhere new. At top speed nothing
// moves with the world by more than 2.25 a tick (1.8, and the kei car's own 0.45); every jump and
// placement of the town is tens of units.
TEST_F(Scenery, PlacementsCountTheJumpsAndPlacementsAndNotTheMotion) {
  // 0, 90 and 180 open the wraps along one axis only. 135 and 250 open both axes, riding toward -Z
  // with a drift toward +X and -X respectively.
  for (const float heading : {0.0f, 90.0f, 135.0f, 180.0f, 250.0f}) {
    SCOPED_TRACE(heading);
    // Has to come before the timer and the heading are set, because both are written into the form
    // being ridden.
    Create("0");
    form->tickTimer.Enabled = true;
    SetHeading(heading);
    int counted = 0;
    for (int tick = 0; tick < 1500; ++tick) {
      form->gdAcceleration = 1.8;
      std::vector<std::pair<TPoint3D, unsigned>> before;
      // Position and count are copied before the tick and matched to the objects by index
      // afterwards, so WorldObjects() must list the models in the same order on both calls.
      for (TModel3D* m : form->WorldObjects()) before.push_back({m->Position, m->Placements});
      ASSERT_TRUE(Tick());
      const auto objects = form->WorldObjects();
      for (size_t i = 0; i < objects.size(); ++i) {
        const TModel3D& m = *objects[i];
        const double moved = std::max(std::fabs(m.Position.X - before[i].first.X),
                                      std::fabs(m.Position.Z - before[i].first.Z));
        const unsigned placements = m.Placements - before[i].second;
        // 10 lies between the largest motion of a tick and the smallest placement. Below it a
        // single count is an error: while building 8 is far off, the placement sets the crossing
        // where it already is, and that must not count. Two is right when, for example, the
        // marking goes from 113.2 to 111.4: it is put at -63.6 and then wrapped by 175.
        if (moved > 10)
          EXPECT_GE(placements, 1u) << m.Name << " jumped unnoticed at tick " << tick;
        else
          // The stop marking may be put back at building 8 and wrap ahead again in one tick:
          // two placements that cancel, so it ends the tick where the world's move takes it.
          EXPECT_TRUE(placements == 0 || placements == 2)
              << m.Name << " at tick " << tick << ": " << placements << " placements, moved "
              << moved;
        // Adds one for each object and tick with a placement, so the marking's double placement
        // counts once.
        counted += placements > 0;
      }
    }
    // Without this check, a ride in which nothing was placed at all would pass the loop above.
    EXPECT_GT(counted, 20) << "a ride this long wraps the town many times";
  }
}

}  // namespace
