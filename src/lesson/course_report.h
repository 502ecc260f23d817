// The course's part of a drive's one-line report: the course's seed, every hazard of its lessons
// in the order ridden (those not reached too), each naming its lesson and given as a lesson's
// hazard is (lesson/lesson_report.h), and the course's verdict.
#pragma once

#include <string>

#include "lesson/course.h"

// `,"course":SEED,"hazards":[{"lesson":"ID","id":...},...],"course_passed":B`; empty while no
// course is chosen, so that every other report stays as it was.
std::string CourseReportFields(const TCourseEngine& course);
// The judge's one-line report (an object) with those fields added at its end.
std::string WithCourseFields(const std::string& reportJson, const TCourseEngine& course);
