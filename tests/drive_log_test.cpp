// The drive log of the program's report, without Qt: the headless form ridden through a ride watch,
// the log following its judge as the program's report does, and a shelf of the test's own in
// place of the report files. A drive is dated from its start and kept once it ends, beside a ride
// file that holds it; what is not kept says why; the session's end keeps the drive still going;
// a drive ridden in the lesson carries the lesson.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "controls/key_codes.h"
#include "lesson/lesson_engine.h"
#include "lesson/lesson_file.h"
#include "ride/drive_log.h"
#include "ride/ride_watch.h"
#include "support/form_fixture.h"

namespace {

// Keeps what it is given, as the report files would, or fails as a full disk does.
class TTestShelf : public IReportShelf {
 public:
  std::string RideFile() const override { return rideFile; }
  bool HoldsDrive(int drive) override { return drive >= 1 && drive <= drivesHeld; }
  std::string RideStopped() const override { return stopped; }
  std::string ReportPathFor(const std::string& ride, int drive) const override {
    return ride + " drive " + std::to_string(drive);
  }
  bool Save(const TDriveRecord& record, std::string& error) override {
    if (!failWith.empty()) {
      error = failWith;
      return false;
    }
    saved.push_back(record);
    return true;
  }

  std::string rideFile = "rides/2026-01-02_03-04-05.ride";
  int drivesHeld = 100;
  std::string stopped;
  std::string failWith;  // empty: every report is written
  std::vector<TDriveRecord> saved;
};

// A car standing far down the lane, so that the lesson runs for the whole drive and never meets it.
const char* const kFarCar = R"({
  "id": "far-car",
  "title": {"en": "A far car", "ja": "遠くの車"},
  "brief": {"en": "A car stands far ahead.", "ja": "遠くに車が止まっています。"},
  "origin": "street",
  "actors": [{"id": "car", "kind": "car", "start": {"x_m": 0.0, "z_m": 900.0}, "heading_deg": 0}],
  "hazards": [{
    "id": "car-ahead",
    "actor": "car",
    "trigger": {"time_s": 2.0},
    "onset": [{"wait_s": 30}],
    "conflict": {"x_m": 0.0, "z_m": 900.0},
    "criteria": {"min_points": 3, "full_stop": false}
  }],
  "debrief": {"en": "Look ahead.", "ja": "前を見ましょう。"}
})";

class DriveLog : public FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    watch.emplace(*form, &lesson);
    Log(&shelf);
  }
  // A fresh form, watch, shelf and log.
  void Reset() {
    Create("0");
    watch.emplace(*form, &lesson);
    shelf = TTestShelf();
    Log(&shelf);
    ended.clear();
    warnings.clear();
  }
  // A log of its own over the watch, keeping on `keeper`.
  void Log(IReportShelf* keeper) {
    log.emplace(
        *watch, keeper, [this] { return now; },
        [this](const std::string& line) { warnings.push_back(line); });
  }
  // Keys and ticks through the watch, each followed by the log as the program's report follows
  // the window's.
  void Press(int code, char32_t c) {
    watch->Key(code, c, now);
    watch->Judge(false);
    Follow();
  }
  void Ride(int ticks) {
    for (int i = 0; i < ticks; ++i) {
      platform->Media.Advance(1'000'000);
      now += 100;
      watch->Judge(watch->Tick(now));
      Follow();
    }
  }
  void Follow() {
    if (std::optional<TDriveRecord> record = log->Follow()) ended.push_back(*record);
  }
  // Brake, engine, brake off: the drive starts with the engine.
  void StartDrive() {
    for (const char32_t c : {U'a', U'i', U'z'}) Press(0, c);
  }
  // Brake and engine off, standing: the drive ends.
  void StopDrive() {
    Press(0, U'a');
    Press(0, U'i');
  }

  TLessonEngine lesson;
  std::optional<TRideWatch> watch;
  TTestShelf shelf;
  std::optional<TDriveLog> log;
  std::int64_t now = 1'767'000'000'000;
  std::vector<TDriveRecord> ended;
  std::vector<std::string> warnings;
};

TEST(FindingsInOrder, AreSortedByTheirTickKeepingTheOrderOfATie) {
  TDriveReport report;
  report.findings = {{TRule::Speeding, 30, "speeding", ""},
                     {TRule::NoSignal, 10, "first at 10", ""},
                     {TRule::NoStop, 20, "stop", ""},
                     {TRule::SignalLeftOn, 10, "second at 10", ""}};
  std::vector<std::string> order;
  for (const TFinding& f : FindingsInOrder(report).findings) order.push_back(f.detailsEnglish);
  EXPECT_EQ(order, (std::vector<std::string>{"first at 10", "second at 10", "stop", "speeding"}));
}

