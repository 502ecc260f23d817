// Lessons: the lesson files and their refusals, each lesson ridden through the trace tool with no
// reaction, an early one and one at the scoring window's end, the points at the window's fifths,
// the actors carried with the street, the ways a lesson ends early, and the engine doing nothing
// without a lesson.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <utility>
#include <string>

#include <nlohmann/json.hpp>

#include "controls/key_codes.h"
#include "lesson/lesson_engine.h"
#include "lesson/lesson_file.h"
#include "lesson/lesson_report.h"
#include "lesson/scoring.h"
#include "lesson/variation.h"
#include "platform/json_line.h"
#include "report/judge.h"
#include "ride/ride_recorder.h"
#include "ride/ride_watch.h"
#include "ride/script_session.h"
#include "support/form_fixture.h"
#include "support/lesson_folder.h"
#include "support/snapshot.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A lesson ridden through the trace session, in English, line by line as a script would.
class LessonRide {
 public:
  explicit LessonRide(const std::string& id, int throttle = 3, int seed = 0)
      : session_(Options()), throttle_(throttle), follows_(id == "sudden-braking-ahead") {
    session_.Create();
    Run("lesson " + id + " " + std::to_string(seed));
    Run("key a");
    Run("key i");
    Run("key z");
    Run("key up " + std::to_string(throttle));
  }

  static TTraceOptions Options() {
    TTraceOptions o;
    o.text1 = "0";
    o.lessonFolder = TORVELIN_LESSONS_DIR;
    return o;
  }

  void Run(const std::string& line) {
    out_.str("");
    session_.Run(line, out_);
  }
  // One tick; behind the car ahead, riding as its brief asks: two seconds behind it, at 30 km/h
  // while further back and at its own 20 km/h from there on, the throttle eased with the keys.
  void Tick() {
    if (follows_ && !Hazard().onsetTick && !Engine().Actors().empty()) {
      const TActor& car = Engine().Actors()[0];
      const TModel3D& body = Form().scooterBody;
      const double gap = car.z - SizeOf(car.kind).length / 2 - body.Position.Z - body.Depth / 2;
      const int want = gap > 20 * car.speed ? 3 : 2;
      if (Form().giAcceleration < want) Run("key up");
      if (Form().giAcceleration > want) Run("key down");
    }
    Run("tick");
  }
  // Ticks one at a time until the hazard sets in (or the drive ends); true when it did.
  bool RideToOnset(int most = 1500) {
    for (int i = 0; i < most && Running(); ++i) {
      Tick();
      if (Hazard().onsetTick) return true;
    }
    return false;
  }
  // Ticks one at a time until the hazard can be seen; true when it could.
  bool RideToSight(int most = 1500) {
    for (int i = 0; i < most && Running(); ++i) {
      Tick();
      if (Hazard().visibleTick) return true;
    }
    return false;
  }
  // Brakes fully, waits, and rides on at 30 km/h until the lesson is over.
  void StopThenRideOn() {
    Run("key a 3");
    Run("tick 60");
    Run("key z 3");
    Run("key up 3");
    Run("tick 600");
  }
  bool Running() { return session_.Form().tickTimer.Enabled; }
  THazardResult Hazard() const { return session_.Lesson().Results().at(0); }
  json Report() {
    Run("report");
    return json::parse(out_.str());
  }
  TForm1& Form() { return session_.Form(); }
  const TLessonEngine& Engine() const { return session_.Lesson(); }

 private:
  TTraceSession session_;
  std::ostringstream out_;
  int throttle_;
  bool follows_;
};

// How far a heading is from the main street's way, either way round, in degrees.
double TurnedFromStreetForTest(double heading) {
  const double h = std::fmod(heading + 360.0, 360.0);
  return std::min(h, 360 - h);
}

// ---- the lesson files ---------------------------------------------------------------------------

TEST(LessonFiles, EveryLessonInTheBuildFolderLoadsWithItsHazardAndBothLanguages) {
  const TLessonLibrary library = ReadLessonFolder(TORVELIN_LESSONS_DIR);
  for (const TLessonFault& f : library.faults) ADD_FAILURE() << f.Text();
  for (const char* id : kLessonIds) {
    const TLesson* lesson = library.Find(id);
    ASSERT_NE(lesson, nullptr) << id << " is missing from the build folder's lessons/";
    ASSERT_EQ(lesson->hazards.size(), 1u) << id;
    for (const TBilingual* text : {&lesson->title, &lesson->brief, &lesson->debrief}) {
      EXPECT_FALSE(text->english.empty()) << id;
      EXPECT_FALSE(text->japanese.empty()) << id;
    }
  }
  EXPECT_TRUE(library.Find("crossing-car")->hazards[0].criteria.fullStop)
      << "the crossing car is passed only with a full stop at the marking";
}

// A scratch folder holding the four good lessons and whatever a test adds; removed afterwards.
class LessonFolder : public LessonFolderTest {};

TEST_F(LessonFolder, AFaultyFileIsRefusedNamingFileAndFaultAndTheOthersStillLoad) {
  const struct {
    const char* id;
    std::string text;
    const char* fault;
  } cases[] = {
      {"cut-short", ReadText(folder_ / "crossing-car.json").substr(0, 200),
       "not JSON: parse error at line"},
      {"unknown-top", Altered("unknown-top", "\"origin\"", "\"colour\": \"red\", \"origin\""),
       ": unknown field 'colour'"},
      {"unknown-nested",
       Altered("unknown-nested", "\"heading_deg\": 270", "\"heading_deg\": 270, \"speed\": 3"),
       ": actors[0]: unknown field 'speed'"},
      // A misspelt key inside a step is the step's unknown field, not a silent default.
      {"misspelt-step",
       Altered("misspelt-step", "\"speed_kmh\": 10", "\"speed_kmh\": 10, \"sped_kmh\": 3"),
       ": hazards[0].onset[0]: unknown field 'sped_kmh'"},
      {"wrong-kind", Altered("wrong-kind", "{\"time_s\": 2.9}", "{\"time_s\": \"soon\"}"),
       ": hazards[0].trigger.time_s: expected a number, found a text"},
      {"unknown-actor-kind",
       Altered("unknown-actor-kind", "\"kind\": \"car\"", "\"kind\": \"truck\""),
       ": actors[0].kind: unknown kind 'truck' (car, child or ball)"},
      {"no-such-actor", Altered("no-such-actor", "\"actor\": \"car\"", "\"actor\": \"truck\""),
       ": hazards[0].actor: no actor 'truck'"},
      {"other-name", Altered("someone-else", "\"origin\"", "\"origin\""),
       ": id: 'someone-else' differs from the file's name 'other-name'"},
      // Past what a lesson holds: refused before any of it reaches the list.
      {"long-title",
       Altered("long-title", "\"en\": \"Crossing car", "\"en\": \"" + std::string(30000, 'x')),
       ": title.en: 30020 bytes long, more than a lesson's text holds"},
      {"too-big",
       Altered("too-big", "\"origin\"",
               "\"padding\": \"" + std::string(1 << 20, ' ') + "\", \"origin\""),
       "bytes, more than a lesson file holds"},
  };
  for (const auto& c : cases) Write(std::string(c.id) + ".json", c.text);

  const TLessonLibrary library = ReadLessonFolder(folder_.string());
  for (const char* id : kLessonIds)
    EXPECT_NE(library.Find(id), nullptr) << id << " should still load";
  EXPECT_EQ(library.lessons.size(), std::size(kLessonIds));
  for (const auto& c : cases) {
    EXPECT_EQ(library.Find(c.id), nullptr) << c.id << " was taken in spite of its fault";
    const TLessonFault* fault = library.FaultOf(c.id);
    ASSERT_NE(fault, nullptr) << c.id;
    EXPECT_NE(fault->Text().find((folder_ / (std::string(c.id) + ".json")).string()),
              std::string::npos)
        << "the fault does not name its file: " << fault->Text();
    EXPECT_NE(fault->Text().find(c.fault), std::string::npos) << fault->Text();
  }
}

