#include "ride/ride_watch.h"

#include <optional>

#include "lesson/lesson_texts.h"

void TRideWatch::Judge(bool ran) {
  judge_.Observe(form_, ran);
  if (!lesson_ || !ran) return;
  if (const std::optional<TLessonMsg> met = lesson_->ContactThisTick())
    judge_.AddCollision(LessonText(*met, true), LessonText(*met, false));
}
