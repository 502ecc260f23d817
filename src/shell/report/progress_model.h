// A learner's progress over the drives kept: each lesson's points over its attempts against the
// points it passes from, the courses ridden, and the rules' findings that recur over the last
// drives. Made from the drives' reports without Qt, as the report's texts are (report_model.h), so
// that tests read it as the learner would; the progress page and its report card lay it out.
#pragma once

#include <string>
#include <vector>

#include "report/judge.h"
#include "report/saved_lesson.h"

// One kept drive as the progress reads it.
struct TProgressDrive {
  std::string date;  // as the caller writes it
  const TDriveReport* report = nullptr;
  const TSavedLesson* lesson = nullptr;  // the lesson or the course it was ridden in, if any
};

// One attempt at a lesson: ridden alone, or met as one of a course's lessons.
struct TLessonAttempt {
  std::string date;
  int points = 0, most = 0;
  // The least points it passes from: each hazard's least, summed (a hazard may ask for more, a
  // full stop, which the verdict tells).
  int passLine = 0;
  bool passed = false;
  bool inCourse = false;
};

struct TLessonProgress {
  std::string id, title;
  std::vector<TLessonAttempt> attempts;  // oldest first
  int Passed() const;
  // The most points and the pass line of its last attempt: the chart's scale.
  int Most() const { return attempts.empty() ? 0 : attempts.back().most; }
  int PassLine() const { return attempts.empty() ? 0 : attempts.back().passLine; }
};

struct TCourseResult {
  std::string date;
  TSavedVerdict verdict;
  int hazards = 0, hazardsPassed = 0;
};

// A rule found in the last drives: in how many of them, and how often in all.
struct TRecurringFinding {
  TRule rule;
  int drives = 0, times = 0;
};

struct TProgress {
  std::vector<TLessonProgress> lessons;     // in the teaching order, then the others by first ride
  std::vector<TCourseResult> courses;       // oldest first
  std::vector<TRecurringFinding> findings;  // in the most drives first, then by the rules' order
  int recentDrives = 0;                     // how many drives the findings were counted over
  int drives = 0;                           // how many drives there were in all
};

// The findings are counted over this many of the newest drives.
inline constexpr int kProgressRecentDrives = 10;

// `drives` oldest first; `order` the lessons' ids in their teaching order (a lesson it does not
// name comes after those it does). Titles in the language asked for.
TProgress ProgressOf(const std::vector<TProgressDrive>& drives,
                     const std::vector<std::string>& order, bool english);

// What the progress page and its card say, in either language.
struct TProgressText {
  std::string title, subtitle;
  std::string lessonsTitle, noLessons, attemptsAxis;
  std::string passLegend, aloneLegend, inCourseLegend, passedLegend, notPassedLegend;
  std::vector<std::string> lessonLines;  // under each lesson's title: its attempts and passes
  std::string coursesTitle, noCourses;
  std::vector<std::vector<std::string>> courseRows;  // newest first: date, verdict, hazards
  std::string findingsTitle, noFindings;
  std::vector<std::pair<std::string, std::string>> findingRows;  // the rule, how often
  std::string keys;
};

TProgressText ProgressText(const TProgress& progress, const std::string& learner, bool english);
