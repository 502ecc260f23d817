// The lessons' limits from both sides of each edge: the window's last tick, the points of a
// reaction at once, and, against a small lesson of the test's own (read from JSON text as a lesson
// file is), the tick a timed trigger sets in and the tick the scooter meets the actor. The edges
// are found from the engine's own figures (the actors' places, the footprints), not from any
// shipped lesson's numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "app/phases/colliders.h"
#include "collision/collision.h"
#include "controls/key_codes.h"
#include "controls/key_handler.h"
#include "lesson/actor.h"
#include "lesson/lesson_engine.h"
#include "lesson/lesson_file.h"
#include "lesson/scoring.h"
#include "lesson/sight_lines.h"
#include "lesson/visibility.h"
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

// Each band's end is in its band: 0.75 s still earns 5 points, a millisecond more 4; a reaction
// later than 1.5 s earns 1 however late, as long as nothing was met.
TEST(ScoringEdges, EachReactionBandEndsAtItsOwnEdge) {
  const struct {
    std::optional<std::int64_t> reaction;
    bool contact;
    int points;
  } cases[] = {
      {-100, false, 5},  // a key between the tick and the frame that showed it: at once
      {0, false, 5},    {750, false, 5},   {751, false, 4},          {1000, false, 4},
      {1001, false, 3}, {1250, false, 3},  {1251, false, 2},         {1500, false, 2},
      {1501, false, 1}, {60000, false, 1}, {std::nullopt, false, 0},  // no reaction at all
      {0, true, 0},  // contact earns nothing however quick
      {1501, true, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReactionPoints(c.reaction, c.contact), c.points)
        << "reaction " << (c.reaction ? std::to_string(*c.reaction) : "none")
        << (c.contact ? " with contact" : "");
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

// A lesson of a row's own: its actors and hazards as JSON, the rest the least a file holds.
std::string RowLesson(const std::string& id, const std::string& origin, const std::string& actors,
                      const std::string& hazards) {
  return R"({"id": ")" + id + R"(", "title": {"en": "A row", "ja": "行"},
  "brief": {"en": "A row's lesson.", "ja": "行の教習。"}, "origin": ")" +
         origin + R"(",
  "actors": )" +
         actors + R"(, "hazards": )" + hazards + R"(,
  "debrief": {"en": "Done.", "ja": "終わり。"}})";
}

