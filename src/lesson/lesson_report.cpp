#include "lesson/lesson_report.h"

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/json_line.h"

using nlohmann::ordered_json;

namespace {

template <typename T>
ordered_json OrNull(const std::optional<T>& v) {
  return v ? ordered_json(*v) : ordered_json(nullptr);
}

// The closest gap, to the centimetre, in the 32 bytes the line has always written it into.
ordered_json Metres(const std::optional<double>& v) {
  constexpr std::size_t kMostChars = 32 - 1;  // and the terminating zero
  return v ? Figure(*v, 2, kMostChars) : ordered_json(nullptr);
}

}  // namespace

ordered_json HazardJson(const THazardResult& r, const std::string& lesson) {
  ordered_json h = ordered_json::object();
  if (!lesson.empty()) h["lesson"] = lesson;
  h["id"] = r.id;
  h["onset_tick"] = OrNull(r.onsetTick);
  h["visible_tick"] = OrNull(r.visibleTick);
  h["reaction_ms"] = OrNull(r.reactionMs);
  h["anticipated"] = r.anticipated;
  h["contact"] = r.contact;
  h["min_gap_m"] = Metres(r.minGapMetres);
  h["points"] = r.points;
  h["passed"] = r.passed;
  return h;
}

ordered_json WithLessonFields(ordered_json report, const TLessonEngine& engine) {
  const TLesson* lesson = engine.Lesson();
  if (!lesson) return report;
  report["lesson"] = lesson->id;
  ordered_json& hazards = report["hazards"] = ordered_json::array();
  for (const THazardResult& r : engine.Results()) hazards.push_back(HazardJson(r));
  report["lesson_passed"] = engine.Verdict().passed;
  return report;
}
