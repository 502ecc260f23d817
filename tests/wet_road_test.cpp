// A lesson on a wet road: what its file's `conditions` say, the speed and lean rules riding by
// them, the braking window the reaction is judged by, and the dry lessons' reports as they were.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/form.h"
#include "lesson/lesson_file.h"
#include "lesson/scoring.h"
#include "ride/script_session.h"
#include "support/lesson_folder.h"

namespace {

using nlohmann::json;

TTraceOptions ShippedLessons() {
  TTraceOptions o;
  o.text1 = "0";
  o.lessonFolder = TORVELIN_LESSONS_DIR;
  return o;
}

TLessonLibrary Shipped() { return ReadLessonFolder(TORVELIN_LESSONS_DIR); }

// The trace tool's report after `script`, parsed.
json Report(const std::string& script) {
  std::istringstream in(script + "report\n");
  std::ostringstream out, err;
  EXPECT_EQ(RunTrace(in, out, err, ShippedLessons()), 0) << err.str();
  return json::parse(out.str());
}

// A ride through the trace session, started on `lesson` (none: no lesson) with the throttle at
// `throttle`.
class Ride {
 public:
  Ride(const std::string& lesson, int throttle) : session_(ShippedLessons()) {
    session_.Create();
    if (!lesson.empty()) Run("lesson " + lesson);
    for (const char* line : {"key a", "key i", "key z"}) Run(line);
    Run("key up " + std::to_string(throttle));
  }
  void Run(const std::string& line) {
    out_.str("");
    session_.Run(line, out_);
  }
  TForm1& Form() { return session_.Form(); }
  const TLessonEngine& Lesson() const { return session_.Lesson(); }

  // Full braking from the speed there is to a standstill: the way ridden, in units, and the ticks.
  std::pair<double, int> BrakeToAStandstill() {
    Run("key z 6");
    Run("key a 3");
    double way = 0;
    int ticks = 0;
    while (Form().gdAcceleration > 0 && ticks < 1000) {
      Run("tick");
      way += Form().gdAcceleration;
      ++ticks;
    }
    return {way, ticks};
  }

