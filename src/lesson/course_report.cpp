#include "lesson/course_report.h"

#include <nlohmann/json.hpp>

#include "lesson/lesson_report.h"

using nlohmann::ordered_json;

ordered_json WithCourseFields(ordered_json report, const TCourseEngine& course) {
  if (course.Phase() == TLessonPhase::None) return report;
  report["course"] = course.Seed();
  ordered_json& hazards = report["hazards"] = ordered_json::array();
  for (const TCoursePartResult& part : course.Parts())
    for (const THazardResult& r : part.hazards) hazards.push_back(HazardJson(r, part.lesson));
  report["course_passed"] = course.Verdict().passed;
  return report;
}
