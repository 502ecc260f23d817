// The learner's progress: each lesson's points over its attempts (alone and in a course) against
// its pass line, the courses, the findings that recur over the last drives; the page in the real
// window from the past drives (G), its report card read back with pdftotext in both languages.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QProcess>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <memory>

#include "app/catalogue.h"
#include "app/form.h"
#include "platform/headless.h"
#include "shell/report/progress_chart.h"
#include "shell/report/progress_model.h"
#include "shell/report/progress_page.h"
#include "shell/report/record_csv.h"
#include "shell/report/report_card.h"
#include "shell/report/report_desk.h"
#include "shell/report/report_file.h"
#include "shell/ride/ride_session.h"
#include "shell/window/main_window.h"
#include "support/page_text.h"

namespace {

// A lesson of one hazard per entry of `points`, each passed from 3 points, its verdict as the
// engine gives it: passed when every hazard is and it was ridden to its end.
TSavedLesson Lesson(const std::string& id, std::vector<int> points,
                    TLessonEnd end = TLessonEnd::Completed) {
  // The two titles differ by language, so a test can tell which one was picked.
  TSavedLesson l{id, "Lesson " + id, "教習 " + id, "", "", {}};
  // The verdict starts as passed with no points and is only ever turned down. Lesson("unknown",
  // {2, 5}) ends with 7 points of 10 but not passed, because its first hazard has only 2.
  TSavedVerdict v{true, 0, 0, end};
  for (const int p : points) {
    TSavedHazard h;
    h.id = id + "-hazard";
    h.points = p;
    h.passed = p >= h.minPoints;
    l.hazards.push_back(h);
    v.points += p;
    v.most += 5;
    v.passed = v.passed && h.passed;
  }
  // The end of the ride overrules the points: 3 points with EngineStopped is no pass, although the
  // hazard itself is marked passed.
  v.passed = v.passed && end == TLessonEnd::Completed;
  l.verdict = v;
  return l;
}

// A course through `lessons` in that order; a lesson whose end is None was never come to.
TSavedLesson Course(const std::vector<TSavedLesson>& lessons) {
  TSavedLesson c{"course", "Course", "コース", "", "", {}};
  TSavedVerdict v{true, 0, 0, TLessonEnd::Completed};
  for (const TSavedLesson& l : lessons) {
    // Each part records how many hazards its lesson has, and the hazards themselves are joined
    // into one list in the same order. The lesson must carry a verdict, as it is dereferenced
    // here; Lesson always sets one.
    c.parts.push_back(
        {l.id, l.titleEnglish, l.titleJapanese, "", "", l.hazards.size(), *l.verdict});
    c.hazards.insert(c.hazards.end(), l.hazards.begin(), l.hazards.end());
    v.points += l.verdict->points;
    v.most += l.verdict->most;
    // One failed part fails the whole course, while the course's own end stays Completed however
    // its parts ended.
    v.passed = v.passed && l.verdict->passed;
  }
  c.verdict = v;
  return c;
}

// A finished drive with the given findings, all at the same time and without texts. A rule listed
// twice gives two findings, which lets the tests tell times from drives.
TDriveReport Drive(std::vector<TRule> findings) {
  TDriveReport r;
  r.ended = true;
  for (const TRule rule : findings) r.findings.push_back({rule, 0, "", ""});
  return r;
}

// The drives a progress is made of, kept alive beside the pointers to them.
struct TDrives {
  // Each report and lesson has its own allocation, so the pointers in `list` stay good when the
  // vectors grow. A drive without a lesson still adds a null entry, which keeps the three lists in
  // step. The object must outlive any use of `list`.
  void Add(std::string date, TDriveReport report, std::optional<TSavedLesson> lesson = {}) {
    reports.push_back(std::make_unique<TDriveReport>(std::move(report)));
    lessons.push_back(lesson ? std::make_unique<TSavedLesson>(*lesson) : nullptr);
    list.push_back({std::move(date), reports.back().get(), lessons.back().get()});
  }
  std::vector<std::unique_ptr<TDriveReport>> reports;
  std::vector<std::unique_ptr<TSavedLesson>> lessons;
  std::vector<TProgressDrive> list;
};

TEST(Progress, EachLessonsAttemptsInTheTeachingOrderAloneAndInCourses) {
  TDrives d;
  d.Add("1", Drive({}), Lesson("child", {1}));
  d.Add("2", Drive({}), Lesson("crossing", {4}));
  d.Add("3", Drive({}), Lesson("unknown", {2, 5}));
  // The course mixes a passed lesson, one ended by contact and one never reached, so a single
  // drive covers three outcomes.
  d.Add("4", Drive({}),
        Course({Lesson("crossing", {5}), Lesson("child", {2}, TLessonEnd::Contact),
                Lesson("gone", {0}, TLessonEnd::None)}));
  d.Add("5", Drive({TRule::Speeding}));
  d.Add("6", Drive({}), Lesson("child", {3}, TLessonEnd::EngineStopped));
  // "never-ridden" is in the teaching order but in no drive, and must not appear among the
  // lessons. "unknown" is the reverse: ridden, but not in the order.
  const TProgress p = ProgressOf(d.list, {"crossing", "child", "never-ridden"}, true);

  EXPECT_EQ(p.drives, 6);
  ASSERT_EQ(p.lessons.size(), 3u) << "a lesson the course never came to is no attempt";
  EXPECT_EQ(p.lessons[0].id, "crossing") << "the teaching order first";
  EXPECT_EQ(p.lessons[1].id, "child");
  EXPECT_EQ(p.lessons[2].id, "unknown") << "a lesson not in the order comes after";
  EXPECT_EQ(p.lessons[0].title, "Lesson crossing");

  struct Want {
    std::string date;
    int points, most, passLine;
    bool passed, inCourse;
  };
  // SCOPED_TRACE adds the lesson's id to each failure. The ASSERT leaves only this lambda, so the
  // lessons after it are still checked.
  const auto check = [](const TLessonProgress& l, const std::vector<Want>& want) {
    SCOPED_TRACE(l.id);
    ASSERT_EQ(l.attempts.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      const TLessonAttempt& a = l.attempts[i];
      EXPECT_EQ(a.date, want[i].date) << i;
      EXPECT_EQ(a.points, want[i].points) << i;
      EXPECT_EQ(a.most, want[i].most) << i;
      EXPECT_EQ(a.passLine, want[i].passLine) << i;
      EXPECT_EQ(a.passed, want[i].passed) << i;
      EXPECT_EQ(a.inCourse, want[i].inCourse) << i;
    }
  };
  check(p.lessons[0], {{"2", 4, 5, 3, true, false}, {"4", 5, 5, 3, true, true}});
  // 3 points, but the engine stopped before the lesson's end: not passed.
  check(p.lessons[1],
        {{"1", 1, 5, 3, false, false}, {"4", 2, 5, 3, false, true}, {"6", 3, 5, 3, false, false}});
  // The pass line adds up over the hazards, 2 times 3 = 6. The 7 points are above it, yet the
  // attempt is not passed, because one hazard stayed below its own 3.
  check(p.lessons[2], {{"3", 7, 10, 6, false, false}});
  EXPECT_EQ(p.lessons[0].Passed(), 2);
  EXPECT_EQ(p.lessons[1].Passed(), 0);

  ASSERT_EQ(p.courses.size(), 1u);
  EXPECT_EQ(p.courses[0].date, "4");
  // All three hazards count, even that of the lesson never reached. Only the 5 passes, and the
  // points are 5 + 2 + 0 = 7.
  EXPECT_EQ(p.courses[0].hazards, 3);
  EXPECT_EQ(p.courses[0].hazardsPassed, 1);
  EXPECT_FALSE(p.courses[0].verdict.passed);
  EXPECT_EQ(p.courses[0].verdict.points, 7);
}

TEST(Progress, FindingsAreCountedOverTheLastDrivesOnly) {
  TDrives d;
  // Two old drives full of speeding, then ten newer ones.
  d.Add("old", Drive({TRule::Speeding, TRule::Speeding}));
  d.Add("old", Drive({TRule::Speeding}));
  // Fills the recent window exactly, so the two old drives fall just outside it. The counts
  // expected below hold for a window of ten.
  for (int i = 0; i < kProgressRecentDrives; ++i) {
    std::vector<TRule> found;
    if (i % 3 == 0) found = {TRule::NoSignal, TRule::NoSignal, TRule::NoSignal};
    if (i == 4) found = {TRule::NoStop};
    if (i == 5) found = {TRule::NoStop, TRule::Speeding};
    // One recent drive is a lesson, to show that drives with and without one share the same
    // window.
    d.Add(std::to_string(i), Drive(found),
          i == 7 ? std::optional(Lesson("child", {5})) : std::nullopt);
  }
  const TProgress p = ProgressOf(d.list, {}, true);
  EXPECT_EQ(p.recentDrives, kProgressRecentDrives);
  ASSERT_EQ(p.findings.size(), 3u);
  // In the most drives first; drives alike, in the rules' order.
  EXPECT_EQ(p.findings[0].rule, TRule::NoSignal);
  EXPECT_EQ(p.findings[0].drives, 4);  // drives 0, 3, 6, 9
  // Three findings in each of four drives: a drive counts once, while each finding counts in the
  // times.
  EXPECT_EQ(p.findings[0].times, 12);
  EXPECT_EQ(p.findings[1].rule, TRule::NoStop);
  // From drives 4 and 5, once each. Drive 5 also holds the only recent speeding.
  EXPECT_EQ(p.findings[1].drives, 2);
  EXPECT_EQ(p.findings[1].times, 2);
  EXPECT_EQ(p.findings[2].rule, TRule::Speeding);
  EXPECT_EQ(p.findings[2].drives, 1) << "the old drives' speeding is past the last ten";

  // Fewer drives than that: over all of them.
  TDrives few;
  few.Add("a", Drive({TRule::Fall}));
  const TProgress q = ProgressOf(few.list, {}, true);
  EXPECT_EQ(q.recentDrives, 1);
  ASSERT_EQ(q.findings.size(), 1u);
  EXPECT_EQ(q.findings[0].rule, TRule::Fall);
  // No drives at all must give an empty result and not fail.
  EXPECT_TRUE(ProgressOf({}, {}, true).findings.empty());
}

TEST(Progress, TheTextsInEitherLanguage) {
  TDrives d;
  d.Add("1 Jan", Drive({TRule::Speeding}), Lesson("child", {4}));
  // With the drive before, this gives "child" two attempts, 4 points passed and 2 not, and
  // speeding three times in two drives. The course stands at 2 + 5 = 7 of 10 with one of its two
  // hazards passed.
  d.Add("2 Jan", Drive({TRule::Speeding, TRule::Speeding}),
        Course({Lesson("child", {2}), Lesson("crossing", {5})}));
  for (const bool en : {true, false}) {
    SCOPED_TRACE(en ? "English" : "Japanese");
    // The language is chosen twice, for the lesson titles taken here and for the texts built from
    // them, so both calls get the same flag.
    const TProgress p = ProgressOf(d.list, {}, en);
    const TProgressText t = ProgressText(p, "Aiko", en);
    EXPECT_EQ(t.title, en ? "Progress: Aiko" : "上達の記録：Aiko");
    ASSERT_EQ(t.lessonLines.size(), 2u);
    EXPECT_EQ(t.lessonLines[0], en ? "attempts: 2 · passed: 1" : "挑戦 2 回・合格 1 回");
    ASSERT_EQ(t.courseRows.size(), 1u);
    EXPECT_EQ(t.courseRows[0], (std::vector<std::string>{
                                   "2 Jan", en ? "not passed 7 / 10" : "不合格 7 / 10点",
                                   en ? "1 of 2 hazards passed" : "危険場面 2 のうち 1 合格"}));
    ASSERT_EQ(t.findingRows.size(), 1u);
    EXPECT_EQ(t.findingRows[0].first, RuleTitle(TRule::Speeding, en));
    EXPECT_EQ(t.findingRows[0].second,
              en ? "in 2 of the 2 drives, 3× in all" : "2 回中 2 回の走行で・計 3 回");
    EXPECT_EQ(p.lessons[0].title, en ? "Lesson child" : "教習 child");
  }
}

TEST(Progress, ThePlotsAreLaidOutAsLargeAsTheyGo) {
  // The expected columns follow the shape of the space. Four plots go 2 by 2 in 760 x 250, at 380
  // x 125 each before any spacing, but side by side in 1600 x 250. No plots still gives one
  // column.
  struct Case {
    int count;
    double width, height;
    int columns;
  } const cases[] = {{0, 800, 300, 1}, {1, 800, 300, 1},  {4, 760, 250, 2}, {4, 1600, 250, 4},
                     {4, 400, 400, 2}, {12, 760, 250, 4}, {3, 200, 600, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(ProgressColumns(c.count, c.width, c.height), c.columns)
        << c.count << " plots in " << c.width << " x " << c.height;
}

// ---- in the window ----------------------------------------------------------------------------

QString PdfText(const QString& pdf) {
  // The "-" sends the text to standard output. Folding compatibility characters and dropping all
  // white space makes the match independent of ligatures, character widths and line breaks. If
  // pdftotext cannot run, the text is empty and the checks on it fail.
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput())
      .normalized(QString::NormalizationForm_KC)
      .remove(QRegularExpression(QStringLiteral("\\s")));
}
// Puts an expected text through the same folding as PdfText; without it, one with spaces could
// never match.
QString Squeezed(const std::string& s) {
  return QString::fromStdString(s)
      .normalized(QString::NormalizationForm_KC)
      .remove(QRegularExpression(QStringLiteral("\\s")));
}

class ProgressWindow : public ::testing::Test {
 protected:
  // Saves real report files into a temporary folder first, then builds form, session, desk and
  // window on top of them, each needing the ones before.
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    // Three kept drives: a lesson passed, one not, a Test Drive too fast.
    const QDateTime day(QDate(2027, 1, 2), QTime(9, 0));
    // The two lesson drives score 2 and 4, one on each side of the pass line. Speeding is in two
    // of the three drives and NoStop in one, which decides which finding is marked as recurring.
    const std::pair<std::optional<TSavedLesson>, std::vector<TRule>> kept[] = {
        {Lesson("crossing-car", {2}), {}},
        {Lesson("crossing-car", {4}), {TRule::Speeding}},
        {std::nullopt, {TRule::Speeding, TRule::NoStop}}};
    int n = 0;
    for (const auto& [lesson, found] : kept) {
      TSavedReport r;
      r.report = Drive(found);
      r.lesson = lesson;
      // `n` names the ride file here and is raised only in the next line, so each report has its
      // own path and starts ten minutes after the one before.
      r.ridePath = folder.filePath(QStringLiteral("ride%1.ride").arg(n));
      r.started = day.addSecs(600 * n++);
      QString why;
      ASSERT_TRUE(SaveReport(r, &why)) << why.toStdString();
    }
    form = std::make_unique<TForm1>(headless.Platform(), BuildSoundPaths(GetCurrentDir()));
    // Set before FormCreate runs; the window tests below expect English texts.
    form->languageSwitch.Text = "0";
    form->FormCreate();
    session = std::make_unique<TRideSession>(headless.Dialogs, headless.Application);
    desk = std::make_unique<TReportDesk>(*form, session.get(), folder.path());
    desk->SetLearnerName(
        [](bool en) { return en ? QStringLiteral("Aiko") : QStringLiteral("愛子"); });
    desk->SetLessonOrder({"crossing-car"});
    TViewOptions options;
    // The window is given plain pointers to the session and the desk, so both must exist before it
    // and outlive it.
    options.observers = {session.get(), desk.get()};
    window = std::make_unique<TMainWindow>(*form, options);
    window->Build();
    // The desk is attached only after Build, and the window is shown last, so the first frame
    // already has both.
    desk->Attach(*window);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  void TearDown() override {
    // Takes things down in the reverse order of SetUp, since the window holds pointers to the desk
    // and the session, and the desk one to the session. The form goes later, with the members.
    window.reset();
    desk.reset();
    session.reset();
  }
  // sendEvent delivers the key before it returns, so a test can check the desk's state in the next
  // line. What the scene shows may follow later and is waited for.
  void Press(int qtKey, const QString& text = {}) {
    QKeyEvent event(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
    QCoreApplication::sendEvent(window.get(), &event);
  }
  // An item that does not exist counts as not shown. isVisible also takes the item's parents into
  // account, so a view inside a hidden parent is not shown either.
  bool Shown(const char* view) {
    QQuickItem* item = window->rootObject()->findChild<QQuickItem*>(view);
    return item && item->isVisible();
  }

  // Members are destroyed from the last to the first, so the folder and the headless platform
  // outlast everything built on them.
  QTemporaryDir folder;
  THeadlessPlatform headless;
  std::unique_ptr<TForm1> form;
  std::unique_ptr<TRideSession> session;
  std::unique_ptr<TReportDesk> desk;
  std::unique_ptr<TMainWindow> window;
};

TEST_F(ProgressWindow, GInThePastDrivesShowsTheProgressAndEscGoesBack) {
  // Pressed before the past drives are open, G must do nothing; the same key after F4 opens the
  // page.
  Press(Qt::Key_G, "g");
  EXPECT_FALSE(desk->ProgressOpen()) << "G is the past drives' key";
  Press(Qt::Key_F4);
  ASSERT_TRUE(desk->HistoryOpen());
  Press(Qt::Key_G, "g");
  ASSERT_TRUE(desk->ProgressOpen());
  ASSERT_TRUE(QTest::qWaitFor([&] { return Shown("progressView"); }, 5000));
  EXPECT_FALSE(Shown("historyView")) << "the progress covers the list";
  const QVariantMap text = PageText(window->rootObject()->findChild<QQuickItem*>("progressView"));
  EXPECT_EQ(text["title"].toString(), "Progress: Aiko");
  const QVariantList findings = text["findings"].toList();
  ASSERT_EQ(findings.size(), 2);
  EXPECT_EQ(findings[0].toMap()["title"].toString().toStdString(), "Speeding");
  EXPECT_TRUE(findings[0].toMap()["recurring"].toBool()) << "in two of the three drives";
  EXPECT_FALSE(findings[1].toMap()["recurring"].toBool());
  // Both lesson drives are attempts at the same lesson, so they make one entry with two attempts;
  // the Test Drive adds none.
  ASSERT_EQ(desk->ProgressPage().Progress().lessons.size(), 1u);
  EXPECT_EQ(desk->ProgressPage().Progress().lessons[0].attempts.size(), 2u);

  // Up and Down, and the ride's own keys, leave it where it is.
  Press(Qt::Key_Down);
  Press(Qt::Key_W, "w");
  EXPECT_TRUE(desk->ProgressOpen());
  // Escape goes back one level at a time: from the progress to the past drives, then to nothing
  // open.
  Press(Qt::Key_Escape);
  EXPECT_FALSE(desk->ProgressOpen());
  EXPECT_EQ(desk->Open(), TReportOpen::History);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Shown("historyView"); }, 5000));
  EXPECT_FALSE(Shown("progressView"));
  Press(Qt::Key_Escape);
  EXPECT_EQ(desk->Open(), TReportOpen::None);
}

