#include "shell/report/report_model.h"

#include <cmath>
#include <cstdio>

#include "shell/view/panel_notes.h"

namespace {

std::string Printf(const char* format, double a, double b = 0) {
  char text[128];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

std::string Duration(double seconds) {
  const int s = static_cast<int>(std::lround(seconds));
  return Printf("%.0f:%02.0f", s / 60, s % 60);
}

std::string Distance(double metres, bool english) {
  if (metres >= 1000) return Printf(english ? "%.2f km" : "%.2f km", metres / 1000);
  return Printf("%.0f m", metres);
}

std::string GradeWord(char grade, bool english) {
  switch (grade) {
    case 'A':
      return english ? "Excellent: ride like this" : "たいへん良い運転です";
    case 'B':
      return english ? "Good, with a few points to mind" : "良い運転です。いくつか注意点があります";
    case 'C':
      return english ? "Fair: work on the points below" : "まずまずです。下の点を直しましょう";
    case 'D':
      return english ? "Needs practice" : "もっと練習が必要です";
    default:
      return english ? "Unsafe: go through every point below"
                     : "危険な運転です。下の点をすべて見直しましょう";
  }
}

}  // namespace

std::string Moment(int tick) { return Duration(tick / 10.0); }

std::string RuleTitle(TRule rule, bool english) {
  switch (rule) {
    case TRule::Speeding:
      return english ? "Speeding" : "速度超過";
    case TRule::NoStop:
      return english ? "No stop at the stop marking" : "一時不停止";
    case TRule::NoSignal:
      return english ? "Turn without a signal" : "合図なしの右左折";
    case TRule::SignalLeftOn:
      return english ? "Signal left on" : "合図の出しっぱなし";
    case TRule::Collision:
      return english ? "Collision" : "衝突";
    case TRule::Fall:
      return english ? "Fall" : "転倒";
  }
  return {};
}

std::string MissionText(int mission, bool english) {
  return mission >= 1 ? (english ? "Real Drive" : "本番走行")
                      : (english ? "Test Drive" : "テスト走行");
}

TReportText ReportText(const TDriveReport& report, bool english, int driveNumber,
                       const std::string& when, bool watchable, bool hazards) {
  TReportText t;
  t.title = english ? "Ride report" : "走行レポート";
  t.subtitle = (english ? "Drive " : "走行 ") + std::to_string(driveNumber) + "  ·  " +
               MissionText(report.mission, english) + (when.empty() ? "" : "  ·  " + when) +
               (report.ended ? "" : (english ? "  ·  still riding" : "  ·  走行中"));
  t.score = std::to_string(report.Score());
  t.grade = std::string(1, report.Grade());
  t.scoreCaption = english ? "points of 100" : "点 / 100点";
  t.gradeWord = GradeWord(report.Grade(), english);
  t.summary = {
      {english ? "Time" : "時間", Duration(report.seconds)},
      {english ? "Distance" : "距離", Distance(report.distanceMetres, english)},
      {english ? "Top speed" : "最高速度", Printf("%.0f km/h", report.topKmh)},
      {english ? "Mean speed" : "平均速度", Printf("%.0f km/h", report.meanKmh)},
  };
  t.findingsTitle = english ? "What to work on" : "注意点";
  t.noFindings = english ? "Nothing to mend: every rule was kept on this drive."
                         : "指摘はありません。この走行ではすべての決まりを守れました。";
  int n = 0;
  for (const TFinding& f : report.findings) {
    TReportFindingRow row;
    row.rule = f.rule;
    row.tick = f.tick;
    row.number = std::to_string(++n);
    row.moment = Moment(f.tick);
    row.title = RuleTitle(f.rule, english);
    row.details = english ? f.detailsEnglish : f.detailsJapanese;
    row.explanation = Explanation(f.rule, english);
    row.deduction = "\u2212" + std::to_string(Deduction(f.rule));
    t.findings.push_back(std::move(row));
  }
  std::string watch;
  if (watchable && hazards)
    watch = english ? "   W watch it from 5 s before (a hazard: 3 s)"
                    : "   W 5秒前から再生（危険は3秒前）";
  else if (watchable)
    watch = english ? "   W watch it from 5 s before" : "   W 5秒前から再生";
  t.keys = english ? "\u2191\u2193 choose a finding" + watch + "   R ride again   Enter / Esc close"
                   : "\u2191\u2193 指摘を選ぶ" + watch + "   R もう一度走る   Enter / Esc 閉じる";
  t.rules = english
                ? "Judged: 30 km/h at most · a full stop before 止まれ (at the white bar, by the "
                  "red sign) · the signal 3 s before a turn, off after it"
                : "採点：時速30km以下 · 止まれ（白い停止線と赤い標識）の手前で完全に停止 · "
                  "曲がる3秒前に合図、曲がったら消す";
  t.moreKeys = MoreKeysLine(english, true);
  return t;
}

TChartLabels ChartLabels(bool english) {
  TChartLabels l;
  l.speedTitle = english ? "Speed over the drive" : "速度の変化";
  l.speedAxis = "km/h";
  l.timeAxis = english ? "time into the drive (min:s)" : "走行時間（分:秒）";
  l.speedLegend = english ? "speed" : "速度";
  l.limitLegend = english ? "30 km/h limit" : "制限 時速30km";
  l.findingLegend = english ? "finding" : "指摘";
  l.mapTitle = english ? "The path from above" : "走った道（上から）";
  l.mapAxis = english ? "metres" : "メートル";
  l.startLegend = english ? "start" : "出発";
  l.endLegend = english ? "end" : "終了";
  l.crossingLegend = english ? "stop marking crossed" : "停止線の通過";
  l.turnLegend = english ? "turn" : "右左折";
  l.noData = english ? "no movement yet" : "まだ走っていません";
  return l;
}

THistoryText HistoryText(const std::vector<THistoryEntry>& entries,
                         const std::vector<std::string>& skipped, bool english) {
  THistoryText t;
  t.title = english ? "Past drives" : "走行の記録";
  t.subtitle = english
                   ? std::to_string(entries.size()) + (entries.size() == 1 ? " drive" : " drives")
                   : std::to_string(entries.size()) + " 回の走行";
  t.columns = english ? std::vector<std::string>{"Date", "Mission", "Time", "Distance", "Score"}
                      : std::vector<std::string>{"日時", "ミッション", "時間", "距離", "得点"};
  for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    t.rows.push_back({it->date, MissionText(it->mission, english), Duration(it->seconds),
                      Distance(it->distanceMetres, english),
                      std::to_string(it->score) + "  " + std::string(1, it->grade)});
  t.empty = english ? "No drive has been judged yet. Ride, and each drive's report is kept here."
                    : "まだ記録がありません。走ると、走行ごとのレポートがここに残ります。";
  for (const std::string& s : skipped)
    t.notes.push_back((english ? "Skipped, cannot be read: " : "読めないため省略: ") + s);
  t.chartTitle = english ? "Score of each drive" : "走行ごとの得点";
  t.chartAxis = english ? "points" : "点";
  t.chartTimeAxis = english ? "drives, oldest to newest" : "走行（古い順）";
  t.keys = english ? "\u2191\u2193 choose a drive   Enter open its report   Esc close"
                   : "\u2191\u2193 走行を選ぶ   Enter レポートを開く   Esc 閉じる";
  return t;
}

THazardRow HazardRow(const TSavedLesson& lesson, size_t hazard, bool english) {
  const TSavedHazard& h = lesson.hazards[hazard];
  THazardRow row;
  row.number = "H" + std::to_string(hazard + 1);
  row.moment = h.onsetTick ? Moment(*h.onsetTick) : "–";
  row.title = (english ? "Hazard: " + lesson.titleEnglish : "危険: " + lesson.titleJapanese);
  const auto decimal = [](double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return std::string(text);
  };
  std::string details;
  if (!h.onsetTick)
    details = english ? "it never set in" : "危険は現れませんでした";
  else if (h.reactionMs)
    details = (english ? "reaction " : "反応 ") + decimal(*h.reactionMs / 1000.0) +
              (english ? " s" : " 秒");
  else
    details = english ? "no reaction" : "反応なし";
  if (h.minGapMetres)
    details += (english ? " · closest " : " · 最接近 ") + decimal(*h.minGapMetres) + " m";
  if (h.contact) details += english ? " · contact" : " · 接触";
  details +=
      h.passed ? (english ? " · passed" : " · 合格") : (english ? " · not passed" : " · 不合格");
  row.details = details;
  row.explanation = english ? lesson.debriefEnglish : lesson.debriefJapanese;
  row.points = std::to_string(h.points) + " / 5";
  return row;
}
