#include "shell/report/report_model.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "lesson/lesson_texts.h"
#include "lesson/scoring.h"
#include "shell/view/panel_notes.h"
#include "sim/mission.h"
#include "sim/units.h"

namespace {

std::string Printf(const char* format, double a, double b = 0) {
  char text[128];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

std::string Duration(double seconds) {
  const int s = static_cast<int>(std::lround(seconds));
  // NOLINTNEXTLINE(bugprone-integer-division): whole minutes
  return Printf("%.0f:%02.0f", s / 60, s % 60);
}

// Both languages write the distance alike.
std::string Distance(double metres) {
  if (metres >= 1000) return Printf("%.2f km", metres / 1000);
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

std::string Decimal(double v, int places) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", places, v);
  return text;
}

std::string Seconds(long long ms, int places = 1) { return Decimal(ms / 1000.0, places); }

std::string LessonEndText(TLessonEnd end, bool english) {
  switch (end) {
    case TLessonEnd::Completed:
      return english ? "Ridden past the hazard" : "危険の先まで走行";
    case TLessonEnd::Contact:
      return english ? "Ended by contact" : "接触で終了";
    case TLessonEnd::DriveEnded:
      return english ? "Ended by a fall or a collision" : "転倒か衝突で終了";
    case TLessonEnd::EngineStopped:
      return english ? "Ended by the engine stop" : "エンジン停止で終了";
    case TLessonEnd::LeftTheStreet:
      return english ? "Ended: left the main street" : "本通りを外れて終了";
    case TLessonEnd::StoodStill:
      return english ? "Ended: stood still for 20 s" : "20秒停止して終了";
    case TLessonEnd::None:
      break;
  }
  return {};
}

// The latest reaction that still earns `points`: the upper end of its band; none for 1 point or
// fewer (any reaction without contact).
std::optional<long long> BandEndMs(int points) {
  if (points >= kMostPoints) return kReactionBandsMs[0];
  if (points < 2) return std::nullopt;
  return kReactionBandsMs[kMostPoints - points];
}

// "0.75 s or less", "1.00–1.25 s": the band a reaction fell in.
std::string BandText(long long ms, bool english) {
  const std::string s = english ? " s" : "秒";
  if (ms <= kReactionBandsMs[0])
    return Seconds(kReactionBandsMs[0], 2) + s + (english ? " or less" : "以内");
  for (int i = 1; i < 4; ++i)
    if (ms <= kReactionBandsMs[i])
      return Seconds(kReactionBandsMs[i - 1], 2) + (english ? "–" : "〜") +
             Seconds(kReactionBandsMs[i], 2) + s;
  return (english ? "over " : "") + Seconds(kReactionBandsMs[3], 2) + s + (english ? "" : "超");
}

// What would have passed, in the words of the hazard's own criteria.
std::string WouldPass(const TSavedHazard& h, bool english) {
  const std::optional<long long> end = BandEndMs(h.minPoints);
  if (english)
    return end ? "braking within " + Seconds(*end, 2) + " s of seeing it"
               : "braking after seeing it";
  return end ? "見えてから" + Seconds(*end, 2) + "秒以内にブレーキをかければ"
             : "見えてからブレーキをかければ";
}

std::string WhyNotPassed(const TSavedHazard& h, bool english) {
  if (!h.missed || *h.missed == TMissed::None) return {};
  const std::string would = WouldPass(h, english);
  switch (*h.missed) {
    case TMissed::NotReached:
      return english ? "Not passed: the lesson ended before you came past it. Riding on past it, "
                       "once the way is clear, would have had it judged."
                     : "不合格の理由：危険の先まで進む前に教習が終わりました。進路が空いたら危険の"
                       "先まで走ると採点されます。";
    case TMissed::Contact:
      return english ? "Not passed: contact. " + std::string(1, char(std::toupper(would[0]))) +
                           would.substr(1) + ", and stopping short of it, would have passed."
                     : "不合格の理由：接触しました。" + would + "、手前で止まって合格でした。";
    case TMissed::NoReaction:
      return english
                 ? "Not passed: no reaction (no brake, the throttle not closed) after it could "
                   "be seen. " +
                       std::string(1, char(std::toupper(would[0]))) + would.substr(1) +
                       " would have passed."
                 : "不合格の理由：見えてからの反応（ブレーキ、アクセルを戻す）がありませんでした。" +
                       would + "合格でした。";
    case TMissed::Late:
      return english
                 ? "Not passed: the reaction came " +
                       (h.reactionMs ? Seconds(*h.reactionMs, 2) + " s" : std::string("too late")) +
                       " after it could be seen. " + std::string(1, char(std::toupper(would[0]))) +
                       would.substr(1) + " would have passed."
                 : "不合格の理由：見えてから反応まで" +
                       (h.reactionMs ? Seconds(*h.reactionMs, 2) + "秒" : std::string("")) +
                       "かかりました。" + would + "合格でした。";
    case TMissed::NoFullStop:
      return english
                 ? "Not passed: no full stop at the 止まれ marking. A full stop there (the "
                   "speedometer at 0, before the white bar) would have passed, whatever the "
                   "reaction earned."
                 : "不合格の理由：「止まれ」で完全に停止しませんでした。白い停止線の手前で完全に"
                   "止まれば（速度計が0）、反応の点にかかわらず合格でした。";
    case TMissed::None:
      break;
  }
  return {};
}

}  // namespace

std::string Moment(int tick) { return Duration(SecondsFromTicks(tick)); }

std::string MissionText(int mission, bool english) {
  return RealDriveRules(mission) ? (english ? "Real Drive" : "本番走行")
                                 : (english ? "Test Drive" : "テスト走行");
}

TReportText ReportText(const TDriveReport& report, bool english, int driveNumber,
                       const std::string& when, bool watchable, bool hazards,
                       const TSavedLesson* lesson) {
  TReportText t;
  t.title = english ? "Ride report" : "走行レポート";
  t.subtitle = (english ? "Drive " : "走行 ") + std::to_string(driveNumber) + "  ·  " +
               MissionText(report.mission, english) + (when.empty() ? "" : "  ·  " + when) +
               (report.ended ? "" : (english ? "  ·  still riding" : "  ·  走行中"));
  t.score = std::to_string(report.Score());
  t.grade = std::string(1, report.Grade());
  t.scoreCaption = english ? "points of 100" : "点 / 100点";
  t.gradeWord = GradeWord(report.Grade(), english);
  if (lesson) {
    // A lesson is ridden for its hazard: its verdict heads the report, and a perfect score by the
    // rules must not read as a lesson passed.
    const TSavedVerdict verdict = VerdictOf(*lesson);
    t.title = english ? "Lesson report" : "教習レポート";
    t.subtitle =
        (english ? "Lesson: " + lesson->titleEnglish : "教習「" + lesson->titleJapanese + "」") +
        "  ·  " + t.subtitle;
    t.verdict = report.ended ? VerdictText(verdict, english)
                             : (english ? "Lesson still riding" : "教習 走行中");
    t.lessonPassed = report.ended && verdict.passed;
    std::string end;
    if (report.ended && verdict.end) end = LessonEndText(*verdict.end, english) + "  ·  ";
    t.rulesScore = end + (english ? "Rules: " + t.score + " points of 100 · " + t.grade
                                  : "交通ルール：" + t.score + "点 / 100点・" + t.grade);
  }
  t.summary = {
      {english ? "Time" : "時間", Duration(report.seconds)},
      {english ? "Distance" : "距離", Distance(report.distanceMetres)},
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
    // The judge knows a collision only as one; a lesson knows what its actor was.
    if (lesson && f.rule == TRule::Collision)
      if (std::string own = LessonCollisionExplanation(*lesson, f.detailsEnglish, english);
          !own.empty())
        row.explanation = std::move(own);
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
    // A lesson's drive is named by its lesson and judged by its verdict, not by the rules' score.
    t.rows.push_back(
        {it->date,
         it->verdict ? (english ? "Lesson: " + it->lessonTitle : "教習「" + it->lessonTitle + "」")
                     : MissionText(it->mission, english),
         Duration(it->seconds), Distance(it->distanceMetres),
         it->verdict ? VerdictCell(*it->verdict, english)
                     : std::to_string(it->score) + "  " + std::string(1, it->grade)});
  t.empty = english ? "No drive has been judged yet. Ride, and each drive's report is kept here."
                    : "まだ記録がありません。走ると、走行ごとのレポートがここに残ります。";
  for (const std::string& s : skipped)
    t.notes.push_back((english ? "Skipped, cannot be read: " : "読めないため省略：") + s);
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
  row.title = (english ? "Hazard: " + lesson.titleEnglish : "危険：" + lesson.titleJapanese);
  row.explanation = english ? lesson.debriefEnglish : lesson.debriefJapanese;
  row.points = std::to_string(h.points) + " / 5";
  const std::string verdict =
      h.passed ? (english ? " · passed" : " · 合格") : (english ? " · not passed" : " · 不合格");
  if (!h.missed) {
    // Kept before the reaction was timed from the hazard's visibility: what it held then.
    std::string details;
    if (!h.onsetTick)
      details = english ? "it never set in" : "危険は現れませんでした";
    else if (h.reactionMs)
      details = (english ? "reaction " : "反応 ") + Decimal(*h.reactionMs / 1000.0, 1) +
                (english ? " s" : " 秒");
    else
      details = english ? "no reaction" : "反応なし";
    if (h.minGapMetres)
      details += (english ? " · closest " : " · 最接近 ") + Decimal(*h.minGapMetres, 1) + " m";
    if (h.contact) details += english ? " · contact" : " · 接触";
    row.details = details + verdict;
    return row;
  }

  // The rider's own story of it: what there was to see and when, what the rider did, how close it
  // came, and why it was not passed.
  std::vector<std::string> lines;
  if (!h.onsetTick) {
    lines.push_back(english ? "It never set in" : "危険は現れませんでした");
  } else if (!h.visibleTick) {
    lines.push_back(english ? "It never came into sight" : "危険は見える所に来ませんでした");
  } else {
    std::string seen;
    const std::string room = h.visibleRoomMetres ? Decimal(*h.visibleRoomMetres, 1) + " m" : "–";
    const std::string speed = h.visibleSpeedKmh ? Decimal(*h.visibleSpeedKmh, 0) : "–";
    if (english) {
      seen = "First seen at " + speed + " km/h, " + room + " from the conflict";
      seen +=
          h.visibleTimeMs ? ": " + Seconds(*h.visibleTimeMs) + " s to it" : " (at a standstill)";
      if (h.windowMs)
        seen += "; full braking begun within " + Seconds(*h.windowMs) + " s still stopped short";
      else if (h.visibleTimeMs)
        seen += "; even full braking at once could not stop short";
    } else {
      seen = "見えた時：時速" + speed + "km、衝突地点の" + room + "手前";
      seen += h.visibleTimeMs ? "、あと" + Seconds(*h.visibleTimeMs) + "秒" : "（停止中）";
      if (h.windowMs)
        seen += "（" + Seconds(*h.windowMs) + "秒以内にフルブレーキをかければ止まれた）";
      else if (h.visibleTimeMs)
        seen += "（すぐにフルブレーキをかけても止まれなかった）";
    }
    lines.push_back(seen);
    if (h.anticipated) {
      lines.push_back(english ? "Anticipated: you slowed after the warning sign, before it could "
                                "be seen (full points)"
                              : "予測できました：前ぶれを見て、危険が見える前に減速（満点）");
    } else if (h.reactionMs) {
      const long long ms = *h.reactionMs;
      lines.push_back(english ? "Reaction " + Seconds(ms, 2) + " s after it could be seen: band " +
                                    BandText(ms, true) + " (an expected event takes " +
                                    Seconds(kExpectedReactionMs, 2) + " s)"
                              : "反応：見えてから" + Seconds(ms, 2) + "秒（" + BandText(ms, false) +
                                    "の帯。予期した出来事への反応は" +
                                    Seconds(kExpectedReactionMs, 2) + "秒）");
    } else {
      lines.push_back(english ? "No reaction after it could be seen" : "反応：見えてから反応なし");
    }
  }
  std::string gap = h.minGapMetres
                        ? (english ? "Closest " : "最接近 ") + Decimal(*h.minGapMetres, 1) + " m"
                        : (english ? "Closest: –" : "最接近：–");
  if (h.contact) gap += english ? " · contact" : " · 接触";
  if (h.needsFullStop)
    gap += english ? (h.fullStop ? " · full stop at 止まれ" : " · no full stop at 止まれ")
                   : (h.fullStop ? " · 「止まれ」で完全停止" : " · 「止まれ」で停止せず");
  lines.push_back(gap + verdict);
  for (size_t i = 0; i < lines.size(); ++i) row.details += (i ? "\n" : "") + lines[i];
  row.why = WhyNotPassed(h, english);
  row.explanation +=
      english ? "\nPoints, from the moment it could be seen: 5 within 0.75 s · 4 within 1.0 s · "
                "3 (a pass) within 1.25 s · 2 within 1.5 s · 1 later, without contact · 0 for "
                "none or contact."
              : "\n得点（見えた時から）：0.75秒以内 5点・1.0秒以内 4点・1.25秒以内 3点（合格）・"
                "1.5秒以内 2点・それより遅く接触なし 1点・反応なしか接触 0点";
  return row;
}

TSavedLesson SavedLessonOf(const TLesson& lesson, const std::vector<THazardResult>& results,
                           const TLessonVerdict& verdict) {
  TSavedLesson l{lesson.id,
                 lesson.title.english,
                 lesson.title.japanese,
                 lesson.debrief.english,
                 lesson.debrief.japanese,
                 {},
                 std::nullopt};
  for (const THazardResult& r : results) {
    TSavedHazard h{r.id, r.onsetTick, r.reactionMs, r.contact, r.minGapMetres, r.points, r.passed};
    h.visibleTick = r.visibleTick;
    h.anticipated = r.anticipated;
    h.visibleSpeedKmh = r.visibleSpeedKmh;
    h.visibleRoomMetres = r.visibleRoomMetres;
    h.visibleTimeMs = r.visibleTimeMs;
    h.windowMs = r.windowMs;
    h.fullStop = r.fullStop;
    h.missed = r.missed;
    h.minPoints = r.minPoints;
    h.needsFullStop = r.needsFullStop;
    l.hazards.push_back(h);
  }
  if (verdict.over)
    l.verdict = TSavedVerdict{verdict.passed, verdict.points, verdict.most, verdict.end};
  return l;
}

TSavedVerdict VerdictOf(const TSavedLesson& lesson) {
  if (lesson.verdict) return *lesson.verdict;
  TSavedVerdict v;
  v.passed = !lesson.hazards.empty();
  for (const TSavedHazard& h : lesson.hazards) {
    v.points += h.points;
    v.most += kMostPoints;
    v.passed = v.passed && h.passed;
  }
  return v;
}

std::string VerdictText(const TSavedVerdict& v, bool english) {
  const std::string points = std::to_string(v.points) + " / " + std::to_string(v.most);
  if (english) return (v.passed ? "Lesson passed · " : "Lesson not passed · ") + points + " points";
  return (v.passed ? "教習 合格・" : "教習 不合格・") + points + "点";
}

std::string VerdictCell(const TSavedVerdict& v, bool english) {
  const std::string points = std::to_string(v.points) + " / " + std::to_string(v.most);
  if (english) return (v.passed ? "passed " : "not passed ") + points;
  return (v.passed ? "合格 " : "不合格 ") + points + "点";
}

namespace {
constexpr std::pair<TMissed, const char*> kMissedIds[] = {
    {TMissed::None, "none"},       {TMissed::NotReached, "not-reached"},
    {TMissed::Contact, "contact"}, {TMissed::NoReaction, "no-reaction"},
    {TMissed::Late, "late"},       {TMissed::NoFullStop, "no-full-stop"}};
constexpr std::pair<TLessonEnd, const char*> kEndIds[] = {
    {TLessonEnd::None, "none"},
    {TLessonEnd::Completed, "completed"},
    {TLessonEnd::Contact, "contact"},
    {TLessonEnd::DriveEnded, "drive-ended"},
    {TLessonEnd::EngineStopped, "engine-stopped"},
    {TLessonEnd::LeftTheStreet, "left-the-street"},
    {TLessonEnd::StoodStill, "stood-still"}};
}  // namespace

const char* MissedId(TMissed missed) {
  for (const auto& [m, id] : kMissedIds)
    if (m == missed) return id;
  return "none";
}
std::optional<TMissed> MissedOf(const std::string& id) {
  for (const auto& [m, name] : kMissedIds)
    if (id == name) return m;
  return std::nullopt;
}
const char* EndId(TLessonEnd end) {
  for (const auto& [e, id] : kEndIds)
    if (e == end) return id;
  return "none";
}
std::optional<TLessonEnd> EndOf(const std::string& id) {
  for (const auto& [e, name] : kEndIds)
    if (id == name) return e;
  return std::nullopt;
}

std::string LessonCollisionExplanation(const TSavedLesson& lesson, const std::string& details,
                                       bool english) {
  std::optional<TActorKind> kind;
  for (TActorKind k : {TActorKind::Car, TActorKind::Child, TActorKind::Ball})
    if (details == LessonText(CollisionWith(k), true)) kind = k;
  if (!kind) return {};
  // What each lesson's actor of that kind is to the rider.
  struct TOwn {
    const char* lesson;
    TActorKind kind;
    const char *english, *japanese;
  };
  static constexpr TOwn kOwn[] = {
      {"crossing-car", TActorKind::Car,
       "You met the car pulling out of the cross street at the 止まれ marking, hidden by the "
       "corner building until it moved.",
       "「止まれ」の交差点で、角の建物に隠れていた交差道路の車が出てきたところに衝突しました。"},
      {"oncoming-right-turn", TActorKind::Car,
       "You met the oncoming car as it turned right across your way at the crossing.",
       "交差点で、こちらの前を横切って右折する対向車に衝突しました。"},
      {"child-behind-parked-car", TActorKind::Child,
       "You met the child who stepped out from in front of the parked car after the ball.",
       "ボールを追って駐車車両の前から飛び出した子どもに衝突しました。"},
      {"child-behind-parked-car", TActorKind::Ball,
       "You hit the ball that rolled out from the parked car: a child follows a ball.",
       "駐車車両の陰から転がり出たボールに当たりました。ボールの後には子どもが来ます。"},
      {"child-behind-parked-car", TActorKind::Car,
       "You ran into the car parked at the street's edge.",
       "道路の端に止まっている車に衝突しました。"},
      {"sudden-braking-ahead", TActorKind::Car,
       "You ran into the car ahead as it braked hard to a stop, its brake lamps lit.",
       "ブレーキランプをつけて急停止した前の車に追突しました。"},
  };
  std::string own;
  for (const TOwn& o : kOwn)
    if (lesson.id == o.lesson && *kind == o.kind) own = english ? o.english : o.japanese;
  if (own.empty()) {
    const char* what = *kind == TActorKind::Child  ? (english ? "child" : "子ども")
                       : *kind == TActorKind::Ball ? (english ? "ball" : "ボール")
                                                   : (english ? "car" : "車");
    own = english ? std::string("You met the lesson's ") + what + " (" + lesson.titleEnglish + ")."
                  : "教習「" + lesson.titleJapanese + "」の" + what + "に衝突しました。";
  }
  return own + " " + (english ? lesson.debriefEnglish : lesson.debriefJapanese);
}