TEST_F(LessonFolder, TheLessonCommandRefusesBadChoicesNamingTheLine) {
  Write("cut-short.json", "{\"id\": \"cut-short\", ");
  const struct {
    const char* script;
    const char* says;
  } cases[] = {
      {"dump\nlesson nothing\n",
       "line 2: unknown lesson 'nothing' (sudden-braking-ahead, child-behind-parked-car, "
       "oncoming-right-turn, crossing-car"},
      {"key a\nkey i\nlesson crossing-car\n", "line 3: lesson crossing-car comes too late"},
      {"lesson\n", "line 1: usage: lesson ID"},
      {"# a damaged lesson\nlesson cut-short\n", "line 2: lesson cut-short cannot be ridden: "},
  };
  for (const auto& c : cases) {
    TTraceOptions options = LessonRide::Options();
    options.lessonFolder = folder_.string();
    std::istringstream in(c.script);
    std::ostringstream out, err;
    EXPECT_EQ(RunTrace(in, out, err, options), 2) << c.script;
    EXPECT_NE(err.str().find(c.says), std::string::npos) << c.script << " -> " << err.str();
  }
}

// A hazard set off by a distance sets in at that distance from its conflict point, slow or fast.
// A lesson may ask more than 3 points: the crossing car asking 4, a reaction for 3 is late.
TEST_F(LessonFolder, AHazardAskingFourPointsIsMissedByAReactionForThree) {
  Write("crossing-four.json", Altered("crossing-four", "\"min_points\": 3", "\"min_points\": 4"));
  TTraceOptions options = LessonRide::Options();
  options.lessonFolder = folder_.string();
  TTraceSession session(options);
  session.Create();
  std::ostringstream out;
  for (const char* line : {"lesson crossing-four", "key a", "key i", "key z", "key up 3"})
    session.Run(line, out);
  for (int i = 0; i < 1500 && !session.Lesson().Results()[0].visibleTick; ++i)
    session.Run("tick", out);
  for (const char* line : {"tick 12", "key a 3", "tick 60", "key z 3", "key up 3", "tick 600"})
    session.Run(line, out);
  const THazardResult h = session.Lesson().Results()[0];
  EXPECT_EQ(h.points, 3);
  EXPECT_TRUE(h.fullStop);
  EXPECT_EQ(h.minPoints, 4);
  EXPECT_EQ(h.missed, TMissed::Late);
  EXPECT_FALSE(h.passed);
}

TEST_F(LessonFolder, ADistanceTriggerSetsInAtItsDistanceWhateverTheSpeed) {
  Write("crossing-by-distance.json",
        Altered("crossing-by-distance", "{\"time_s\": 2.9}", "{\"distance_m\": 20}"));
  for (const int throttle : {1, 5}) {
    TTraceOptions options = LessonRide::Options();
    options.lessonFolder = folder_.string();
    TTraceSession session(options);
    session.Create();
    std::ostringstream out;
    for (const char* line : {"lesson crossing-by-distance", "key a", "key i", "key z"})
      session.Run(line, out);
    for (int i = 0; i < throttle; ++i) session.Run("key up", out);
    // The conflict point is the near lane of the cross street, 0.7 m before the marking.
    const auto metresToConflict = [&] {
      return (session.Form().stopMarking.Position.Z - session.Form().scooterBody.Position.Z) *
                 0.926 -
             0.7;
    };
    double before = 0;
    for (int i = 0; i < 1500 && !session.Lesson().Results()[0].onsetTick; ++i) {
      before = metresToConflict();
      session.Run("tick", out);
    }
    ASSERT_TRUE(session.Lesson().Results()[0].onsetTick) << "throttle " << throttle;
    EXPECT_GT(before, 20.0) << "throttle " << throttle << ": set in before its distance";
    EXPECT_LE(metresToConflict(), 20.0 + 1e-6) << "throttle " << throttle;
  }
}

// ---- riding each lesson ---------------------------------------------------------------------

class EachLesson : public ::testing::TestWithParam<const char*> {};

TEST_P(EachLesson, WithoutAReactionTheScooterMeetsTheActorAndTheDriveEnds) {
  LessonRide ride(GetParam());
  ASSERT_TRUE(ride.RideToOnset()) << "the hazard never set in at 30 km/h";
  ride.Run("tick 200");
  const json report = ride.Report();
  ASSERT_EQ(report["hazards"].size(), 1u);
  const json& h = report["hazards"][0];
  EXPECT_EQ(report["lesson"], GetParam());
  EXPECT_EQ(h["contact"], true);
  EXPECT_EQ(h["reaction_ms"], nullptr);
  EXPECT_EQ(h["points"], 0);
  EXPECT_EQ(h["passed"], false);
  EXPECT_EQ(h["min_gap_m"], 0.0);
  EXPECT_EQ(ride.Hazard().missed, TMissed::Contact);
  // A lesson is a Real Drive: the collision ended it, with its finding in the report.
  EXPECT_EQ(report["mission"], "real") << "the start screen still had the Test Drive checked";
  EXPECT_EQ(report["ended"], true);
  ASSERT_FALSE(report["findings"].empty());
  EXPECT_EQ(report["findings"].back()["rule"], "collision");
  EXPECT_FALSE(ride.Running());
  EXPECT_TRUE(ride.Form().crashPicture.Visible);
  EXPECT_EQ(ride.Form().statusLine.Text.rfind("Collision with a ", 0), 0u)
      << ride.Form().statusLine.Text;
}

