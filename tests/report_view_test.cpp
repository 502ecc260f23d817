// The ride report in the program: the report files (kept and read back, damaged ones skipped), what
// the views list in either language, and the real window: a drive's end shows the report, F3 and
// F4 open the views, Enter/Esc give the keys back, `r` rides again from the start screen, `w`
// opens the replay five seconds before the finding.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

#include "app/form.h"
#include "shell/window/main_window.h"
#include "shell/app/options.h"
#include "shell/view/pictures.h"
#include "platform/headless.h"
#include "shell/ride/replay_viewer.h"
#include "shell/report/report_charts.h"
#include "shell/report/report_card.h"
#include "shell/report/report_desk.h"
#include "shell/report/report_file.h"
#include "shell/report/report_model.h"
#include "sim/mission.h"
#include "shell/view/panel_notes.h"
#include "support/page_text.h"
#include "ride/ride_watch.h"
#include "ride/state_dump.h"
#include "shell/ride/ride_session.h"

namespace {

// A drive judged on the headless form: off, up to speed past the limit, a turn to the right
// without the signal, slowed and stopped, the engine off.
TDriveReport JudgedDrive() {
  THeadlessPlatform headless;
  TForm1 form(headless.Platform(), BuildSoundPaths(GetCurrentDir()));
  form.languageSwitch.Text = "0";
  form.FormCreate();
  TRideWatch watch(form);
  const auto key = [&](int code, char32_t c, int n = 1) {
    for (int i = 0; i < n; ++i) {
      watch.Key(code, c, 0);
      watch.Judge(false);
    }
  };
  const auto tick = [&](int n) {
    for (int i = 0; i < n; ++i) watch.Judge(watch.Tick(0));
  };
  key(0, U'a');
  key(0, U'i');
  key(0, U'z');
  key(vkUp, 0, 6);
  tick(40);
  key(vkDown, 0, 4);
  tick(20);
  key(vkRight, 0, 8);
  tick(40);
  key(vkLeft, 0, 8);
  key(vkDown, 0, 2);
  key(0, U'a', 3);
  tick(120);
  key(0, U'i');
  return watch.Judged().Drives().back();
}

TEST(ReportFile, ARoundTripKeepsTheWholeReport) {
  QTemporaryDir dir;
  TSavedReport saved;
  saved.report = JudgedDrive();
  ASSERT_TRUE(saved.report.ended) << "the drive never ended: the engine stop failed";
  // These two checks are fatal because the round trip proves little without findings and turns,
  // and turns[0] is read further down.
  ASSERT_GE(saved.report.findings.size(), 2u) << "the drive broke fewer rules than it was made to";
  ASSERT_FALSE(saved.report.turns.empty()) << "the turn was not seen";
  saved.ridePath = dir.filePath("2026-01-02_03-04-05.ride");
  saved.drive = 3;
  saved.started = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
  QString error;
  ASSERT_TRUE(SaveReport(saved, &error)) << error.toStdString();
  // The name is the ride's without its extension, then the drive's number, in the ride's own
  // folder. It is spelled out here because the read below takes its path from ReportPathFor and
  // would not notice if both sides changed together.
  EXPECT_TRUE(QFile::exists(dir.filePath("2026-01-02_03-04-05-drive3.report.json")));

  const std::optional<TSavedReport> read = ReadReport(ReportPathFor(saved.ridePath, 3), &error);
  ASSERT_TRUE(read) << error.toStdString();
  EXPECT_EQ(read->ridePath, saved.ridePath);
  EXPECT_EQ(read->drive, 3);
  EXPECT_EQ(read->started, saved.started);
  // The one-line JSON holds every figure and finding, in either language.
  EXPECT_EQ(read->report.Json(true), saved.report.Json(true));
  EXPECT_EQ(read->report.Json(false), saved.report.Json(false));
  ASSERT_EQ(read->report.telemetry.size(), saved.report.telemetry.size());
  // Every 17th row is compared: enough to catch shifted or swapped columns without thousands of
  // checks. The sizes were matched just before, so the index holds for both lists. Speeds and
  // places may differ by less than 0.01 after the trip through text.
  for (size_t i = 0; i < saved.report.telemetry.size(); i += 17) {
    EXPECT_NEAR(read->report.telemetry[i].kmh, saved.report.telemetry[i].kmh, 0.01);
    EXPECT_NEAR(read->report.telemetry[i].x, saved.report.telemetry[i].x, 0.01);
    EXPECT_EQ(read->report.telemetry[i].signalRight, saved.report.telemetry[i].signalRight);
  }
  EXPECT_EQ(read->report.crossings, saved.report.crossings);
  ASSERT_EQ(read->report.turns.size(), saved.report.turns.size());
  EXPECT_EQ(read->report.turns[0].began, saved.report.turns[0].began);
  EXPECT_EQ(read->report.turns[0].sign, saved.report.turns[0].sign);
}

// A drive the session's end cut off, and one kept after its ride file stopped for a full disk:
// each says so in its file, and the history names the stopped ride file once.
TEST(ReportFile, HowADriveEndedAndARideFileThatStoppedAreKeptAndListed) {
  QTemporaryDir dir;
  TSavedReport saved;
  saved.report = JudgedDrive();
  saved.ridePath = dir.filePath("2026-01-02_03-04-05.ride");
  saved.started = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
  saved.endedBy = "end of session";
  saved.rideStopped = "cannot write the ride file: No space left on device";
  for (const int drive : {1, 2}) {
    saved.drive = drive;
    ASSERT_TRUE(SaveReport(saved, nullptr));
  }
  TSavedReport plain = saved;
  plain.ridePath = dir.filePath("2026-01-02_04-00-00.ride");
  plain.endedBy.clear();
  plain.rideStopped.clear();
  ASSERT_TRUE(SaveReport(plain, nullptr));
  EXPECT_FALSE(ReportJson(plain).contains("ended_by"))
      << "a drive that ended by itself says nothing";

  const TReportHistory history = ReadHistory(dir.path());
  ASSERT_EQ(history.reports.size(), 3u) << history.skipped.join('\n').toStdString();
  int cut = 0;
  for (const TSavedReport& r : history.reports) cut += r.endedBy == "end of session";
  EXPECT_EQ(cut, 2);
  ASSERT_EQ(history.stoppedRides.size(), 1u);
  EXPECT_EQ(history.stoppedRides[0].first, "2026-01-02_03-04-05.ride");
  EXPECT_EQ(history.stoppedRides[0].second, saved.rideStopped);
}

TEST(ReportFile, ADamagedFileIsSkippedWithItsNameAndWhy) {
  QTemporaryDir dir;
  TSavedReport good;
  good.report = JudgedDrive();
  good.ridePath = dir.filePath("2026-01-02_03-04-05.ride");
  good.started = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
  ASSERT_TRUE(SaveReport(good, nullptr));
  const QByteArray whole = ReportJson(good);
  const struct {
    const char* name;
    QByteArray content;
  } damaged[] = {
      {"empty", ""},
      {"cut", whole.left(whole.size() / 2)},
      {"array", "[1,2,3]"},
      {"foreign", R"({"format":"something else"})"},
      {"newer", QByteArray(whole).replace("\"version\":1", "\"version\":9")},
      {"unknown-rule",
       QByteArray(whole).replace("\"rule\":\"speeding\"", "\"rule\":\"jaywalking\"")},
      {"short-row", QByteArray(whole).replace("[1,", "[1,\"x\",")},
      {"no-date", QByteArray(whole).replace("\"started\":\"", "\"started\":\"x")},
      // Past what a report of ours holds: taken as damaged before anything of it is drawn.
      {"long-finding", QByteArray(whole).replace("\"en\":\"", "\"en\":\"" + QByteArray(2001, 'x'))},
      {"long-title",
       QByteArray(whole).replace("\"ride\":\"", "\"ride\":\"" + QByteArray(301, 'x'))},
      {"many-findings",
       [&] {
         QByteArray many = "\"findings\":[";
         for (int i = 0; i < 100'001; ++i)
           many += QByteArray(i ? "," : "") + R"({"rule":"speeding","tick":1,"en":"","ja":""})";
         const qsizetype at = whole.indexOf("\"findings\":[");
         return whole.left(at) + many + "," + whole.mid(at + 12);
       }()},
  };
  for (const auto& d : damaged) {
    QFile f(dir.filePath(QStringLiteral("%1-drive1.report.json").arg(d.name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(d.content);
  }
  {
    // Larger than any report: refused by its size, unread (a sparse file costs no disk).
    QFile huge(dir.filePath(QStringLiteral("huge-drive1.report.json")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(97LL * 1024 * 1024));
  }
  const TReportHistory history = ReadHistory(dir.path());
  ASSERT_EQ(history.reports.size(), 1u) << "only the good report is listed";
  EXPECT_EQ(history.reports[0].report.Json(true), good.report.Json(true));
  ASSERT_EQ(history.skipped.size(), std::size(damaged) + 1);
  EXPECT_TRUE(std::any_of(history.skipped.begin(), history.skipped.end(), [](const QString& s) {
    return s.startsWith("huge-drive1.report.json: ") && s.contains("more than a report holds");
  })) << history.skipped.join('\n').toStdString();
  for (const auto& d : damaged) {
    const QString name = QStringLiteral("%1-drive1.report.json: ").arg(d.name);
    EXPECT_TRUE(
        std::any_of(history.skipped.begin(), history.skipped.end(),
                    [&](const QString& s) { return s.startsWith(name) && s.size() > name.size(); }))
        << d.name << " is not named with why it was skipped";
  }
}

// A report names its drive's mission, the third's too (which rides by the Real Drive's rules); one
// kept before the missions were named holds the mode's number, and reads as the same mission. A
// mission no drive has, or none, makes the file one to skip, with why.
TEST(ReportFile, TheMissionIsKeptByItsNameAndAnOlderFilesNumberReadsTheSame) {
  QTemporaryDir dir;
  TSavedReport saved;
  saved.report = JudgedDrive();
  saved.report.mission = ModeOf(TMission::Third);
  saved.ridePath = dir.filePath("2026-01-02_03-04-05.ride");
  saved.started = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
  const QByteArray whole = ReportJson(saved);
  const QByteArray written = "\"mission\":\"third\",";
  ASSERT_TRUE(whole.contains(written)) << whole.left(200).toStdString();
  const struct {
    const char* member;  // in place of the one written
    std::optional<TMission> mission;
    const char* why;  // when it is skipped
  } cases[] = {
      {"\"mission\":0,", TMission::TestDrive, ""},
      {"\"mission\":1,", TMission::RealDrive, ""},
      {"\"mission\":2,", TMission::Third, ""},
      {"\"mission\":\"test\",", TMission::TestDrive, ""},
      {"\"mission\":\"real\",", TMission::RealDrive, ""},
      {"\"mission\":\"third\",", TMission::Third, ""},
      {"\"mission\":3,", std::nullopt, "'mission' is out of range"},
      {"\"mission\":-1,", std::nullopt, "'mission' is out of range"},
      {"\"mission\":\"none\",", std::nullopt, "'mission' names no mission"},
      {"\"mission\":\"Real\",", std::nullopt, "'mission' names no mission"},
      {"\"mission\":\"\",", std::nullopt, "'mission' names no mission"},
      {"\"mission\":true,", std::nullopt, "'mission' is missing or of the wrong kind"},
      {"\"mission\":null,", std::nullopt, "'mission' is missing or of the wrong kind"},
      {"", std::nullopt, "'mission' is missing or of the wrong kind"},
  };
  const QString path = dir.filePath("old-drive1.report.json");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.member);
    {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(QByteArray(whole).replace(written, c.member));
    }
    QString error;
    const std::optional<TSavedReport> read = ReadReport(path, &error);
    if (c.mission) {
      ASSERT_TRUE(read) << error.toStdString();
      EXPECT_EQ(read->report.mission, ModeOf(*c.mission));
      EXPECT_EQ(read->report.findings.size(), saved.report.findings.size());
    } else {
      EXPECT_FALSE(read);
      EXPECT_EQ(error.toStdString(), c.why);
    }
  }
}

TEST(ReportModel, ListsTheFindingsInOrderInTheLanguageAsked) {
  TDriveReport r;
  r.mission = 1;
  r.ended = true;
  r.ticks = 1234;
  r.seconds = 123.4;
  r.distanceMetres = 1520;
  r.topKmh = 41.2;
  r.meanKmh = 22.6;
  r.findings = {
      {TRule::Speeding, 75, "top 41 km/h for 6.0 s", "最高 時速41km、6.0秒間"},
      {TRule::NoStop, 612, "crossed at 25 km/h without stopping", "止まらずに時速25kmで通過"}};
  const struct {
    bool english;
    const char* title;
    const char* mission;
    const char* firstRule;
    const char* firstDetails;
    const char* distanceLabel;
    const char* keysWatch;
    const char* hazardWatch;
  } cases[] = {
      {true, "Ride report", "Real Drive", "Speeding", "top 41 km/h for 6.0 s", "Distance",
       "W watch", "(a hazard: 3 s)"},
      {false, "走行レポート", "本番走行", "速度超過", "最高 時速41km、6.0秒間", "距離",
       "W 5秒前から再生", "（危険は3秒前）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.english ? "English" : "Japanese");
    const TReportText t = ReportText(r, c.english, 2, "when", true);
    EXPECT_EQ(t.title, c.title);
    EXPECT_NE(t.subtitle.find(c.mission), std::string::npos) << t.subtitle;
    EXPECT_EQ(t.score, "70");
    EXPECT_EQ(t.grade, "C");
    ASSERT_EQ(t.findings.size(), 2u);
    EXPECT_EQ(t.findings[0].number, "1");
    EXPECT_EQ(t.findings[0].moment, "0:08");  // 7.5 s, rounded
    EXPECT_EQ(t.findings[1].moment, "1:01");
    EXPECT_EQ(t.findings[0].title, c.firstRule);
    EXPECT_EQ(t.findings[0].details, c.firstDetails);
    EXPECT_EQ(t.findings[0].explanation, Explanation(TRule::Speeding, c.english));
    EXPECT_EQ(t.findings[1].deduction, "\u221220");
    EXPECT_EQ(t.summary[0].second, "2:03");
    EXPECT_EQ(t.summary[1].first, c.distanceLabel);
    EXPECT_EQ(t.summary[1].second, "1.52 km");
    EXPECT_NE(t.keys.find(c.keysWatch), std::string::npos) << t.keys;
    // Without a ride file there is nothing to watch, and the keys do not offer it.
    EXPECT_EQ(ReportText(r, c.english, 2, "when", false).keys.find(c.keysWatch), std::string::npos);
    // A lesson's hazard is watched from 3 s before its onset, and the keys say so.
    EXPECT_NE(ReportText(r, c.english, 2, "when", true, true).keys.find(c.hazardWatch),
              std::string::npos);
    EXPECT_EQ(t.keys.find(c.hazardWatch), std::string::npos) << "no hazard, no 3 s: " << t.keys;
    EXPECT_NE(ChartLabels(c.english).limitLegend.find("30"), std::string::npos);
  }
}

TEST(ReportModel, TheHistoryListsTheNewestFirstAndNamesWhatWasSkipped) {
  // Given oldest first, so the rows must come out reversed. 200 s becomes "3:20" and 2500 m "2.50
  // km".
  const std::vector<THistoryEntry> entries = {{"1 Jan", 0, 61, 480, 100, 'A'},
                                              {"2 Jan", 1, 200, 2500, 55, 'D'}};
  for (const bool english : {true, false}) {
    SCOPED_TRACE(english ? "English" : "Japanese");
    const THistoryText t = HistoryText(entries, {"bad.report.json: cut"}, english);
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[0], (std::vector<std::string>{"2 Jan", MissionText(1, english), "3:20",
                                                   "2.50 km", "55  D"}));
    EXPECT_EQ(t.rows[1][0], "1 Jan");
    EXPECT_EQ(t.columns.size(), 5u);
    EXPECT_EQ(t.columns[0], english ? "Date" : "日時");
    ASSERT_EQ(t.notes.size(), 1u);
    EXPECT_NE(t.notes[0].find("bad.report.json: cut"), std::string::npos);
  }
  EXPECT_TRUE(HistoryText({}, {}, true).rows.empty());
}

// A lesson ridden into its child: a perfect drive by the rules, a lesson not passed.
TSavedLesson ChildLesson() {
  TSavedLesson l{
      "child-behind-parked-car", "Child behind a parked car", "飛び出し：駐車車両の陰の子ども",
      "A ball is a warning.",    "ボールは合図です。",        {}};
  TSavedHazard h{"child", 70, 1620, false, 0.4, 1, false};
  h.visibleTick = 68;
  h.visibleSpeedKmh = 28;
  h.visibleRoomMetres = 14.2;
  h.visibleTimeMs = 1830;
  h.windowMs = 900;
  h.missed = TMissed::Late;
  l.hazards.push_back(h);
  l.verdict = TSavedVerdict{false, 1, 5, TLessonEnd::Completed};
  return l;
}

TEST(ReportModel, ALessonsDriveIsHeadedByTheLessonsVerdictNotTheRulesScore) {
  TDriveReport r;
  r.mission = 1;
  r.ended = true;
  const TSavedLesson lesson = ChildLesson();
  const struct {
    bool english;
    const char* verdict;
    const char* verdictLines;  // as the head shows it, over its points
    const char* title;
    const char* rules;
  } cases[] = {
      {true, "Lesson not passed · 1 / 5 points", "Lesson not passed\n1 / 5 points", "Lesson report",
       "Rules: 100 points of 100 · A"},
      {false, "教習 不合格・1 / 5点", "教習 不合格\n1 / 5点", "教習レポート",
       "交通ルール：100点 / 100点・A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.english ? "English" : "Japanese");
    const TReportText t = ReportText(r, c.english, 1, "when", true, true, &lesson);
    EXPECT_EQ(t.verdict, c.verdict);
    EXPECT_EQ(t.verdictLines, c.verdictLines);
    EXPECT_FALSE(t.lessonPassed) << "a lesson not passed must not head its report as passed";
    EXPECT_EQ(t.title, c.title);
    EXPECT_NE(t.rulesScore.find(c.rules), std::string::npos) << t.rulesScore;
    EXPECT_NE(t.subtitle.find(c.english ? lesson.titleEnglish : lesson.titleJapanese),
              std::string::npos)
        << "the lesson is named whole: " << t.subtitle;
  }
  // Without a lesson the rules' score heads it, as before.
  EXPECT_EQ(ReportText(r, true, 1, "when", true).verdict, "");
  // The drive still going has no verdict yet.
  r.ended = false;
  EXPECT_EQ(ReportText(r, true, 1, "when", true, true, &lesson).verdict, "Lesson still riding");
  EXPECT_EQ(ReportText(r, true, 1, "when", true, true, &lesson).verdictLines,
            "Lesson still riding");
}

TEST(ReportModel, ACollisionWithALessonsActorIsExplainedAsWhatItWas) {
  TDriveReport r;
  r.mission = 1;
  r.ended = true;
  r.findings = {{TRule::Collision, 80, "Collision with a child", "子どもへ衝突"},
                {TRule::Collision, 90, "Collision with a building", "建物へ衝突"}};
  const TSavedLesson lesson = ChildLesson();
  for (const bool english : {true, false}) {
    SCOPED_TRACE(english ? "English" : "Japanese");
    const TReportText t = ReportText(r, english, 1, "when", true, true, &lesson);
    ASSERT_EQ(t.findings.size(), 2u);
    EXPECT_NE(t.findings[0].explanation, Explanation(TRule::Collision, english));
    EXPECT_NE(t.findings[0].explanation.find(english ? "child" : "子ども"), std::string::npos)
        << t.findings[0].explanation;
    EXPECT_NE(
        t.findings[0].explanation.find(english ? lesson.debriefEnglish : lesson.debriefJapanese),
        std::string::npos);
    EXPECT_EQ(t.findings[1].explanation, Explanation(TRule::Collision, english))
        << "the town's buildings are explained by the rule, as before";
    // The same finding outside a lesson is the judge's.
    EXPECT_EQ(ReportText(r, english, 1, "when", true).findings[0].explanation,
              Explanation(TRule::Collision, english));
  }
}

// The row of each hazard tells the rider's own story and, when not passed, the criterion missed
// and what would have passed.
TEST(ReportModel, TheHazardsRowTellsTheStoryAndNamesTheMissedCriterion) {
  TSavedLesson lesson = ChildLesson();
  const THazardRow late = HazardRow(lesson, 0, true);
  EXPECT_EQ(late.title, "Hazard: Child behind a parked car");
  for (const char* part : {"28 km/h", "14.2 m", "1.8 s to it", "within 0.9 s", "1.62 s", "1.50 s",
                           "0.75 s", "Closest 0.4 m", "not passed"})
    EXPECT_NE(late.details.find(part), std::string::npos) << part << " in " << late.details;
  EXPECT_NE(late.why.find("1.62 s after it could be seen"), std::string::npos) << late.why;
  EXPECT_NE(late.why.find("within 1.25 s of seeing it"), std::string::npos) << late.why;
  const THazardRow lateJa = HazardRow(lesson, 0, false);
  EXPECT_EQ(lateJa.title, "危険：飛び出し：駐車車両の陰の子ども");
  EXPECT_NE(lateJa.why.find("1.25秒以内"), std::string::npos) << lateJa.why;

  const struct {
    TMissed missed;
    const char* english;
    const char* japanese;
  } cases[] = {
      {TMissed::NoFullStop, "no full stop at the 止まれ marking", "「止まれ」で完全に停止しません"},
      {TMissed::NoReaction, "no reaction", "反応（ブレーキ、アクセルを戻す）がありません"},
      {TMissed::Contact, "contact", "接触しました"},
      {TMissed::NotReached, "before you came past it", "危険の先まで進む前"},
  };
  for (const auto& c : cases) {
    lesson.hazards[0].missed = c.missed;
    EXPECT_NE(HazardRow(lesson, 0, true).why.find(c.english), std::string::npos)
        << HazardRow(lesson, 0, true).why;
    EXPECT_NE(HazardRow(lesson, 0, false).why.find(c.japanese), std::string::npos)
        << HazardRow(lesson, 0, false).why;
  }
  lesson.hazards[0].missed = TMissed::None;
  lesson.hazards[0].passed = true;
  EXPECT_EQ(HazardRow(lesson, 0, true).why, "") << "a hazard passed has nothing to mend";

  // Anticipation is shown as what it was, never as a reaction time of nothing.
  lesson.hazards[0].anticipated = true;
  lesson.hazards[0].reactionMs = 0;
  const THazardRow anticipated = HazardRow(lesson, 0, true);
  EXPECT_NE(anticipated.details.find("Anticipated"), std::string::npos) << anticipated.details;
  EXPECT_EQ(anticipated.details.find("0.0"), std::string::npos) << anticipated.details;
}

// The debrief offers the replay from above first, and the keys say so while a hazard is chosen;
// on paper (nothing to watch) neither does.
TEST(ReportModel, AHazardsDebriefOpensWithTheReplayFromAbove) {
  TDriveReport r;
  r.ended = true;
  const TSavedLesson lesson = ChildLesson();
  const struct {
    bool english;
    const char* firstLine;
    const char* hazardKeys;
  } cases[] = {
      {true, "Watch it again: W replays it seen from above, from 3 s before it set in.",
       "W watch it from above, 3 s before"},
      {false, "見直す：W で、危険の3秒前から上から見たリプレイが始まります。",
       "W 上から再生（3秒前から）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.english ? "English" : "Japanese");
    const std::string explanation = HazardRow(lesson, 0, c.english, true).explanation;
    EXPECT_EQ(explanation.substr(0, explanation.find('\n')), c.firstLine);
    const std::string debrief = c.english ? lesson.debriefEnglish : lesson.debriefJapanese;
    EXPECT_EQ(explanation.find('\n' + debrief), explanation.find('\n'))
        << "the lesson's debrief follows it: " << explanation;
    EXPECT_EQ(HazardRow(lesson, 0, c.english).explanation.find(c.firstLine), std::string::npos)
        << "nothing to watch, nothing offered";
    const TReportText t = ReportText(r, c.english, 1, "when", true, true, &lesson);
    EXPECT_NE(t.hazardKeys.find(c.hazardKeys), std::string::npos) << t.hazardKeys;
    EXPECT_EQ(t.keys.find(c.hazardKeys), std::string::npos) << "a finding's row keeps its keys";
    EXPECT_EQ(ReportText(r, c.english, 1, "when", false, true, &lesson).hazardKeys, "");
  }
}

// Where the map marks a hazard's moments: the telemetry's row at each moment's tick. The drive:
// 30 km/h to tick 84, where the throttle closes and the brakes stop it at tick 94; a row's place
// names its tick.
TEST(ReportModel, AHazardsMomentsStandWhereTheScooterWasAtTheirTicks) {
  using M = THazardMoment;
  const auto drive = [](int lastTick, int throttleAgainAt) {
    std::vector<TTelemetry> tel;
    for (int tick = 1; tick <= lastTick; ++tick) {
      TTelemetry t;
      t.tick = tick;
      t.kmh = std::max(0, 30 - 3 * std::max(0, tick - 84));
      t.throttle = tick < 84 || (throttleAgainAt && tick >= throttleAgainAt) ? 3 : 0;
      t.x = tick * 0.5;
      t.z = tick * 3.0;
      tel.push_back(t);
    }
    return tel;
  };
  const auto seen = [](std::optional<long long> reactionMs, std::optional<long long> windowMs) {
    TSavedHazard h{"h", 66, reactionMs, false, 2.0, 3, true};
    h.visibleTick = 68;
    h.windowMs = windowMs;
    h.missed = TMissed::None;
    return h;
  };
  TSavedHazard neverSeen = seen(std::nullopt, std::nullopt);
  neverSeen.visibleTick.reset();
  neverSeen.missed = TMissed::NotReached;
  TSavedHazard contact = seen(1620, 900);
  contact.contact = true;
  TSavedHazard anticipated = seen(std::nullopt, 900);
  anticipated.anticipated = true;
  // Kept before the reaction was timed from the visibility: the reaction counts from the onset.
  TSavedHazard keptBefore{"h", 66, 1620, true, 0.0, 0, false};
  const struct {
    const char* what;
    TSavedHazard hazard;
    std::vector<TTelemetry> telemetry;
    std::vector<std::pair<M, int>> marks;
  } cases[] = {
      {"full figures",
       seen(1620, 900),
       drive(100, 0),
       {{M::Seen, 68}, {M::Reacted, 84}, {M::LastChance, 77}, {M::Stopped, 94}}},
      {"the reaction to its nearest tick",
       seen(1660, 900),
       drive(100, 0),
       {{M::Seen, 68}, {M::Reacted, 85}, {M::LastChance, 77}, {M::Stopped, 94}}},
      {"no reaction: nothing stopped for it",
       seen(std::nullopt, 900),
       drive(100, 0),
       {{M::Seen, 68}, {M::LastChance, 77}}},
      {"no window: even braking at once ran past",
       seen(1620, std::nullopt),
       drive(100, 0),
       {{M::Seen, 68}, {M::Reacted, 84}, {M::Stopped, 94}}},
      {"a window past the drive's end",
       seen(1620, 5000),
       drive(100, 0),
       {{M::Seen, 68}, {M::Reacted, 84}, {M::Stopped, 94}}},
      {"rode on before standing still",
       seen(1620, 900),
       drive(100, 90),
       {{M::Seen, 68}, {M::Reacted, 84}, {M::LastChance, 77}}},
      {"anticipated: slowing as it came into sight",
       anticipated,
       drive(100, 0),
       {{M::Seen, 68}, {M::LastChance, 77}, {M::Stopped, 94}}},
      {"never seen", neverSeen, drive(100, 0), {}},
      {"contact ends the drive where it met",
       contact,
       drive(86, 0),
       {{M::Seen, 68}, {M::Reacted, 84}, {M::LastChance, 77}, {M::Met, 86}}},
      {"kept before: only where it met", keptBefore, drive(86, 0), {{M::Met, 86}}},
      {"no telemetry", seen(1620, 900), {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<THazardMark> marks = HazardMarks(c.hazard, c.telemetry);
    ASSERT_EQ(marks.size(), c.marks.size());
    for (size_t i = 0; i < marks.size(); ++i) {
      EXPECT_EQ(marks[i].moment, c.marks[i].first) << i;
      EXPECT_EQ(marks[i].tick, c.marks[i].second) << i;
      const TTelemetry& row = c.telemetry[static_cast<size_t>(c.marks[i].second) - 1];
      EXPECT_EQ(marks[i].x, row.x) << i;
      EXPECT_EQ(marks[i].z, row.z) << i;
    }
  }
}

TEST(ReportModel, F4NamesALessonsDriveByItsLessonAndVerdict) {
  THistoryEntry lessonDrive{"3 Jan", 1, 10, 59, 100, 'A'};
  lessonDrive.lessonTitle = "Child behind a parked car";
  lessonDrive.verdict = TSavedVerdict{false, 2, 5, TLessonEnd::Contact};
  const THistoryText en = HistoryText({lessonDrive}, {}, true);
  ASSERT_EQ(en.rows.size(), 1u);
  EXPECT_EQ(en.rows[0][1], "Lesson: Child behind a parked car");
  EXPECT_EQ(en.rows[0][4], "not passed 2 / 5") << "never the rules' 100 A";
  lessonDrive.lessonTitle = "飛び出し：駐車車両の陰の子ども";
  const THistoryText ja = HistoryText({lessonDrive}, {}, false);
  EXPECT_EQ(ja.rows[0][1], "教習「飛び出し：駐車車両の陰の子ども」");
  EXPECT_EQ(ja.rows[0][4], "不合格 2 / 5点");
}

// The chart's marks of moments close together stack in rows; far apart they stay on the top row.
TEST(ReportCharts, MarksCloseTogetherStackInRows) {
  const struct {
    const char* name;
    std::vector<double> xs;
    std::vector<int> rows;
  } cases[] = {
      {"apart", {10, 40, 70}, {0, 0, 0}},
      {"two close", {100, 110}, {0, 1}},
      {"three close", {100, 106, 112}, {0, 1, 2}},
      {"a row freed again", {100, 110, 130}, {0, 1, 0}},  // 30 from the first is room enough
      {"the same moment", {50, 50, 50, 50}, {0, 1, 2, 3}},
      {"none", {}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(StackRows(c.xs, 23), c.rows) << c.name;
}

// The map's marks keep off each other and off what must stay in sight, inside the map; one with
// room at its spot stays there.
TEST(ReportCharts, MapMarksAreNudgedOffEachOtherAndWhatMustShow) {
  const QRectF map(0, 0, 300, 120);
  const double r = 11;
  const struct {
    const char* name;
    std::vector<QPointF> anchors;
    std::vector<QRectF> keepClear;
  } cases[] = {
      {"alone", {{150, 60}}, {}},
      {"on one spot", {{150, 60}, {150, 60}, {150, 60}, {152, 61}}, {}},
      {"on the end square", {{150, 60}}, {QRectF(144, 54, 12, 12)}},
      {"on a stop marking and the start",
       {{100, 60}, {100, 62}},
       {QRectF(91, 51, 18, 18), QRectF(94, 60, 12, 12)}},
      {"at the top edge", {{150, 2}, {150, 2}}, {}},
      {"in a corner", {{0, 0}, {3, 3}, {5, 0}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<QPointF> placed = NudgeMarks(c.anchors, r, c.keepClear, map);
    ASSERT_EQ(placed.size(), c.anchors.size());
    for (size_t i = 0; i < placed.size(); ++i) {
      EXPECT_TRUE(map.adjusted(r, r, -r, -r).contains(placed[i])) << i << " leaves the map";
      for (const QRectF& box : c.keepClear)
        EXPECT_FALSE(box.adjusted(-r, -r, r, r).contains(placed[i])) << i << " covers a mark";
      for (size_t j = 0; j < i; ++j)
        EXPECT_GE(QLineF(placed[i], placed[j]).length(), 2 * r) << i << " covers " << j;
      // Never far from where it happened.
      EXPECT_LT(QLineF(placed[i], c.anchors[i]).length(), 8 * (r + 1)) << i;
    }
  }
  EXPECT_EQ(NudgeMarks({{150, 60}}, r, {}, map)[0], QPointF(150, 60)) << "room at its spot";
}

TEST(ReplayFrom, TheOptionAndThePositionItGives) {
  EXPECT_EQ(ParseOptions({"--replay", "f", "--replay-from", "2:41.5"}).replayDrive, 2);
  EXPECT_DOUBLE_EQ(ParseOptions({"--replay", "f", "--replay-from", "2:41.5"}).replaySeconds, 41.5);
  // In turn: no colon, a drive below 1, a drive that is no number, seconds that are no number,
  // negative seconds, and seconds with something after them.
  for (const char* bad : {"2", "0:5", "a:5", "2:x", "2:-1", "2:5s"})
    EXPECT_NE(ParseOptions({"--replay", "f", "--replay-from", bad}).error, "") << bad;
  const std::vector<TReplayScript::TDrive> drives = {{10, 100, 0}, {150, 400, 1}};
  // The drive's first tick plus ten ticks a second: 10 + 2.5 * 10 = 35. For drive 2 at 1000 s the
  // sum would be 10150, so the drive's end at 400 is given.
  EXPECT_EQ(ReplayPositionOf(drives, 1, 2.5), 35);
  EXPECT_EQ(ReplayPositionOf(drives, 2, 0), 150);
  EXPECT_EQ(ReplayPositionOf(drives, 2, 1000), 400) << "kept within the drive";
  EXPECT_EQ(ReplayPositionOf(drives, 7, 1), 160) << "past the last drive: the last";
  // With no drives at all the replay starts at tick 0.
  EXPECT_EQ(ReplayPositionOf({}, 1, 1), 0);
}

// ---- the real window ---------------------------------------------------------------------------
class ReportWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    form = std::make_unique<TForm1>(headless.Platform(), BuildSoundPaths(GetCurrentDir()));
    form->languageSwitch.Text = "0";
    form->FormCreate();
    session = std::make_unique<TRideSession>(headless.Dialogs, headless.Application);
    session->StartRecording(*form, folder.path(), "0");
    ASSERT_FALSE(session->RecordingPath().isEmpty());
    desk = std::make_unique<TReportDesk>(*form, session.get(), folder.path());
    desk->SetWatcher([this](const QStringList& args) { watched = args; });
    TViewOptions options;
    options.observers = {session.get(), desk.get()};
    window = std::make_unique<TMainWindow>(*form, options);
    window->Build();
    desk->Attach(*window);
    QObject::connect(window.get(), &TMainWindow::ticked, window.get(), [this] { ++ticks; });
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  void TearDown() override {
    window.reset();
    desk.reset();
    session.reset();
  }

  void Press(int qtKey, const QString& text = {}, bool autoRepeat = false) {
    QKeyEvent event(QEvent::KeyPress, qtKey, Qt::NoModifier, text, autoRepeat);
    QCoreApplication::sendEvent(window.get(), &event);
  }
  void RideOn(int n) {
    const int until = ticks + n;
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= until; }, 30000))
        << "the ticks stopped at " << ticks;
  }
  // Brake, engine, brake off and `throttle` up.
  void RideOff(int throttle) {
    Press(Qt::Key_A, "a");
    Press(Qt::Key_I, "i");
    Press(Qt::Key_Z, "z");
    for (int i = 0; i < throttle; ++i) Press(Qt::Key_Up);
  }
  // Throttle shut, brake on, and the engine stopped once the scooter stands.
  void StopAndSwitchOff() {
    for (int i = 0; i < 6; ++i) Press(Qt::Key_Down);
    for (int i = 0; i < 3; ++i) Press(Qt::Key_A, "a");
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->gdAcceleration == 0; }, 30000))
        << "it never stopped";
    Press(Qt::Key_I, "i");
  }
  // Real Drive, up to speed, then <- held (auto-repeated) until the scooter falls: the presses
  // go on after the fall as a held key's do.
  void FallInRealDrive() {
    ASSERT_TRUE(window->ChooseNextMission());
    ASSERT_TRUE(form->missionRealDrive.IsChecked);
    RideOff(6);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->gdAcceleration * 60 / 1.8 > 25; }, 30000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          Press(Qt::Key_Left, {}, true);
          return form->gbGameOver;
        },
        30000))
        << "held left at 25 km/h never made the scooter fall";
  }
  QString DriveOverText() {
    QQuickItem* item = window->rootObject()->findChild<QQuickItem*>("driveOverLine");
    return item ? item->property("text").toString() : QString();
  }
  // The report a drive's end brings up takes no key for its first second.
  void WaitTillTheReportTakesKeys() { QTest::qWait(TReportDesk::kEndReportDeafMs + 100); }
  QVariantMap Text(const char* view) {
    return PageText(window->rootObject()->findChild<QQuickItem*>(view));
  }
  bool Shown(const char* view) {
    QQuickItem* item = window->rootObject()->findChild<QQuickItem*>(view);
    return item && item->isVisible();
  }
  QString RideFile() {
    session->FlushNow();
    QFile f(session->RecordingPath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  // Members are destroyed from the last to the first, so the folder outlives all that writes into
  // it, and the platform outlives the form built on it.
  QTemporaryDir folder;
  THeadlessPlatform headless;
  std::unique_ptr<TForm1> form;
  std::unique_ptr<TRideSession> session;
  std::unique_ptr<TReportDesk> desk;
  std::unique_ptr<TMainWindow> window;
  int ticks = 0;
  QStringList watched;
};

TEST_F(ReportWindow, ADrivesEndShowsItsReportAndEnterGivesTheKeysBack) {
  RideOff(6);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->gdAcceleration * 60 / 1.8 > 31; }, 30000));
  RideOn(5);
  StopAndSwitchOff();
  ASSERT_TRUE(desk->ReportOpen()) << "the engine stop ended the drive: its report must show";
  EXPECT_TRUE(Shown("reportView"));
  const QVariantMap text = Text("reportView");
  EXPECT_EQ(text["title"].toString().toStdString(), "Ride report");
  EXPECT_EQ(text["score"].toString().toStdString(), "90") << "one speeding stretch";
  ASSERT_EQ(text["findings"].toList().size(), 1);
  EXPECT_EQ(text["findings"].toList()[0].toMap()["title"].toString().toStdString(), "Speeding");
  EXPECT_TRUE(QFile::exists(ReportPathFor(session->RecordingPath(), 1)))
      << "the report is kept beside the ride";
  // Under the findings: what is judged (a full stop at 止まれ) and the keys beyond the report's.
  for (const char* line : {"reportRules", "reportMoreKeys"}) {
    QQuickItem* item = window->rootObject()->findChild<QQuickItem*>(line);
    ASSERT_TRUE(item && item->isVisible()) << line;
    EXPECT_FALSE(item->property("truncated").toBool())
        << line << " is cut: " << item->property("text").toString().toStdString();
  }
  EXPECT_NE(text["rules"].toString().indexOf("full stop before 止まれ"), -1)
      << text["rules"].toString().toStdString();
  EXPECT_EQ(text["moreKeys"].toString().toStdString(),
            MoreKeysLine(true, HintKeys(TKeyMap()), true));