class LessonEdges : public FormFixture {
 protected:
  void SetUp() override { Begin(kStandingCar); }
  // The lesson chosen, the engine started and three steps of throttle (30 km/h).
  void Begin(const std::string& lesson) {
    FormFixture::SetUp();
    ms = 0;
    engine.Choose(ReadLesson(lesson, "standing-car"));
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

// In the window the reaction counts from the first frame drawn after the tick that brought the
// hazard into sight: the engine waits for that frame's time, takes the first one only, and needs
// none once the reaction has come. Without a frame (the trace tool) it counts from the tick.
TEST_F(LessonEdges, TheReactionCountsFromTheFirstFrameThatShowedTheHazard) {
  const struct {
    const char* name;
    std::optional<std::int64_t> frameAfter;  // ms after the tick; none: no frame told
    std::int64_t keyAfter;                   // ms after the tick
    std::int64_t reaction;
  } cases[] = {
      {"from the frame 37 ms after the tick", 37, 900, 863},
      {"from the tick, no frame told", std::nullopt, 900, 900},
      // Before its frame was drawn the moment is the tick's, as the trace tool counts it.
      {"a key before the frame: from the tick", 37, 20, 20},
      {"a key at the tick itself", std::nullopt, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    while (!engine.Results()[0].visibleTick && engine.Tick() < 300) {
      ASSERT_FALSE(engine.AwaitsFrame()) << "a frame asked for before the hazard was in sight";
      Step();
    }
    ASSERT_TRUE(engine.Results()[0].visibleTick);
    EXPECT_TRUE(engine.AwaitsFrame()) << "no frame asked for the tick it came into sight";
    const std::int64_t tick = ms;
    if (c.frameAfter && *c.frameAfter < c.keyAfter) {
      engine.FrameShown(tick + *c.frameAfter);
      EXPECT_FALSE(engine.AwaitsFrame());
      engine.FrameShown(tick + *c.frameAfter + 16);  // the next frame changes nothing
    }
    ms = tick + c.keyAfter;
    Press(U'a');
    EXPECT_EQ(engine.Results()[0].reactionMs, c.reaction);
    EXPECT_FALSE(engine.AwaitsFrame()) << "a frame asked for after the reaction";
    if (c.frameAfter && *c.frameAfter >= c.keyAfter) {
      engine.FrameShown(tick + *c.frameAfter);
      EXPECT_EQ(engine.Results()[0].reactionMs, c.reaction) << "a late frame moved the reaction";
    }
  }
}

// A braking car's hazard is carried by its brake lamps, which only a rider behind it sees: the
// same car braking ahead in the lane is in sight the tick after its onset, braking toward the
// scooter never. Both stop off the scooter's line, so neither is met.
TEST_F(LessonEdges, BrakeLampsAreSeenFromBehindTheCarOnly) {
  const auto lesson = [](double x, int heading, int kmh) {
    return RowLesson("standing-car", "street",
                     R"([{"id": "car", "kind": "car", "start": {"x_m": )" + std::to_string(x) +
                         R"(, "z_m": 40.0}, "heading_deg": )" + std::to_string(heading) +
                         R"(, "motion": [{"cruise_kmh": )" + std::to_string(kmh) + R"(}]}])",
                     R"([{"id": "car-brakes", "actor": "car", "trigger": {"after_s": 3.0},
                          "onset": [{"brake_mps2": 2.0}, {"wait_s": 30}],
                          "conflict": "where-it-stops"}])");
  };
  // Ahead along the street, or crossing it slowly ahead to the right or the left: seen from
  // behind when the car drives away from the eye, not when it comes toward it, nor when the eye
  // is behind its middle but not behind its rear face (crossing just right of the scooter's line).
  const struct {
    double x;
    int heading, kmh;
    bool seen;
  } cases[] = {
      {2, 0, 10, true},     {2, 180, 10, false},  {2.5, 90, 1, true},  {-2.5, 270, 1, true},
      {2.5, 270, 1, false}, {-2.5, 90, 1, false}, {0.2, 90, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + " m across, heading " + std::to_string(c.heading));
    Begin(lesson(c.x, c.heading, c.kmh));
    for (int i = 0; i < 40; ++i) Step();
    const THazardResult h = engine.Results()[0];
    ASSERT_EQ(h.onsetTick, 30);
    ASSERT_TRUE(engine.Actors()[0].brakeLamps);
    if (c.seen)
      EXPECT_EQ(h.visibleTick, 31) << "lamps lit ahead, not seen";
    else
      EXPECT_FALSE(h.visibleTick) << "lamps facing away counted as seen";
  }
}

// A hazard on its own schedule that the scooter comes past before it sets in: the car stands
// beside the lane, and the lesson is completed on the tick the scooter's back clears the car's
// front, by the car's own length, not a tick before.
TEST_F(LessonEdges, AHazardComePastBeforeItsOnsetIsPassedByOnTheTickItsBackClearsTheActor) {
  Begin(RowLesson("standing-car", "street",
                  R"([{"id": "car", "kind": "car", "start": {"x_m": 2.0, "z_m": 20.0}}])",
                  R"([{"id": "late", "actor": "car", "trigger": {"after_s": 60},
                        "onset": [{"wait_s": 1}], "conflict": "where-it-stops"}])"));
  const double clears = SizeOf(TActorKind::Car).length / 2 + form->scooterBody.Depth / 2;
  Step();  // the actors are placed on the drive's first tick
  ASSERT_EQ(engine.Actors().size(), 1u);
  double before = 0;
  while (engine.Phase() == TLessonPhase::Running && engine.Tick() < 300) {
    before = form->scooterBody.Position.Z - engine.Actors()[0].z;
    Step();
  }
  ASSERT_EQ(engine.End(), TLessonEnd::Completed);
  EXPECT_FALSE(engine.Results()[0].onsetTick);
  EXPECT_EQ(engine.Results()[0].missed, TMissed::NoReaction) << "passed by, never seen";
  EXPECT_GT(form->scooterBody.Position.Z - engine.Actors()[0].z, clears);
  EXPECT_LE(before, clears) << "completed a tick late";
}

