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

// The attentive rider's gap, to the decimetre, as the judge writes the ride's metres.
ordered_json TenthsOfAMetre(const std::optional<double>& v) {
  constexpr std::size_t kMostChars = 32 - 1;
  return v ? Figure(*v, 1, kMostChars) : ordered_json(nullptr);
}

}  // namespace

const std::optional<double>* AttentiveGapOf(const TAttentiveGaps* attentive, std::size_t i) {
  static const std::optional<double> kNone;
  if (!attentive) return nullptr;
  return i < attentive->size() ? &(*attentive)[i] : &kNone;
}

ordered_json HazardJson(const THazardResult& r, const std::string& lesson,
                        const std::optional<double>* attentive) {
  ordered_json h = ordered_json::object();
  if (!lesson.empty()) h["lesson"] = lesson;
  h["id"] = r.id;
  h["onset_tick"] = OrNull(r.onsetTick);
  h["visible_tick"] = OrNull(r.visibleTick);
  h["reaction_ms"] = OrNull(r.reactionMs);
  h["anticipated"] = r.anticipated;
  h["contact"] = r.contact;
  h["min_gap_m"] = Metres(r.minGapMetres);
  if (attentive) h["attentive_gap_m"] = TenthsOfAMetre(*attentive);
  h["points"] = r.points;
  h["passed"] = r.passed;
  return h;
}

ordered_json WithLessonFields(ordered_json report, const TLessonEngine& engine,
                              const TAttentiveGaps* attentive) {
  const TLesson* lesson = engine.Lesson();
  if (!lesson) return report;
  report["lesson"] = lesson->id;
  // Named only for a lesson that sets its road: a dry lesson's report stays as it always was.
  if (lesson->wet) report["conditions"] = ordered_json::array({"wet"});
  ordered_json& hazards = report["hazards"] = ordered_json::array();
  const std::vector<THazardResult> results = engine.Results();
  for (std::size_t i = 0; i < results.size(); ++i)
    hazards.push_back(HazardJson(results[i], "", AttentiveGapOf(attentive, i)));
  report["lesson_passed"] = engine.Verdict().passed;
  return report;
}
