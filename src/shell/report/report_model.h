// What the report view and the history say, in either language: the texts, rows and labels, made
// from a judged drive without Qt so that tests read them as the rider would.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lesson/lesson_engine.h"
#include "report/judge.h"
#include "report/saved_lesson.h"

struct TReportFindingRow {
  TRule rule;
  int tick = 0;
  std::string number;       // "1", "2" ...: the mark on the chart and the map
  std::string moment;       // time into the drive, "m:ss"
  std::string title;        // what the rule is called
  std::string details;      // what was seen
  std::string explanation;  // the rule and why it matters
  std::string deduction;    // "−10"
};

// The verdict a report shows: the one kept, or for a report kept before verdicts were, the one its
// hazards give (passed when each was), its end unknown.
TSavedVerdict VerdictOf(const TSavedLesson& lesson);
// "Lesson passed · 4 / 5 points", 「教習 合格・4 / 5点」.
std::string VerdictText(const TSavedVerdict& verdict, bool english, bool course = false);
// "passed", 「合格」: the verdict's word alone, as a list's cell and the learner's record give it.
std::string VerdictWord(const TSavedVerdict& verdict, bool english);
// "passed 4 / 5", 「合格 4 / 5点」: the verdict in a list's cell.
std::string VerdictCell(const TSavedVerdict& verdict, bool english);
// Ids kept in files.
const char* MissedId(TMissed missed);
std::optional<TMissed> MissedOf(const std::string& id);
const char* EndId(TLessonEnd end);
std::optional<TLessonEnd> EndOf(const std::string& id);

// One hazard as the report lists it after the findings: "H1", the onset's moment, the lesson,
// the rider's own story of it (how fast and how far when it could first be seen, the time that
// gave, the reaction against the bands, the closest gap), the debrief, the points ("4 / 5"), and
// `why`: which criterion it was not passed by and what would have passed (empty when passed, or
// for a report kept before the engine said).
struct THazardRow {
  std::string number, moment, title, details, explanation, points, why;
};
// `watchable`: the drive's ride file is there, and the debrief opens with how `w` shows it.
THazardRow HazardRow(const TSavedLesson& lesson, size_t hazard, bool english,
                     bool watchable = false);

// Seconds before a finding, and before a hazard's onset, that `w` begins the replay at.
inline constexpr double kWatchBeforeSeconds = 5;
inline constexpr double kWatchBeforeOnsetSeconds = 3;

// The moments of a hazard the map marks where the scooter was.
enum class THazardMoment {
  Seen,        // it could first be seen
  Reacted,     // the first slowing input after that
  LastChance,  // the latest reaction from which full braking still stopped short
  Stopped,     // the scooter came to a standstill after the reaction
  Met,         // it met the actor
};
struct THazardMark {
  THazardMoment moment = THazardMoment::Seen;
  int tick = 0;
  double x = 0, z = 0;  // as the telemetry's row at `tick` gives them
};
// Where the scooter was at each of `hazard`'s moments its kept figures tell, in the order of
// THazardMoment, each from the telemetry's row of its tick: none that falls outside the drive,
// none for a hazard never seen (but where it met the actor), Stopped or Met, not both.
std::vector<THazardMark> HazardMarks(const TSavedHazard& hazard,
                                     const std::vector<TTelemetry>& telemetry);

struct TReportText {
  std::string title, subtitle;
  // A lesson's drive is headed by the lesson's verdict; the rules' score follows it, smaller.
  std::string verdict, rulesScore;
  // The verdict as the report's head shows it: over its points, in two lines.
  std::string verdictLines;
  bool lessonPassed = false;
  std::string score, grade, scoreCaption, gradeWord;
  // Label and value: time, distance, top speed, mean speed.
  std::vector<std::pair<std::string, std::string>> summary;
  std::string findingsTitle, noFindings;
  std::vector<TReportFindingRow> findings;
  std::string keys;
  // The keys while a hazard's row is chosen: `w` shows it from above (empty when nothing can be
  // watched, or there are no hazards).
  std::string hazardKeys;
  // What the judge asks for, before any finding says so.
  std::string rules;
};

// The labels of the speed chart and the map.
struct TChartLabels {
  std::string speedTitle, speedAxis, timeAxis, speedLegend, limitLegend, findingLegend;
  std::string mapTitle, mapAxis, startLegend, endLegend, crossingLegend, turnLegend;
  // A hazard's moments (THazardMoment), in its order.
  std::string seenLegend, reactedLegend, lastChanceLegend, stoppedLegend, metLegend;
  std::string noData;
};

// "m:ss" for a tick of the drive (ten a second).
std::string Moment(int tick);
std::string MissionText(int mission, bool english);
// `when` is the drive's date and time as the caller writes it; `watchable` whether `w` can show
// the drive (its ride file is there); `hazards` whether a lesson's hazards follow the findings
// (watched from closer to their onset); `lesson` the lesson it was ridden in, whose verdict heads
// the report and whose actors' collisions are explained as what they were.
TReportText ReportText(const TDriveReport& report, bool english, int driveNumber,
                       const std::string& when, bool watchable, bool hazards = false,
                       const TSavedLesson* lesson = nullptr);
// What a collision with one of a lesson's actors was, and how riders meet it; empty when
// `details` (a collision finding's English text) names none of the lesson's actors.
std::string LessonCollisionExplanation(const TSavedLesson& lesson, const std::string& details,
                                       bool english);
TChartLabels ChartLabels(bool english);

// One saved drive in the history.
struct THistoryEntry {
  std::string date;  // as the caller writes it
  int mission = 0;
  double seconds = 0, distanceMetres = 0;
  int score = 0;
  char grade = 'A';
  // A drive ridden in a lesson: the lesson's title and verdict, listed in place of the score.
  std::string lessonTitle{};
  std::optional<TSavedVerdict> verdict{};
};

struct THistoryText {
  std::string title, subtitle;
  std::vector<std::string> columns;            // date, mission, time, distance, score
  std::vector<std::vector<std::string>> rows;  // newest first, as listed
  std::string empty;                           // when there are none
  std::vector<std::string> notes;              // one for each file skipped
  std::string chartTitle, chartAxis, chartTimeAxis;
  std::string keys;
};

// `entries` oldest first (the chart's order); the rows come newest first. `skipped` names each
// report file that could not be read, with why.
THistoryText HistoryText(const std::vector<THistoryEntry>& entries,
                         const std::vector<std::string>& skipped, bool english);
