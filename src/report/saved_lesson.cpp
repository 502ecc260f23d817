#include "report/saved_lesson.h"

TSavedLesson SavedLessonOf(const TLesson& lesson, const std::vector<THazardResult>& results,
                           const TLessonVerdict& verdict) {
  TSavedLesson l{lesson.id,
                 lesson.title.english,
                 lesson.title.japanese,
                 lesson.debrief.english,
                 lesson.debrief.japanese,
                 {},
                 std::nullopt};
  for (const THazardResult& r : results) {
    TSavedHazard h{r.id, r.onsetTick, r.reactionMs, r.contact, r.minGapMetres, r.points, r.passed};
    h.visibleTick = r.visibleTick;
    h.anticipated = r.anticipated;
    h.visibleSpeedKmh = r.visibleSpeedKmh;
    h.visibleRoomMetres = r.visibleRoomMetres;
    h.visibleTimeMs = r.visibleTimeMs;
    h.windowMs = r.windowMs;
    h.fullStop = r.fullStop;
    h.missed = r.missed;
    h.minPoints = r.minPoints;
    h.needsFullStop = r.needsFullStop;
    l.hazards.push_back(h);
  }
  if (verdict.over)
    l.verdict = TSavedVerdict{verdict.passed, verdict.points, verdict.most, verdict.end};
  return l;
}