 private:
  TTraceSession session_;
  std::ostringstream out_;
};

// ---- the lesson files -------------------------------------------------------------------------

TEST(WetLessons, EachDryLessonHasAWetTwinWithTheSameHazardOrderedAfterIt) {
  const TLessonLibrary library = Shipped();
  for (const TLessonFault& f : library.faults) ADD_FAILURE() << f.Text();
  for (const char* id : kLessonIds) {
    SCOPED_TRACE(id);
    const TLesson* dry = library.Find(id);
    const TLesson* wet = library.Find(std::string(id) + "-wet");
    ASSERT_TRUE(dry && wet);
    EXPECT_FALSE(dry->wet) << "a lesson without conditions rides a dry road";
    ASSERT_TRUE(wet->wet);
    EXPECT_EQ(wet->wet->brake, kWetBrakeFactor);
    EXPECT_EQ(wet->wet->lean, kWetLeanFactor);
    EXPECT_GT(wet->order, dry->order);
    EXPECT_EQ(wet->origin, dry->origin);
    ASSERT_EQ(wet->hazards.size(), dry->hazards.size());
    EXPECT_EQ(wet->hazards[0].id, dry->hazards[0].id);
    EXPECT_EQ(wet->hazards[0].trigger.seconds, dry->hazards[0].trigger.seconds);
    EXPECT_EQ(wet->actors.size(), dry->actors.size());
    // Both languages say the road is wet, in the title and the brief.
    EXPECT_EQ(wet->title.english, dry->title.english + " (wet road)");
    EXPECT_EQ(wet->title.japanese, dry->title.japanese + "（雨の路面）");
    EXPECT_NE(wet->brief.english.find("wet"), std::string::npos);
    EXPECT_NE(wet->brief.japanese.find("ぬれ"), std::string::npos);
  }
}

class WetConditions : public LessonFolderTest {};

TEST_F(WetConditions, FactorsOutsideZeroToOneAndWhatIsNoFactorAreRefusedWithTheFileNamed) {
  const struct {
    const char* id;
    const char* conditions;
    const char* says;
  } refused[] = {
      {"brake-zero", R"({"wet": {"brake": 0}})", "conditions.wet.brake: must be more than 0"},
      {"brake-over", R"({"wet": {"brake": 1.5}})", "conditions.wet.brake: must be at most 1"},
      {"brake-text", R"({"wet": {"brake": "half"}})",
       "conditions.wet.brake: expected a number, found a text"},
      {"lean-zero", R"({"wet": {"lean": 0}})", "conditions.wet.lean: must be more than 0"},
      {"lean-below", R"({"wet": {"lean": -0.8}})", "conditions.wet.lean: must be more than 0"},
      {"lean-over", R"({"wet": {"lean": 1.5}})", "conditions.wet.lean: must be at most 1"},
      {"wet-unknown", R"({"wet": {"grip": 0.5}})", "conditions.wet: unknown field 'grip'"},
      {"wet-true", R"({"wet": true})", "conditions.wet: expected an object, found true or false"},
      {"icy", R"({"icy": {}})", "conditions: unknown field 'icy'"},
      {"not-an-object", R"(["wet"])", "conditions: expected an object, found a list"},
  };
  for (const auto& c : refused)
    Write(std::string(c.id) + ".json",
          Altered(c.id, "\"origin\"",
                  "\"conditions\": " + std::string(c.conditions) + ", \"origin\""));
  const struct {
    const char* id;
    const char* conditions;
    std::optional<TRoadGrip> wet;
  } taken[] = {
      {"wet-defaults", R"({"wet": {}})", TRoadGrip{kWetBrakeFactor, kWetLeanFactor}},
      {"wet-own", R"({"wet": {"brake": 0.6, "lean": 1}})", TRoadGrip{0.6, 1}},
      {"wet-brake-only", R"({"wet": {"brake": 1}})", TRoadGrip{1, kWetLeanFactor}},
      {"no-conditions", "{}", std::nullopt},
  };
  for (const auto& c : taken)
    Write(std::string(c.id) + ".json",
          Altered(c.id, "\"origin\"",
                  "\"conditions\": " + std::string(c.conditions) + ", \"origin\""));

  const TLessonLibrary library = ReadLessonFolder(folder_.string());
  for (const auto& c : refused) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(library.Find(c.id), nullptr);
    const TLessonFault* fault = library.FaultOf(c.id);
    ASSERT_NE(fault, nullptr);
    EXPECT_NE(fault->Text().find((folder_ / (std::string(c.id) + ".json")).string() + ": "),
              std::string::npos)
        << fault->Text();
    EXPECT_NE(fault->what.find(c.says), std::string::npos) << fault->what;
  }
  for (const auto& c : taken) {
    SCOPED_TRACE(c.id);
    const TLesson* lesson = library.Find(c.id);
    ASSERT_NE(lesson, nullptr) << (library.FaultOf(c.id) ? library.FaultOf(c.id)->Text() : "");
    ASSERT_EQ(lesson->wet.has_value(), c.wet.has_value());
    if (c.wet) {
      EXPECT_EQ(lesson->wet->brake, c.wet->brake);
      EXPECT_EQ(lesson->wet->lean, c.wet->lean);
    }
  }
  for (const char* id : kLessonIds) EXPECT_NE(library.Find(id), nullptr) << id << " still loads";
}

// ---- the rules on a wet road ------------------------------------------------------------------

// From each speed, full braking on the wet road takes 1 / brake factor as far as on the dry one,
// up to a tick's way of the starting speed (the speed rule's steps), and as many more ticks.
TEST(WetRoad, FullBrakingTakesTheBrakeFactorsShareLongerFromEverySpeed) {
  const TRoadGrip wet = *Shipped().Find("crossing-car-wet")->wet;
  for (const double speed : {0.3, 0.9, 1.2, 1.8}) {
    SCOPED_TRACE(speed);
    const double dry = FullBrakingDistance(speed);
    const double onWet = FullBrakingDistance(speed, wet);
    EXPECT_GT(onWet, dry);
    EXPECT_NEAR(onWet, dry / wet.brake, speed);
  }
  // A factor of 1 is the dry road.
  EXPECT_EQ(FullBrakingDistance(0.9, TRoadGrip{1, 0.5}), FullBrakingDistance(0.9));
}

// Ridden: each throttle level's speed braked fully to a standstill in the dry lesson and in its wet
// twin, the same keys.
TEST(WetRoad, ARideBrakedToAStandstillGoesTwiceAsFarOnTheWetLesson) {
  for (const int throttle : {1, 2, 3}) {
    SCOPED_TRACE(throttle);
    Ride dry("crossing-car", throttle), wet("crossing-car-wet", throttle);
    dry.Run("tick 40");
    wet.Run("tick 40");
    const double speed = dry.Form().gdAcceleration;
    ASSERT_GT(speed, 0);
    ASSERT_EQ(wet.Form().gdAcceleration, speed) << "the wet road rides as fast";
    const auto [dryWay, dryTicks] = dry.BrakeToAStandstill();
    const auto [wetWay, wetTicks] = wet.BrakeToAStandstill();
    EXPECT_NEAR(wetWay / dryWay, 1 / kWetBrakeFactor, speed / dryWay);
    // Each count rounds up to whole ticks: the dry one's, doubled, up to two more.
    EXPECT_NEAR(wetTicks, dryTicks / kWetBrakeFactor, 2);
  }
}