  // Open, the view takes its own keys (after its first second): Up chooses a finding, and the
  // throttle stays shut.
  WaitTillTheReportTakesKeys();
  Press(Qt::Key_Up);
  EXPECT_EQ(form->giAcceleration, 0);
  EXPECT_TRUE(desk->ReportOpen());
  Press(Qt::Key_Return);
  EXPECT_FALSE(desk->ReportOpen());
  EXPECT_FALSE(Shown("reportView"));
  const int brake = form->giBrake;
  Press(Qt::Key_Z, "z");
  EXPECT_EQ(form->giBrake, brake - 1) << "closed, the keys reach the ride again";

  // Any other key of the ride closes the report and does what it does.
  Press(Qt::Key_F3);
  ASSERT_TRUE(desk->ReportOpen());
  Press(Qt::Key_Z, "z");
  EXPECT_FALSE(desk->ReportOpen());
  EXPECT_EQ(form->giBrake, brake - 2);
}

TEST_F(ReportWindow, F3ShowsTheDriveGoingOnAndHoldsItUntilEscWithoutPausing) {
  Press(Qt::Key_F3);
  EXPECT_FALSE(desk->ReportOpen()) << "no drive yet, nothing to show";
  RideOff(2);
  RideOn(5);
  Press(Qt::Key_F3);
  ASSERT_TRUE(desk->ReportOpen());
  EXPECT_NE(Text("reportView")["subtitle"].toString().indexOf("still riding"), -1);
  // Holding and pausing are separate states: the timer stands still here, yet Paused() must stay
  // false, or closing the report would leave the ride stopped.
  EXPECT_FALSE(window->TickTimer().isActive()) << "the ride must be held while the report is open";
  Press(Qt::Key_Escape);
  EXPECT_FALSE(desk->ReportOpen());
  EXPECT_FALSE(window->Paused()) << "Esc closes the report; it must not pause as well";
  // The ticks must arrive again by themselves, which shows that the hold was lifted.
  RideOn(3);
  Press(Qt::Key_F4);
  EXPECT_FALSE(desk->HistoryOpen()) << "the history opens only with the engine off";
}

