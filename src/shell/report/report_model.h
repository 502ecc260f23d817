// What the report view and the history say, in either language: the texts, rows and labels, made
// from a judged drive without Qt so that tests read them as the rider would.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "report/judge.h"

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

// A lesson's hazards as the drive left them, for the report's hazard rows, chart and map.
struct TSavedHazard {
  std::string id;
  std::optional<int> onsetTick;  // the drive's tick at whose end it set in
  std::optional<long long> reactionMs;
  bool contact = false;
  std::optional<double> minGapMetres;
  int points = 0;
  bool passed = false;
};
struct TSavedLesson {
  std::string id;
  std::string titleEnglish, titleJapanese, debriefEnglish, debriefJapanese;
  std::vector<TSavedHazard> hazards;
};

// One hazard as the report lists it after the findings: "H1", the onset's moment, the lesson,
// the reaction, the closest gap and the verdict, the debrief, and the points ("4 / 5").
struct THazardRow {
  std::string number, moment, title, details, explanation, points;
};
THazardRow HazardRow(const TSavedLesson& lesson, size_t hazard, bool english);

struct TReportText {
  std::string title, subtitle;
  std::string score, grade, scoreCaption, gradeWord;
  // Label and value: time, distance, top speed, mean speed.
  std::vector<std::pair<std::string, std::string>> summary;
  std::string findingsTitle, noFindings;
  std::vector<TReportFindingRow> findings;
  std::string keys;
  // What the judge asks for, before any finding says so, and the keys beyond the report's own.
  std::string rules, moreKeys;
};

// The labels of the speed chart and the map.
struct TChartLabels {
  std::string speedTitle, speedAxis, timeAxis, speedLegend, limitLegend, findingLegend;
  std::string mapTitle, mapAxis, startLegend, endLegend, crossingLegend, turnLegend;
  std::string noData;
};

// "m:ss" for a tick of the drive (ten a second).
std::string Moment(int tick);
std::string RuleTitle(TRule rule, bool english);
std::string MissionText(int mission, bool english);
// `when` is the drive's date and time as the caller writes it; `watchable` whether `w` can show
// the drive (its ride file is there); `hazards` whether a lesson's hazards follow the findings
// (watched from closer to their onset).
TReportText ReportText(const TDriveReport& report, bool english, int driveNumber,
                       const std::string& when, bool watchable, bool hazards = false);
TChartLabels ChartLabels(bool english);

// One saved drive in the history.
struct THistoryEntry {
  std::string date;  // as the caller writes it
  int mission = 0;
  double seconds = 0, distanceMetres = 0;
  int score = 0;
  char grade = 'A';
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