// The engine's own rows, driven without the form's tick: the speed written, the town carried by
// the engine as a tick would have moved it, the marking where a row puts it.
class LessonSteps : public FormFixture {
 protected:
  // The street's centre line at `roadX` (the scooter on it), where a row needs it off the scene's
  // middle.
  void Begin(const std::string& lesson, float markingZ, float roadX = 0) {
    FormFixture::SetUp();
    form->mainRoad.Position.X = roadX;
    form->scooterBody.Position.X = roadX;
    engine.Choose(ReadLesson(lesson, "by-hand"));
    for (const char32_t c : {U'a', U'i', U'z'}) {
      Char(c);
      engine.AfterKey(*form, 0);
    }
    ASSERT_EQ(engine.Phase(), TLessonPhase::Running);
    form->stopMarking.Position.Z = markingZ;
    Step(0);  // placed
  }
  void Step(double speed) {
    form->gdAcceleration = speed;
    engine.AfterTick(*form, 0);
  }
  TLessonEngine engine;
};

// A crossing lesson whose hazard never sets in, for the marking's full stop.
const std::string kMarkingOnly = RowLesson(
    "by-hand", "crossing", R"([{"id": "car", "kind": "car", "start": {"x_m": 30.0, "z_m": 50.0}}])",
    R"([{"id": "never", "actor": "car", "trigger": {"after_s": 900}, "onset": [{"wait_s": 1}],
         "conflict": {"x_m": 0.0, "z_m": 50.0}, "criteria": {"full_stop": true}}])");

// The full stop at the marking, by the ride report's rule: at most 15 units ridden since the
// scooter last stood still when the marking passes under it. Ridden 15 units exactly it holds,
// half a unit more it does not; riding on from a stop counts again from that stop.
TEST_F(LessonSteps, TheFullStopAtTheMarkingHoldsUpTo15UnitsRiddenSinceTheStop) {
  const struct {
    const char* name;
    std::vector<double> speeds;  // after the stop, tick by tick
    bool fullStop;
  } cases[] = {
      {"15 units from the stop to the marking", std::vector<double>(30, 0.5), true},
      {"15.5 units", std::vector<double>(31, 0.5), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The marking ahead by the ride's length, so that it passes under the scooter on the last
    // tick.
    double ridden = 0;
    for (double v : c.speeds) ridden += v;
    Begin(kMarkingOnly, static_cast<float>(-5 + ridden));
    for (double v : c.speeds) Step(v);
    EXPECT_EQ(engine.Results()[0].fullStop, c.fullStop);
    for (int i = 0; i < 10; ++i) Step(0.5);
    EXPECT_EQ(engine.Results()[0].fullStop, c.fullStop) << "judged again past the marking";
  }
  // 20 units, but a stop after the first 10: 10 ridden since it.
  Begin(kMarkingOnly, -5 + 20);
  for (int i = 0; i < 20; ++i) Step(0.5);
  Step(0);
  for (int i = 0; i < 20; ++i) Step(0.5);
  EXPECT_TRUE(engine.Results()[0].fullStop) << "counted from the drive's start, not the stop";
}

// Come past: the scooter's front half (0.875) and the car's (1.7) behind the point, more than
// 2.575 units. A car 2.56 units behind the scooter's centre is not yet passed, 2.60 is.
TEST_F(LessonSteps, AnActorIsComePastOnceBothHalvesAreBehindIt) {
  const struct {
    double startUnits;  // the car ahead of the scooter's centre as the lesson starts
    int ticks;          // at 0.5 units a tick
    bool behind;
  } cases[] = {{7.44, 20, false}, {7.9, 21, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.startUnits);
    const std::string car = R"([{"id": "car", "kind": "car", "start": {"x_m": 2.0, "z_m": )" +
                            std::to_string(c.startUnits * kMetresPerUnit) + "}}]";
    Begin(RowLesson("by-hand", "street", car,
                    R"([{"id": "late", "actor": "car", "trigger": {"after_s": 60},
                         "onset": [{"wait_s": 1}], "conflict": "where-it-stops"}])"),
          1000);
    for (int i = 0; i < c.ticks; ++i) Step(0.5);
    EXPECT_EQ(engine.Results()[0].behind, c.behind)
        << (engine.Actors()[0].z - form->scooterBody.Position.Z) << " units ahead";
  }
}

