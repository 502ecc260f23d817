// What every key and tick of a ride comes to, the same in the program's window, the trace tool's
// scripted session and the tests: the form's handler runs, then the lesson engine beside the form
// looks at what it did (told when the key or the tick came), and once the key or the tick is
// handled the judge reads the form, where an actor of the lesson met in a tick counts as the
// drive's collision. One place for that order, so that a ride judged in the program is judged as
// its ride file is judged by the trace tool.
#pragma once

#include <cstdint>

#include "app/form.h"
#include "app/form_restart.h"
#include "lesson/course.h"
#include "lesson/lesson_engine.h"
#include "report/judge.h"

class TRideWatch {
  // Runs a handler as it is, for a caller that catches nothing on the way.
  struct TUnguarded {
    void operator()(auto&& handler) const { handler(); }
  };

 public:
  // `lesson` and `course` nullptr for none; the course's lessons ride after the lesson's look.
  // Without `keepTelemetry` the judge keeps no row a tick (TDriveJudge).
  explicit TRideWatch(TForm1& form, TLessonEngine* lesson = nullptr, bool keepTelemetry = true,
                      TCourseEngine* course = nullptr)
      : form_(form), lesson_(lesson), course_(course), judge_(keepTelemetry) {}
  TRideWatch(const TRideWatch&) = delete;
  TRideWatch& operator=(const TRideWatch&) = delete;

  // A key: the form's handler, run through `guard` (which may catch what it throws and show it,
  // as the program's error box does), then the lesson's look at the key, which came at `ms`.
  template <class Guard>
  void Key(int code, char32_t character, std::int64_t ms, Guard&& guard);
  void Key(int code, char32_t character, std::int64_t ms) {
    Key(code, character, ms, TUnguarded{});
  }
  // A timer event: the form's tick through `guard`, then, when the tick ran, the lesson's at `ms`.
  // Returns whether the form's tick ran.
  template <class Guard>
  bool Tick(std::int64_t ms, Guard&& guard);
  bool Tick(std::int64_t ms) { return Tick(ms, TUnguarded{}); }
  // The program's ride again: the form as at start through `guard`, and the lesson chosen (if
  // any) waiting for the next engine start.
  template <class Guard>
  void Restart(Guard&& guard);
  void Restart() { Restart(TUnguarded{}); }

  // Once a key, a timer event (`ran`: the form's tick ran) or a restart has been handled: the
  // judge's look at the form. A lesson's or a course's actor met in the tick is the drive's
  // collision.
  void Judge(bool ran);

  const TDriveJudge& Judged() const { return judge_; }
  TLessonEngine* Lesson() const { return lesson_; }
  TCourseEngine* Course() const { return course_; }
  TForm1& Form() const { return form_; }

 private:
  TForm1& form_;
  TLessonEngine* lesson_;
  TCourseEngine* course_;
  TDriveJudge judge_;
};

template <class Guard>
void TRideWatch::Key(int code, char32_t character, std::int64_t ms, Guard&& guard) {
  guard([&] { form_.FormKeyDown(code, character); });
  if (lesson_) lesson_->AfterKey(form_, ms);
  if (course_) course_->AfterKey(form_, ms);
}

template <class Guard>
bool TRideWatch::Tick(std::int64_t ms, Guard&& guard) {
  bool ran = false;
  guard([&] { ran = form_.DeliverTimerEvent(); });
  if (ran && lesson_) lesson_->AfterTick(form_, ms);
  if (ran && course_) course_->AfterTick(form_, ms);
  return ran;
}

template <class Guard>
void TRideWatch::Restart(Guard&& guard) {
  guard([&] { RestartForm(form_); });
  if (lesson_) lesson_->FormRestarted();
  if (course_) course_->FormRestarted();
}