// A reaction is timed from the moment the hazard could be seen and scored by the bands: at once
// and 0.7 s earn 5 points, 1.2 s passes with 3, 2.0 s fails with 1 at best; the first three stop
// short. (Braking at once stops the crossing's rider more than 15 units before the marking: no
// full stop there, so not passed.)
TEST_P(EachLesson, ReactionsAfterTheHazardCouldBeSeenAreScoredByHumanReactionBands) {
  const struct {
    int ticks;
    int points;
    bool passed;
  } cases[] = {{0, 5, true}, {7, 5, true}, {12, 3, true}, {20, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ticks);
    LessonRide ride(GetParam());
    ASSERT_TRUE(ride.RideToSight()) << "the hazard never came into sight at 30 km/h";
    ride.Run("tick " + std::to_string(c.ticks));
    ride.StopThenRideOn();
    const json h = ride.Report()["hazards"][0];
    EXPECT_EQ(h["id"], ride.Engine().Lesson()->hazards[0].id);
    EXPECT_EQ(h["reaction_ms"], c.ticks * 100) << h.dump();
    EXPECT_EQ(h["anticipated"], false);
    if (c.passed) {
      EXPECT_EQ(h["contact"], false) << "a reaction that passes stops short";
      EXPECT_EQ(h["points"], c.points) << h.dump();
    } else {
      EXPECT_LE(h["points"].get<int>(), c.points) << h.dump();
    }
    const THazardResult r = ride.Hazard();
    const bool passes = c.passed && (!r.needsFullStop || r.fullStop);
    if (!c.passed) {
      EXPECT_TRUE(r.missed == TMissed::Late || r.missed == TMissed::Contact) << h.dump();
    } else if (passes) {
      EXPECT_EQ(r.missed, TMissed::None);
    }
    EXPECT_EQ(r.missed == TMissed::NoFullStop, c.passed && !passes);
    EXPECT_EQ(h["passed"], passes) << h.dump();
    EXPECT_EQ(ride.Report()["lesson_passed"], passes);
    const TLessonVerdict v = ride.Engine().Verdict();
    EXPECT_TRUE(v.over);
    EXPECT_EQ(v.passed, passes);
    EXPECT_EQ(v.points, r.points);
    EXPECT_EQ(v.most, 5);
    EXPECT_EQ(v.end, r.contact ? TLessonEnd::Contact : TLessonEnd::Completed);
  }
}

// Each hazard is placed so that at 30 km/h full braking 1.3 s after it could be seen still stops
// short (1.25 s passes), and braking 2.0 s after it no longer does; and it stays in sight of the
// standard camera all the while a pass needs.
TEST_P(EachLesson, ThereIsRoomForAPassingReactionAndNoneForALateOne) {
  for (const int seed : {0, 1, 2, 3, 4, 5}) {
    SCOPED_TRACE(seed);
    LessonRide ride(GetParam(), 3, seed);
    ASSERT_TRUE(ride.RideToSight());
    const THazardResult h = ride.Hazard();
    ASSERT_TRUE(h.windowMs) << "no room to stop at all";
    EXPECT_GE(*h.windowMs, 1300) << "braking 1.3 s after the hazard showed runs into it";
    EXPECT_LT(*h.windowMs, 2000) << "braking 2.0 s after the hazard showed still stops short";
    for (int t = 0; t < 13; ++t) {
      ride.Run("tick");
      EXPECT_TRUE(ride.Engine().HazardInSight(0)) << "out of sight " << t + 1 << " ticks on";
    }
    ride.StopThenRideOn();
    EXPECT_FALSE(ride.Hazard().contact) << "full braking 1.3 s after it showed met the actor";
  }
}

// The same seed rides the same lesson; other seeds move its moment, so that it cannot be learnt by
// heart.
TEST_P(EachLesson, TheSameSeedRidesTheSameAndOtherSeedsMoveTheMoment) {
  const auto ride = [&](int seed) {
    LessonRide r(GetParam(), 3, seed);
    r.RideToSight();
    r.Run("tick 8");
    r.StopThenRideOn();
    return std::make_pair(r.Report().dump(), *r.Hazard().onsetTick);
  };
  EXPECT_EQ(ride(7).first, ride(7).first);
  std::set<int> onsets;
  for (const int seed : {1, 2, 3, 4, 5, 6}) onsets.insert(ride(seed).second);
  EXPECT_GE(onsets.size(), 3u) << "six rides set in on at most two ticks";
}