TEST_F(ReportWindow, RGivesTheStartScreenAndAFreshTown) {
  RideOff(4);
  // Steering and three seconds of riding move the form well away from its first state, so the
  // comparison after the restart means something.
  Press(Qt::Key_Right);
  Press(Qt::Key_Right);
  RideOn(30);
  Press(Qt::Key_F3);
  ASSERT_TRUE(desk->ReportOpen());
  Press(Qt::Key_R, "r");
  EXPECT_FALSE(desk->ReportOpen());
  EXPECT_TRUE(form->startScreen.Visible) << "the start screen with the mission choice";
  EXPECT_TRUE(Shown("Layer3D1"));
  THeadlessPlatform other;
  TForm1 fresh(other.Platform(), BuildSoundPaths(GetCurrentDir()));
  fresh.languageSwitch.Text = "0";
  fresh.FormCreate();
  // Compares the whole dumped state with that of a form just created with the same language. It
  // comes before RideOn, which lets the timer run and would move the ride on.
  EXPECT_EQ(DumpState(*form, 0, {}, false), DumpState(fresh, 0, {}, false))
      << "the town as at program start";
  // The restart is written into the same ride file and closes drive 1 there; the next start of the
  // engine becomes drive 2.
  EXPECT_TRUE(RideFile().contains("restart\n# drive 1 ends at tick ")) << RideFile().toStdString();
  // And the ride goes on from there as from the start.
  RideOff(2);
  RideOn(3);
  EXPECT_TRUE(RideFile().contains("# drive 2 starts at tick"));
}

