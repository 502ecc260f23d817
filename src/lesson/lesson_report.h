// The lesson's part of a drive's one-line report: the lesson's id and each hazard's onset,
// reaction, contact, closest gap, points and verdict, as fields added to the judge's document.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "lesson/lesson_engine.h"

// The judge's one-line report (TDriveReport::Document) with `"lesson":"ID","hazards":[{...},...]`
// and `"lesson_passed"` added at its end; as it was while no lesson is chosen, so that a report
// without a lesson stays as it always was.
nlohmann::ordered_json WithLessonFields(nlohmann::ordered_json report, const TLessonEngine& engine);
