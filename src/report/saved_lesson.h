// A lesson's part of a drive's report as it is kept: each hazard as the drive left it and the
// lesson's verdict, copied from the engine when the drive ends, so that the report outlives the
// lesson chosen next and reads back from its file.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lesson/course.h"
#include "lesson/lesson_engine.h"

// A lesson's hazards as the drive left them, for the report's hazard rows, chart and map. The
// fields after `passed` came with the reaction timed from the hazard's visibility: a report kept
// before has none of them, and `missed` unknown says so.
struct TSavedHazard {
  std::string id;
  std::optional<int> onsetTick;         // the drive's tick at whose end it set in
  std::optional<long long> reactionMs;  // from the moment it could be seen
  bool contact = false;
  std::optional<double> minGapMetres;
  int points = 0;
  bool passed = false;
  std::optional<int> visibleTick{};
  bool anticipated = false;
  std::optional<double> visibleSpeedKmh{}, visibleRoomMetres{};
  std::optional<long long> visibleTimeMs{}, windowMs{};
  bool fullStop = false;
  std::optional<TMissed> missed{};
  int minPoints = 3;
  bool needsFullStop = false;
};
// The lesson's one verdict, as the engine gave it when the drive ended.
struct TSavedVerdict {
  bool passed = false;
  int points = 0, most = 0;
  std::optional<TLessonEnd> end;  // unknown in a report kept before the verdict was
};
// One lesson of a course as the drive left it: its hazards are `hazards` of the course's in a row,
// after those of the lessons before it.
struct TSavedCoursePart {
  std::string id;
  std::string titleEnglish, titleJapanese, debriefEnglish, debriefJapanese;
  size_t hazards = 0;
  TSavedVerdict verdict;  // not over (end None) for a lesson the course never came to
};
// A course is kept as a lesson is, so that its report reads as a lesson's: its title the course's,
// its hazards every lesson's in the order ridden, its verdict the course's; `parts` tells whose
// each hazard is. A lesson alone has no parts.
struct TSavedLesson {
  std::string id;
  std::string titleEnglish, titleJapanese, debriefEnglish, debriefJapanese;
  std::vector<TSavedHazard> hazards;
  std::optional<TSavedVerdict> verdict{};  // none in a report kept before it was
  std::vector<TSavedCoursePart> parts{};
};
// The course's part the hazard `hazard` of `lesson` belongs to; nullptr for a lesson alone (or
// a hazard past the parts).
const TSavedCoursePart* CoursePartOf(const TSavedLesson& lesson, size_t hazard);
// The saved lesson as the engine left it, its verdict included.
TSavedLesson SavedLessonOf(const TLesson& lesson, const std::vector<THazardResult>& results,
                           const TLessonVerdict& verdict);
// The saved course as the engine left it: its lessons' hazards in the order ridden, each part's
// verdict and the course's; the course's title from the catalogue.
TSavedLesson SavedCourseOf(const TCourseEngine& course);