TEST(WetRoad, TheLeanLimitIsTheLeanFactorsShareOfTheDryOne) {
  for (const int throttle : {1, 2, 3, 5}) {
    SCOPED_TRACE(throttle);
    Ride dry("crossing-car", throttle), wet("crossing-car-wet", throttle), none("", throttle);
    for (Ride* r : {&dry, &wet, &none}) r->Run("tick 30");
    const int dryLimit = dry.Form().giMaxLean;
    ASSERT_GT(dryLimit, 0);
    EXPECT_EQ(none.Form().giMaxLean, dryLimit) << "a dry lesson leans as the town does";
    EXPECT_LT(wet.Form().giMaxLean, dryLimit);
    // Whole degrees of the limit both ways: within a degree of its share.
    EXPECT_NEAR(wet.Form().giMaxLean, dryLimit * kWetLeanFactor, 1);
  }
}

// The road is the lesson's while it runs: ridden again without a lesson, it is dry.
TEST(WetRoad, ARideAfterTheWetLessonWithoutALessonIsDry) {
  Ride ride("crossing-car-wet", 3);
  ride.Run("tick 20");
  EXPECT_EQ(ride.Form().road.brake, kWetBrakeFactor);
  ride.Run("restart");
  EXPECT_EQ(ride.Form().road.brake, 1);
  EXPECT_EQ(ride.Form().road.lean, 1);
}

// ---- the verdict on a wet road ----------------------------------------------------------------

// Each lesson and its twin ridden with the same keys: seen at the same moment from the same room,
// the wet road leaves less time to begin braking.
TEST(WetRoad, TheBrakingWindowOfTheSameRideIsShorterOnTheWetTwin) {
  for (const char* id : kLessonIds) {
    SCOPED_TRACE(id);
    Ride dry(id, 2), wet(std::string(id) + "-wet", 2);
    dry.Run("tick 400");
    wet.Run("tick 400");
    const std::vector<THazardResult> dryResults = dry.Lesson().Results();
    const std::vector<THazardResult> wetResults = wet.Lesson().Results();
    ASSERT_EQ(dryResults.size(), 1u);
    ASSERT_EQ(wetResults.size(), 1u);
    const THazardResult& d = dryResults[0];
    const THazardResult& w = wetResults[0];
    ASSERT_TRUE(d.visibleTick && d.windowMs);
    EXPECT_EQ(w.visibleTick, d.visibleTick);
    EXPECT_EQ(w.visibleRoomMetres, d.visibleRoomMetres);
    ASSERT_TRUE(w.windowMs);
    EXPECT_LT(*w.windowMs, *d.windowMs);
  }
}

// Each wet lesson in the trace tool: ridden into without a reaction, and braked fully 0.7 s after
// the hazard could be seen, the report names the wet road.
TEST(WetRoad, EachWetLessonRidesInTheTraceToolAndItsReportNamesTheRoad) {
  for (const char* dryId : kLessonIds) {
    const std::string id = std::string(dryId) + "-wet";
    SCOPED_TRACE(id);
    const std::string start = "lesson " + id + "\nkey a\nkey i\nkey z\nkey up 2\n";
    const json ignored = Report(start + "tick 400\n");
    EXPECT_EQ(ignored["lesson"], id);
    EXPECT_EQ(ignored["conditions"], json::array({"wet"}));
    const json& h = ignored["hazards"][0];
    ASSERT_TRUE(h["visible_tick"].is_number());
    EXPECT_TRUE(h["reaction_ms"].is_null());
    EXPECT_EQ(h["points"], 0);
    EXPECT_EQ(h["passed"], false);

    const int braking = h["visible_tick"].get<int>() + 7;
    const json braked = Report(start + "tick " + std::to_string(braking) + "\nkey a 3\ntick 300\n");
    EXPECT_EQ(braked["conditions"], json::array({"wet"}));
    const json& b = braked["hazards"][0];
    EXPECT_EQ(b["reaction_ms"], 700);
    EXPECT_EQ(b["contact"], false);
    EXPECT_EQ(b["points"], 5);
  }
}

// ---- the dry road as it was -------------------------------------------------------------------

TEST(WetRoad, ADryLessonsReportAndARideWithoutALessonNameNoConditions) {
  for (const char* id : kLessonIds) {
    const json report =
        Report("lesson " + std::string(id) + "\nkey a\nkey i\nkey up 2\ntick 100\n");
    EXPECT_EQ(report["lesson"], id);
    EXPECT_FALSE(report.contains("conditions")) << id;
  }
  const json none = Report("key a\nkey i\nkey up 2\ntick 100\n");
  EXPECT_FALSE(none.contains("lesson"));
  EXPECT_FALSE(none.contains("conditions"));
}

}  // namespace
