// Scripted drives: reads commands, one per line, drives a headless form and prints JSON.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/form.h"
#include "lesson/course.h"
#include "lesson/lesson_engine.h"
#include "lesson/lesson_file.h"
#include "platform/headless.h"
#include "report/judge.h"
#include "ride/ride_watch.h"

struct TTraceOptions {
  std::optional<std::string> text1;  // text of languageSwitch before the form is created
  long long maxCount = 100'000'000;  // the largest COUNT a key or tick line may ask for
  // Read as a ride file (set by its header): a COUNT beyond a day of ticks (kTicksInADay) is more
  // than a ride holds, and is refused with its line.
  bool ride = false;
  // The folder whose sound/ the players are given; the current folder when unset.
  std::optional<std::string> soundBase;
  // The folder of lesson files `lesson` chooses from; lessons/ of the current folder when unset.
  std::optional<std::string> lessonFolder;
  // Keep each drive's telemetry (a row a tick) for a caller that draws the drive (the report card
  // printed from a ride file); the trace tool's one-line report needs none.
  bool keepTelemetry = false;
  // `report` gives each hazard of a lesson or a course the gap the attentive rider left
  // (`attentive_gap_m`, ride/attentive_rider.h), who rides the session's lines again: for that the
  // session keeps the lines it runs, from its first, as long as a lesson or a course is chosen or
  // may still be. A drive begun with neither chosen lets them go, and the session keeps none from
  // then on: a ride without a lesson holds no more than it always has. Off in the sessions that
  // ride the lines again.
  bool attentive = true;
};

// Runs a whole script. Returns the exit status: 0 on success, 1 when the form cannot be created
// (a missing sound file), 2 at the first bad line (its number is named on `err`), and 2 for
// anything else that stops it on the way (out of memory), named on `err` with its line.
//
// A script that begins with the first line of a ride file (ride/ride_file.h) is read as one: its
// header gives the language (unless `options.text1` is set), a ride recorded by a newer version
// is refused, and each drive mark is checked against the drive as it runs here.
int RunTrace(std::istream& in, std::ostream& out, std::ostream& err, const TTraceOptions& options);

// What is wrong with one line of a script.
struct TTraceLineError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The header of a ride file at the start of `lines`: `options.text1` follows its language unless
// it was set, and `options.ride` is set. Returns how many lines the header takes (0 for a script that is no ride file).
// Throws TTraceLineError, with `badLine` set to the line's number, for a header that cannot be
// read or a ride from a newer version.
size_t ReadRideHeader(const std::vector<std::string>& lines, TTraceOptions& options,
                      long long& badLine);

// One scripted drive, run line by line: what RunTrace does, for a caller that stops between
// lines (the replay viewer). Keep one where it is: the form's address is the session's.
class TTraceSession {
 public:
  explicit TTraceSession(const TTraceOptions& options);
  TTraceSession(const TTraceSession&) = delete;
  TTraceSession& operator=(const TTraceSession&) = delete;

  // Creates the form; throws what its creation throws (a missing sound file).
  void Create();
  // Runs one line; throws TTraceLineError for a bad one. `dump` prints to `out`.
  void Run(const std::string& line, std::ostream& out);
  // Told after each key press and each timer event a line runs (`key a 3` tells it three times);
  // returning false leaves the rest of the line's count unrun. For a caller that follows a ride a
  // step at a time and stops it between two (the attentive rider). None: every count runs whole.
  void OnStep(std::function<bool()> step) { step_ = std::move(step); }
  // The lines run so far, from the first, while the session keeps them (TTraceOptions::attentive);
  // KeepsLines() is false once it has let them go, or never kept them.
  const std::vector<std::string>& Lines() const { return lines_; }
  bool KeepsLines() const { return keepLines_; }
  // Checks a drive mark of a ride file against this drive; throws TTraceLineError when the drive
  // went otherwise here or the mark cannot be read. Any other line is let through.
  void CheckDriveMark(const std::string& line);

  TForm1& Form() { return form_; }
  THeadlessPlatform& Platform() { return platform_; }
  // Timer events that ran the tick.
  long long Ticks() const { return ticks_; }
  // The lesson `lesson` chose; it does nothing until one is.
  const TLessonEngine& Lesson() const { return lesson_; }
  // The course `course` chose; it does nothing until one is.
  const TCourseEngine& Course() const { return course_; }
  // What every key and tick goes through: the judge's drives, and the lesson beside the form.
  const TRideWatch& Watch() const { return watch_; }

 private:
  void RunCommand(const std::string& line, std::ostream& out);
  void Keep(const std::string& line);
  // Each hazard's attentive gap, in the order `report` lists them: none for a hazard never seen,
  // and for every one when the session did not keep its lines.
  std::vector<std::optional<double>> AttentiveGaps() const;
  long long Count(const std::string& s);
  template <typename F>
  void Guard(F&& f);
  void Set(const std::string& target, const std::string& rest);
  void Dump(std::ostream& out);
  void ChooseLesson(const std::string& id, std::uint32_t seed, const std::string& hash);
  const TLessonLibrary& Library();
  const TLesson& FindLesson(const std::string& id, const std::string& hash);
  void ChooseCourse(std::uint32_t seed, const std::vector<std::string>& named);

  TTraceOptions options_;
  THeadlessPlatform platform_;
  TForm1 form_;
  long long ticks_ = 0;
  size_t dialogsDumped_ = 0;
  TLessonEngine lesson_;
  TCourseEngine course_;
  // Runs every key and tick, and judges them for `report`, whose one line holds no telemetry: none
  // is kept unless the options ask for it.
  TRideWatch watch_{form_, &lesson_, options_.keepTelemetry, &course_};
  std::optional<TLessonLibrary> lessons_;  // read at the first `lesson`
  std::function<bool()> step_;
  bool keepLines_ = options_.attentive;
  std::vector<std::string> lines_;
};
