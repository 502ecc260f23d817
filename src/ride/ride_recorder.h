// Writes the session of the program as a ride file while it goes on: every key the form handled
// (with the replies its confirmation boxes got), every timer event, the mission chosen, and marks
// where each drive starts and ends. The file is a `torvelin-trace` script that ends in the state
// the program ended in.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ride/ride_file.h"

class TCourseEngine;
class TForm1;
class TLessonEngine;

class TRideRecorder {
 public:
  // Writes the header at once. Takes `file` over and closes it when finished.
  TRideRecorder(TForm1& form, std::FILE* file, const TRideHeader& header);
  ~TRideRecorder();
  TRideRecorder(const TRideRecorder&) = delete;
  TRideRecorder& operator=(const TRideRecorder&) = delete;

  // A confirmation box got `yes` or no inside the key handler now running; the reply is written
  // before that key, which is where the trace tool wants it.
  void Answer(bool yes);
  // The form has handled a key press.
  void Key(int keyCode, char32_t character);
  // The form was restarted (RestartForm: the rider rides again from the start screen). Written as
  // the trace tool's `restart`; a drive still going ends there, marked "ride again".
  void Restarted();
  // A lesson was chosen on the start screen: written as the trace tool's `lesson ID SEED` (seed 0
  // as plain `lesson ID`), after the mission chosen before it. When the lesson engine beside the
  // form (SetLesson) holds that lesson, read from a file, the line ends in the file's hash as
  // well (`lesson ID SEED HASH`), so that a replay knows whether it meets the same lesson.
  void Lesson(const std::string& id, std::uint32_t seed = 0);
  // The lesson engine beside the form, whose end names a lesson's drive end in its mark ("lesson
  // passed", "lesson stood still"...); nullptr: none.
  void SetLesson(const TLessonEngine* lesson) { lesson_ = lesson; }
  // A course was chosen on the start screen: written as the trace tool's `course SEED ID:HASH ...`,
  // naming each lesson the course engine beside the form (SetCourse) drew, with its file's hash,
  // so that a replay rides those lessons, and knows whether they are the ones ridden.
  void Course();
  // The course engine beside the form, whose end names a course's drive end in its mark ("course
  // passed", "course contact"...); nullptr: none.
  void SetCourse(const TCourseEngine* course) { course_ = course; }
  // The window's timer fired; `ran` tells whether the form's tick ran (tickTimer enabled).
  void TimerEvent(bool ran);
  // Writes the lines held back (a run of ticks or of one key is one line) and hands the file to
  // the disk. Called at least once a second, so that a crash loses at most the last second.
  void Flush();
  // The session is over: a drive still running is marked as ended, a last `dump` line is written
  // and the file closed. Nothing is recorded after it.
  void Finish();

  // Empty while all is well; otherwise why writing stopped (said once, then nothing is written).
  // The file then ends where the last whole flush left it: a line cut off by the failed write is
  // taken off again, so that what the file holds reads as it was written.
  const std::string& Error() const { return error_; }
  // The drives whose start mark has reached the disk (by the last Flush): a drive past these is
  // not in the file, and nothing written of it, its report included, may claim it is.
  int DrivesOnDisk() const { return drivesOnDisk_; }

 private:
  void Write(const std::string& text);
  // Writing failed: keeps why (the first time), and the file as the last flush left it.
  void Stop(int error);
  void WriteHeldBack();
  void FollowMission();
  void FollowDrive();
  // A drive still going ends here without the form ending it (a restart, the program's end).
  void EndDriveGoingOn(const char* why);

  TForm1& form_;
  const TLessonEngine* lesson_ = nullptr;
  const TCourseEngine* course_ = nullptr;
  std::FILE* file_;
  long missionOffset_ = -1;
  long whole_ = 0;  // bytes of the file that the last flush put out whole
  std::string error_;

  std::string checked_;        // the mission choice last written (the radio button's name)
  std::vector<bool> answers_;  // replies given inside the key handler now running
  std::string heldKey_;        // a key written as one line with its repeats
  long long heldKeyCount_ = 0;
  long long heldTicks_ = 0;
  long long ticks_ = 0;  // timer events that ran the tick
  bool driving_ = false;
  int drives_ = 0;
  int drivesWritten_ = 0;      // drives whose start mark was written without an error
  int drivesOnDisk_ = 0;       // of those, the ones handed to the disk
  bool fallenBefore_ = false;  // gbGameOver when the drive began
  bool dirty_ = false;         // written since the last flush to disk
};