// The lessons as shipped, ridden at 30 km/h with their fixed variation (seed 0): the tick each
// sets in and can first be seen, the room there was then, and a reaction 0.7 s after it with
// full braking: its points and the closest the scooter came. A moved trigger, a footprint or a
// sight line that changed shows here as a figure that differs.
TEST(LessonFigures, EachLessonAsShippedSetsInIsSeenAndEndsAtItsOwnFigures) {
  const struct {
    const char* id;
    int onset, visible;
    double roomMetres, gapMetres;
    std::int64_t windowMs;
  } cases[] = {
      // The car shows its nose at the corner: its first move is seen in the tick after it.
      {"crossing-car", 148, 149, 21.0, 8.1, 1600},
      {"oncoming-right-turn", 148, 149, 21.0, 7.6, 1600},
      // Hidden in front of the parked car until it has stepped into the lane, three ticks on.
      {"child-behind-parked-car", 63, 65, 21.2, 1.8, 1600},
      // Ridden two seconds behind: the brake lamps are seen the tick they light.
      {"sudden-braking-ahead", 180, 181, 11.2, 4.2, 1400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    LessonRide ride(c.id);
    ASSERT_TRUE(ride.RideToSight());
    ride.Run("tick 7");
    ride.StopThenRideOn();
    const THazardResult h = ride.Hazard();
    EXPECT_EQ(h.onsetTick, c.onset);
    EXPECT_EQ(h.visibleTick, c.visible);
    ASSERT_TRUE(h.visibleRoomMetres && h.minGapMetres);
    EXPECT_NEAR(*h.visibleRoomMetres, c.roomMetres, 0.05);
    ASSERT_TRUE(h.visibleSpeedKmh && h.visibleTimeMs);
    EXPECT_NEAR(*h.visibleSpeedKmh, c.id == std::string("sudden-braking-ahead") ? 20 : 30, 1e-9);
    EXPECT_NEAR(*h.visibleTimeMs, c.roomMetres / (*h.visibleSpeedKmh / 3.6) * 1000, 10);
    EXPECT_EQ(h.windowMs, c.windowMs) << "full braking begun this late still stops short";
    EXPECT_EQ(h.minPoints, 3);
    EXPECT_EQ(h.needsFullStop, c.id == std::string("crossing-car"));
    EXPECT_NEAR(*h.minGapMetres, c.gapMetres, 0.05);
    EXPECT_EQ(h.reactionMs, 700);
    EXPECT_EQ(h.points, 5);
    EXPECT_TRUE(h.passed);
  }
}

// Every actor of each lesson as shipped, ridden as above (seed 0, full braking 0.7 s after the
// hazard showed, a stop, then on at 30 km/h to the lesson's end): where it stands from the scooter
// and its heading as the lesson places it and every half second on, with the tick and the way the
// lesson ended. The figures are in tests/lessons/ID.path, one line a moment, to a centimetre and
// a tenth of a degree; a lesson file changed on purpose is ridden again with
// TORVELIN_WRITE_LESSON_PATHS=1 and its new figures read before they are kept. A start moved, a leg's speed, a wait, or a cue's moment shows here.
std::string RiddenPath(const std::string& id) {
  LessonRide ride(id);
  std::ostringstream path;
  char line[160];
  const auto note = [&] {
    const TModel3D& body = ride.Form().scooterBody;
    for (size_t a = 0; a < ride.Engine().Actors().size(); ++a) {
      const TActor& actor = ride.Engine().Actors()[a];
      std::snprintf(line, sizeof line, "%d %zu %.2f %.2f %.1f\n", ride.Engine().Tick(), a,
                    actor.x - body.Position.X, actor.z - body.Position.Z,
                    actor.headingDegrees + 0.0);
      path << line;
    }
  };
  const auto ticks = [&](int n) {
    for (int i = 0; i < n && ride.Running(); ++i) {
      ride.Tick();
      if (ride.Engine().Tick() == 1 || ride.Engine().Tick() % 5 == 0) note();
    }
  };
  for (int i = 0; i < 1500 && ride.Running() && !ride.Hazard().visibleTick; ++i) {
    ride.Tick();
    if (ride.Engine().Tick() == 1 || ride.Engine().Tick() % 5 == 0) note();
  }
  ticks(7);
  ride.Run("key a 3");
  ticks(60);
  ride.Run("key z 3");
  ride.Run("key up 3");
  ticks(600);
  note();
  path << "end " << ride.Engine().Tick() << " " << static_cast<int>(ride.Engine().End()) << "\n";
  return path.str();
}

TEST(LessonFigures, EachLessonsActorsRideTheirShippedPaths) {
  for (const char* id : kLessonIds) {
    SCOPED_TRACE(id);
    const fs::path file = fs::path(TORVELIN_LESSON_PATHS_DIR) / (std::string(id) + ".path");
    const std::string ridden = RiddenPath(id);
    if (std::getenv("TORVELIN_WRITE_LESSON_PATHS")) std::ofstream(file, std::ios::binary) << ridden;
    const std::string shipped = ReadText(file);
    ASSERT_FALSE(shipped.empty()) << file << " is missing";
    std::istringstream want(shipped), got(ridden);
    // Line by line, so that a difference names its moment and its actor.
    for (int lineNumber = 1;; ++lineNumber) {
      std::string w, g;
      const bool moreWanted = static_cast<bool>(std::getline(want, w));
      const bool moreGot = static_cast<bool>(std::getline(got, g));
      if (!moreWanted && !moreGot) break;
      ASSERT_EQ(g, w) << file << ":" << lineNumber << " (tick, actor, x, z, heading)";
    }
  }
}

// Each seed draws its own moment, and for the child its own place along the street: the tick the
// hazard sets in at seeds 1 to 3, and where the parked car then stands ahead of the scooter.
TEST(LessonFigures, EachSeedDrawsItsOwnMomentAndPlace) {
  const struct {
    const char* id;
    int onsets[3];
    double aheadUnits[3];  // the lesson's first actor ahead of the scooter at the onset
  } cases[] = {
      {"crossing-car", {148, 148, 146}, {25.24, 25.24, 27.04}},
      {"oncoming-right-turn", {148, 148, 146}, {32.48, 32.48, 34.28}},
      {"child-behind-parked-car", {71, 58, 61}, {22.87, 23.21, 24.92}},
      {"sudden-braking-ahead", {149, 192, 212}, {12.77, 12.77, 12.77}},
  };
  for (const auto& c : cases) {
    for (int seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE(std::string(c.id) + " seed " + std::to_string(seed));
      LessonRide ride(c.id, 3, seed);
      ASSERT_TRUE(ride.RideToOnset());
      EXPECT_EQ(*ride.Hazard().onsetTick, c.onsets[seed - 1]);
      EXPECT_NEAR(ride.Engine().Actors()[0].z - ride.Form().scooterBody.Position.Z,
                  c.aheadUnits[seed - 1], 0.005);
    }
  }
}

// What each seed draws from each lesson's ranges, to a ten-thousandth: the hazard's trigger (its
// time, or its time after the start) and where the first actor starts along the street.
TEST(LessonFigures, EachSeedDrawsFromTheLessonsOwnRanges) {
  const TLessonLibrary library = ReadLessonFolder(TORVELIN_LESSONS_DIR);
  const struct {
    const char* id;
    double triggerSeconds[3];  // seeds 1, 2 and 999999
    double startMetres[3];
  } cases[] = {
      {"crossing-car", {2.87492, 2.88620, 2.66070}, {-0.7, -0.7, -0.7}},
      {"oncoming-right-turn", {2.87492, 2.88620, 2.66070}, {30, 30, 30}},
      {"child-behind-parked-car", {2.87994, 2.88896, 2.70856}, {61.99369, 51.47536, 54.76544}},
      {"sudden-braking-ahead", {14.93872, 19.21111, 14.14638}, {15, 15, 15}},
  };
  for (const auto& c : cases) {
    const TLesson* lesson = library.Find(c.id);
    ASSERT_TRUE(lesson) << c.id;
    const std::uint32_t seeds[] = {1, 2, kMostLessonSeed};
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(std::string(c.id) + " seed " + std::to_string(seeds[i]));
      const TLesson varied = Varied(*lesson, seeds[i]);
      const TTrigger& t = varied.hazards.at(0).trigger;
      const double trigger = t.seconds ? *t.seconds : t.afterSeconds.value_or(-1);
      EXPECT_NEAR(trigger, c.triggerSeconds[i], 5e-5);
      EXPECT_NEAR(varied.actors.at(0).start.z, c.startMetres[i], 5e-5);
    }
  }
}

// Ridden turning a little to the right before the hazard (8 degrees when it shows), the room at
// visibility runs along the scooter's way, so that where the conflict lies across the street
// counts as well as how far on.
TEST(LessonFigures, RiddenTurningALittleTheRoomRunsAlongTheScootersWay) {
  const struct {
    const char* id;
    int steerAt;
    double headingDegrees, roomMetres;
  } cases[] = {
      {"crossing-car", 136, 8, 21.576},
      {"oncoming-right-turn", 136, 8, 21.572},
      {"child-behind-parked-car", 52, 8, 20.861},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    LessonRide ride(c.id);
    ride.Run("tick " + std::to_string(c.steerAt));
    ride.Run("key right");
    ride.Run("tick 8");
    ride.Run("key left");
    ASSERT_TRUE(ride.RideToSight());
    const THazardResult h = ride.Hazard();
    ASSERT_TRUE(h.visibleRoomMetres);
    EXPECT_EQ(ride.Form().scooterBody.RotationAngle.Y(), c.headingDegrees);
    // A tenth of a metre across the street tells 0.014 m at 8 degrees.
    EXPECT_NEAR(*h.visibleRoomMetres, c.roomMetres, 0.005);
  }
}