// Standing still with the hazard set in and its actor out of the lane, the rider is told to ride
// on on the 20th tick standing, once, and again after riding off and stopping anew.
TEST_F(LessonSteps, TheRiderIsToldToRideOnOnTheTwentiethTickStandingWithTheWayClear) {
  Begin(RowLesson("by-hand", "street",
                  R"([{"id": "car", "kind": "car", "start": {"x_m": 2.5, "z_m": 30.0}}])",
                  R"([{"id": "aside", "actor": "car", "trigger": {"after_s": 0.2},
                        "onset": [{"wait_s": 90}], "conflict": {"x_m": 0.0, "z_m": 30.0}}])"),
        1000);
  Step(0.5);
  ASSERT_TRUE(engine.Results()[0].onsetTick);
  const std::string rideOn = "The way is clear: ride on";
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    form->statusLine.Text = "";
    for (int t = 1; t < 20; ++t) {
      Step(0);
      ASSERT_NE(form->statusLine.Text, rideOn) << "told after " << t << " ticks standing";
    }
    Step(0);
    EXPECT_EQ(form->statusLine.Text, rideOn) << "not told on the 20th tick standing";
    form->statusLine.Text = "";
    Step(0);
    EXPECT_EQ(form->statusLine.Text, "") << "told again while still standing";
    Step(0.5);
  }
}

// The way is clear when every hazard set in and not yet come past has its actor out of the
// scooter's lane or driving away along the street ahead; a hazard not yet set in does not count.
// Each row stands the scooter still for the twenty ticks and looks for the word to ride on.
TEST_F(LessonSteps, TheWayIsClearOnlyOfTheHazardsSetInAndNotYetComePast) {
  const struct {
    const char* what;
    std::string actors, hazards;
    bool inLane, told;
  } cases[] = {
      {"a car set in, standing in the lane ahead",
       R"([{"id": "car", "kind": "car", "start": {"x_m": 0.0, "z_m": 30.0}}])",
       R"([{"id": "stands", "actor": "car", "trigger": {"after_s": 0.2},
            "onset": [{"wait_s": 90}], "conflict": "where-it-stops"}])",
       true, false},
      {"a car set in, beside the lane; another standing in the lane far on, not yet set in",
       R"([{"id": "car", "kind": "car", "start": {"x_m": 2.5, "z_m": 30.0}},
           {"id": "far", "kind": "car", "start": {"x_m": 0.0, "z_m": 200.0}}])",
       R"([{"id": "aside", "actor": "car", "trigger": {"after_s": 0.2},
            "onset": [{"wait_s": 90}], "conflict": {"x_m": 0.0, "z_m": 30.0}},
           {"id": "later", "actor": "far", "trigger": {"after_s": 900},
            "onset": [{"wait_s": 1}], "conflict": "where-it-stops"}])",
       false, true},
      // Creeping off at 60 degrees to the street is turning off it, not driving away along it.
      {"a car set in, in the lane, creeping off 60 degrees from the street",
       R"([{"id": "car", "kind": "car", "start": {"x_m": 0.0, "z_m": 30.0}, "heading_deg": 60}])",
       R"([{"id": "turns", "actor": "car", "trigger": {"after_s": 0.2},
            "onset": [{"cruise_kmh": 1}], "conflict": {"x_m": 0.0, "z_m": 30.0}}])",
       true, false},
      // A ball (not solid: the scooter rides over it) rolling on along the lane is driving away
      // once it is ahead of the scooter's middle, not while it is still behind it.
      {"a ball set in, rolling on along the lane, just ahead of the scooter's middle",
       R"([{"id": "ball", "kind": "ball", "start": {"x_m": 0.0, "z_m": 0.8}, "solid": false}])",
       R"([{"id": "rolls", "actor": "ball", "trigger": {"after_s": 0.2},
            "onset": [{"cruise_kmh": 0.01}], "conflict": {"x_m": 0.0, "z_m": 30.0}}])",
       true, true},
      {"a ball set in, rolling on along the lane, just behind the scooter's middle",
       R"([{"id": "ball", "kind": "ball", "start": {"x_m": 0.0, "z_m": 0.2}, "solid": false}])",
       R"([{"id": "rolls", "actor": "ball", "trigger": {"after_s": 0.2},
            "onset": [{"cruise_kmh": 0.01}], "conflict": {"x_m": 0.0, "z_m": 30.0}}])",
       true, false},
      {"a car set in, in the lane, driving away 59 degrees from the street",
       R"([{"id": "car", "kind": "car", "start": {"x_m": 0.0, "z_m": 30.0}, "heading_deg": 59}])",
       R"([{"id": "turns", "actor": "car", "trigger": {"after_s": 0.2},
            "onset": [{"cruise_kmh": 1}], "conflict": {"x_m": 0.0, "z_m": 30.0}}])",
       true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Begin(RowLesson("by-hand", "street", c.actors, c.hazards), 1000);
    Step(0.5);
    ASSERT_TRUE(engine.Results()[0].onsetTick);
    for (int t = 0; t < kRideOnAfterTicks; ++t) Step(0);
    ASSERT_EQ(engine.Phase(), TLessonPhase::Running);
    EXPECT_EQ(std::abs(engine.Actors()[0].x - form->scooterBody.Position.X) < 1.0, c.inLane);
    EXPECT_EQ(form->statusLine.Text == "The way is clear: ride on", c.told)
        << "told: " << form->statusLine.Text;
  }
}