TEST_F(ReportWindow, F4ListsTheKeptReportsSkipsADamagedOneAndOpensAny) {
  {
    QFile bad(QDir(folder.path()).filePath("2020-01-01_00-00-00-drive1.report.json"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("{\"format\":\"torvelin-report\",\"version\":1,\"ride\":");
  }
  RideOff(1);
  RideOn(10);
  StopAndSwitchOff();
  ASSERT_TRUE(desk->ReportOpen());
  WaitTillTheReportTakesKeys();
  Press(Qt::Key_Escape);
  Press(Qt::Key_F4);
  ASSERT_TRUE(desk->HistoryOpen());
  EXPECT_TRUE(Shown("historyView"));
  const QVariantMap text = Text("historyView");
  ASSERT_EQ(text["rows"].toList().size(), 1) << "the damaged report is not listed";
  EXPECT_EQ(text["rows"].toList()[0].toMap()["cells"].toList()[1].toString().toStdString(),
            "Test Drive");
  ASSERT_EQ(text["notes"].toList().size(), 1);
  EXPECT_NE(text["notes"].toList()[0].toString().indexOf("2020-01-01_00-00-00-drive1.report.json"),
            -1);

  Press(Qt::Key_Return);
  ASSERT_TRUE(desk->ReportOpen()) << "Enter opens the chosen drive's report";
  EXPECT_EQ(desk->Shown()->drive, 1);
  Press(Qt::Key_Escape);
  EXPECT_TRUE(desk->HistoryOpen()) << "closing the report goes back to the list";
  Press(Qt::Key_Escape);
  EXPECT_FALSE(desk->HistoryOpen());
  EXPECT_FALSE(Shown("historyView"));
  EXPECT_FALSE(window->Paused());
}

// A drive with more findings than the list shows: a sign at the list's foot says there are more,
// choosing down to the last scrolls it into sight, and the sign moves to the top.
TEST_F(ReportWindow, TheFindingsListScrollsToTheChosenAndSignsWhatIsOutOfSight) {
  TSavedReport saved;
  saved.report = JudgedDrive();
  saved.report.findings.clear();
  for (int i = 0; i < 8; ++i)  // moments close together, as in a drive of many turns
    saved.report.findings.push_back({i % 2 ? TRule::NoSignal : TRule::Speeding, 40 + 5 * i,
                                     "details " + std::to_string(i + 1),
                                     "詳細 " + std::to_string(i + 1)});
  saved.ridePath = QDir(folder.path()).filePath("2026-01-02_03-04-05.ride");
  saved.started = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
  QString error;
  ASSERT_TRUE(SaveReport(saved, &error)) << error.toStdString();
  Press(Qt::Key_F4);
  ASSERT_TRUE(desk->HistoryOpen());
  Press(Qt::Key_Return);
  ASSERT_TRUE(desk->ReportOpen());
  ASSERT_EQ(Text("reportView")["findings"].toList().size(), 8);
  QQuickItem* list = window->rootObject()->findChild<QQuickItem*>("findingList");
  ASSERT_TRUE(list);
  // The chosen row's delegate lies wholly within the list's window.
  const auto chosenInSight = [&] {
    const double top = list->property("contentY").toDouble();
    const double bottom = top + list->height();
    auto* content = list->property("contentItem").value<QQuickItem*>();
    for (QQuickItem* item : content ? content->childItems() : QList<QQuickItem*>())
      if (item->property("chosen").toBool())
        return item->y() >= top - 0.5 && item->y() + item->height() <= bottom + 0.5;
    return false;
  };
  QTest::qWait(100);
  EXPECT_TRUE(Shown("findingsBelow")) << "eight findings do not fit: a sign must say so";
  EXPECT_FALSE(Shown("findingsAbove"));
  for (int i = 0; i < 8; ++i) Press(Qt::Key_Down);
  QTest::qWait(100);
  ASSERT_EQ(desk->SelectedFinding(), 7);
  EXPECT_TRUE(chosenInSight()) << "the eighth finding, chosen, is out of sight";
  EXPECT_FALSE(Shown("findingsBelow")) << "at the last finding there is nothing more below";
  EXPECT_TRUE(Shown("findingsAbove"));
  for (int i = 0; i < 8; ++i) Press(Qt::Key_Up);
  QTest::qWait(100);
  EXPECT_EQ(desk->SelectedFinding(), 0);
  EXPECT_TRUE(chosenInSight());
  EXPECT_FALSE(Shown("findingsAbove"));
  // Kept to look at: the chart and the map with the marks of close moments.
  window->grabWindow().save(QStringLiteral("report_eight_findings.png"));
}

// A report whose first finding's text is 20 MB: listed as skipped, with its note, and the list
// and the good report open and close as ever.
TEST_F(ReportWindow, F4SkipsAReportPastWhatAReportHoldsAndTheViewsGoOn) {
  RideOff(1);
  RideOn(10);
  StopAndSwitchOff();
  ASSERT_TRUE(desk->ReportOpen());
  WaitTillTheReportTakesKeys();
  Press(Qt::Key_Escape);
  {
    QFile good(ReportPathFor(session->RecordingPath(), 1));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    QByteArray text = good.readAll();
    const QByteArray finding = R"("findings":[{"rule":"speeding","tick":5,"en":")" +
                               QByteArray(20 << 20, 'x') + R"(","ja":"x"},)";
    text.replace("\"findings\":[", finding);
    text.replace("\"drive\":1", "\"drive\":2");
    QFile bad(ReportPathFor(session->RecordingPath(), 2));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(text);
  }
  Press(Qt::Key_F4);
  ASSERT_TRUE(desk->HistoryOpen());
  const QVariantMap text = Text("historyView");
  ASSERT_EQ(text["rows"].toList().size(), 1) << "the report past the limits is not listed";
  ASSERT_EQ(text["notes"].toList().size(), 1);
  const QString note = text["notes"].toList()[0].toString();
  EXPECT_TRUE(note.contains("-drive2.report.json") && note.size() < 300) << note.toStdString();
  Press(Qt::Key_Return);
  ASSERT_TRUE(desk->ReportOpen());
  EXPECT_EQ(desk->Shown()->drive, 1);
  Press(Qt::Key_Escape);
  Press(Qt::Key_Escape);
  EXPECT_FALSE(desk->HistoryOpen());
  const int before = ticks;
  RideOff(1);
  RideOn(3);
  EXPECT_GT(ticks, before) << "the ride goes on after the views closed";
}

