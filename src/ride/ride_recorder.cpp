#include "ride/ride_recorder.h"

#include <cerrno>
#include <cstring>
#include <stdio_ext.h>
#include <unistd.h>

#include "app/form.h"
#include "lesson/course.h"
#include "lesson/lesson_engine.h"

namespace {

// How a lesson's or a course's end (`what`) is named in its drive's end mark ("lesson passed",
// "course contact"); empty where the form's own end says it (an engine stop, a fall, a collision
// with the town) or nothing ended.
std::string EndDetail(const char* what, TLessonPhase phase, TLessonEnd end, bool passed) {
  if (phase != TLessonPhase::Over) return {};
  const auto named = [what](const char* how) { return std::string(what) + " " + how; };
  switch (end) {
    case TLessonEnd::Completed:
      return named(passed ? "passed" : "not passed");
    case TLessonEnd::Contact:
      return named("contact");
    case TLessonEnd::LeftTheStreet:
      return named("left the street");
    case TLessonEnd::StoodStill:
      return named("stood still");
    default:
      return {};
  }
}

}  // namespace

TRideRecorder::TRideRecorder(TForm1& form, std::FILE* file, const TRideHeader& header)
    : form_(form), file_(file) {
  for (TRadioButton* r : {&form_.missionTestDrive, &form_.missionRealDrive, &form_.missionThird})
    if (r->IsChecked) checked_ = r->Name;
  Write(RideHeaderText(header, &missionOffset_));
  Flush();
}

TRideRecorder::~TRideRecorder() { Finish(); }

void TRideRecorder::Write(const std::string& text) {
  if (!file_ || !error_.empty()) return;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) return Stop(errno);
  dirty_ = true;
}

void TRideRecorder::Stop(int error) {
  if (!error_.empty()) return;
  error_ = std::string("cannot write the ride file: ") + std::strerror(error);
  if (!file_) return;
  // What the buffer still holds would go out at the close, cut wherever the disk fills; and a
  // failed write may have left part of a line. Both go, and the file ends in the lines the last
  // flush put out whole. A pipe or a special file cannot be cut: it keeps what it took.
  __fpurge(file_);
  if (::ftruncate(fileno(file_), whole_) == 0) std::fseek(file_, whole_, SEEK_SET);
}

void TRideRecorder::WriteHeldBack() {
  if (heldKeyCount_ > 0) {
    Write("key " + heldKey_ + (heldKeyCount_ > 1 ? " " + std::to_string(heldKeyCount_) : "") +
          "\n");
    heldKeyCount_ = 0;
  }
  if (heldTicks_ > 0) {
    Write(heldTicks_ > 1 ? "tick " + std::to_string(heldTicks_) + "\n" : "tick\n");
    heldTicks_ = 0;
  }
}

// The mission is chosen with the mouse on the start screen, which the form is not told of; the
// choice only matters from the next key on (the engine start reads it), so it is written then.
void TRideRecorder::FollowMission() {
  for (TRadioButton* r : {&form_.missionTestDrive, &form_.missionRealDrive, &form_.missionThird}) {
    if (!r->IsChecked || r->Name == checked_) continue;
    WriteHeldBack();
    Write("check " + r->Name + "\n");
    checked_ = r->Name;
  }
}

void TRideRecorder::FollowDrive() {
  const bool driving = form_.tickTimer.Enabled;
  if (driving == driving_) return;
  WriteHeldBack();
  driving_ = driving;
  TDriveMark mark;
  mark.start = driving;
  mark.ticks = ticks_;
  if (driving) {
    mark.drive = ++drives_;
    mark.detail = "mission " + MissionName(form_.MissionMode);
    fallenBefore_ = form_.gbGameOver;
    if (drives_ == 1 && file_ && error_.empty() && missionOffset_ >= 0) {
      // The header was written before anyone chose; the first drive fills its mission in.
      const std::string mission = PaddedMission(MissionName(form_.MissionMode));
      if (std::fseek(file_, missionOffset_, SEEK_SET) != 0 ||
          std::fwrite(mission.data(), 1, mission.size(), file_) != mission.size() ||
          std::fseek(file_, 0, SEEK_END) != 0)
        Stop(errno);
    }
  } else {
    mark.drive = drives_;
    mark.detail = !form_.gbIgnition                    ? "engine stop"
                  : form_.gbGameOver && !fallenBefore_ ? "fall"
                                                       : "collision";
    if (lesson_) {
      const std::string end =
          EndDetail("lesson", lesson_->Phase(), lesson_->End(), lesson_->Verdict().passed);
      if (!end.empty()) mark.detail = end;
    }
    if (course_) {
      const std::string end =
          EndDetail("course", course_->Phase(), course_->End(), course_->Verdict().passed);
      if (!end.empty()) mark.detail = end;
    }
  }
  Write(DriveMarkLine(mark));
  if (driving && error_.empty()) drivesWritten_ = drives_;
}