// In sight is the tick's own: a car seen ahead is out of sight the tick the rider looks into the
// left mirror, and in sight again when they look ahead once more.
TEST_F(LessonSteps, InSightIsLookedAtAfreshEachTick) {
  Begin(RowLesson("by-hand", "street",
                  R"([{"id": "car", "kind": "car", "start": {"x_m": 0.0, "z_m": 20.0}}])",
                  R"([{"id": "stands", "actor": "car", "trigger": {"after_s": 0.2},
                        "onset": [{"wait_s": 90}], "conflict": "where-it-stops"}])"),
        1000);
  for (int i = 0; i < 3; ++i) Step(0);
  ASSERT_TRUE(engine.Results()[0].visibleTick);
  EXPECT_TRUE(engine.HazardInSight(0));
  form->gbSideViewL = true;
  form->PlaceCamera();
  Step(0);
  EXPECT_FALSE(engine.HazardInSight(0)) << "seen ahead from the left mirror";
  form->gbSideViewL = false;
  form->PlaceCamera();
  Step(0);
  EXPECT_TRUE(engine.HazardInSight(0));
}

// The room at visibility runs to the actor's near edge where its way comes nearest the conflict
// point: there it has turned across the street, so its footprint along the street is its width.
// The conflict lies off the street's middle, and the way turns again on the other side of it.
TEST_F(LessonSteps, TheRoomRunsToTheActorsFootprintWhereItsWayIsNearestTheConflict) {
  const struct {
    const char* what;
    std::string actors, hazards;
    int visibleTick;
    double roomMetres;  // to the car's width's half; to its length's half it would be 0.89 less
  } cases[] = {
      {"turned across the street where its way comes nearest",
       R"([{"id": "car", "kind": "car", "start": {"x_m": 5.0, "z_m": 26.0}}])",
       R"([{"id": "turns", "actor": "car", "trigger": {"after_s": 0.2},
            "onset": [{"go": [{"x_m": 5.0, "z_m": 30.0}, {"x_m": 0.0, "z_m": 30.0},
                              {"x_m": -5.0, "z_m": 35.0}], "speed_kmh": 10}],
            "conflict": {"x_m": 2.0, "z_m": 30.0}}])",
       22, 28.51},
      // Its way before the hazard turned it across the street and left it on the conflict point;
      // from there it drives off along the street.
      {"standing across the street on the conflict point as it sets in",
       R"([{"id": "car", "kind": "car", "start": {"x_m": -2.0, "z_m": 26.0},
            "motion": [{"go": [{"x_m": -2.0, "z_m": 30.0}, {"x_m": 2.0, "z_m": 30.0}],
                        "speed_kmh": 10}]}])",
       R"([{"id": "drives-off", "actor": "car", "trigger": {"after_s": 4.0},
            "onset": [{"go": [{"x_m": 2.0, "z_m": 45.0}], "speed_kmh": 10}],
            "conflict": {"x_m": 2.0, "z_m": 30.0}}])",
       41, 28.51},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Begin(RowLesson("by-hand", "street", c.actors, c.hazards), 1000);
    for (int i = 0; i < 60 && !engine.Results()[0].visibleTick; ++i) Step(0);
    const THazardResult h = engine.Results()[0];
    ASSERT_TRUE(h.visibleTick && h.visibleRoomMetres);
    EXPECT_EQ(*h.visibleTick, c.visibleTick);
    EXPECT_NEAR(*h.visibleRoomMetres, c.roomMetres, 0.005);
  }
}