// A report that cannot be kept (here a FIFO stands under its name; a full disk is proved in
// records_tests) says so in the report itself, and F4 names the FIFO without waiting on it.
TEST_F(ReportWindow, AReportThatCannotBeKeptSaysSoWhereTheRiderReadsIt) {
  const QString path = ReportPathFor(session->RecordingPath(), 1);
  ASSERT_EQ(::mkfifo(path.toLocal8Bit().constData(), 0644), 0);
  RideOff(1);
  RideOn(10);
  StopAndSwitchOff();
  ASSERT_TRUE(desk->ReportOpen());
  ASSERT_TRUE(Shown("reportNotKept"));
  const QString line = Text("reportView")["notKept"].toString();
  EXPECT_TRUE(line.startsWith("This report could not be kept: ") && line.contains("FIFO"))
      << line.toStdString();
  struct stat st {};
  ASSERT_EQ(::stat(path.toLocal8Bit().constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO was replaced";
  WaitTillTheReportTakesKeys();
  Press(Qt::Key_Escape);
  Press(Qt::Key_F4);
  ASSERT_TRUE(desk->HistoryOpen());
  const QVariantList notes = Text("historyView")["notes"].toList();
  ASSERT_EQ(notes.size(), 1);
  EXPECT_TRUE(notes[0].toString().contains("-drive1.report.json: is a FIFO, not a regular file"))
      << notes[0].toString().toStdString();
}

TEST_F(ReportWindow, PWritesTheReportCardBesideTheReportsAndSaysWhere) {
  RideOff(2);
  RideOn(20);
  StopAndSwitchOff();
  ASSERT_TRUE(desk->ReportOpen());
  WaitTillTheReportTakesKeys();
  EXPECT_FALSE(Shown("reportCard")) << "no line before the card is asked for";
  const QString card = ReportCardPathFor(*desk->Shown(), folder.path());
  EXPECT_EQ(QFileInfo(card).fileName(),
            QFileInfo(ReportPathFor(session->RecordingPath(), 1)).completeBaseName() + ".pdf");
  EXPECT_NE(Text("reportView")["keys"].toString().indexOf("P report card (PDF)"), -1);

  Press(Qt::Key_P, "p");
  EXPECT_TRUE(desk->ReportOpen()) << "the report stays up";
  QFile written(card);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << card.toStdString();
  EXPECT_TRUE(written.readAll().startsWith("%PDF-"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Shown("reportCard"); }, 5000));
  EXPECT_EQ(desk->ReportPage().CardLine(), "Report card written to " + card);
  EXPECT_TRUE(desk->ReportPage().CardWritten());

  // Where the card cannot go, the line says why and what stood there is left.
  ASSERT_TRUE(QFile::remove(card));
  ASSERT_EQ(::mkfifo(card.toLocal8Bit().constData(), 0644), 0);
  Press(Qt::Key_P, "p");
  const QString line = desk->ReportPage().CardLine();
  EXPECT_TRUE(line.startsWith("The report card cannot be written to " + card) &&
              line.contains("FIFO"))
      << line.toStdString();
  EXPECT_FALSE(desk->ReportPage().CardWritten());
  struct stat st {};
  ASSERT_EQ(::stat(card.toLocal8Bit().constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO was replaced";
}

// A report kept from a session whose ride file stopped (a full disk): the history lists it and
// names the ride file that stopped, once.
TEST_F(ReportWindow, F4NamesARideFileThatStopped) {
  TSavedReport stopped;
  stopped.report = JudgedDrive();
  stopped.ridePath = folder.filePath("2026-01-02_03-04-05.ride");
  stopped.started = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
  stopped.rideStopped = "cannot write the ride file: No space left on device";
  for (const int drive : {1, 2}) {
    stopped.drive = drive;
    ASSERT_TRUE(SaveReport(stopped, nullptr));
  }
  Press(Qt::Key_F4);
  ASSERT_TRUE(desk->HistoryOpen());
  const QVariantMap text = Text("historyView");
  EXPECT_EQ(text["rows"].toList().size(), 2);
  const QVariantList notes = text["notes"].toList();
  ASSERT_EQ(notes.size(), 1) << "one note for the ride file, not one a report";
  const QString note = notes[0].toString();
  EXPECT_TRUE(note.contains("2026-01-02_03-04-05.ride") && note.contains("stopped") &&
              note.contains("No space left on device"))
      << note.toStdString();
  Press(Qt::Key_Escape);
  EXPECT_FALSE(desk->HistoryOpen());
}

TEST_F(ReportWindow, WOpensTheReplayFiveSecondsBeforeTheFinding) {
  // Slowly for a while, then past the limit: the finding comes well after the start.
  RideOff(1);
  RideOn(70);
  for (int i = 0; i < 5; ++i) Press(Qt::Key_Up);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->gdAcceleration * 60 / 1.8 > 31; }, 30000));
  RideOn(5);
  Press(Qt::Key_F3);
  ASSERT_TRUE(desk->ReportOpen());
  ASSERT_EQ(desk->Shown()->report.findings.size(), 1u);
  const int tick = desk->Shown()->report.findings[0].tick;
  // The finding must lie more than 50 ticks in, or the start five seconds earlier would fall
  // before the drive and the telemetry index below would be negative.
  ASSERT_GT(tick, 60);
  Press(Qt::Key_W, "w");
  // Ticks are tenths of a second, so one decimal loses nothing: a finding at tick 95 gives
  // "1:4.5".
  const QString from = QStringLiteral("1:%1").arg((tick - 50) / 10.0, 0, 'f', 1);
  EXPECT_EQ(watched, (QStringList{"--replay", session->RecordingPath(), "--replay-from", from}));

  // The replay viewer, given those arguments, stands where the ride stood 5 s before the finding.
  std::vector<std::string> args;
  for (const QString& a : watched) args.push_back(a.toStdString());
  const TOptions options = ParseOptions(args);
  ASSERT_EQ(options.error, "");
  std::string error;
  std::optional<TReplayScript> script = LoadReplayScript(options.replay, GetCurrentDir(), error);
  ASSERT_TRUE(script) << error;
  // Worked out before the script is moved into the replay, because it reads the script's drives.
  const long long position =
      ReplayPositionOf(script->drives, options.replayDrive, options.replaySeconds);
  TReplay replay(std::move(*script));
  replay.SeekTo(position);
  // Row 0 belongs to tick 1, hence the extra one: for a finding at tick 95 the moment is tick 45,
  // in row 44.
  const TTelemetry& then = desk->Shown()->report.telemetry[tick - 50 - 1];
  // The tolerance can be this tight because the report is the one in memory, not one read back
  // from its file.
  EXPECT_NEAR(replay.Form().gdAcceleration * 60 / 1.8, then.kmh, 1e-6)
      << "the replay must stand at the ride's moment 5 s before the finding";
}