TEST_F(ProgressWindow, PPrintsItsCardWithTheLearnerAndTheVerdictsInEitherLanguage) {
  Press(Qt::Key_F4);
  Press(Qt::Key_G, "g");
  ASSERT_TRUE(desk->ProgressOpen());
  Press(Qt::Key_P, "p");
  EXPECT_TRUE(desk->ProgressPage().LineWritten()) << desk->ProgressPage().Line().toStdString();
  const QStringList cards =
      QDir(folder.path()).entryList({QStringLiteral("progress-*.pdf")}, QDir::Files);
  // Exactly one file, so a single press must not write a card per language.
  ASSERT_EQ(cards.size(), 1);
  EXPECT_TRUE(desk->ProgressPage().Line().contains(folder.filePath(cards[0])));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Shown("progressLine"); }, 5000));

  // The card as each language prints it, read back.
  for (const bool en : {true, false}) {
    SCOPED_TRACE(en ? "English" : "Japanese");
    // Builds a page of its own for each language from the same saved reports, because the one in
    // the window is in English. Both rounds write to the same card.pdf, and each reads it back
    // before the next replaces it.
    TProgressPage page;
    TReportHistory history = ReadHistory(folder.path());
    page.Show(history, {}, en ? QStringLiteral("Aiko") : QStringLiteral("愛子"), en);
    const QString pdf = folder.filePath(QStringLiteral("card.pdf"));
    QString why;
    ASSERT_TRUE(WriteProgressCard(page, en, pdf, &why)) << why.toStdString();
    const QString card = PdfText(pdf);
    const TProgressText& t = page.Text();
    EXPECT_TRUE(card.contains(Squeezed(t.title))) << card.toStdString();
    EXPECT_TRUE(card.contains(en ? "Aiko" : "愛子"));
    EXPECT_TRUE(card.contains(Squeezed(t.lessonLines.at(0)))) << "each lesson's attempts";
    EXPECT_TRUE(card.contains(Squeezed(t.findingRows.at(0).first)));
    EXPECT_TRUE(card.contains(Squeezed(t.findingRows.at(0).second)));
    // None of the kept drives is a course, so the card must print the sentence for that case.
    EXPECT_TRUE(card.contains(Squeezed(t.noCourses)));
    EXPECT_TRUE(card.contains(Squeezed(t.passLegend))) << "the chart, drawn with its words";
  }

  // C with no record writer given says so, and the page stays.
  Press(Qt::Key_C, "c");
  EXPECT_FALSE(desk->ProgressPage().LineWritten()) << "no record writer was given";
  EXPECT_TRUE(desk->ProgressOpen());
}

