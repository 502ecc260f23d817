// Collisions: the scooter's footprint (X -0.4..0.4, Z -5.875..-4.125) against the thirteen
// buildings, trees and the kei car, the first hit only, and what a hit does.
#include <cmath>
#include <string>
#include <vector>

#include "collision/collision.h"
#include "support/form_fixture.h"

namespace {

// ---- the extent test ---------------------------------------------------------------------------

struct ExtentCase {
  const char* name;
  // Each extent is a centre and a half length. Where extents touch, the numbers are exact in
  // binary: 0 + 0.5 equals 1 - 0.5, and touching counts as meeting.
  double centreA, halfA, centreB, halfB;
  bool meet;
};
// Found by GoogleTest through argument-dependent lookup, so a failing case prints its name instead
// of its raw bytes.
void PrintTo(const ExtentCase& c, std::ostream* os) { *os << c.name; }

class Extents : public ::testing::TestWithParam<ExtentCase> {};

TEST_P(Extents, MeetWhenNeitherLiesWhollyBeyondTheOther) {
  const ExtentCase c = GetParam();
  EXPECT_EQ(ExtentsMeet(c.centreA, c.halfA, c.centreB, c.halfB), c.meet);
  EXPECT_EQ(ExtentsMeet(c.centreB, c.halfB, c.centreA, c.halfA), c.meet)
      << "the test must not depend on which extent comes first";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Extents,
    ::testing::Values(ExtentCase{"Apart", 0, 0.5, 2, 0.5, false},
                      ExtentCase{"TouchingAbove", 0, 0.5, 1, 0.5, true},
                      ExtentCase{"TouchingBelow", 0, 0.5, -1.25, 0.75, true},
                      ExtentCase{"JustApart", 0, 0.5, 1.0000001, 0.5, false},
                      ExtentCase{"Overlapping", 0, 0.5, 0.75, 0.5, true},
                      // The short extent strictly inside the long one: the tree inside the
                      // scooter's length, which an edge-inside test misses.
                      ExtentCase{"ShortWhollyInsideLong", -5, 0.875, -5, 0.5, true},
                      ExtentCase{"Equal", 3, 1, 3, 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- which object is reported ------------------------------------------------------------------

struct Placement {
  // A pointer to a member, because the case tables are built before any form exists; the test
  // applies it to its own form.
  TModel3D TForm1::*object;
  float x, z;
};

struct HitCase {
  const char* name;
  // What is not listed keeps its place in the start layout, and the order here is only the order
  // of placing.
  std::vector<Placement> placements;
  const char* message;  // nullptr: no collision
};
void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }

class Collision : public FormFixture {
 protected:
  // Sets only X and Z; height, turn and visibility stay as the form has them.
  void Put(TModel3D& m, float x, float z) {
    m.Position.X = x;
    m.Position.Z = z;
  }
};

// Collision already brings in GoogleTest's Test class, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CollisionHit : public Collision, public ::testing::WithParamInterface<HitCase> {};

TEST_P(CollisionHit, ReportsTheFirstObjectWhoseFootprintMeetsTheScooter) {
  const HitCase& c = GetParam();
  for (const Placement& p : c.placements) Put(form.get()->*p.object, p.x, p.z);
  // A text no collision writes, so that an untouched status line can be told from a rewritten one.
  form->statusLine.Text = "before";

  form->TestCollisions();

  if (c.message) {
    EXPECT_EQ(form->statusLine.Text, c.message);
    EXPECT_TRUE(form->crashPicture.Visible) << "a hit shows the crash picture";
  } else {
    EXPECT_EQ(form->statusLine.Text, "before") << "no footprint meets the scooter here";
    EXPECT_FALSE(form->crashPicture.Visible);
  }
}

using F = TForm1;
// A building's front face exactly on the scooter's front edge, Z -4.125: 0.555 - 4.68 in the
// scene's single precision.
const float kBuildingTouchingFront = static_cast<float>(-4.125 + 9.36f / 2.0);

// Several cases bracket a limit. Conifer 2 at Z -6.375 ends at -5.875 with its half depth of 0.5,
// exactly on the rear edge, and at -6.5 it ends at -6, clear of it. Building 7 is moved off by
// std::nextafter, the smallest step a float can take. In the last three cases both objects overlap
// the scooter, and the one tested first is reported: building 2 wins although building 9 is placed
// before it.
INSTANTIATE_TEST_SUITE_P(
    Cases, CollisionHit,
    ::testing::Values(
        // The start layout touches nothing; the road under the scooter is not an obstacle.
        HitCase{"StartLayoutIsClear", {}, nullptr},
        HitCase{"RoadMarkingCrossStreetAndPolicemanAreNoObstacles",
                {{&F::stopMarking, 0, -5},
                 {&F::crossStreet, 0, -5},
                 {&F::policeman, 0, -5},
                 {&F::groundPlane, 0, -5}},
                nullptr},
        HitCase{"Building5", {{&F::building5, 5, -2}}, "Collision to building 5"},
        HitCase{"BuildingFrontEdgeTouching",
                {{&F::building7, 0, kBuildingTouchingFront}},
                "Collision to building 7"},
        HitCase{"BuildingOneStepPastTouching",
                {{&F::building7, 0, std::nextafter(kBuildingTouchingFront, 1.0f)}},
                nullptr},
        HitCase{"BuildingEdgeAlongXOverlapping",
                {{&F::building8, 9.29f, -5}},
                "Collision to building 8"},
        HitCase{"BuildingClearAlongX", {{&F::building8, 9.31f, -5}}, nullptr},
        // Trees, including a tree wholly within the scooter's length.
        HitCase{"ConiferInsideTheScootersLength",
                {{&F::conifer1, 0, -5}},
                "Collision to coniferous trees 1"},
        HitCase{"ConiferOverTheRearEdge",
                {{&F::conifer1, 0, -5.5f}},
                "Collision to coniferous trees 1"},
        HitCase{"ConiferTouchingTheRearEdge",
                {{&F::conifer2, 0, -6.375f}},
                "Collision to coniferous trees 2"},
        HitCase{"ConiferJustBehind", {{&F::conifer2, 0, -6.5f}}, nullptr},
        HitCase{"BroadleafBesideOverlapping",
                {{&F::broadleaf1, 0.85f, -4.5f}},
                "Collision to hardwoods trees 1"},
        HitCase{"BroadleafBesideClear", {{&F::broadleaf2, 0.95f, -4.5f}}, nullptr},
        HitCase{"Broadleaf2", {{&F::broadleaf2, -0.5f, -4}}, "Collision to hardwoods trees 2"},
        HitCase{"KeiCar", {{&F::keiCar, 0, -2.5f}}, "Collision to automobile 1"},
        // First in the list wins.
        HitCase{"Building3BeforeTheKeiCar",
                {{&F::building3, 0, -5}, {&F::keiCar, 0, -5}},
                "Collision to building 3"},
        HitCase{"Building2BeforeBuilding9",
                {{&F::building9, 0, -5}, {&F::building2, 0, -5}},
                "Collision to building 2"},
        HitCase{"Conifer2BeforeBroadleaf1",
                {{&F::broadleaf1, 0, -5}, {&F::conifer2, 0, -5}},
                "Collision to coniferous trees 2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Collision, OnlyPositionAndSizeCount) {
  // Turned boxes would miss here (the car 1.475 long in Z, the scooter 0.8); the unturned
  // Width x Depth boxes meet, whatever the heading, the lean, Y or visibility.
  form->scooterBody.RotationAngle.SetY(90);
  form->scooterBody.RotationAngle.SetZ(30);
  // The car's centre lies 1.625 behind the scooter's rear edge at -5.875, so it is the car's
  // unturned half depth that has to reach across.
  Put(form->keiCar, 0, -7.5f);
  form->keiCar.Visible = false;
  form->TestCollisions();
  EXPECT_EQ(form->statusLine.Text, "Collision to automobile 1")
      << "footprints must come from Position, Width and Depth alone";
}

TEST_F(Collision, MessageFollowsTheLanguageOfTheMoment) {
  Create("1");
  Put(form->building4, 0, -5);
  form->TestCollisions();
  EXPECT_EQ(form->statusLine.Text, Text(TMsg::CollisionBuilding4, false))
      << "any Text1 other than \"0\" gives the Japanese message";
  // Only the switch changes and the same overlap is tested again: the language is read at the hit,
  // not kept from when the form was created.
  form->languageSwitch.Text = "0";
  form->TestCollisions();
  EXPECT_EQ(form->statusLine.Text, "Collision to building 4");
}

// ---- the response over whole ticks ---------------------------------------------------------------

TEST_F(Collision, TestDriveRepeatsTheResponseEveryTickAndRidesOn) {
  form->tickTimer.Enabled = true;
  form->MissionMode = 0;
  form->gbSound = true;
  form->giBrake = 1;
  Put(form->building6, 0, -5);
  for (int i = 1; i <= 3; ++i) {
    // Cleared before each tick, so the message found afterwards was written by that tick and not
    // left over from the one before.
    form->statusLine.Text = "";
    ASSERT_TRUE(Tick()) << "tick " << i << ": the Test Drive must go on";
    EXPECT_EQ(form->statusLine.Text, "Collision to building 6") << "tick " << i;
    EXPECT_TRUE(form->crashPlayer.Playing()) << "tick " << i;
    EXPECT_EQ(form->crashPlayer.CurrentTime(), 0)
        << "tick " << i << ": the crash sound must restart from its beginning every tick";
  }
  // The brake was set to 1 beforehand because a Real Drive hit would leave it at 2.
  EXPECT_EQ(form->giBrake, 1) << "the Test Drive keeps the levers";
  EXPECT_EQ(form->giAcceleration, 0);

  // Ride clear: the picture stays up, the message is not repeated.
  Put(form->building6, -11.7f, 0);
  form->statusLine.Text = "";
  ASSERT_TRUE(Tick());
  EXPECT_EQ(form->statusLine.Text, "");
  EXPECT_TRUE(form->crashPicture.Visible) << "the crash picture is never hidden again";
}

TEST_F(Collision, CrashSoundRestartsAlsoAfterItHasPlayedOut) {
  form->gbSound = true;
  form->crashPlayer.Play();
  // At its end a started player ignores Play, so Play alone would leave the crash silent; the
  // response also has to set the time back to 0.
  form->crashPlayer.SetCurrentTime(form->crashPlayer.Duration());
  ASSERT_FALSE(form->crashPlayer.Playing()) << "the sound should stand at its end";
  Put(form->conifer1, 0, -5);
  form->TestCollisions();
  EXPECT_TRUE(form->crashPlayer.Playing());
  EXPECT_EQ(form->crashPlayer.CurrentTime(), 0);
}

TEST_F(Collision, SoundOffLeavesTheCrashPlayerUntouched) {
  form->gbSound = false;
  form->MissionMode = 1;
  form->tickTimer.Enabled = true;
  // Half a second in 100 ns units: a place other than 0 is needed, since only then would a rewind
  // show.
  form->crashPlayer.SetCurrentTime(5'000'000);
  Put(form->building9, 0, -5);
  ASSERT_TRUE(Tick());
  EXPECT_EQ(form->statusLine.Text, "Collision to building 9");
  EXPECT_TRUE(form->crashPicture.Visible);
  EXPECT_FALSE(form->tickTimer.Enabled) << "without sound the Real Drive still ends";
  EXPECT_FALSE(form->crashPlayer.Playing()) << "sound off: the crash player must not start";
  EXPECT_EQ(form->crashPlayer.CurrentTime(), 5'000'000)
      << "sound off: the crash player must not be rewound";
}

TEST_F(Collision, RealDriveEndsWithTheTickItHappensIn) {
  form->tickTimer.Enabled = true;
  form->MissionMode = 1;
  // Lever and speed start off nonzero so that the lever's reset to 0 can be seen and the world
  // would move if another tick ran.
  form->giAcceleration = 2;
  form->gdAcceleration = 0.3;
  Put(form->building4, 0, -5);
  // This tick still counts as run: the timer is turned off during it, and only the next call finds
  // it off.
  ASSERT_TRUE(Tick());
  EXPECT_EQ(form->statusLine.Text, "Collision to building 4");
  EXPECT_FALSE(form->tickTimer.Enabled) << "a Real Drive collision must call Stop_Drive";
  EXPECT_EQ(form->giBrake, 2);
  EXPECT_EQ(form->giAcceleration, 0);

  // Read after the collision tick rather than taken as 0.3, since that tick may itself have
  // changed the speed.
  const double speed = form->gdAcceleration;
  const float z = form->building4.Position.Z;
  EXPECT_FALSE(Tick()) << "no tick may run after the drive has ended";
  EXPECT_EQ(form->gdAcceleration, speed) << "the speed keeps the value of the collision tick";
  EXPECT_EQ(form->building4.Position.Z, z);
}

TEST_F(Collision, CollisionTickStillWrapsTheScenery) {
  form->tickTimer.Enabled = true;
  form->MissionMode = 1;
  Put(form->building3, 0, -5);
  // Building 2 is put well behind on Z while building 3 causes the hit. Ending the drive stops
  // later ticks, so if this one left out the wrap the building would stay near -60.
  Put(form->building2, -11.7f, -60);
  ASSERT_TRUE(Tick());
  EXPECT_EQ(form->statusLine.Text, "Collision to building 3");
  EXPECT_FLOAT_EQ(form->building2.Position.Z, 115) << "the wrap of the collision tick must run";
}

}  // namespace
