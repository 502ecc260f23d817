// The lesson's part of a drive's one-line report: the lesson's id and each hazard's onset,
// reaction, contact, closest gap, points and verdict, as fields added to the judge's document.
#pragma once

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "lesson/lesson_engine.h"

// The gap the attentive rider (ride/attentive_rider.h) left at each hazard, in metres, in the
// order the report lists the hazards; none for a hazard never seen.
using TAttentiveGaps = std::vector<std::optional<double>>;
// Hazard `i`'s entry of `attentive` for HazardJson: nullptr without any, none past its end.
const std::optional<double>* AttentiveGapOf(const TAttentiveGaps* attentive, std::size_t i);

// One hazard's object, `{"id":...,"passed":...}`; with `lesson` given it names it first
// (`{"lesson":"ID","id":...}`), as a course's hazards do. With `attentive` given, the attentive
// rider's gap follows the closest gap, to a decimal like the ride's other metres
// (`"attentive_gap_m":3.2`, null when there is none).
nlohmann::ordered_json HazardJson(const THazardResult& r, const std::string& lesson = "",
                                  const std::optional<double>* attentive = nullptr);
// The judge's one-line report (TDriveReport::Document) with `"lesson":"ID","hazards":[{...},...]`
// and `"lesson_passed"` added at its end; as it was while no lesson is chosen, so that a report
// without a lesson stays as it always was. `attentive`, when given, holds each hazard's attentive
// gap (a hazard it does not reach has none).
nlohmann::ordered_json WithLessonFields(nlohmann::ordered_json report, const TLessonEngine& engine,
                                        const TAttentiveGaps* attentive = nullptr);