// A lesson's drive kept from this session's ride file, opened from the history: its finding is
// watched as every finding is, its hazard from above, and the keys line says which.
TEST_F(ReportWindow, WOnAHazardsRowWatchesItFromAboveAndOnAFindingsRowAsBefore) {
  TSavedReport kept;
  kept.report.mission = 1;
  kept.report.ended = true;
  kept.report.ticks = 150;
  kept.report.findings = {{TRule::Speeding, 120, "Speeding", "速度超過"}};
  kept.lesson = ChildLesson();  // its onset at tick 70
  kept.ridePath = session->RecordingPath();
  kept.started = QDateTime::currentDateTime();
  QString error;
  ASSERT_TRUE(SaveReport(kept, &error)) << error.toStdString();
  Press(Qt::Key_F4);
  ASSERT_TRUE(desk->HistoryOpen());
  ASSERT_TRUE(desk->OpenChosenDrive());
  ASSERT_TRUE(desk->ReportOpen());
  ASSERT_EQ(desk->SelectedFinding(), 0);
  QQuickItem* keys = window->rootObject()->findChild<QQuickItem*>("reportKeys");
  ASSERT_TRUE(keys);
  const QString fromAbove = QStringLiteral("W watch it from above, 3 s before");
  EXPECT_FALSE(keys->property("text").toString().contains(fromAbove))
      << keys->property("text").toString().toStdString();

  const QString ride = session->RecordingPath();
  Press(Qt::Key_W, "w");
  EXPECT_EQ(watched, (QStringList{"--replay", ride, "--replay-from", "1:7.0"}));
  Press(Qt::Key_Down);
  ASSERT_EQ(desk->SelectedFinding(), 1);
  EXPECT_TRUE(keys->property("text").toString().contains(fromAbove))
      << keys->property("text").toString().toStdString();
  Press(Qt::Key_W, "w");
  EXPECT_EQ(watched,
            (QStringList{"--replay", ride, "--replay-from", "1:4.0", "--replay-view", "above"}));
  // Back on the finding, as before.
  Press(Qt::Key_Up);
  EXPECT_FALSE(keys->property("text").toString().contains(fromAbove));
  Press(Qt::Key_W, "w");
  EXPECT_EQ(watched, (QStringList{"--replay", ride, "--replay-from", "1:7.0"}));
}

