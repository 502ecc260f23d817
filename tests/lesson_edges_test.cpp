// The lessons' limits from both sides of each edge: the window's last tick, the points of a
// reaction at once, and, against a small lesson of the test's own (read from JSON text as a lesson
// file is), the tick a timed trigger sets in and the tick the scooter meets the actor. The edges
// are found from the engine's own figures (the actors' places, the footprints), not from any
// shipped lesson's numbers.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "app/phases/colliders.h"
#include "collision/collision.h"
#include "controls/key_codes.h"
#include "controls/key_handler.h"
#include "lesson/actor.h"
#include "lesson/lesson_engine.h"
#include "lesson/lesson_file.h"
#include "lesson/scoring.h"
#include "support/form_fixture.h"

namespace {

TEST(ScoringEdges, TheWindowsLastTickFitsExactlyAndTheSearchStopsAtItsLimit) {
  const double stop = FullBrakingDistance(0.9);
  const struct {
    const char* name;
    double speed;
    int throttle, brake;
    double clearance;
    int most;
    std::optional<int> last;
  } cases[] = {
      {"braking at once ends exactly at the edge", 0.9, 3, 0, stop, kMostWindowTicks, 0},
      {"standing still: the whole search", 0, 0, 0, 10, kMostWindowTicks, kMostWindowTicks},
      {"standing still, a shorter search", 0, 0, 0, 10, 7, 7},
      {"no room at all, standing", 0, 0, 0, 0, kMostWindowTicks, kMostWindowTicks},
      {"no room, riding", 0.9, 3, 0, 0, kMostWindowTicks, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LastTickToBrake(c.speed, c.throttle, c.brake, c.clearance, c.most), c.last) << c.name;
  EXPECT_EQ(FullBrakingDistance(0), 0);
  // Full braking from 60 km/h: 1.8 loses 0.05 a tick, 1.75 + 1.70 + ... + 0.05.
  EXPECT_NEAR(FullBrakingDistance(1.8), 0.05 * 35 * 36 / 2, 1e-9);
}

TEST(ScoringEdges, AKeyBeforeTheOnsetWasShownCountsAsAtOnce) {
  EXPECT_EQ(ReactionPoints(-100, 0, false), 5) << "in a window of one moment";
  EXPECT_EQ(ReactionPoints(-100, 1000, false), 5);
}

// A car standing in the scooter's lane 40 m ahead, set in (it only waits) when the scooter is
// 2 s from it.
const char* const kStandingCar = R"({
  "id": "standing-car",
  "title": {"en": "A standing car", "ja": "止まっている車"},
  "brief": {"en": "A car stands ahead.", "ja": "前に車が止まっています。"},
  "origin": "street",
  "actors": [{"id": "car", "kind": "car", "start": {"x_m": 0.0, "z_m": 40.0}, "heading_deg": 0}],
  "hazards": [{
    "id": "car-ahead",
    "actor": "car",
    "trigger": {"time_s": 2.0},
    "onset": [{"wait_s": 30}],
    "conflict": {"x_m": 0.0, "z_m": 40.0},
    "criteria": {"min_points": 3, "full_stop": false}
  }],
  "debrief": {"en": "Look ahead.", "ja": "前を見ましょう。"}
})";

class LessonEdges : public FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    engine.Choose(ReadLesson(kStandingCar, "standing-car"));
    for (const char32_t c : {U'a', U'i', U'z'}) Press(c);
    for (int i = 0; i < 3; ++i) PressKey(vkUp);
  }
  void Press(char32_t c) {
    Char(c);
    engine.AfterKey(*form, ms);
  }
  void PressKey(int code) {
    Key(code);
    engine.AfterKey(*form, ms);
  }
  void Step() {
    Tick();
    ms += 100;
    engine.AfterTick(*form, ms);
  }
  // The conflict point (where the car stands) ahead of the scooter, as the engine measures it: the
  // scooter rides straight along +Z. And the footprints' gap.
  double ConflictAhead() const { return engine.Actors()[0].z - form->scooterBody.Position.Z; }
  double Gap() const {
    return FootprintGap(FootprintOf(form->scooterBody), FootprintOf(engine.Actors()[0]));
  }

  TLessonEngine engine;
  std::int64_t ms = 0;
};