TEST_F(ProgressWindow, CWritesTheLearnersRecordAsCsvAndSaysWhereOrWhyNot) {
  QString target = folder.filePath(QStringLiteral("record.csv"));
  // The first function captures `target` by reference, so setting `target` later in the test
  // redirects the next press of C without another writer being set.
  desk->SetRecordWriter([&] { return target; },
                        [&](const QString& path, bool english, QString* error) {
                          return WriteRecordCsv(
                              TLearnerRecord{QStringLiteral("Aiko"), ReadHistory(folder.path())},
                              english, path, error);
                        });
  Press(Qt::Key_F4);
  Press(Qt::Key_G, "g");
  ASSERT_TRUE(desk->ProgressOpen());
  Press(Qt::Key_C, "c");
  EXPECT_TRUE(desk->ProgressPage().LineWritten());
  EXPECT_EQ(desk->ProgressPage().Line(), "The record written to " + target);
  QFile csv(target);
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  const QByteArray bytes = csv.readAll();
  EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << "UTF-8, marked for a spreadsheet";
  // Every line ends in CR LF, the last one too, so four line ends are one header and three drives.
  // The name stands once in each drive's row and not in the header.
  EXPECT_EQ(bytes.count("\r\n"), 4) << "the header and the three drives:\n" << bytes.toStdString();
  EXPECT_EQ(bytes.count("Aiko"), 3);

  // A folder not made yet is made (a learner added today has none).
  target = folder.filePath(QStringLiteral("new/folder/record.csv"));
  // `target` now lies two folders deep in a place that does not exist, so writing has to make
  // both.
  Press(Qt::Key_C, "c");
  EXPECT_TRUE(desk->ProgressPage().LineWritten()) << desk->ProgressPage().Line().toStdString();
  EXPECT_TRUE(QFileInfo(target).isFile());

  // Where it cannot go, the line says why, in red, the FIFO there is left, and the page stays.
  target = folder.filePath(QStringLiteral("record.fifo.csv"));
  // A FIFO is a path that exists but is no regular file. Opening one for writing can block until
  // something reads from it, so the write has to be refused for the test to go on.
  ASSERT_EQ(::mkfifo(target.toLocal8Bit().constData(), 0644), 0);
  Press(Qt::Key_C, "c");
  EXPECT_FALSE(desk->ProgressPage().LineWritten());
  EXPECT_TRUE(desk->ProgressPage().Line().startsWith("The record cannot be written to " + target) &&
              desk->ProgressPage().Line().contains("FIFO"))
      << desk->ProgressPage().Line().toStdString();
  // exists together with not isFile shows that the FIFO was neither removed nor replaced by a
  // regular file.
  EXPECT_TRUE(QFileInfo(target).exists() && !QFileInfo(target).isFile()) << "the FIFO is left";
  EXPECT_TRUE(desk->ProgressOpen());
}

}  // namespace
