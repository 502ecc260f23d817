#include "lesson/course_report.h"

#include "lesson/lesson_report.h"

std::string CourseReportFields(const TCourseEngine& course) {
  if (course.Phase() == TLessonPhase::None) return "";
  std::string out = ",\"course\":" + std::to_string(course.Seed()) + ",\"hazards\":[";
  bool first = true;
  for (const TCoursePartResult& part : course.Parts())
    for (const THazardResult& r : part.hazards) {
      if (!first) out += ',';
      first = false;
      out += HazardJson(r, part.lesson);
    }
  return out + "],\"course_passed\":" + (course.Verdict().passed ? "true" : "false");
}

std::string WithCourseFields(const std::string& reportJson, const TCourseEngine& course) {
  const std::string fields = CourseReportFields(course);
  if (fields.empty() || reportJson.empty() || reportJson.back() != '}') return reportJson;
  return reportJson.substr(0, reportJson.size() - 1) + fields + "}";
}