// The ball is the child's cue: braking once the ball is in sight, before the child can be seen,
// is anticipation and earns full points; so is braking that is already on when the hazard shows.
// Closing the throttle with no cue in sight is not: the reaction is the next slowing key after the
// hazard shows.
TEST(LessonRide, BrakingOnTheCueBeforeTheHazardShowsIsAnticipation) {
  const struct {
    const char* name;
    bool atOnset;  // the key at the child's onset; else on the tick the ball comes into sight
    const char* key;
  } cases[] = {
      {"the throttle eased once the ball is in sight", false, "key down"},
      {"the brake applied at the child's onset, the ball long in sight", true, "key a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LessonRide ride("child-behind-parked-car");
    if (c.atOnset) {
      ASSERT_TRUE(ride.RideToOnset());
    } else {
      for (int i = 0; i < 1500 && ride.Running() && !ride.Hazard().cueVisibleTick; ++i)
        ride.Run("tick");
      ASSERT_TRUE(ride.Hazard().cueVisibleTick);
    }
    ASSERT_FALSE(ride.Hazard().visibleTick) << "the child was in sight already";
    ride.Run(c.key);
    EXPECT_TRUE(ride.Hazard().anticipated);
    // Still riding, the rider brakes in full once the child shows; no reaction time is taken.
    ASSERT_TRUE(ride.RideToSight());
    ride.Run("key a 3");
    ride.StopThenRideOn();
    const json h = ride.Report()["hazards"][0];
    EXPECT_EQ(h["anticipated"], true) << h.dump();
    EXPECT_EQ(h["reaction_ms"], nullptr) << "anticipation is no reaction time";
    EXPECT_EQ(h["points"], 5);
    EXPECT_EQ(h["passed"], true);
    EXPECT_EQ(ride.Report()["lesson_passed"], true);
  }
}

// Before its cue is in sight a slowing key is no anticipation: the ball set rolling behind the
// parked car shows a few ticks later; a key in between counts for nothing, and the reaction is the
// first slowing key after the child showed.
TEST(LessonRide, AKeyBeforeTheCueIsInSightIsNoAnticipation) {
  LessonRide ride("child-behind-parked-car");
  const auto& actors = [&]() -> const std::vector<TActor>& { return ride.Engine().Actors(); };
  for (int i = 0; i < 1500 && ride.Running(); ++i) {
    ride.Run("tick");
    if (actors().size() == 3 && actors()[2].speed > 0) break;  // the ball set rolling
  }
  ASSERT_FALSE(ride.Hazard().cueVisibleTick) << "the ball was in sight as it began to roll";
  ride.Run("key down");
  ASSERT_TRUE(ride.RideToSight());
  ride.Run("tick 3");
  ride.Run("key a");
  const THazardResult h = ride.Hazard();
  EXPECT_FALSE(h.anticipated);
  EXPECT_EQ(h.reactionMs, 300);
}

// On a crossing with no cue, easing the throttle before the car's move can be seen is no
// anticipation; the reaction is the next slowing key after it showed.
TEST(LessonRide, WithoutACueAKeyBeforeTheHazardShowsIsNoReaction) {
  LessonRide ride("crossing-car");
  ASSERT_TRUE(ride.RideToOnset());
  ride.Run("key down");
  ride.Run("tick 4");
  ride.Run("key a 3");
  const THazardResult h = ride.Hazard();
  EXPECT_FALSE(h.anticipated);
  ASSERT_TRUE(h.visibleTick);
  EXPECT_EQ(h.reactionMs, (*h.onsetTick + 4 - *h.visibleTick) * 100);
}

// A key that opens the throttle and one that closes it again in the same tick: the second slows
// the scooter from where the first left it, and is the reaction.
TEST(LessonRide, ClosingTheThrottleJustOpenedIsAReaction) {
  LessonRide ride("crossing-car");
  ASSERT_TRUE(ride.RideToSight());
  ride.Run("tick 2");
  ride.Run("key up");
  ride.Run("key down");
  EXPECT_EQ(ride.Hazard().reactionMs, 200);
}

// The engine stopped at a standstill ends the lesson, not passed; the lesson ridden again after
// a restart gives the same report as the first ride, and a lesson cleared leaves nothing behind.
TEST(LessonRide, AnEngineStopEndsItARestartRidesItAfreshAndClearingLeavesNothing) {
  LessonRide ride("crossing-car", 3, 42);
  EXPECT_EQ(ride.Engine().Seed(), 42u);
  ASSERT_TRUE(ride.RideToSight());
  ride.Run("tick 7");
  ride.StopThenRideOn();
  const std::string first = ride.Report().dump();
  ride.Run("restart");
  EXPECT_EQ(ride.Engine().Phase(), TLessonPhase::Chosen);
  EXPECT_TRUE(ride.Engine().Actors().empty());
  for (const char* line : {"key a", "key i", "key z", "key up 3"}) ride.Run(line);
  ASSERT_TRUE(ride.RideToSight());
  ride.Run("tick 7");
  ride.StopThenRideOn();
  EXPECT_EQ(ride.Report().dump(), first) << "the second ride kept something of the first";

  ride.Run("restart");
  for (const char* line : {"key a", "key i", "key z", "key up 3", "tick 30", "key a 3", "tick 40"})
    ride.Run(line);
  ASSERT_EQ(ride.Form().gdAcceleration, 0);
  ride.Run("key i");
  EXPECT_EQ(ride.Engine().End(), TLessonEnd::EngineStopped);
  EXPECT_FALSE(ride.Engine().Verdict().passed);
  EXPECT_TRUE(ride.Engine().Verdict().over);

  TLessonEngine engine;
  const TLessonLibrary library = ReadLessonFolder(TORVELIN_LESSONS_DIR);
  engine.Choose(*library.Find("crossing-car"), 9);
  EXPECT_EQ(engine.Seed(), 9u);
  engine.Clear();
  EXPECT_EQ(engine.Seed(), 0u);
  EXPECT_EQ(engine.Lesson(), nullptr);
  EXPECT_TRUE(engine.Results().empty());
}

// On the lesson's first tick the town's car is put far ahead, not braking, and the view told to
// cut to it: it keeps to its rules out of the lesson's way.
TEST(LessonRide, TheTownsCarIsPutFarAheadOnTheLessonsFirstTick) {
  LessonRide ride("child-behind-parked-car");
  const unsigned placements = ride.Form().keiCar.Placements;
  ride.Form().dkei_brake = 0.5;
  ride.Run("tick");
  const TForm1& form = ride.Form();
  EXPECT_NEAR(form.keiCar.Position.Z - form.scooterBody.Position.Z, 170, 2)
      << "the kei car is where it would meet the lesson";
  EXPECT_EQ(form.dkei_brake, 0) << "still braking from before";
  EXPECT_GT(form.keiCar.Placements, placements) << "the view would glide the car there";
}

INSTANTIATE_TEST_SUITE_P(Lessons, EachLesson, ::testing::ValuesIn(kLessonIds),
                         [](const auto& info) {
                           std::string name = info.param;
                           std::erase(name, '-');
                           return name;
                         });

// What a rider behind it sees first of a sudden stop: the lamps come on with the braking, stay on
// while the car stands, and go out when it drives on.
TEST(LessonRide, TheCarAheadShowsItsBrakeLampsFromItsBrakingUntilItDrivesOn) {
  LessonRide ride("sudden-braking-ahead");
  ASSERT_TRUE(ride.RideToOnset());
  const auto Car = [&]() -> const TActor& { return ride.Engine().Actors().at(0); };
  EXPECT_FALSE(Car().brakeLamps) << "lit while the car was still following";
  ride.Run("key a 3");
  int litTicks = 0, stoodTicks = 0;
  bool droveOn = false;
  for (int i = 0; i < 100 && !droveOn; ++i) {
    const double before = Car().speed;
    ride.Run("tick");
    droveOn = Car().speed > before && Car().speed > 0;
    if (droveOn) break;
    EXPECT_TRUE(Car().brakeLamps) << "tick " << i << " after the onset, speed " << Car().speed;
    ++litTicks;
    if (Car().speed == 0) ++stoodTicks;
  }
  ASSERT_TRUE(droveOn) << "the car never drove on after its stop";
  EXPECT_GT(stoodTicks, 0) << "the car never stood: the lamps were only seen while braking";
  EXPECT_FALSE(Car().brakeLamps) << "still lit after " << litTicks << " ticks, driving on";
  EXPECT_FALSE(ride.Engine().HazardInSight(0)) << "its lamps out, the braking still in sight";
}

TEST(LessonRide, AFastRiderWhoStopsFarBeforeTheMarkingFailsTheFullStop) {
  // At 50 km/h braking at once stops well over 15 units before the crossing; riding on from there
  // crosses the marking without the full stop the report asks for.
  LessonRide ride("crossing-car", 5);
  ASSERT_TRUE(ride.RideToOnset());
  ride.StopThenRideOn();
  const THazardResult h = ride.Hazard();
  EXPECT_FALSE(h.contact);
  EXPECT_EQ(h.points, 5);
  EXPECT_FALSE(h.fullStop);
  EXPECT_FALSE(h.passed);
  EXPECT_EQ(ride.Form().statusLine.Text, "Lesson over: not passed");
}

TEST(LessonRide, OnlyAKeyThatSlowsTheScooterIsTheReaction) {
  LessonRide ride("child-behind-parked-car", 2);
  ASSERT_TRUE(ride.RideToSight());
  // Neither a signal, nor steering, nor the throttle opened slows the scooter.
  ride.Run("key s");
  ride.Run("tick 2");
  ride.Run("key up");
  ride.Run("tick");
  EXPECT_FALSE(ride.Hazard().reactionMs);
  ride.Run("key down");  // the throttle closed one step
  ride.Run("tick");
  ride.Run("key a");
  EXPECT_EQ(ride.Hazard().reactionMs, 300)
      << "the reaction is the first slowing key, not a later one";
}

TEST(LessonRide, TheActorsKeepTheirPlaceOnTheStreetWhileTheScooterTurns) {
  LessonRide ride("child-behind-parked-car");
  ride.Run("tick 30");
  ride.Run("key left 2");  // a gentle bend: the world moves along X as well as Z
  const TModel3D& building = ride.Form().building7;
  const TActor& parked = ride.Engine().Actors().at(0);
  const double dx = parked.x - building.Position.X, dz = parked.z - building.Position.Z;
  const int placements = building.Placements;
  for (int i = 0; i < 20; ++i) {
    ride.Run("tick");
    ASSERT_EQ(building.Placements, placements) << "the building jumped: pick another to compare";
    EXPECT_NEAR(parked.x - building.Position.X, dx, 1e-3) << "tick " << i;
    EXPECT_NEAR(parked.z - building.Position.Z, dz, 1e-3) << "tick " << i;
  }
  EXPECT_NE(ride.Form().scooterBody.RotationAngle.Y(), 0) << "the scooter never turned";
}

// A rider who stopped for the child is told to ride on once it has gone from the lane, two seconds
// or more into the stop, and not before; riding on then passes.
// What the rider sees is the camera in use: the hazard in sight ahead is out of sight in a
// mirror; a brake on (even one step) when it first shows is anticipation; a fall in the lesson
// ends it with the drive; a ride after one that stood still is not ended at once.
TEST(LessonRide, TheMirrorAFallAndARideAfterStandingStill) {
  {
    LessonRide ride("crossing-car");
    ASSERT_TRUE(ride.RideToSight());
    EXPECT_TRUE(ride.Engine().HazardInSight(0));
    ride.Run("key 1");
    ride.Run("tick");
    EXPECT_FALSE(ride.Engine().HazardInSight(0)) << "the car ahead seen in the left mirror";
  }
  {
    LessonRide ride("crossing-car");
    ASSERT_TRUE(ride.RideToOnset());
    ride.Run("key a");
    ASSERT_TRUE(ride.RideToSight());
    EXPECT_TRUE(ride.Hazard().anticipated) << "braking at one step when it showed";
  }
  {
    LessonRide ride("crossing-car", 6);
    ride.Run("tick 60");
    ride.Run("key right 30");
    ride.Run("tick 20");
    ASSERT_TRUE(ride.Form().gbGameOver) << "it did not fall";
    EXPECT_EQ(ride.Engine().End(), TLessonEnd::DriveEnded);
    EXPECT_EQ(ride.Engine().Phase(), TLessonPhase::Over);
  }
  {
    LessonRide ride("crossing-car", 0);
    ride.Run("tick 250");
    ASSERT_EQ(ride.Engine().End(), TLessonEnd::StoodStill);
    ride.Run("restart");
    for (const char* line : {"key a", "key i", "key z", "tick 5"}) ride.Run(line);
    EXPECT_EQ(ride.Engine().Phase(), TLessonPhase::Running) << "ended at once, counting on";
  }
}

// The ball stands behind the parked car until its own trigger, 4.4 s out, sets it rolling.
TEST(LessonRide, TheBallRollsOutOnItsOwnTrigger) {
  LessonRide ride("child-behind-parked-car");
  const TForm1& form = ride.Form();
  for (int t = 0; t < 200 && ride.Running(); ++t) {
    ride.Run("tick");
    if (ride.Engine().Actors().size() < 3) continue;
    const TActor& ball = ride.Engine().Actors()[2];
    const double conflict = ball.z - form.scooterBody.Position.Z;  // ahead, near enough
    if (form.gdAcceleration > 0 && conflict > form.gdAcceleration * 10 * 4.4 + 2) {
      ASSERT_EQ(ball.speed, 0) << "rolling " << conflict << " units out";
    }
    if (ball.speed > 0) return;
  }
  FAIL() << "the ball never rolled";
}

TEST(LessonRide, ARiderWhoStoppedSafelyIsToldToRideOnOnceTheWayIsClear) {
  LessonRide ride("child-behind-parked-car");
  ASSERT_TRUE(ride.RideToSight());
  ride.Run("key a 3");
  const std::string rideOn = "The way is clear: ride on";
  int stopped = -1, told = -1;
  const TActor& walker = ride.Engine().Actors().at(1);
  for (int t = 0; t < 150 && ride.Running(); ++t) {
    ride.Run("tick");
    if (ride.Form().statusLine.Text == rideOn) {
      ASSERT_GT(walker.x - ride.Form().scooterBody.Position.X,
                SizeOf(walker.kind).length / 2 + ride.Form().scooterBody.Width / 2)
          << "told to ride on with the child in the lane, " << t << " ticks on";
    }
    if (stopped < 0 && ride.Form().gdAcceleration == 0) stopped = t;
    if (ride.Form().statusLine.Text == rideOn) {
      told = t;
      break;
    }
  }
  ASSERT_GE(stopped, 0) << "never stopped";
  ASSERT_GE(told, 0) << "never told to ride on; the status line says: "
                     << ride.Form().statusLine.Text;
  EXPECT_GE(told - stopped, 19) << "told before two seconds standing";
  const TActor& child = ride.Engine().Actors().at(1);
  EXPECT_GT(child.x - ride.Form().scooterBody.Position.X,
            SizeOf(child.kind).length / 2 + ride.Form().scooterBody.Width / 2)
      << "told to ride on with the child still in the lane";
  ride.Run("key z 3");
  ride.Run("key up 3");
  ride.Run("tick 300");
  EXPECT_TRUE(ride.Hazard().passed);
  EXPECT_EQ(ride.Form().statusLine.Text, "Lesson over: passed");
}

// The lesson's places are the street's, however the scooter turns: the crossing car pulls out to
// 0.4 m right of the main street's centre line and waits there, as the town's own road shows it,
// with the scooter turned a little as the car moves.
TEST(LessonRide, AnActorGoesToItsPlaceOnTheStreetWhileTheScooterTurns) {
  LessonRide ride("crossing-car", 2);
  ASSERT_TRUE(ride.RideToOnset());
  ride.Run("key a 3");
  ride.Run("key z 3");
  ride.Run("key up 2");
  ride.Run("key right 2");
  ride.Run("tick 16");
  const TActor& car = ride.Engine().Actors().at(0);
  ASSERT_EQ(car.speed, 0) << "the car is still pulling out";
  ASSERT_NE(ride.Form().scooterBody.RotationAngle.Y(), 0) << "the scooter never turned";
  ASSERT_NE(ride.Form().mainRoad.Position.X, 0) << "the street never moved across";
  EXPECT_NEAR(car.x - ride.Form().mainRoad.Position.X, UnitsFromMetres(0.4), 1e-3);
}

// Riding off the street sideways, the heading never 60 degrees from its way: the lesson ends on
// the first tick the scooter stands more than 2.8 units (the building line) beside the main
// street's centre line, as the town's own road shows it, and not a tick before.
TEST(LessonRide, DriftingPastTheBuildingLineEndsTheLessonOnThatTick) {
  for (const char* side : {"right", "left"}) {
    SCOPED_TRACE(side);
    LessonRide ride("crossing-car", 2);
    ride.Run("tick 30");
    ride.Run(std::string("key ") + side + " 3");
    const auto beside = [&] {
      return std::abs(ride.Form().mainRoad.Position.X - ride.Form().scooterBody.Position.X);
    };
    int ticks = 0;
    while (ride.Running() && ticks < 200) {
      const double before = beside();
      ride.Run("tick");
      ++ticks;
      if (!ride.Running()) {
        EXPECT_GT(beside(), 2.8) << "ended still on the street";
        EXPECT_LE(before, 2.8) << "ended a tick late";
      }
    }
    EXPECT_EQ(ride.Engine().End(), TLessonEnd::LeftTheStreet);
    EXPECT_LT(TurnedFromStreetForTest(ride.Form().scooterBody.RotationAngle.Y()), 60)
        << "it turned away instead of drifting";
  }
}

// Stopped behind the car ahead, the rider is told to ride on once it drives away, not while it
// stands in the lane.
TEST(LessonRide, BehindTheCarAheadTheRiderIsToldToRideOnOnceItDrivesAway) {
  LessonRide ride("sudden-braking-ahead");
  ASSERT_TRUE(ride.RideToSight());
  ride.Run("tick 5");
  ride.Run("key a 3");
  const TActor& car = ride.Engine().Actors().at(0);
  bool told = false;
  bool stood = false;
  for (int t = 0; t < 150 && ride.Running() && !told; ++t) {
    ride.Run("tick");
    stood = stood || car.speed == 0;
    told = ride.Form().statusLine.Text == "The way is clear: ride on";
    if (told) {
      EXPECT_TRUE(stood) << "told before the car had stood";
      EXPECT_GT(car.speed, 0) << "told while the car still stands in the lane";
      EXPECT_FALSE(car.brakeLamps) << "told while the car still brakes";
    }
  }
  EXPECT_TRUE(told) << ride.Form().statusLine.Text;
}

TEST(LessonRide, LeavingTheStreetOrStandingStillEndsTheLessonSayingWhy) {
  const struct {
    const char* name;
    int throttle;
    const char* ride;
    TLessonEnd end;
    const char* says;
  } cases[] = {
      {"turned into a side way", 2, "tick 40\nkey right 8\ntick 60", TLessonEnd::LeftTheStreet,
       "You left the main street: the lesson is over"},
      {"never rode off", 0, "tick 250", TLessonEnd::StoodStill,
       "You stood still for 20 s: lesson over, not passed (it is passed by riding on past the "
       "hazard)"},
  };
  for (const auto& c : cases) {
    LessonRide ride("crossing-car", c.throttle);
    std::istringstream lines(c.ride);
    for (std::string line; std::getline(lines, line);) ride.Run(line);
    EXPECT_EQ(ride.Engine().End(), c.end) << c.name;
    EXPECT_EQ(ride.Form().statusLine.Text, c.says) << c.name;
    EXPECT_FALSE(ride.Running()) << c.name << ": the drive goes on";
    EXPECT_FALSE(ride.Hazard().passed) << c.name;
    EXPECT_EQ(ride.Hazard().missed, TMissed::NotReached) << c.name;
    EXPECT_FALSE(ride.Engine().Verdict().passed) << c.name;
    EXPECT_FALSE(ride.Form().gbGameOver) << c.name << ": it fell instead";
  }
}

// ---- the ride file ----------------------------------------------------------------------------

// A lesson ride recorded as the window records it: the file names the lesson with its seed, its
// drive's end mark names the lesson's end as it was, and the trace tool rides it again to the same
// marks and the same report.
TEST(LessonRideFile, TheDriveEndNamesTheLessonsEndAndTheFileRidesAgain) {
  const struct {
    const char* name;
    int reactTicks;  // after the hazard could be seen; -1 none
    const char* mark;
  } cases[] = {{"passed", 7, "lesson passed"},
               {"met the child", -1, "lesson contact"},
               {"stood still", 7, "lesson stood still"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TTraceSession session(LessonRide::Options());
    session.Create();
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    TRideRecorder recorder(session.Form(), file, {"0.1.0", "2027-01-03T00:00:00Z", "en", "none"});
    recorder.SetLesson(&session.Lesson());
    std::ostringstream out;
    const auto key = [&](const char* line, int code, char32_t ch) {
      session.Run(line, out);
      recorder.Key(code, ch);
    };
    const auto tick = [&] {
      const bool runs = session.Form().tickTimer.Enabled;
      session.Run("tick", out);
      recorder.TimerEvent(runs);
    };
    session.Run("lesson child-behind-parked-car 5", out);
    recorder.Lesson("child-behind-parked-car", 5);
    key("key a", 0, U'a');
    key("key i", 0, U'i');
    key("key z", 0, U'z');
    for (int i = 0; i < 3; ++i) key("key up", vkUp, 0);
    while (session.Form().tickTimer.Enabled && !session.Lesson().Results()[0].visibleTick) tick();
    for (int i = 0; c.reactTicks >= 0 && i < c.reactTicks; ++i) tick();
    if (c.reactTicks >= 0)
      for (int i = 0; i < 3; ++i) key("key a", 0, U'a');
    for (int i = 0; i < 60 && session.Form().tickTimer.Enabled; ++i) tick();
    if (std::string(c.mark) == "lesson passed") {
      for (int i = 0; i < 3; ++i) key("key z", 0, U'z');
      for (int i = 0; i < 3; ++i) key("key up", vkUp, 0);
    }
    for (int i = 0; i < 400 && session.Form().tickTimer.Enabled; ++i) tick();
    ASSERT_FALSE(session.Form().tickTimer.Enabled);
    recorder.Flush();
    std::rewind(file);
    std::string text;
    for (int ch; (ch = std::fgetc(file)) != EOF;) text += static_cast<char>(ch);
    // The lesson named with its seed and the hash of its file's bytes.
    const TLessonLibrary library = ReadLessonFolder(TORVELIN_LESSONS_DIR);
    ASSERT_TRUE(library.Find("child-behind-parked-car"));
    const std::string hash = library.Find("child-behind-parked-car")->hash;
    EXPECT_EQ(hash.size(), 16u);
    EXPECT_NE(text.find("\nlesson child-behind-parked-car 5 " + hash + "\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find(std::string(": ") + c.mark + "\n"), std::string::npos) << text;
    // Ridden again by the trace tool, every drive mark meets the drive and the report is the same.
    std::istringstream in(text + "report\n");
    std::ostringstream replayed, err;
    EXPECT_EQ(RunTrace(in, replayed, err, LessonRide::Options()), 0) << err.str();
    out.str("");
    session.Run("report", out);
    EXPECT_NE(replayed.str().find(out.str()), std::string::npos) << replayed.str();
  }
}

// ---- the points -----------------------------------------------------------------------------

TEST(Scoring, TheWindowEndsAtTheLastTickFromWhichFullBrakingStopsShort) {
  // From 30 km/h (0.9) full braking loses 0.05 a tick: 0.85 + 0.80 + ... + 0.05 = 7.65 units.
  EXPECT_NEAR(FullBrakingDistance(0.9), 7.65, 1e-9);
  const struct {
    double speed;
    int throttle, brake;
    double clearance;
    std::optional<int> last;
  } cases[] = {
      {0.9, 3, 0, 7.65 - 1e-9, std::nullopt},  // even braking at once runs past
      {0.9, 3, 0, 7.65 + 1e-9, 0},
      {0.9, 3, 0, 19.3, 12},  // (19.3 - 7.65) / 0.9 = 12.9 ticks riding on
      {0.9, 0, 0, 8.5, 1},    // rolling, the scooter loses 0.01 a tick: 0.89 then 7.47 to stop
  };
  for (const auto& c : cases)
    EXPECT_EQ(LastTickToBrake(c.speed, c.throttle, c.brake, c.clearance), c.last)
        << c.speed << " with " << c.clearance << " units of room";
}

// ---- without a lesson -----------------------------------------------------------------------

// A Test Drive through the town (throttle, a bend, the crossing, the kei car) ridden twice: once
// alone, once with engines beside it that have no lesson (never chosen, or chosen and cleared).
// Every state after every key and tick is the same (the mission too), and so is the report line.
class WithoutALesson : public FormFixture {};

TEST_F(WithoutALesson, TheEngineChangesNothingOfTheFormOrTheReport) {
  THeadlessPlatform otherPlatform;
  TForm1 other(otherPlatform.Platform(), BuildSoundPaths(GetCurrentDir()));
  other.languageSwitch.Text = "0";
  other.FormCreate();

  TLessonEngine never, cleared;
  const TLessonLibrary library = ReadLessonFolder(TORVELIN_LESSONS_DIR);
  ASSERT_NE(library.Find("crossing-car"), nullptr);
  cleared.Choose(*library.Find("crossing-car"));
  cleared.Clear();
  // Each ride through the ride watch, as the program and the trace tool run one; the cleared
  // engine looks on beside the other's.
  TRideWatch alone(*form), beside(other, &never);

  std::int64_t ms = 0;
  const auto key = [&](int code, char32_t c) {
    alone.Key(code, c, ms);
    alone.Judge(false);
    beside.Key(code, c, ms);
    cleared.AfterKey(other, ms);
    beside.Judge(false);
  };
  const auto tick = [&](int n) {
    for (int i = 0; i < n; ++i) {
      platform->Media.Advance(1'000'000);
      const bool ran = alone.Tick(ms);
      alone.Judge(ran);
      otherPlatform.Media.Advance(1'000'000);
      ms += 100;
      const bool ranToo = beside.Tick(ms);
      if (ranToo) cleared.AfterTick(other, ms);
      beside.Judge(ranToo);
      ASSERT_EQ(Snapshot(*form), Snapshot(other)) << "tick " << i;
      ASSERT_EQ(form->keiCar.Placements, other.keiCar.Placements) << "tick " << i;
    }
  };
  key(0, U'a');
  key(0, U'i');
  key(0, U'z');
  for (int i = 0; i < 3; ++i) key(vkUp, 0);
  tick(60);
  key(vkLeft, 0);
  tick(10);
  key(vkRight, 0);
  tick(200);
  const std::optional<TDriveReport> report = alone.Judged().Report();
  ASSERT_TRUE(report);
  for (const TLessonEngine* engine : {&never, &cleared})
    EXPECT_EQ(OneLineJson(WithLessonFields(beside.Judged().Report()->Document(true), *engine)),
              report->Json(true));
  EXPECT_TRUE(never.Actors().empty());
  EXPECT_EQ(never.Phase(), TLessonPhase::None);
}

}  // namespace