// The car is seen from behind, but its lit lamps are not: the town's kei car stands close behind
// it, as tall as it is, and hides its rear face. One lamp showing past it is enough.
TEST_F(LessonSteps, BrakeLampsHiddenBehindAnotherCarAreNotSeen) {
  Begin(RowLesson("by-hand", "street",
                  R"([{"id": "car", "kind": "car", "start": {"x_m": 0.0, "z_m": 20.0}}])",
                  R"([{"id": "brakes", "actor": "car", "trigger": {"after_s": 0.2},
                        "onset": [{"brake_mps2": 3.0}, {"wait_s": 30}],
                        "conflict": "where-it-stops"}])"),
        1000);
  const TActor& car = engine.Actors()[0];
  form->keiCar.Position.X = static_cast<float>(car.x);
  form->keiCar.Position.Z =
      static_cast<float>(car.z - SizeOf(car.kind).length / 2 - form->keiCar.Depth / 2 - 0.05);
  for (int i = 0; i < 5; ++i) Step(0);
  ASSERT_TRUE(engine.Results()[0].onsetTick);
  ASSERT_TRUE(car.brakeLamps);
  std::vector<TSightBox> town = TownSightBoxes(*form);
  EXPECT_TRUE(Look(EyeOf(*form), SightBoxOf(car), town).noticed) << "the car itself not seen";
  EXPECT_FALSE(engine.Results()[0].visibleTick) << "lamps seen through the kei car";
  // Moved a little to the left, it hides the left and the high lamps: the right one is enough.
  form->keiCar.Position.X -= 0.3f;
  Step(0);
  EXPECT_TRUE(engine.Results()[0].visibleTick);
}

// The building line stands 2.8 units either side of the street's centre line: a scooter a
// hundredth short of it rides on, a hundredth past it has left the street, on either side.
TEST_F(LessonSteps, TheStreetEndsAtTheBuildingLineEitherSide) {
  for (const float side : {1.0f, -1.0f}) {
    SCOPED_TRACE(side);
    Begin(kMarkingOnly, 1000);
    form->scooterBody.Position.X = form->mainRoad.Position.X + side * 2.79f;
    Step(0.5);
    ASSERT_EQ(engine.Phase(), TLessonPhase::Running);
    form->scooterBody.Position.X = form->mainRoad.Position.X + side * 2.81f;
    Step(0.5);
    EXPECT_EQ(engine.Phase(), TLessonPhase::Over);
    EXPECT_EQ(engine.End(), TLessonEnd::LeftTheStreet);
  }
}

// Where an actor comes to rest is its conflict: here it turns across the street to stop there,
// so the room runs to its width's half. The street lies off the scene's middle and the scooter
// stands turned a little from it, so that the place across the street counts too.
TEST_F(LessonSteps, WhereItStopsIsTheConflictWithTheFootprintItStopsIn) {
  Begin(RowLesson("by-hand", "street",
                  R"([{"id": "car", "kind": "car", "start": {"x_m": 0.0, "z_m": 26.0}}])",
                  R"([{"id": "turns-in", "actor": "car", "trigger": {"after_s": 0.2},
                        "onset": [{"go": [{"x_m": 0.0, "z_m": 28.0}, {"x_m": 2.0, "z_m": 28.0}],
                                   "speed_kmh": 10}],
                        "conflict": "where-it-stops"}])"),
        1000, 1.5f);
  form->scooterBody.RotationAngle.SetY(10);
  for (int i = 0; i < 40 && !engine.Results()[0].visibleTick; ++i) Step(0);
  const THazardResult h = engine.Results()[0];
  ASSERT_TRUE(h.visibleTick && h.visibleRoomMetres);
  EXPECT_EQ(*h.visibleTick, 3);
  EXPECT_NEAR(*h.visibleRoomMetres, 26.43, 0.005);
}

