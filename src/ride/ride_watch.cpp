/*
 * Shows the judge the form, then at most one collision per call.
 */
#include "ride/ride_watch.h"

#include <optional>

#include "lesson/lesson_texts.h"

void TRideWatch::Judge(bool ran) {
  judge_.Observe(form_, ran);
  if (!ran) return;
  std::optional<TLessonMsg> met = lesson_ ? lesson_->ContactThisTick() : std::nullopt;
  // A lesson's contact wins; the course is then not asked.
  if (!met && course_) met = course_->ContactThisTick();
  if (met) judge_.AddCollision(LessonText(*met, true), LessonText(*met, false));
}
