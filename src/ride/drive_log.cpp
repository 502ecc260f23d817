/*
 * Turns the judge's list of drives into records that can be shown and saved. Follow notices a
 * start by the growth of that list and an end by the last drive's ended flag, so it has to run
 * after each look of the judge for starts to be dated and tied to a lesson. EndSession closes a
 * drive still going, while Current builds the same kind of record without saving it. All three go
 * through OfTheLastDrive, and the first two then through Keep. lastEndedHandled_ is what holds a
 * drive to one saved report.
 */
#include "ride/drive_log.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <utility>

#include "app/form.h"
#include "lesson/lesson_engine.h"

TDriveReport FindingsInOrder(TDriveReport report) {
  // The sort is stable so that findings of one tick stay in the judge's order: ticks 40, 12a, 12b
  // come out as 12a, 12b, 40.
  std::stable_sort(report.findings.begin(), report.findings.end(),
                   [](const TFinding& a, const TFinding& b) { return a.tick < b.tick; });
  return report;
}

TDriveLog::TDriveLog(const TRideWatch& watch, IReportShelf* shelf, TClock clock, TWarn warn)
    : watch_(watch), shelf_(shelf), clock_(std::move(clock)), warn_(std::move(warn)) {
  if (!clock_)
    clock_ = [] {
      return std::chrono::duration_cast<std::chrono::milliseconds>(
                 std::chrono::system_clock::now().time_since_epoch())
          .count();
    };
  if (!warn_)
    warn_ = [](const std::string& line) { std::fprintf(stderr, "torvelin: %s\n", line.c_str()); };
}

std::optional<TDriveRecord> TDriveLog::Follow() {
  const auto& drives = watch_.Judged().Drives();
  if (drives.size() > drivesSeen_) {
    drivesSeen_ = drives.size();
    // The engine starts its lesson with the key that starts the drive.
    const TLessonEngine* lesson = watch_.Lesson();
    // Tick 0 ties the lesson to this very drive. A lesson already at tick 50 when another drive
    // starts does not claim it, and lessonDrive_ keeps its earlier number.
    if (lesson && lesson->Phase() == TLessonPhase::Running && lesson->Tick() == 0)
      lessonDrive_ = static_cast<int>(drives.size());
    // A course begins with its first lesson, as a lesson does.
    const TCourseEngine* course = watch_.Course();
    if (course && course->Phase() == TLessonPhase::Running && course->Current() == 0 &&
        course->Part().Tick() == 0)
      courseDrive_ = static_cast<int>(drives.size());
    started_.push_back(clock_());
    // Opens the new drive for one end. A drive that started and ended since the last call is dated
    // and kept in this same call.
    lastEndedHandled_ = false;
  }
  if (lastEndedHandled_ || drives.empty() || !drives.back().ended) return std::nullopt;
  lastEndedHandled_ = true;
  TDriveRecord record = OfTheLastDrive(drives.back());
  // Keep fills in the path or the reason for failure, so it must run before the record is
  // returned.
  Keep(record);
  return record;
}

void TDriveLog::EndSession() {
  const auto& drives = watch_.Judged().Drives();
  // A drive that has already ended is left to Follow, and one whose start Follow never saw gets no
  // report here.
  if (lastEndedHandled_ || drives.empty() || drives.back().ended) return;
  lastEndedHandled_ = true;
  // Judged as if it ended now, as Current() gives it: a stretch over the limit still going counts.
  const std::optional<TDriveReport> report = watch_.Judged().Report();
  if (!report) return;
  TDriveRecord record = OfTheLastDrive(*report);
  // The judge still has this drive open, so the record's own copy is marked as ended before it is
  // saved.
  record.report.ended = true;
  record.endedBy = "end of session";
  Keep(record);
}

std::optional<TDriveRecord> TDriveLog::Current() {
  const std::optional<TDriveReport> report = watch_.Judged().Report();
  if (!report) return std::nullopt;  // no drive yet: nothing to judge
  TDriveRecord record = OfTheLastDrive(*report);
  if (shelf_ && shelf_->HoldsDrive(record.drive)) record.ridePath = shelf_->RideFile();
  return record;
}

bool TDriveLog::DriveOver() const {
  const auto& drives = watch_.Judged().Drives();
  const TForm1& form = watch_.Form();
  return !drives.empty() && drives.back().ended && form.gbIgnition && !form.tickTimer.Enabled;
}

bool TDriveLog::CourseDrive() const {
  const size_t drives = watch_.Judged().Drives().size();
  // courseDrive_ is 0 when no drive was a course's, and the test for drives > 0 keeps an empty
  // list from matching it.
  return drives > 0 && courseDrive_ == static_cast<int>(drives);
}

bool TDriveLog::LessonDrive() const {
  const size_t drives = watch_.Judged().Drives().size();
  return drives > 0 && (lessonDrive_ == static_cast<int>(drives) || CourseDrive());
}

bool TDriveLog::LessonOver() const {
  const auto& drives = watch_.Judged().Drives();
  if (drives.empty() || !drives.back().ended) return false;
  // A course drive counts as a lesson drive too, so the course is asked first: one lesson of it
  // being over does not end the course.
  if (CourseDrive()) return watch_.Course()->Phase() == TLessonPhase::Over;
  const TLessonEngine* lesson = watch_.Lesson();
  return lesson && lesson->Lesson() && lesson->Phase() == TLessonPhase::Over && LessonDrive();
}

TDriveRecord TDriveLog::OfTheLastDrive(const TDriveReport& report) const {
  TDriveRecord record;
  record.report = FindingsInOrder(report);
  record.drive = static_cast<int>(watch_.Judged().Drives().size());
  if (!started_.empty()) record.startedMs = started_.back();
  const TLessonEngine* lesson = watch_.Lesson();
  if (lesson && lesson->Lesson() && record.drive == lessonDrive_)
    record.lesson = SavedLessonOf(*lesson->Lesson(), lesson->Results(), lesson->Verdict());
  // Comes after the lesson's own assignment on purpose: when both numbers match this drive, the
  // course replaces the single lesson.
  if (record.drive == courseDrive_ && watch_.Course())
    record.lesson = SavedCourseOf(*watch_.Course());
  return record;
}

// A drive recorded after the ride file stopped (a full disk) is not in it, and a report naming the
// file would replay another drive.
void TDriveLog::Keep(TDriveRecord& record) {
  // With no shelf or no ride file nothing was to be kept, so there is neither a warning nor a
  // notKept reason.
  if (!shelf_ || shelf_->RideFile().empty()) return;
  if (!shelf_->HoldsDrive(record.drive)) {
    warn_("drive " + std::to_string(record.drive) +
          "'s report is not kept: the drive is not in the ride file " + shelf_->RideFile() +
          ", which stopped");
    record.notKept = "the drive is not in its ride file, which stopped";
    return;
  }
  // Save works from the record's ride file and drive number, so these are set before the call;
  // path is set only once it succeeds.
  record.ridePath = shelf_->RideFile();
  record.rideStopped = shelf_->RideStopped();
  std::string error;
  if (shelf_->Save(record, error)) {
    record.path = shelf_->ReportPathFor(record.ridePath, record.drive);
  } else {
    record.notKept = error;
    warn_("the drive's report cannot be kept as " +
          shelf_->ReportPathFor(record.ridePath, record.drive) + ": " + error);
  }
}