// An actor still on its way a minute after it sets in has no place of rest the engine waits
// for: where it is then is its conflict. At 10 km/h that is 166.7 m on from where it set in.
TEST_F(LessonSteps, WhereItStopsIsWhereItIsAMinuteOnWhenItStopsNoSooner) {
  Begin(RowLesson("by-hand", "street",
                  R"([{"id": "car", "kind": "car", "start": {"x_m": 0.0, "z_m": 20.0}}])",
                  R"([{"id": "drives-off", "actor": "car", "trigger": {"after_s": 0.2},
                        "onset": [{"go": [{"x_m": 0.0, "z_m": 2000.0}], "speed_kmh": 10}],
                        "conflict": "where-it-stops"}])"),
        1000);
  for (int i = 0; i < 10 && !engine.Results()[0].visibleTick; ++i) Step(0);
  const THazardResult h = engine.Results()[0];
  ASSERT_TRUE(h.visibleTick && h.visibleRoomMetres);
  EXPECT_EQ(*h.visibleTick, 3);
  EXPECT_NEAR(*h.visibleRoomMetres, 184.30, 0.005) << "a tick's 0.28 m more or less";
}

// A hazard that comes into sight while the scooter stands: its speed then is 0 and there is no
// time to the conflict at that speed.
TEST_F(LessonSteps, AHazardSeenStandingHasNoTimeToIt) {
  Begin(RowLesson("by-hand", "street",
                  R"([{"id": "car", "kind": "car", "start": {"x_m": 0.0, "z_m": 20.0},
                        "motion": [{"cruise_kmh": 10}]}])",
                  R"([{"id": "brakes", "actor": "car", "trigger": {"after_s": 0.5},
                        "onset": [{"brake_mps2": 3.0}, {"wait_s": 30}],
                        "conflict": "where-it-stops"}])"),
        1000);
  for (int i = 0; i < 10; ++i) Step(0);
  const THazardResult h = engine.Results()[0];
  ASSERT_TRUE(h.visibleTick);
  EXPECT_EQ(h.visibleSpeedKmh, 0.0);
  EXPECT_FALSE(h.visibleTimeMs);
  EXPECT_EQ(h.windowMs, 60000) << "standing, the braking window is looked for a minute on";
  ASSERT_TRUE(h.visibleRoomMetres);
  EXPECT_GT(*h.visibleRoomMetres, 15);
}

// The trigger at its exact figures. The town moves around the scooter: in its tick the engine
// carries the car back by the tick's speed, then tests what is left ahead. So on the tick the ride
// first comes within the trigger the test gives the engine, in place of the form's speed, the
// double that leaves the car exactly on the edge, or one double short of it. Each case rides the
// lesson afresh, the same way to the same tick.
class TriggerEdges : public LessonEdges {
 protected:
  // The standing car's lesson with its conflict where the car stands, so that the point the
  // trigger measures to is the car's own place, carried as the car is.
  static std::string AtTheCar(std::string lesson) {
    const std::string point = R"("conflict": {"x_m": 0.0, "z_m": 40.0})";
    return lesson.replace(lesson.find(point), point.size(), R"("conflict": "where-it-stops")");
  }
  void SetUp() override { Begin(AtTheCar(kStandingCar)); }
  using TWithin = std::function<bool(double ahead, double speed)>;
  // What the engine will measure ahead after carrying the car by `s` (heading 0: the way is +Z).
  double AheadAfter(double s) const {
    return (engine.Actors()[0].z - s) - form->scooterBody.Position.Z;
  }
  // Rides on until the form's tick, at its own speed, leaves the car `within`; the engine's half of
  // that tick waits for Finish. False if the trigger set in before or no tick came within.
  bool RideUntil(const TWithin& within) {
    for (int i = 0; i < 300; ++i) {
      Tick();
      ms += 100;
      // The actors are placed in the engine's half of the drive's first tick.
      if (!engine.Actors().empty() &&
          within(AheadAfter(form->gdAcceleration), form->gdAcceleration))
        return true;
      engine.AfterTick(*form, ms);
      if (engine.Results()[0].onsetTick) return false;
    }
    return false;
  }
  // The least speed up to `high` at which `within` holds, to the double: it holds at `high`, not
  // at 0, and the faster the tick the less is left ahead.
  double Least(const TWithin& within, double high) const {
    double lo = 0, hi = high;
    for (;;) {
      const double mid = lo + (hi - lo) / 2;
      if (mid <= lo || mid >= hi) return hi;
      (within(AheadAfter(mid), mid) ? hi : lo) = mid;
    }
  }
  void Finish(double s) {
    form->gdAcceleration = s;
    predicted = AheadAfter(s);
    engine.AfterTick(*form, ms);
    EXPECT_EQ(ConflictAhead(), predicted) << "the engine measured another ahead than the test";
  }
  double predicted = 0;
};