void TRideRecorder::Answer(bool yes) { answers_.push_back(yes); }

void TRideRecorder::Key(int keyCode, char32_t character) {
  FollowMission();
  const std::string word = KeyWord(keyCode, character);
  if (!answers_.empty()) {
    WriteHeldBack();
    for (bool yes : answers_) Write(yes ? "answer yes\n" : "answer no\n");
    answers_.clear();
  }
  if (!word.empty()) {
    if (heldTicks_ > 0 || (heldKeyCount_ > 0 && heldKey_ != word)) WriteHeldBack();
    heldKey_ = word;
    ++heldKeyCount_;
  }
  FollowDrive();
}

void TRideRecorder::Lesson(const std::string& id, std::uint32_t seed) {
  FollowMission();
  WriteHeldBack();
  const TLesson* chosen = lesson_ ? lesson_->Lesson() : nullptr;
  if (chosen && chosen->id == id && !chosen->hash.empty())
    Write("lesson " + id + " " + std::to_string(seed) + " " + chosen->hash + "\n");
  else
    Write("lesson " + id + (seed ? " " + std::to_string(seed) : "") + "\n");
}

void TRideRecorder::Course() {
  if (!course_ || course_->Phase() == TLessonPhase::None) return;
  FollowMission();
  WriteHeldBack();
  std::string line = "course " + std::to_string(course_->Seed());
  // The course's lessons come from its files, each read with its hash.
  for (const TLesson& lesson : course_->Lessons()) line += " " + lesson.id + ":" + lesson.hash;
  Write(line + "\n");
}

void TRideRecorder::Restarted() {
  FollowMission();
  WriteHeldBack();
  Write("restart\n");
  // After the line: the trace tool checks an end mark against a stopped timer.
  EndDriveGoingOn("ride again");
  // The start screen has its first choice checked again: a choice of the same mission as before
  // must be written.
  checked_.clear();
  for (TRadioButton* r : {&form_.missionTestDrive, &form_.missionRealDrive, &form_.missionThird})
    if (r->IsChecked) checked_ = r->Name;
}

void TRideRecorder::EndDriveGoingOn(const char* why) {
  if (!driving_) return;
  TDriveMark mark;
  mark.start = false;
  mark.drive = drives_;
  mark.ticks = ticks_;
  mark.detail = why;
  Write(DriveMarkLine(mark));
  driving_ = false;
}

void TRideRecorder::TimerEvent(bool ran) {
  FollowMission();
  if (heldKeyCount_ > 0) WriteHeldBack();
  ++heldTicks_;
  if (ran) ++ticks_;
  FollowDrive();
}

void TRideRecorder::Flush() {
  if (!file_) return;
  WriteHeldBack();
  if (!error_.empty()) return;
  if (dirty_) {
    dirty_ = false;
    // To the kernel, which keeps it through a crash of the program, then to the disk, which
    // keeps it through a power cut.
    if (std::fflush(file_) != 0) return Stop(errno);
    // Whole lines only reach a flush, so the file is whole up to here.
    if (const long at = std::ftell(file_); at >= 0) whole_ = at;
    if (::fdatasync(fileno(file_)) != 0) {
      if (errno != EINVAL && errno != EROFS)  // a pipe or a special file cannot be synced: fine
        return Stop(errno);
    }
  }
  if (error_.empty()) drivesOnDisk_ = drivesWritten_;
}

void TRideRecorder::Finish() {
  if (!file_) return;
  FollowMission();
  WriteHeldBack();
  EndDriveGoingOn("end of session");
  // Run through the trace tool, the file ends by printing the state the program ended in.
  Write("dump\n");
  Flush();
  if (std::fclose(file_) != 0 && error_.empty())
    error_ = std::string("cannot write the ride file: ") + std::strerror(errno);
  file_ = nullptr;
}
