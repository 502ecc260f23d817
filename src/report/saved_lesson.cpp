/*
 * Copies the results of a lesson or a course into plain structs that own their strings and lists.
 * A lone lesson and a course share the same hazard and verdict converters. A course's hazards go
 * into one flat list while each part keeps just a count, so finding a hazard's part depends on
 * both lists being filled in the same order.
 */
#include "report/saved_lesson.h"

#include "app/catalogue.h"

namespace {

TSavedHazard SavedHazardOf(const THazardResult& r) {
  // These seven values are matched by position, so they must follow the order in which
  // TSavedHazard declares its fields; the rest are set by name.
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
  return h;
}

std::optional<TSavedVerdict> SavedVerdictOf(const TLessonVerdict& v) {
  // An unfinished lesson gets no verdict at all, so it can't be mistaken for a failed one.
  if (!v.over) return std::nullopt;
  return TSavedVerdict{v.passed, v.points, v.most, v.end};
}

// The course's title in one language: the lessons it rides in place of %1.
std::string CourseTitle(bool english) {
  std::string title = Text(texts::lessons::kCourseTitle, english);
  const size_t at = title.find("%1");
  if (at != std::string::npos) title.replace(at, 2, std::to_string(kCourseLessons));
  return title;
}

}  // namespace

TSavedLesson SavedLessonOf(const TLesson& lesson, const std::vector<THazardResult>& results,
                           const TLessonVerdict& verdict) {
  TSavedLesson l{lesson.id,
                 lesson.title.english,
                 lesson.title.japanese,
                 lesson.debrief.english,
                 lesson.debrief.japanese,
                 {},
                 std::nullopt};
  for (const THazardResult& r : results) l.hazards.push_back(SavedHazardOf(r));
  l.verdict = SavedVerdictOf(verdict);
  return l;
}

// The pointer leads into `lesson.parts` and is good only while that vector lives unchanged.
const TSavedCoursePart* CoursePartOf(const TSavedLesson& lesson, size_t hazard) {
  size_t from = 0;
  for (const TSavedCoursePart& part : lesson.parts) {
    // With parts of 2, 0 and 3 hazards, hazard 2 fails 2 < 2 twice and then passes 2 < 5, so the
    // empty part is skipped.
    if (hazard < from + part.hazards) return &part;
    from += part.hazards;
  }
  return nullptr;
}

TSavedLesson SavedCourseOf(const TCourseEngine& course) {
  TSavedLesson l;
  l.id = "course";
  l.titleEnglish = CourseTitle(true);
  l.titleJapanese = CourseTitle(false);
  const std::vector<TCoursePartResult> parts = course.Parts();
  for (size_t i = 0; i < parts.size() && i < course.Lessons().size(); ++i) {
    const TLesson& lesson = course.Lessons()[i];
    const TCoursePartResult& p = parts[i];
    TSavedCoursePart part{lesson.id,
                          lesson.title.english,
                          lesson.title.japanese,
                          lesson.debrief.english,
                          lesson.debrief.japanese,
                          p.hazards.size(),
                          {}};
    // A lesson the course never came to has no verdict of its own: its end stays None.
    const TLessonVerdict v = VerdictOf(p.end, p.endTick.has_value(), p.hazards);
    // Unlike SavedVerdictOf, this keeps the points even when the part isn't over, leaving out just
    // the end.
    part.verdict = TSavedVerdict{v.passed, v.points, v.most,
                                 v.over ? std::optional<TLessonEnd>(v.end) : std::nullopt};
    l.parts.push_back(part);
    for (const THazardResult& r : p.hazards) l.hazards.push_back(SavedHazardOf(r));
  }
  l.verdict = SavedVerdictOf(course.Verdict());
  return l;
}