TEST_F(TriggerEdges, ATimedTriggerSetsInExactlyAtItsTimeAndNotADoubleShort) {
  // 2 s at the tick's speed, as the trigger's test reckons it.
  const TWithin within = [](double ahead, double s) { return ahead <= s * 2.0 * kTicksPerSecond; };
  for (const bool atTheEdge : {true, false}) {
    SCOPED_TRACE(atTheEdge ? "at the edge" : "a double short");
    Begin(AtTheCar(kStandingCar));
    ASSERT_TRUE(RideUntil(within)) << "no tick came within 2 s before the trigger";
    const double edge = Least(within, form->gdAcceleration);
    const double s = atTheEdge ? edge : std::nextafter(edge, 0.0);
    ASSERT_EQ(within(AheadAfter(s), s), atTheEdge);
    ASSERT_TRUE(atTheEdge || AheadAfter(s) > 0);
    Finish(s);
    EXPECT_EQ(engine.Results()[0].onsetTick.has_value(), atTheEdge)
        << "ahead " << predicted << " at " << s << " a tick";
  }
}

TEST_F(TriggerEdges, ADistanceTriggerSetsInExactlyAtItsDistanceAndNeverAtTheScooter) {
  std::string lesson = AtTheCar(kStandingCar);
  const std::string timed = R"("trigger": {"time_s": 2.0})";
  lesson.replace(lesson.find(timed), timed.size(), R"("trigger": {"distance_m": 10.0})");
  const double reach = UnitsFromMetres(10.0);
  const struct {
    const char* name;
    double upTo;  // the tick leaves the car at most this far ahead, by as little as a double allows
    bool shortByADouble;
    bool onset;
  } cases[] = {
      {"exactly at the distance", reach, false, true},
      {"a double short of it", reach, true, false},
      {"half a unit ahead", 0.5, false, true},
      {"exactly at the scooter", 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Begin(lesson);
    ASSERT_TRUE(RideUntil([&](double ahead, double) { return ahead <= reach; }));
    const TWithin upTo = [&](double ahead, double) { return ahead <= c.upTo; };
    const double edge = Least(upTo, AheadAfter(0) + 1);
    const double s = c.shortByADouble ? std::nextafter(edge, 0.0) : edge;
    if (!c.shortByADouble) {
      ASSERT_TRUE(c.upTo == 0.5 ? AheadAfter(s) > 0 : AheadAfter(s) == c.upTo)
          << "no double leaves the car there: " << AheadAfter(s);
    }
    Finish(s);
    EXPECT_EQ(engine.Results()[0].onsetTick.has_value(), c.onset) << "ahead " << predicted;
  }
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

// 20 s standing: the lesson is given up on the 200th tick standing, not on the 199th.
TEST_F(LessonEdges, StandingStillEndsTheLessonAfterTwentySecondsExactly) {
  for (int i = 0; i < 3; ++i) PressKey(vkDown);
  ASSERT_EQ(form->giAcceleration, 0);
  for (int i = 1; i < 200; ++i) Step();
  EXPECT_EQ(engine.Phase(), TLessonPhase::Running) << "given up before 20 s standing";
  Step();
  EXPECT_EQ(engine.End(), TLessonEnd::StoodStill) << "not given up after 20 s standing";
}

}  // namespace
