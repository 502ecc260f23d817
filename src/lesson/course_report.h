// The course's part of a drive's one-line report: the course's seed, every hazard of its lessons
// in the order ridden (those not reached too), each naming its lesson and given as a lesson's
// hazard is (lesson/lesson_report.h), and the course's verdict.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "lesson/course.h"
#include "lesson/lesson_report.h"

// The judge's one-line report (TDriveReport::Document) with `"course":SEED,
// "hazards":[{"lesson":"ID","id":...},...]` and `"course_passed"` added at its end; as it was
// while no course is chosen, so that every other report stays as it was. `attentive`, when given,
// holds each hazard's attentive gap in that order, as a lesson's (lesson/lesson_report.h).
nlohmann::ordered_json WithCourseFields(nlohmann::ordered_json report, const TCourseEngine& course,
                                        const TAttentiveGaps* attentive = nullptr);