TEST_F(ReportWindow, AFallsReportStaysUpUnderAHeldKeyAndTheWayOnIsShownAfterIt) {
  FallInRealDrive();
  ASSERT_TRUE(desk->ReportOpen()) << "no crash sounds with the sound off: the report comes at once";
  const int handle = form->giHandle, brake = form->giBrake;
  // The held key goes on, and a fresh press comes as the scene freezes: neither reaches the ride
  // nor closes the report, nor does its own Enter in the first second.
  Press(Qt::Key_Left, {}, true);
  Press(Qt::Key_Left);
  Press(Qt::Key_Z, "z");
  Press(Qt::Key_Return);
  EXPECT_TRUE(desk->ReportOpen()) << "a key in the report's first second closed it unseen";
  EXPECT_EQ(form->giHandle, handle);
  EXPECT_EQ(form->giBrake, brake);
  // The quit key asks at any time, over the report, which stays when the answer is No.
  const size_t asked = headless.Dialogs.Shown.size();
  Press(Qt::Key_Q, "q");
  ASSERT_EQ(headless.Dialogs.Shown.size(), asked + 1) << "q over a drive's report asked nothing";
  EXPECT_TRUE(desk->ReportOpen());
  EXPECT_FALSE(headless.Application.Terminated);
  WaitTillTheReportTakesKeys();
  Press(Qt::Key_Left, {}, true);
  Press(Qt::Key_Z, "z");
  EXPECT_TRUE(desk->ReportOpen()) << "the report of a drive's end closes only with its own keys";
  EXPECT_EQ(form->giBrake, brake);
  EXPECT_FALSE(Shown("driveOverLine")) << "the report covers the way on";
  Press(Qt::Key_Return);
  ASSERT_FALSE(desk->ReportOpen());

  // Closed, the scene stands and the line over it says how to go on.
  EXPECT_TRUE(desk->DriveOver());
  EXPECT_TRUE(Shown("driveOverLine"));
  EXPECT_TRUE(DriveOverText().contains("F3") && DriveOverText().contains("r ride again"))
      << DriveOverText().toStdString();
  EXPECT_TRUE(form->gbIgnition) << "the engine still counts as on after a fall";
  // F4 lists the drives though the engine counts as on: the drive has ended.
  Press(Qt::Key_F4);
  ASSERT_TRUE(desk->HistoryOpen()) << "F4 after a fall was refused";
  EXPECT_EQ(Text("historyView")["rows"].toList().size(), 1);
  EXPECT_FALSE(Shown("driveOverLine"));
  Press(Qt::Key_Escape);
  EXPECT_FALSE(desk->HistoryOpen());
  EXPECT_TRUE(Shown("driveOverLine"));
  // F3 shows the report again, and Esc closes it at once: it is no drive's end any more.
  Press(Qt::Key_F3);
  ASSERT_TRUE(desk->ReportOpen());
  Press(Qt::Key_Escape);
  EXPECT_FALSE(desk->ReportOpen());

  // r rides again from here, in the mission chosen.
  Press(Qt::Key_R, "r");
  EXPECT_TRUE(form->startScreen.Visible) << "r after a fall must give the start screen";
  EXPECT_FALSE(form->gbIgnition);
  EXPECT_FALSE(Shown("driveOverLine"));
  EXPECT_TRUE(form->missionRealDrive.IsChecked) << "ride again must keep the mission chosen";
  EXPECT_FALSE(form->missionTestDrive.IsChecked);
}