TEST_F(DriveLog, AnEndedDriveIsKeptOnceBesideItsRideFileDatedFromItsStart) {
  shelf.stopped = "cannot write the ride file: No space left on device";
  const std::int64_t firstStart = now;
  StartDrive();
  EXPECT_TRUE(ended.empty()) << "a drive going on is not kept";
  Ride(30);
  StopDrive();
  ASSERT_EQ(ended.size(), 1u) << "the engine stop ends the drive, and it comes back once";
  const TDriveRecord& first = ended[0];
  EXPECT_EQ(first.drive, 1);
  EXPECT_EQ(first.startedMs, firstStart) << "dated at its engine start";
  EXPECT_TRUE(first.report.ended);
  EXPECT_EQ(first.report.ticks, 30);
  EXPECT_EQ(first.ridePath, shelf.rideFile);
  EXPECT_EQ(first.rideStopped, shelf.stopped);
  EXPECT_EQ(first.path, shelf.rideFile + " drive 1");
  EXPECT_EQ(first.notKept, "");
  EXPECT_EQ(first.endedBy, "");
  EXPECT_FALSE(first.lesson) << "no lesson was chosen";
  ASSERT_EQ(shelf.saved.size(), 1u);
  EXPECT_EQ(shelf.saved[0].report.Json(true), first.report.Json(true));
  EXPECT_EQ(shelf.saved[0].ridePath, shelf.rideFile) << "saved naming its ride file";
  EXPECT_TRUE(warnings.empty());

  Ride(5);
  Press(vkUp, 0);
  EXPECT_EQ(ended.size(), 1u) << "an ended drive is kept once";
  now += 60'000;
  StartDrive();
  StopDrive();
  ASSERT_EQ(ended.size(), 2u);
  EXPECT_EQ(ended[1].drive, 2);
  EXPECT_EQ(ended[1].startedMs, now) << "each drive is dated from its own start";
  EXPECT_EQ(ended[1].path, shelf.rideFile + " drive 2");
  EXPECT_EQ(shelf.saved.size(), 2u);
}

// What is kept of a drive when it cannot be kept beside its ride file: nothing without a ride
// file; a note and a line when the file does not hold the drive (it stopped before) or the report
// cannot be written.
TEST_F(DriveLog, ADriveThatCannotBeKeptSaysWhy) {
  const struct {
    const char* name;
    std::string rideFile;
    int drivesHeld;
    std::string failWith;
    std::string ridePath, path, notKept, warning;
  } cases[] = {
      {"no ride file", "", 100, "", "", "", "", ""},
      {"the ride file stopped before the drive", "r.ride", 0, "", "", "",
       "the drive is not in its ride file, which stopped",
       "drive 1's report is not kept: the drive is not in the ride file r.ride, which stopped"},
      {"the report cannot be written", "r.ride", 100, "No space left on device", "r.ride", "",
       "No space left on device",
       "the drive's report cannot be kept as r.ride drive 1: No space left on device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    shelf.rideFile = c.rideFile;
    shelf.drivesHeld = c.drivesHeld;
    shelf.failWith = c.failWith;
    StartDrive();
    StopDrive();
    ASSERT_EQ(ended.size(), 1u) << "the drive's end is shown though it is not kept";
    EXPECT_EQ(ended[0].ridePath, c.ridePath);
    EXPECT_EQ(ended[0].path, c.path);
    EXPECT_EQ(ended[0].notKept, c.notKept);
    EXPECT_TRUE(shelf.saved.empty());
    EXPECT_EQ(warnings,
              c.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.warning});
  }
  // And a log without a shelf keeps nothing and says nothing.
  Reset();
  Log(nullptr);
  StartDrive();
  StopDrive();
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0].path, "");
  EXPECT_EQ(ended[0].notKept, "");
  EXPECT_TRUE(warnings.empty());
}

TEST_F(DriveLog, TheSessionsEndKeepsTheDriveStillGoingAsEndedByIt) {
  log->EndSession();
  EXPECT_TRUE(shelf.saved.empty()) << "no drive yet";
  StartDrive();
  Press(vkUp, 0);
  Ride(20);
  log->EndSession();
  ASSERT_EQ(shelf.saved.size(), 1u);
  EXPECT_TRUE(shelf.saved[0].report.ended) << "judged as if it ended now";
  EXPECT_EQ(shelf.saved[0].report.ticks, 20);
  EXPECT_EQ(shelf.saved[0].endedBy, "end of session");
  EXPECT_EQ(shelf.saved[0].drive, 1);
  EXPECT_TRUE(ended.empty()) << "the session's end shows nothing";
  log->EndSession();
  EXPECT_EQ(shelf.saved.size(), 1u) << "kept once";

  // A drive that has ended is kept by its end, not again by the session's.
  Reset();
  StartDrive();
  StopDrive();
  ASSERT_EQ(shelf.saved.size(), 1u);
  log->EndSession();
  EXPECT_EQ(shelf.saved.size(), 1u);
  EXPECT_EQ(shelf.saved[0].endedBy, "");
}

