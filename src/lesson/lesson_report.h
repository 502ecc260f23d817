// The lesson's part of a drive's one-line report: the lesson's id and each hazard's onset,
// reaction, contact, closest gap, points and verdict, as JSON fields to add to the judge's object.
#pragma once

#include <string>

#include "lesson/lesson_engine.h"

// One hazard's object, `{"id":...,"passed":...}`; with `lesson` given it names it first
// (`{"lesson":"ID","id":...}`), as a course's hazards do.
std::string HazardJson(const THazardResult& r, const std::string& lesson = "");
// `,"lesson":"ID","hazards":[{...},...]`; empty while no lesson is chosen, so that a report
// without a lesson stays as it always was.
std::string LessonReportFields(const TLessonEngine& engine);
// The judge's one-line report (an object) with those fields added at its end.
std::string WithLessonFields(const std::string& reportJson, const TLessonEngine& engine);
