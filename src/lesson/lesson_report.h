// The lesson's part of a drive's one-line report: the lesson's id and each hazard's onset,
// reaction, contact, closest gap, points and verdict, as fields added to the judge's document.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

#include "lesson/lesson_engine.h"

// One hazard's object, `{"id":...,"passed":...}`; with `lesson` given it names it first
// (`{"lesson":"ID","id":...}`), as a course's hazards do.
nlohmann::ordered_json HazardJson(const THazardResult& r, const std::string& lesson = "");
// The judge's one-line report (TDriveReport::Document) with `"lesson":"ID","hazards":[{...},...]`
// and `"lesson_passed"` added at its end; as it was while no lesson is chosen, so that a report
// without a lesson stays as it always was.
nlohmann::ordered_json WithLessonFields(nlohmann::ordered_json report, const TLessonEngine& engine);