TEST_F(DriveLog, TheCurrentDriveNamesItsRideFileOnlyWhenTheFileHoldsIt) {
  EXPECT_FALSE(log->Current()) << "nothing to judge before the first engine start";
  StartDrive();
  Press(vkUp, 0);
  Ride(10);
  std::optional<TDriveRecord> current = log->Current();
  ASSERT_TRUE(current);
  EXPECT_EQ(current->drive, 1);
  EXPECT_FALSE(current->report.ended) << "the drive goes on";
  EXPECT_EQ(current->ridePath, shelf.rideFile);
  EXPECT_EQ(current->path, "") << "the drive going on is shown, not kept";
  shelf.drivesHeld = 0;
  current = log->Current();
  ASSERT_TRUE(current);
  EXPECT_EQ(current->ridePath, "") << "a ride file that does not hold the drive cannot replay it";
  EXPECT_TRUE(shelf.saved.empty());
}

// A fall in a Real Drive leaves the engine on and the tick stopped: the drive is over, which an
// engine stop is not.
TEST_F(DriveLog, AFallLeavesTheDriveOverAndAnEngineStopDoesNot) {
  StartDrive();
  EXPECT_FALSE(log->DriveOver()) << "riding";
  StopDrive();
  EXPECT_FALSE(log->DriveOver()) << "the engine is off: a new drive starts with it";

  Reset();
  form->missionTestDrive.IsChecked = false;
  form->missionRealDrive.IsChecked = true;
  StartDrive();
  for (int i = 0; i < 6; ++i) Press(vkUp, 0);
  Ride(60);
  for (int i = 0; i < 30; ++i) Press(vkRight, 0);
  Ride(20);
  ASSERT_TRUE(form->gbGameOver) << "the sharp turn at speed did not make the scooter fall";
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_TRUE(log->DriveOver());
  EXPECT_TRUE(form->gbIgnition);
}

TEST_F(DriveLog, TheDriveStartedWithTheLessonCarriesItAndTheOneAfterItDoesNot) {
  lesson.Choose(ReadLesson(kFarCar, "far-car"));
  StartDrive();
  ASSERT_EQ(lesson.Phase(), TLessonPhase::Running) << "the engine start starts the lesson";
  EXPECT_TRUE(log->LessonDrive());
  for (int i = 0; i < 2; ++i) Press(vkUp, 0);
  Ride(20);
  EXPECT_FALSE(log->LessonOver()) << "the lesson goes on";
  for (int i = 0; i < 2; ++i) Press(vkDown, 0);
  for (int i = 0; i < 3; ++i) Press(0, U'a');
  for (int i = 0; i < 100 && form->gdAcceleration > 0; ++i) Ride(1);
  ASSERT_EQ(form->gdAcceleration, 0);
  Press(0, U'i');
  ASSERT_EQ(lesson.Phase(), TLessonPhase::Over) << "the engine stop ends the lesson";
  EXPECT_TRUE(log->LessonOver());
  ASSERT_EQ(ended.size(), 1u);
  ASSERT_TRUE(ended[0].lesson);
  EXPECT_EQ(ended[0].lesson->id, "far-car");
  EXPECT_EQ(ended[0].lesson->titleEnglish, "A far car");
  ASSERT_EQ(ended[0].lesson->hazards.size(), 1u);
  EXPECT_EQ(ended[0].lesson->hazards[0].id, "car-ahead");
  ASSERT_TRUE(ended[0].lesson->verdict) << "the lesson was over when the drive ended";
  EXPECT_EQ(ended[0].lesson->verdict->end, std::optional<TLessonEnd>(TLessonEnd::EngineStopped));
  ASSERT_EQ(shelf.saved.size(), 1u);
  EXPECT_TRUE(shelf.saved[0].lesson) << "kept with its lesson";

  // The lesson is over: the next drive is no lesson's.
  StartDrive();
  EXPECT_FALSE(log->LessonDrive());
  EXPECT_FALSE(log->LessonOver());
  StopDrive();
  ASSERT_EQ(ended.size(), 2u);
  EXPECT_FALSE(ended[1].lesson);
}

}  // namespace