TEST_F(ReportWindow, ACrashIsHeardBeforeItsReportAndRAfterItKeepsSoundAndMission) {
  ASSERT_TRUE(window->ChooseNextMission());
  Press(Qt::Key_V, "v");
  ASSERT_TRUE(form->gbSound);
  // Slowly, the handle a step to the right: the scooter rides into the right row of buildings
  // and the Real Drive ends there.
  RideOff(2);
  RideOn(2);
  Press(Qt::Key_Right);
  QSignalSpy held(window.get(), &TMainWindow::heldChanged);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form->tickTimer.Enabled; }, 60000));
  ASSERT_TRUE(form->crashPicture.Visible && !form->gbGameOver) << "the drive ended but not by a "
                                                                  "collision";
  EXPECT_TRUE(form->crashPlayer.Playing());
  // The crash sounds to its end before the report holds the ride (and every sound with it); the
  // ride's keys wait meanwhile.
  EXPECT_TRUE(desk->ReportPending());
  EXPECT_FALSE(desk->ReportOpen());
  EXPECT_EQ(held.count(), 0) << "the ride was held while its crash still sounds";
  const int brake = form->giBrake;
  Press(Qt::Key_Z, "z");
  EXPECT_EQ(form->giBrake, brake) << "a key reached the ride before its report came up";
  EXPECT_FALSE(Shown("driveOverLine"));
  QElapsedTimer waited;
  waited.start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return desk->ReportOpen(); }, 5000));
  // The headless crash stands still with the ticks: the report waits out the recording's length.
  const qint64 crashMs = form->crashPlayer.Duration() / 10000;
  EXPECT_GE(waited.elapsed(), crashMs - 300) << "the report came before the crash had sounded";
  ASSERT_EQ(held.count(), 1);
  EXPECT_TRUE(held[0][0].toBool());

  WaitTillTheReportTakesKeys();
  Press(Qt::Key_Escape);
  ASSERT_FALSE(desk->ReportOpen());
  EXPECT_TRUE(Shown("driveOverLine"));
  Press(Qt::Key_I, "i");
  EXPECT_TRUE(form->gbIgnition) << "i cannot stop an engine that counts as moving";
  Press(Qt::Key_R, "r");
  ASSERT_TRUE(form->startScreen.Visible) << "r after a crash must give the start screen";
  EXPECT_TRUE(form->gbSound) << "ride again must keep the sound on";
  EXPECT_TRUE(form->missionRealDrive.IsChecked) << "ride again must keep the mission chosen";

  // The ride file holds the choice and the sound key after the restart, so a replay rides the
  // second drive as the program did.
  RideOff(1);
  RideOn(3);
  const QString ride = RideFile();
  const int restart = ride.indexOf("restart\n");
  ASSERT_GE(restart, 0) << ride.toStdString();
  const int check = ride.indexOf("check RadioButton2\n", restart);
  EXPECT_GT(check, restart) << ride.toStdString();
  EXPECT_GT(ride.indexOf("key v\n", check), check) << ride.toStdString();
  std::string error;
  std::optional<TReplayScript> script =
      LoadReplayScript(session->RecordingPath().toStdString(), GetCurrentDir(), error);
  ASSERT_TRUE(script) << error;
  ASSERT_EQ(script->drives.size(), 2u);
  const long long second = ReplayPositionOf(script->drives, 2, 0.2);
  TReplay replay(std::move(*script));
  replay.SeekTo(second);
  EXPECT_EQ(replay.Form().MissionMode, 1) << "the replay's second drive is no Real Drive";
  EXPECT_TRUE(replay.Form().gbSound);
}

}  // namespace

int main(int argc, char** argv) {
  // Qt needs the application object before any window is made. It also takes its own arguments out
  // of argv before the test library reads the rest.
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
