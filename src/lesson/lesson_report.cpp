#include "lesson/lesson_report.h"

#include <cstdio>

namespace {

template <typename T>
std::string OrNull(const std::optional<T>& v) {
  return v ? std::to_string(*v) : "null";
}

std::string Metres(const std::optional<double>& v) {
  if (!v) return "null";
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", *v);
  return text;
}

const char* Bool(bool b) { return b ? "true" : "false"; }

}  // namespace

// Ids are small letters, digits and '-' (the lesson file's reader makes sure): no escaping.
std::string HazardJson(const THazardResult& r, const std::string& lesson) {
  std::string out = "{";
  if (!lesson.empty()) out += "\"lesson\":\"" + lesson + "\",";
  out += "\"id\":\"" + r.id + "\"";
  out += ",\"onset_tick\":" + OrNull(r.onsetTick);
  out += ",\"visible_tick\":" + OrNull(r.visibleTick);
  out += ",\"reaction_ms\":" + OrNull(r.reactionMs);
  out += std::string(",\"anticipated\":") + Bool(r.anticipated);
  out += std::string(",\"contact\":") + Bool(r.contact);
  out += ",\"min_gap_m\":" + Metres(r.minGapMetres);
  out += ",\"points\":" + std::to_string(r.points);
  return out + std::string(",\"passed\":") + Bool(r.passed) + "}";
}

std::string LessonReportFields(const TLessonEngine& engine) {
  const TLesson* lesson = engine.Lesson();
  if (!lesson) return "";
  std::string out = ",\"lesson\":\"" + lesson->id + "\",\"hazards\":[";
  bool first = true;
  for (const THazardResult& r : engine.Results()) {
    if (!first) out += ',';
    first = false;
    out += HazardJson(r);
  }
  return out + "],\"lesson_passed\":" + Bool(engine.Verdict().passed);
}

std::string WithLessonFields(const std::string& reportJson, const TLessonEngine& engine) {
  const std::string fields = LessonReportFields(engine);
  if (fields.empty() || reportJson.empty() || reportJson.back() != '}') return reportJson;
  return reportJson.substr(0, reportJson.size() - 1) + fields + "}";
}
