#include "shell/report/report_model.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "app/catalogue.h"
#include "lesson/lesson_texts.h"
#include "lesson/scoring.h"
#include "shell/view/panel_notes.h"
#include "sim/mission.h"
#include "sim/units.h"

namespace {

namespace tr = texts::report;

std::string Pick(bool english, const TTextPair& pair) { return Text(pair, english); }
std::string Fill(bool english, const TTextPair& pair, const std::vector<std::string>& args) {
  return Filled(Text(pair, english), args);
}

// Both values travel as double, so a format may hold only floating conversions such as %.0f, even
// for whole numbers; %d would be undefined behaviour. A format with one conversion ignores `b`.
// Text beyond 127 characters is cut off.
std::string Printf(const char* format, double a, double b = 0) {
  char text[128];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// Rounds to whole seconds before splitting, so 59.6 becomes 60 and reads "1:00", never "0:60".
// Minutes are not carried into hours: 3600 reads "60:00".
std::string Duration(double seconds) {
  const int s = static_cast<int>(std::lround(seconds));
  // NOLINTNEXTLINE(bugprone-integer-division): whole minutes
  return Printf("%.0f:%02.0f", s / 60, s % 60);
}

// A verdict over its points: the break at the separator the verdict's text has, " · " in
// English, "・" in Japanese.
std::string InTwoLines(std::string text) {
  for (const std::string separator : {" · ", "・"})
    if (const size_t at = text.find(separator); at != std::string::npos)
      text.replace(at, separator.size(), "\n");
  return text;
}

// Both languages write the distance alike.
std::string Distance(double metres) {
  if (metres >= 1000) return Printf("%.2f km", metres / 1000);
  return Printf("%.0f m", metres);
}

std::string GradeWord(char grade, bool english) {
  switch (grade) {
    case 'A':
      return Pick(english, tr::kGradeA);
    case 'B':
      return Pick(english, tr::kGradeB);
    case 'C':
      return Pick(english, tr::kGradeC);
    case 'D':
      return Pick(english, tr::kGradeD);
    default:
      return Pick(english, tr::kGradeBelow);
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
      return Pick(english, tr::kEndCompleted);
    case TLessonEnd::Contact:
      return Pick(english, tr::kEndContact);
    case TLessonEnd::DriveEnded:
      return Pick(english, tr::kEndDriveEnded);
    case TLessonEnd::EngineStopped:
      return Pick(english, tr::kEndEngineStopped);
    case TLessonEnd::LeftTheStreet:
      return Pick(english, tr::kEndLeftTheStreet);
    case TLessonEnd::StoodStill:
      return Pick(english, tr::kEndStoodStill);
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
  if (ms <= kReactionBandsMs[0])
    return Fill(english, tr::kBandAtMost, {Seconds(kReactionBandsMs[0], 2)});
  for (int i = 1; i < 4; ++i)
    if (ms <= kReactionBandsMs[i])
      return Fill(english, tr::kBandBetween,
                  {Seconds(kReactionBandsMs[i - 1], 2), Seconds(kReactionBandsMs[i], 2)});
  return Fill(english, tr::kBandOver, {Seconds(kReactionBandsMs[3], 2)});
}

// What would have passed, in the words of the hazard's own criteria.
std::string WouldPass(const TSavedHazard& h, bool english) {
  const std::optional<long long> end = BandEndMs(h.minPoints);
  return end ? Fill(english, tr::kWouldPassWithin, {Seconds(*end, 2)})
             : Pick(english, tr::kWouldPass);
}

std::string WhyNotPassed(const TSavedHazard& h, bool english) {
  if (!h.missed || *h.missed == TMissed::None) return {};
  std::string would = WouldPass(h, english);
  // In English it opens a sentence.
  if (english) would[0] = char(std::toupper(would[0]));
  switch (*h.missed) {
    case TMissed::NotReached:
      return Pick(english, tr::kWhyNotReached);
    case TMissed::Contact:
      return Fill(english, tr::kWhyContact, {would});
    case TMissed::NoReaction:
      return Fill(english, tr::kWhyNoReaction, {would});
    case TMissed::Late:
      return Fill(english, tr::kWhyLate,
                  {h.reactionMs ? Fill(english, tr::kReactionTime, {Seconds(*h.reactionMs, 2)})
                                : Pick(english, tr::kTooLate),
                   would});
    case TMissed::NoFullStop:
      return Pick(english, tr::kWhyNoFullStop);
    case TMissed::None:
      break;
  }
  return {};
}

}  // namespace

std::string Moment(int tick) { return Duration(SecondsFromTicks(tick)); }

std::string MissionText(int mission, bool english) {
  return RealDriveRules(mission) ? Pick(english, tr::kRealDrive)
                                 : Text(TMsg::RadioTestDrive, english);
}

TReportText ReportText(const TDriveReport& report, bool english, int driveNumber,
                       const std::string& when, bool watchable, bool hazards,
                       const TSavedLesson* lesson) {
  TReportText t;
  t.title = Pick(english, tr::kRideReport);
  t.subtitle = Fill(english, tr::kDrive, {std::to_string(driveNumber)}) + "  ·  " +
               MissionText(report.mission, english) + (when.empty() ? "" : "  ·  " + when) +
               (report.ended ? "" : Pick(english, tr::kStillRiding));
  t.score = std::to_string(report.Score());
  t.grade = std::string(1, report.Grade());
  t.scoreCaption = Pick(english, tr::kScoreCaption);
  t.gradeWord = GradeWord(report.Grade(), english);
  if (lesson) {
    // A lesson is ridden for its hazard: its verdict heads the report, and a perfect score by the
    // rules must not read as a lesson passed.
    const TSavedVerdict verdict = VerdictOf(*lesson);
    t.title = Pick(english, tr::kLessonReport);
    t.subtitle =
        Fill(english, tr::kLesson, {english ? lesson->titleEnglish : lesson->titleJapanese}) +
        "  ·  " + t.subtitle;
    t.verdict = report.ended ? VerdictText(verdict, english, !lesson->parts.empty())
                             : Pick(english, tr::kLessonStillRiding);
    t.verdictLines = InTwoLines(t.verdict);
    t.lessonPassed = report.ended && verdict.passed;
    std::string end;
    if (report.ended && verdict.end) end = LessonEndText(*verdict.end, english) + "  ·  ";
    t.rulesScore = end + Fill(english, tr::kRulesScore, {t.score, t.grade});
  }
  t.summary = {
      {Pick(english, tr::kTime), Duration(report.seconds)},
      {Pick(english, tr::kDistance), Distance(report.distanceMetres)},
      {Pick(english, tr::kTopSpeed), Printf("%.0f km/h", report.topKmh)},
      {Pick(english, tr::kMeanSpeed), Printf("%.0f km/h", report.meanKmh)},
  };
  t.findingsTitle = Pick(english, tr::kFindingsTitle);
  t.noFindings = Pick(english, tr::kNoFindings);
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
    watch = Pick(english, tr::kWatchHazard);
  else if (watchable)
    watch = Pick(english, tr::kWatch);
  t.keys = Fill(english, tr::kKeys, {watch});
  if (watchable && hazards)
    t.hazardKeys =
        Fill(english, tr::kKeys,
             {Fill(english, tr::kWatchHazardAbove, {Decimal(kWatchBeforeOnsetSeconds, 0)})});
  t.rules = Pick(english, tr::kRules);
  return t;
}

TChartLabels ChartLabels(bool english) {
  TChartLabels l;
  l.speedTitle = Pick(english, tr::kSpeedTitle);
  l.speedAxis = "km/h";
  l.timeAxis = Pick(english, tr::kTimeAxis);
  l.speedLegend = Pick(english, tr::kSpeedLegend);
  l.limitLegend = Pick(english, tr::kLimitLegend);
  l.findingLegend = Pick(english, tr::kFindingLegend);
  l.mapTitle = Pick(english, tr::kMapTitle);
  l.mapAxis = Pick(english, tr::kMapAxis);
  l.startLegend = Pick(english, tr::kStartLegend);
  l.endLegend = Pick(english, tr::kEndLegend);
  l.crossingLegend = Pick(english, tr::kCrossingLegend);
  l.turnLegend = Pick(english, tr::kTurnLegend);
  l.seenLegend = Pick(english, tr::kSeenLegend);
  l.reactedLegend = Pick(english, tr::kReactedLegend);
  l.lastChanceLegend = Pick(english, tr::kLastChanceLegend);
  l.stoppedLegend = Pick(english, tr::kStoppedLegend);
  l.metLegend = Pick(english, tr::kMetLegend);
  l.noData = Pick(english, tr::kNoData);
  return l;
}

THistoryText HistoryText(const std::vector<THistoryEntry>& entries,
                         const std::vector<std::string>& skipped, bool english) {
  THistoryText t;
  t.title = Pick(english, tr::kPastDrives);
  t.subtitle = Fill(english, entries.size() == 1 ? tr::kDrivesOne : tr::kDrivesMany,
                    {std::to_string(entries.size())});
  for (const TTextPair& column : {tr::kDate, tr::kMission, tr::kTime, tr::kDistance, tr::kScore})
    t.columns.push_back(Pick(english, column));
  for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    // A lesson's drive is named by its lesson and judged by its verdict, not by the rules' score.
    t.rows.push_back({it->date,
                      it->verdict ? Fill(english, tr::kLesson, {it->lessonTitle})
                                  : MissionText(it->mission, english),
                      Duration(it->seconds), Distance(it->distanceMetres),
                      it->verdict ? VerdictCell(*it->verdict, english)
                                  : std::to_string(it->score) + "  " + std::string(1, it->grade)});
  t.empty = Pick(english, tr::kNoDrives);
  for (const std::string& s : skipped) t.notes.push_back(Fill(english, tr::kSkippedFile, {s}));
  t.chartTitle = Pick(english, tr::kScoresTitle);
  t.chartAxis = Pick(english, tr::kScoresAxis);
  t.chartTimeAxis = Pick(english, tr::kScoresTimeAxis);
  t.keys = Pick(english, tr::kPastDrivesKeys);
  return t;
}

namespace {

// A hazard kept before the reaction was timed from its visibility: what it held then.
std::string DetailsKeptBefore(const TSavedHazard& h, bool english) {
  std::string details;
  if (!h.onsetTick)
    details = Pick(english, tr::kNeverSetInLower);
  else if (h.reactionMs)
    details = Fill(english, tr::kReaction, {Decimal(*h.reactionMs / 1000.0, 1)});
  else
    details = Pick(english, tr::kNoReaction);
  if (h.minGapMetres) details += Fill(english, tr::kClosestAfter, {Decimal(*h.minGapMetres, 1)});
  if (h.contact) details += Pick(english, tr::kContact);
  return details;
}

// What there was to see and when: how fast and how far off the rider was, the time that gave.
std::string SeenLine(const TSavedHazard& h, bool english) {
  const std::string room = h.visibleRoomMetres ? Decimal(*h.visibleRoomMetres, 1) + " m" : "–";
  const std::string speed = h.visibleSpeedKmh ? Decimal(*h.visibleSpeedKmh, 0) : "–";
  std::string seen = Fill(english, tr::kSeenAt, {speed, room});
  seen += h.visibleTimeMs ? Fill(english, tr::kSeenTimeTo, {Seconds(*h.visibleTimeMs)})
                          : Pick(english, tr::kSeenStandstill);
  if (h.windowMs)
    seen += Fill(english, tr::kSeenWindow, {Seconds(*h.windowMs)});
  else if (h.visibleTimeMs)
    seen += Pick(english, tr::kSeenNoWindow);
  return seen;
}

// What the rider did: looked ahead, or reacted in a band, or not at all.
std::string ReactionLine(const TSavedHazard& h, bool english) {
  if (h.anticipated) return Pick(english, tr::kAnticipated);
  if (!h.reactionMs) return Pick(english, tr::kNoReactionSeen);
  const long long ms = *h.reactionMs;
  return Fill(english, tr::kReactionLine,
              {Seconds(ms, 2), BandText(ms, english), Seconds(kExpectedReactionMs, 2)});
}

// How close it came, and the full stop where the hazard asks for one.
std::string GapLine(const TSavedHazard& h, bool english) {
  std::string gap = h.minGapMetres ? Fill(english, tr::kClosest, {Decimal(*h.minGapMetres, 1)})
                                   : Pick(english, tr::kClosestNone);
  if (h.contact) gap += Pick(english, tr::kContact);
  if (h.needsFullStop) gap += Pick(english, h.fullStop ? tr::kFullStop : tr::kNoFullStop);
  return gap;
}

}  // namespace

namespace {
THazardRow LessonHazardRow(const TSavedLesson& lesson, size_t hazard, bool english);
}  // namespace

THazardRow HazardRow(const TSavedLesson& lesson, size_t hazard, bool english, bool watchable) {
  THazardRow row = LessonHazardRow(lesson, hazard, english);
  // In a course each hazard is its own lesson's: titled and debriefed by it, and its lesson's
  // verdict told under it.
  if (const TSavedCoursePart* part = CoursePartOf(lesson, hazard)) {
    row.title = Fill(english, tr::kHazard, {english ? part->titleEnglish : part->titleJapanese});
    // The course has no debrief of its own: the row's explanation is its lesson's, then what the
    // row adds to every debrief.
    row.explanation = (english ? part->debriefEnglish : part->debriefJapanese) + row.explanation;
    row.details += "\n" + (part->verdict.end ? Fill(english, tr::kPartVerdict,
                                                    {VerdictCell(part->verdict, english)})
                                             : Pick(english, tr::kPartNotReached));
  }
  // Seen from above the rider sees the whole of it at once (the actor, the room there was, where
  // the scooter stopped), which the rider's own view hid: the first way offered to watch it.
  if (watchable)
    row.explanation =
        Fill(english, tr::kDebriefWatchAbove, {Decimal(kWatchBeforeOnsetSeconds, 0)}) + "\n" +
        row.explanation;
  return row;
}

namespace {

THazardRow LessonHazardRow(const TSavedLesson& lesson, size_t hazard, bool english) {
  const TSavedHazard& h = lesson.hazards[hazard];
  THazardRow row;
  row.number = "H" + std::to_string(hazard + 1);
  row.moment = h.onsetTick ? Moment(*h.onsetTick) : "–";
  row.title = Fill(english, tr::kHazard, {english ? lesson.titleEnglish : lesson.titleJapanese});
  row.explanation = english ? lesson.debriefEnglish : lesson.debriefJapanese;
  row.points = std::to_string(h.points) + " / 5";
  const std::string verdict = Pick(english, h.passed ? tr::kHazardPassed : tr::kHazardNotPassed);
  if (!h.missed) {
    row.details = DetailsKeptBefore(h, english) + verdict;
    return row;
  }

  // The rider's own story of it: what there was to see and when, what the rider did, how close it
  // came, and why it was not passed.
  std::vector<std::string> lines;
  if (!h.onsetTick) {
    lines.push_back(Pick(english, tr::kNeverSetIn));
  } else if (!h.visibleTick) {
    lines.push_back(Pick(english, tr::kNeverInSight));
  } else {
    lines.push_back(SeenLine(h, english));
    lines.push_back(ReactionLine(h, english));
  }
  lines.push_back(GapLine(h, english) + verdict);
  for (size_t i = 0; i < lines.size(); ++i) row.details += (i ? "\n" : "") + lines[i];
  row.why = WhyNotPassed(h, english);
  row.explanation += Pick(english, tr::kPointsByReaction);
  return row;
}

}  // namespace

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

std::string VerdictText(const TSavedVerdict& v, bool english, bool course) {
  const std::string points = std::to_string(v.points) + " / " + std::to_string(v.most);
  const TTextPair& passed = course ? tr::kCourseVerdictPassed : tr::kVerdictPassed;
  const TTextPair& notPassed = course ? tr::kCourseVerdictNotPassed : tr::kVerdictNotPassed;
  return Fill(english, v.passed ? passed : notPassed, {points});
}

std::string VerdictWord(const TSavedVerdict& v, bool english) {
  return Pick(english, v.passed ? tr::kWordPassed : tr::kWordNotPassed);
}

std::string VerdictCell(const TSavedVerdict& v, bool english) {
  const std::string points = std::to_string(v.points) + " / " + std::to_string(v.most);
  return Fill(english, tr::kCellVerdict, {VerdictWord(v, english), points});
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
  for (TActorKind k : kActorKinds)
    if (details == LessonText(CollisionWith(k), true)) kind = k;
  if (!kind) return {};
  // What each lesson's actor of that kind is to the rider.
  struct TOwn {
    const char* lesson;
    TActorKind kind;
    const TTextPair& text;
  };
  static constexpr TOwn kOwn[] = {
      {"crossing-car", TActorKind::Car, tr::kMetCrossingCar},
      {"oncoming-right-turn", TActorKind::Car, tr::kMetOncomingCar},
      {"child-behind-parked-car", TActorKind::Child, tr::kMetChild},
      {"child-behind-parked-car", TActorKind::Ball, tr::kMetBall},
      {"child-behind-parked-car", TActorKind::Car, tr::kMetParkedCar},
      {"sudden-braking-ahead", TActorKind::Car, tr::kMetBrakingCar},
  };
  std::string own;
  for (const TOwn& o : kOwn)
    if (lesson.id == o.lesson && *kind == o.kind) own = Pick(english, o.text);
  if (own.empty()) {
    const TTextPair& what = *kind == TActorKind::Child  ? tr::kChild
                            : *kind == TActorKind::Ball ? tr::kBall
                                                        : tr::kCar;
    own = Fill(english, tr::kMetLessonActor,
               {Pick(english, what), english ? lesson.titleEnglish : lesson.titleJapanese});
  }
  return own + " " + (english ? lesson.debriefEnglish : lesson.debriefJapanese);
}

namespace {

// The telemetry's row of `tick`; nullptr for a tick the drive never ran (before its first, after
// its last).
const TTelemetry* RowOf(const std::vector<TTelemetry>& telemetry, int tick) {
  const auto it = std::lower_bound(telemetry.begin(), telemetry.end(), tick,
                                   [](const TTelemetry& t, int k) { return t.tick < k; });
  return it != telemetry.end() && it->tick == tick ? &*it : nullptr;
}

// The tick a moment `ms` after the end of `tick` falls nearest to: the lesson times in
// milliseconds, the clock runs in ticks.
int TickAfter(int tick, long long ms) {
  constexpr double kMsPerSecond = 1000;
  return tick + static_cast<int>(std::lround(ms / kMsPerSecond * kTicksPerSecond));
}

}  // namespace

std::vector<THazardMark> HazardMarks(const TSavedHazard& hazard,
                                     const std::vector<TTelemetry>& telemetry) {
  std::vector<THazardMark> marks;
  const auto mark = [&](THazardMoment moment, int tick) {
    if (const TTelemetry* row = RowOf(telemetry, tick))
      marks.push_back({moment, tick, row->x, row->z});
  };
  // Where the slowing for it began: the reaction, or for one anticipated (the rider slowing before
  // it could be seen, at a moment the report does not keep) where it came into sight.
  std::optional<int> slowing;
  if (hazard.visibleTick) {
    mark(THazardMoment::Seen, *hazard.visibleTick);
    if (hazard.reactionMs) {
      slowing = TickAfter(*hazard.visibleTick, *hazard.reactionMs);
      mark(THazardMoment::Reacted, *slowing);
    } else if (hazard.anticipated) {
      slowing = hazard.visibleTick;
    }
    if (hazard.windowMs)
      mark(THazardMoment::LastChance, TickAfter(*hazard.visibleTick, *hazard.windowMs));
  }
  // The report keeps no tick of the closest gap, only its metres, so the hazard's end is drawn
  // where the telemetry itself shows it. A lesson rides by the Real Drive's rules, and meeting an
  // actor ends the drive in that tick: its last row is where the scooter met it.
  if (hazard.contact) {
    if (!telemetry.empty()) mark(THazardMoment::Met, telemetry.back().tick);
    return marks;
  }
  // Otherwise the first standstill from there, as long as the throttle was not opened past where
  // the slowing left it: a rider who slowed and rode on stopped later for some other reason, not
  // for this hazard.
  if (const TTelemetry* from = slowing ? RowOf(telemetry, *slowing) : nullptr)
    for (auto it = telemetry.begin() + (from - telemetry.data()); it != telemetry.end(); ++it) {
      if (it->throttle > from->throttle) break;
      if (it->kmh <= 0) {
        mark(THazardMoment::Stopped, it->tick);
        break;
      }
    }
  return marks;
}
