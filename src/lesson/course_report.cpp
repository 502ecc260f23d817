/*
 * Adds a chosen course's seed, hazards and verdict to a drive's report, flattening its parts'
 * hazards into one array.
 */
#include "lesson/course_report.h"

#include <cstddef>
#include <nlohmann/json.hpp>

#include "lesson/lesson_report.h"

using nlohmann::ordered_json;

ordered_json WithCourseFields(ordered_json report, const TCourseEngine& course,
                              const TAttentiveGaps* attentive) {
  if (course.Phase() == TLessonPhase::None) return report;
  report["course"] = course.Seed();
  ordered_json& hazards = report["hazards"] = ordered_json::array();
  // Never reset between parts: after a first part of two hazards, the next hazard takes gap 2.
  std::size_t i = 0;
  for (const TCoursePartResult& part : course.Parts())
    for (const THazardResult& r : part.hazards)
      hazards.push_back(HazardJson(r, part.lesson, AttentiveGapOf(attentive, i++)));
  report["course_passed"] = course.Verdict().passed;
  return report;
}
