// The drives of a session as the ride report keeps them: each numbered and dated from its engine
// start, noted as the lesson's when the lesson began with it, and once it has ended its report
// kept beside the session's ride file, when the file holds the drive. What the log reads is the
// judge and the lesson of the ride's watch (ride/ride_watch.h), after each of the judge's looks;
// where the reports are written is a shelf's business, the program's beside its ride files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "report/judge.h"
#include "report/saved_lesson.h"
#include "ride/ride_watch.h"

// One drive as the log keeps it.
struct TDriveRecord {
  TDriveReport report;                    // its findings in the order they happened
  std::optional<TSavedLesson> lesson;     // the lesson (or the course) it was ridden in
  int drive = 1;                          // its number in the session and its ride file, from 1
  std::optional<std::int64_t> startedMs;  // when it began, in ms since the epoch
  std::string ridePath;                   // the ride file that holds it; empty when none does
  std::string path;                       // where its report was kept; empty when it was not
  // Why it ended when the form did not end it ("end of session", as its ride file marks it);
  // empty for an engine stop, a fall or a collision.
  std::string endedBy;
  // Why its ride file stopped before the session ended (a full disk); empty when it did not.
  std::string rideStopped;
  // Why its report could not be kept (a full disk), for the report to say so; empty when it was
  // kept, or was not to be.
  std::string notKept;
};

// The findings of `report` in the order they happened: the judge adds one when it is sure of it
// (a speeding stretch when it ends), the rider reads them as they came.
TDriveReport FindingsInOrder(TDriveReport report);

// Where the log keeps its reports: beside the ride file the session records into.
class IReportShelf {
 public:
  virtual ~IReportShelf() = default;
  // The ride file recorded into; empty when none is, and then no report is kept.
  virtual std::string RideFile() const = 0;
  // Whether drive `drive` (from 1) is in the ride file: its start mark reached the disk.
  virtual bool HoldsDrive(int drive) = 0;
  // Why the ride file stopped (a full disk); empty while it is written.
  virtual std::string RideStopped() const = 0;
  // Where the report of drive `drive` of `rideFile` is kept.
  virtual std::string ReportPathFor(const std::string& rideFile, int drive) const = 0;
  // Writes the record (its ride file and its drive set) to ReportPathFor them; false, with
  // `error` set, when it cannot be written.
  virtual bool Save(const TDriveRecord& record, std::string& error) = 0;
};

class TDriveLog {
 public:
  // The time now, in ms since the epoch.
  using TClock = std::function<std::int64_t()>;
  // Where a report that is not kept is told of (the program's standard error: "torvelin: " and
  // the line).
  using TWarn = std::function<void(const std::string& line)>;

  // `watch` is the ride's, whose judge and lesson the log reads; `shelf` nullptr keeps nothing.
  // Without `clock` the system's; without `warn` a line on standard error.
  TDriveLog(const TRideWatch& watch, IReportShelf* shelf, TClock clock = {}, TWarn warn = {});

  // After each of the judge's looks (a key, a tick, a restart): a drive just started is dated, and
  // is the lesson's when the lesson began with it; a drive just ended is kept, and its record comes
  // back to be shown. Nothing otherwise.
  std::optional<TDriveRecord> Follow();
  // The session ends (quit, or a signal): a drive still going gets its report, kept as one ended
  // "end of session", as its ride file marks it. Call before the ride file is finished.
  void EndSession();
  // The drive going on, or the last one, judged as if it ended now: a stretch above the limit
  // still going counts. It names its ride file when the file holds the drive. None before the
  // first engine start.
  std::optional<TDriveRecord> Current();

  // The drive has ended by a fall or a collision and the engine still counts as on: no tick comes
  // and `i` cannot stop it.
  bool DriveOver() const;
  // The judge's last drive was ridden in the lesson, or in the course.
  bool LessonDrive() const;
  // ... and has ended with it.
  bool LessonOver() const;
  // The judge's last drive was ridden in the course (and so LessonDrive as well).
  bool CourseDrive() const;

 private:
  // The judge's last drive as a record: its findings in order, its number, start and lesson.
  TDriveRecord OfTheLastDrive(const TDriveReport& report) const;
  // Beside the ride file, when the drive is in it.
  void Keep(TDriveRecord& record);

  const TRideWatch& watch_;
  IReportShelf* shelf_;
  TClock clock_;
  TWarn warn_;
  int lessonDrive_ = 0;                // the judge's drive (from 1) ridden in the lesson; 0: none
  int courseDrive_ = 0;                // ... in the course
  size_t drivesSeen_ = 0;              // drives of the judge whose start was seen
  bool lastEndedHandled_ = true;       // the last drive's end was kept
  std::vector<std::int64_t> started_;  // when each drive of the judge began
};