TEST_F(LessonEdges, ATimedTriggerSetsInAtTheFirstTickWithinItsTime) {
  ASSERT_EQ(engine.Phase(), TLessonPhase::Running);
  EXPECT_EQ(form->MissionMode, MissionOf(false, true)) << "a lesson rides as a Real Drive";
  bool wasWithin = false;
  int steps = 0;
  for (int i = 0; i < 300 && !engine.Results()[0].onsetTick; ++i) {
    Step();
    ++steps;
    // Before the onset the engine's test ran on this tick's figures: 2 s at this speed.
    wasWithin = ConflictAhead() <= form->gdAcceleration * 2.0 * kTicksPerSecond;
    if (!engine.Results()[0].onsetTick) {
      ASSERT_FALSE(wasWithin) << "within 2 s at tick " << engine.Tick() << " and not set in";
    }
  }
  ASSERT_TRUE(engine.Results()[0].onsetTick);
  EXPECT_TRUE(wasWithin) << "set in before it was 2 s away";
  EXPECT_EQ(*engine.Results()[0].onsetTick, steps) << "the lesson's first tick is 1";
  EXPECT_EQ(engine.Tick(), steps);
  EXPECT_GT(engine.Tick(), 20) << "40 m at no more than 30 km/h is more than 2 s away at first";
}

TEST_F(LessonEdges, ContactIsTheFirstTickTheFootprintsTouch) {
  Step();  // the actors are placed on the drive's first tick
  double lastGap = Gap();
  int ticks = 1;
  while (engine.End() != TLessonEnd::Contact && ticks < 600) {
    lastGap = Gap();
    ASSERT_EQ(engine.Phase(), TLessonPhase::Running) << "ended otherwise at tick " << ticks;
    Step();
    ++ticks;
  }
  ASSERT_EQ(engine.End(), TLessonEnd::Contact);
  EXPECT_GT(lastGap, 0) << "the tick before, the footprints were apart";
  EXPECT_TRUE(FootprintsMeet(FootprintOf(form->scooterBody), FootprintOf(engine.Actors()[0])));
  EXPECT_EQ(engine.Results()[0].minGapMetres, 0.0);
  EXPECT_TRUE(engine.Results()[0].contact);
  EXPECT_FALSE(form->tickTimer.Enabled) << "contact ends the drive";
}

TEST_F(LessonEdges, TurningAwayFromTheStreetEndsTheLessonAt60Degrees) {
  const struct {
    float heading;
    bool left;
  } cases[] = {{60, true}, {59.5f, false}, {300, true}, {300.5f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.heading);
    SetUp();
    Step();
    Step();  // moving: the steering phase keeps a heading it did not change
    form->scooterBody.RotationAngle.SetY(c.heading);
    Step();
    ASSERT_EQ(form->scooterBody.RotationAngle.Y(), c.heading);
    EXPECT_EQ(engine.End(), c.left ? TLessonEnd::LeftTheStreet : TLessonEnd::None);
  }
}

TEST_F(LessonEdges, StandingStillEndsTheLessonAtItsLimitExactly) {
  for (int i = 0; i < 3; ++i) PressKey(vkDown);
  ASSERT_EQ(form->giAcceleration, 0);
  for (int i = 1; i < kStoodStillTicks; ++i) Step();
  EXPECT_EQ(engine.Phase(), TLessonPhase::Running) << kStoodStillTicks - 1 << " ticks";
  Step();
  EXPECT_EQ(engine.End(), TLessonEnd::StoodStill);
}

}  // namespace
