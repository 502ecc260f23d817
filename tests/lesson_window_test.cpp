// The hazard lessons in the program: the best points kept between sessions, a report's lesson kept
// and read back, and the real window: F6 lists the lessons, Enter chooses one and shows its brief
// until the engine starts, the ride file names it, the actor shows in the scene, and the report
// lists the hazard with its points and marks its onset; `w` watches it from 3 s before the onset.
// A lesson's end stands over the view with its verdict; from there F6 goes to the lesson to ride
// next (the same one until it is passed) and `r` rides the same one with a new seed; and a
// reaction is timed from the frame that showed the hazard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QQuickItem>
#include <algorithm>
#include <cstdio>
#include <vector>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <ostream>

#include "app/form.h"
#include "lesson/lesson_file.h"
#include "lesson/lesson_texts.h"
#include "platform/headless.h"
#include "controls/gamepad.h"
#include "shell/input/key_map.h"
#include "shell/lesson/lesson_desk.h"
#include "shell/lesson/lesson_list_model.h"
#include "shell/report/report_desk.h"
#include "shell/report/report_file.h"
#include "shell/ride/ride_session.h"
#include "shell/view/lesson_notes.h"
#include "shell/window/main_window.h"
#include "ride/script_session.h"
#include "support/lesson_ids.h"
#include "support/page_text.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <set>
#include <sstream>

namespace {

// The folder hangs off the current directory, so the tests must be run from the folder into which
// the build copied the lessons.
std::string LessonFolder() { return GetCurrentDir() + "/lessons"; }

// A lesson ridden to its end, as the engine judges it.
TLessonVerdict Ridden(int points, bool passed, int most = 5) {
  return TLessonVerdict{true, passed, points, most, TLessonEnd::Completed};
}

TEST(LessonBests, KeepsEachLessonsBestAcrossSessionsAndSurvivesADamagedFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("lessons-best.json");
  {
    TLessonBests bests(path);
    EXPECT_EQ(bests.Best("crossing-car"), -1) << "never ridden";
    EXPECT_TRUE(bests.Note("crossing-car", Ridden(0, false)))
        << "the first ride is the best so far, even at 0";
    EXPECT_TRUE(bests.Note("crossing-car", Ridden(4, false)));
    EXPECT_FALSE(bests.Note("crossing-car", Ridden(3, false)))
        << "fewer points leave the best as it was";
    EXPECT_TRUE(bests.Note("sudden-braking-ahead", Ridden(2, false)));
  }
  TLessonBests again(path);
  EXPECT_EQ(again.Best("crossing-car"), 4) << "the best must be found again by the next session";
  EXPECT_EQ(again.Best("sudden-braking-ahead"), 2);

  QFile damaged(path);
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write("{\"crossing-car\": 4,");
  damaged.close();
  // A damaged file keeps what can be read of it, and no crash.
  TLessonBests none(path);
  EXPECT_EQ(none.Best("crossing-car"), 4) << "the readable entry of a damaged file lost";
}

TEST(ReportFile, KeepsTheLessonsHazardsAndRefusesADamagedOne) {
  QTemporaryDir dir;
  TSavedReport saved;
  saved.ridePath = dir.filePath("2026-01-02_03-04-05.ride");
  saved.started = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
  saved.lesson =
      TSavedLesson{"crossing-car", "Crossing car", "出会い頭", "Stop fully.", "止まる。", {}};
  saved.lesson->hazards.push_back({"car", 152, 820, false, 3.21, 4, true});
  // The second hazard leaves its onset, reaction and gap empty, so the round trip also proves that
  // an absent value comes back absent and not as 0.
  saved.lesson->hazards.push_back(
      {"other", std::nullopt, std::nullopt, true, std::nullopt, 0, false});
  QString error;
  ASSERT_TRUE(SaveReport(saved, &error)) << error.toStdString();
  // SaveReport is given no target of its own; the report's path is derived from the ride file's,
  // and reading must derive the same one.
  const QString path = ReportPathFor(saved.ridePath, 1);
  const std::optional<TSavedReport> read = ReadReport(path, &error);
  ASSERT_TRUE(read) << error.toStdString();
  ASSERT_TRUE(read->lesson) << "the lesson must be kept with the drive";
  EXPECT_EQ(read->lesson->titleJapanese, "出会い頭");
  ASSERT_EQ(read->lesson->hazards.size(), 2u);
  const TSavedHazard& h = read->lesson->hazards[0];
  EXPECT_EQ(h.onsetTick, 152);
  EXPECT_EQ(h.reactionMs, 820);
  EXPECT_DOUBLE_EQ(*h.minGapMetres, 3.21);
  EXPECT_EQ(h.points, 4);
  EXPECT_TRUE(h.passed);
  EXPECT_FALSE(read->lesson->hazards[1].onsetTick) << "a hazard that never set in stays so";
  EXPECT_FALSE(read->lesson->hazards[1].reactionMs);

  // The row the report lists for each.
  const THazardRow row = HazardRow(*read->lesson, 0, true);
  // The index passed in counts from 0 but the number shown counts from 1, so hazard 0 is H1.
  EXPECT_EQ(row.number, "H1");
  // A tick is 100 ms, so onset tick 152 is 15.2 s into the drive and shows as 0:15. In the same
  // way 820 ms becomes 0.8 s and 3.21 m becomes 3.2 m.
  EXPECT_EQ(row.moment, "0:15");
  EXPECT_EQ(row.details, "reaction 0.8 s · closest 3.2 m · passed");
  EXPECT_EQ(row.points, "4 / 5");
  // With the last argument false the row is in Japanese. The missing onset gets its own wording,
  // while the missing reaction and gap are left out of the text.
  EXPECT_EQ(HazardRow(*read->lesson, 1, false).details, "危険は現れませんでした · 接触 · 不合格");

  // A hazard without its points is no hazard of ours: the file is refused, naming why.
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray text = file.readAll();
  file.close();
  // This relies on the saved text having no space after the colon and a comma after the value.
  // Taking the comma along leaves valid JSON, so the refusal comes from the missing field and not
  // from a parse error. The second hazard, with 0 points, keeps its field.
  text.replace("\"points\":4,", "");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text);
  file.close();
  EXPECT_FALSE(ReadReport(path, &error));
  EXPECT_NE(error.toStdString().find("points"), std::string::npos) << error.toStdString();
}

// The verdict each ride is kept with is the engine's: five points at the crossing without the full
// stop it asks are no pass, and the list says so.
TEST(LessonBests, KeepTheEnginesVerdictWithTheBestAndTheLast) {
  QTemporaryDir dir;
  const QString path = dir.filePath("lessons-best.json");
  TLessonBests bests(path);
  EXPECT_TRUE(bests.Note("crossing-car", Ridden(5, false)));
  ASSERT_TRUE(bests.BestOf("crossing-car"));
  EXPECT_FALSE(bests.BestOf("crossing-car")->passed.value_or(true))
      << "5 points without the full stop: not passed, as the engine said";
  EXPECT_TRUE(bests.Note("crossing-car", Ridden(3, true)))
      << "a ride passed is better than one with more points not passed";
  EXPECT_FALSE(bests.Note("crossing-car", Ridden(4, false)));
  EXPECT_TRUE(bests.WriteError().isEmpty()) << bests.WriteError().toStdString();

  TLessonBests again(path);
  const std::optional<TLessonRecord> best = again.BestOf("crossing-car");
  const std::optional<TLessonRecord> last = again.LastOf("crossing-car");
  ASSERT_TRUE(best && last);
  EXPECT_EQ(best->points, 3);
  EXPECT_EQ(best->passed, std::optional<bool>(true));
  EXPECT_EQ(last->points, 4);
  EXPECT_EQ(last->passed, std::optional<bool>(false));
  EXPECT_EQ(last->most, 5);
}

// Each ride is kept with its day: the best keeps the day it was ridden when a later ride is not
// better. A ride kept before the day was, or with a day that does not read, still reads.
TEST(LessonBests, KeepTheDayOfTheBestAndOfTheLastRide) {
  QTemporaryDir dir;
  const QString path = dir.filePath("lessons-best.json");
  const QDate first(2026, 12, 30), second(2027, 1, 4);
  {
    TLessonBests bests(path);
    bests.Note("crossing-car", Ridden(4, true), first);
    EXPECT_FALSE(bests.Note("crossing-car", Ridden(2, false), second));
  }
  TLessonBests again(path);
  ASSERT_TRUE(again.BestOf("crossing-car") && again.LastOf("crossing-car"));
  EXPECT_EQ(again.BestOf("crossing-car")->date, first);
  EXPECT_EQ(again.LastOf("crossing-car")->date, second);

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(R"({"crossing-car": {"best": {"points": 5, "most": 5, "passed": true}},
                 "child-behind-parked-car": {"last": {"points": 1, "most": 5, "passed": false,
                                                      "date": "yesterday"}}})");
  file.close();
  TLessonBests old(path);
  ASSERT_TRUE(old.BestOf("crossing-car"));
  EXPECT_EQ(old.BestOf("crossing-car")->points, 5);
  EXPECT_FALSE(old.BestOf("crossing-car")->date.isValid());
  ASSERT_TRUE(old.LastOf("child-behind-parked-car"));
  EXPECT_EQ(old.LastOf("child-behind-parked-car")->points, 1);
  EXPECT_FALSE(old.LastOf("child-behind-parked-car")->date.isValid());
  EXPECT_TRUE(old.ReadNote().isEmpty()) << "a file without days is no damaged file";
}

TEST(LessonBests, TheEarlierFileOfPointsAloneStillReadsItsVerdictUnknown) {
  QTemporaryDir dir;
  const QString path = dir.filePath("lessons-best.json");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("{\"crossing-car\": 5, \"sudden-braking-ahead\": 2}");
  file.close();
  TLessonBests bests(path);
  EXPECT_EQ(bests.Best("crossing-car"), 5);
  EXPECT_EQ(bests.Best("sudden-braking-ahead"), 2);
  ASSERT_TRUE(bests.BestOf("crossing-car"));
  EXPECT_FALSE(bests.BestOf("crossing-car")->passed) << "never worked out from the points";
  EXPECT_FALSE(bests.LastOf("crossing-car"));
}

TEST(LessonBests, AWriteThatFailsIsReportedAndLeavesTheOldFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("lessons-best.json");
  {
    TLessonBests bests(path);
    bests.Note("crossing-car", Ridden(2, false));
  }
  QFile before(path);
  ASSERT_TRUE(before.open(QIODevice::ReadOnly));
  const QByteArray old = before.readAll();
  before.close();
  // A folder that takes no new file: the file cannot be replaced (unless the tests run as root,
  // whom no permission stops: then only the case below can fail the write).
  ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  const bool folderRefuses = !QFile(dir.filePath("probe")).open(QIODevice::WriteOnly);
  TLessonBests bests(path);
  bests.Note("crossing-car", Ridden(5, true));
  QFile::setPermissions(dir.path(),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  if (folderRefuses) {
    EXPECT_FALSE(bests.WriteError().isEmpty()) << "a failed write must be told";
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), old) << "the old bests must stay as they were";
  }

  // A folder where the file should be: nothing can be written there at all.
  const QString folder = dir.filePath("in-the-way");
  ASSERT_TRUE(QDir().mkpath(folder));
  QFile inside(folder + "/kept");
  ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
  inside.write("kept");
  inside.close();
  TLessonBests blocked(folder);
  EXPECT_FALSE(blocked.Note("crossing-car", Ridden(0, false)) && blocked.WriteError().isEmpty())
      << "a write that failed must not be taken for one kept";
  EXPECT_FALSE(blocked.WriteError().isEmpty());
  EXPECT_TRUE(QFileInfo(folder).isDir() && QFileInfo::exists(folder + "/kept"))
      << "what stood at the path must stay";
}

// A report kept before the verdict and the hazard's story were: it reads, passed as its hazards
// were, and its row says what it held.
TEST(ReportFile, AReportKeptBeforeTheVerdictStillReads) {
  QTemporaryDir dir;
  TSavedReport saved;
  saved.ridePath = dir.filePath("2026-01-02_03-04-05.ride");
  saved.started = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
  saved.lesson = TSavedLesson{"crossing-car", "Crossing car", "出会い頭", "Stop.", "止まる。", {}};
  saved.lesson->hazards.push_back({"car", 152, 820, false, 3.21, 4, true});
  QString error;
  ASSERT_TRUE(SaveReport(saved, &error));
  const QString path = ReportPathFor(saved.ridePath, 1);
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("verdict")) << "the fixture must be of the earlier form";
  }
  const std::optional<TSavedReport> read = ReadReport(path, &error);
  ASSERT_TRUE(read && read->lesson) << error.toStdString();
  EXPECT_FALSE(read->lesson->verdict);
  EXPECT_FALSE(read->lesson->hazards[0].missed);
  const TSavedVerdict v = VerdictOf(*read->lesson);
  EXPECT_TRUE(v.passed);
  EXPECT_EQ(v.points, 4);
  EXPECT_EQ(v.most, 5);
  EXPECT_FALSE(v.end);
  EXPECT_EQ(HazardRow(*read->lesson, 0, true).why, "");
}

TEST(ReportFile, KeepsTheVerdictAndEachHazardsStory) {
  QTemporaryDir dir;
  TSavedReport saved;
  saved.ridePath = dir.filePath("2026-01-02_03-04-05.ride");
  saved.started = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
  saved.lesson = TSavedLesson{"crossing-car", "Crossing car", "出会い頭", "Stop.", "止まる。", {}};
  TSavedHazard h{"car", 152, 640, false, 2.5, 5, false};
  h.visibleTick = 150;
  h.visibleSpeedKmh = 27.5;
  h.visibleRoomMetres = 18.25;
  h.visibleTimeMs = 2390;
  h.windowMs = 1400;
  h.missed = TMissed::NoFullStop;
  h.needsFullStop = true;
  saved.lesson->hazards.push_back(h);
  saved.lesson->verdict = TSavedVerdict{false, 5, 5, TLessonEnd::Completed};
  QString error;
  ASSERT_TRUE(SaveReport(saved, &error)) << error.toStdString();
  const std::optional<TSavedReport> read = ReadReport(ReportPathFor(saved.ridePath, 1), &error);
  ASSERT_TRUE(read && read->lesson && read->lesson->verdict) << error.toStdString();
  const TSavedVerdict& v = *read->lesson->verdict;
  EXPECT_FALSE(v.passed) << "five points without the full stop are no pass";
  EXPECT_EQ(v.points, 5);
  EXPECT_EQ(v.end, std::optional<TLessonEnd>(TLessonEnd::Completed));
  const TSavedHazard& r = read->lesson->hazards[0];
  EXPECT_EQ(r.missed, std::optional<TMissed>(TMissed::NoFullStop));
  EXPECT_EQ(r.visibleTick, 150);
  EXPECT_DOUBLE_EQ(*r.visibleSpeedKmh, 27.5);
  EXPECT_DOUBLE_EQ(*r.visibleRoomMetres, 18.25);
  EXPECT_EQ(r.visibleTimeMs, 2390);
  EXPECT_EQ(r.windowMs, 1400);
  EXPECT_TRUE(r.needsFullStop);
  EXPECT_FALSE(r.fullStop);
}

class LessonWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    form = std::make_unique<TForm1>(headless.Platform(), BuildSoundPaths(GetCurrentDir()));
    form->languageSwitch.Text = language;
    form->FormCreate();
    session = std::make_unique<TRideSession>(headless.Dialogs, headless.Application);
    session->StartRecording(*form, folder.path(), "0");
    TLessonLibrary library = ReadLessonFolder(LessonFolder());
    ASSERT_EQ(library.lessons.size(), std::size(kShippedLessonIds))
        << "the build copies every shipped lesson to lessons/";
    lessons = std::make_unique<TLessonDesk>(*form, std::move(library), session.get(),
                                            folder.filePath("lessons-best.json"));
    desk = std::make_unique<TReportDesk>(*form, session.get(), folder.path());
    desk->SetWatcher([this](const QStringList& args) { watched = args; });
    TViewOptions options;
    options.observers = {session.get(), desk.get()};
    options.lesson = &lessons->Engine();
    options.course = &lessons->Course();
    session->SetCourse(&lessons->Course());
    options.frameLog = frameLog;
    window = std::make_unique<TMainWindow>(*form, options);
    window->Build();
    desk->Attach(*window);
    lessons->Attach(*window);
    QObject::connect(window.get(), &TMainWindow::ticked, window.get(), [this] {
      ++ticks;
      lessons->Follow();
    });
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  void TearDown() override {
    window.reset();
    desk.reset();
    lessons.reset();
    session.reset();
  }

  void Press(int qtKey, const QString& text = {}) {
    QKeyEvent event(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
    QCoreApplication::sendEvent(window.get(), &event);
    QCoreApplication::processEvents();
  }
  // From the list: the lesson of that id.
  void Choose(const std::string& id) {
    Press(Qt::Key_F6);
    ASSERT_TRUE(lessons->ListOpen());
    const auto& all = lessons->Library().lessons;
    // The list may open on the course's row, below the lessons.
    while (lessons->Selected() > 0) Press(Qt::Key_Up);
    while (all[lessons->Selected()].id != id &&
           lessons->Selected() + 1 < static_cast<int>(all.size()))
      Press(Qt::Key_Down);
    ASSERT_EQ(lessons->Library().lessons[lessons->Selected()].id, id);
    Press(Qt::Key_Return);
  }
  // From the list: the course, its last row.
  void ChooseCourse() {
    Press(Qt::Key_F6);
    ASSERT_TRUE(lessons->ListOpen());
    while (lessons->Selected() < lessons->CourseRow()) Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    ASSERT_EQ(lessons->Selected(), lessons->CourseRow()) << "the course is the last row";
    Press(Qt::Key_Return);
  }
  QObject* Item(const char* name) { return window->rootObject()->findChild<QObject*>(name); }
  QQuickItem* QuickItem(const char* name) {
    return window->rootObject()->findChild<QQuickItem*>(name);
  }
  QString TextOf(const char* name) { return Item(name)->property("text").toString(); }
  // What the lesson desk says over the start screen.
  const TLessonNotes* Notes() { return window->rootObject()->findChild<TLessonNotes*>(); }
  int IndexOf(const std::string& id) {
    const auto& all = lessons->Library().lessons;
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i].id == id) return static_cast<int>(i);
    return -1;
  }
  // Brake, engine on, brake off and `throttle` steps up: the lesson's drive is under way.
  void RideOff(int throttle) {
    Press(Qt::Key_A, "a");
    Press(Qt::Key_I, "i");
    Press(Qt::Key_Z, "z");
    for (int i = 0; i < throttle; ++i) Press(Qt::Key_Up);
  }
  // Full brake and the throttle shut as soon as the lesson's hazard can be seen; on again once the
  // lesson says the way is clear.
  void BrakeForTheHazardAndRideOn() {
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return lessons->Engine().Results()[0].visibleTick.has_value(); }, 30000));
    for (int i = 0; i < 5; ++i) Press(Qt::Key_A, "a");
    for (int i = 0; i < 6; ++i) Press(Qt::Key_Down);
    const QString rideOn = QString::fromUtf8(LessonText(TLessonMsg::RideOn, form->English()));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QString::fromStdString(form->statusLine.Text) == rideOn; }, 30000))
        << "the rider who stopped for the hazard is told to ride on once it has gone";
    for (int i = 0; i < 5; ++i) Press(Qt::Key_Z, "z");
    for (int i = 0; i < 6; ++i) Press(Qt::Key_Up);
  }
  bool LessonOver(int withinMs = 60000) {
    return QTest::qWaitFor([&] { return lessons->Engine().Phase() == TLessonPhase::Over; },
                           withinMs);
  }
  // The report the lesson's end brings up, once it takes keys.
  bool EndReportTakesKeys() {
    if (!QTest::qWaitFor([&] { return desk->ReportOpen(); }, 10000)) return false;
    QTest::qWait(TReportDesk::kEndReportDeafMs + 100);
    return true;
  }
  // The ride file's lines from the last `restart` on.
  QStringList LinesSinceRestart() {
    const QStringList lines = RideFile().split('\n', Qt::SkipEmptyParts);
    const qsizetype at = lines.lastIndexOf("restart");
    return at < 0 ? QStringList() : lines.mid(at);
  }
  QString RideFile() {
    session->FlushNow();
    QFile f(session->RecordingPath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  QTemporaryDir folder;
  THeadlessPlatform headless;
  std::unique_ptr<TForm1> form;
  std::unique_ptr<TRideSession> session;
  std::unique_ptr<TLessonDesk> lessons;
  std::unique_ptr<TReportDesk> desk;
  std::unique_ptr<TMainWindow> window;
  int ticks = 0;
  QStringList watched;
  // What SetUp builds with: the form's language ("0" English, "1" Japanese) and where the window
  // writes its frame log (nullptr: none).
  std::string language = "0";
  std::FILE* frameLog = nullptr;
};

TEST_F(LessonWindow, F6ListsTheLessonsAndEnterChoosesOneWhoseBriefStaysUntilTheEngineStarts) {
  EXPECT_EQ(Item("lessonHint")->property("text").toString().toStdString(), "F6: hazard lessons");
  Press(Qt::Key_F6);
  ASSERT_TRUE(lessons->ListOpen());
  QQuickItem* list = window->rootObject()->findChild<QQuickItem*>("lessonList");
  ASSERT_TRUE(list && list->isVisible());
  const TLessonListModel* model = list->findChild<TLessonListModel*>();
  ASSERT_TRUE(model) << "the list has no model to show";
  // The lessons, then the course.
  const size_t shipped = std::size(kShippedLessonIds);
  ASSERT_EQ(model->Rows().size(), shipped + 1);
  ASSERT_EQ(QuickItem("lessonRows")->property("count").toInt(), static_cast<int>(shipped + 1))
      << "the list shows no rows";
  for (size_t i = 0; i < shipped; ++i) {
    EXPECT_FALSE(model->Rows()[i].title.isEmpty());
    EXPECT_EQ(model->Rows()[i].best.toStdString(), "not ridden yet");
  }
  EXPECT_EQ(model->Rows()[shipped].title.toStdString(), "Course: 5 hazards in a row");
  // Held while the list is open: the ride's keys do nothing.
  Press(Qt::Key_A, "a");
  EXPECT_EQ(form->giBrake, 0) << "the list holds the keys";
  Press(Qt::Key_Down);
  EXPECT_EQ(lessons->Selected(), 1);
  Press(Qt::Key_Return);
  EXPECT_FALSE(lessons->ListOpen());
  ASSERT_TRUE(lessons->Engine().Lesson());
  const std::string id = lessons->Engine().Lesson()->id;
  EXPECT_EQ(id, lessons->Library().lessons[1].id);
  QObject* brief = Item("lessonBrief");
  EXPECT_TRUE(brief->property("visible").toBool()) << "the brief shows until the engine starts";
  EXPECT_EQ(Notes()->Title().toStdString(), lessons->Engine().Lesson()->title.english);
  EXPECT_TRUE(RideFile().contains(QString::fromStdString("\nlesson " + id + " ")))
      << "the ride file must name the lesson, for the replay";

  Press(Qt::Key_A, "a");
  Press(Qt::Key_I, "i");
  EXPECT_TRUE(form->gbIgnition);
  EXPECT_FALSE(brief->property("visible").toBool()) << "the engine start takes the brief away";
  Press(Qt::Key_F6);
  EXPECT_FALSE(lessons->ListOpen()) << "no list once the engine runs";
  EXPECT_EQ(Item("lessonHint")->property("text").toString().toStdString(), "");
}

TEST_F(LessonWindow, ThePadOpensTheListChoosesInItAndNothingReachesTheRideMeanwhile) {
  TPadCommands pad = DefaultPadCommands();
  pad[static_cast<size_t>(TPadButton::Back)] = TCommand::Lessons;  // given in the settings
  // Turns the button assignment into key presses, indexed by button, so the pad goes through the
  // same codes and characters as the keyboard. It must be built after Back has been reassigned.
  const TButtonPresses presses = PadPresses(pad);
  const auto press = [&](TPadButton b) {
    const TKeyPress p = presses[static_cast<size_t>(b)];
    window->PadPress(p.code, p.character);
  };
  press(TPadButton::Back);
  ASSERT_TRUE(lessons->ListOpen()) << "the button given the lessons opens the list";
  press(TPadButton::DpadDown);
  press(TPadButton::DpadDown);
  EXPECT_EQ(lessons->Selected(), 2);
  press(TPadButton::DpadUp);
  EXPECT_EQ(lessons->Selected(), 1);
  press(TPadButton::LeftShoulder);
  EXPECT_FALSE(form->gbWinkerL) << "the list takes every press of the pad while it is open";
  press(TPadButton::A);
  EXPECT_FALSE(lessons->ListOpen());
  ASSERT_TRUE(lessons->Engine().Lesson());
  EXPECT_EQ(lessons->Engine().Lesson()->id, lessons->Library().lessons[1].id);
  EXPECT_FALSE(form->gbIgnition) << "A chose the lesson; it did not start the engine as well";
  // Choosing a lesson does not lock the list: it opens again as long as the engine is not running.
  press(TPadButton::Back);
  ASSERT_TRUE(lessons->ListOpen());
  press(TPadButton::B);
  EXPECT_FALSE(lessons->ListOpen()) << "B closes the list";
}

TEST_F(LessonWindow, ACrossingCarRiddenIntoShowsInTheSceneAndItsHazardInTheReport) {
  Choose("crossing-car");
  Press(Qt::Key_A, "a");
  Press(Qt::Key_I, "i");
  Press(Qt::Key_Z, "z");
  for (int i = 0; i < 3; ++i) Press(Qt::Key_Up);
  // The car waits behind the corner building from the drive's first tick.
  QObject* actor = window->View().ItemFor("LessonActor1");
  ASSERT_TRUE(actor);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ticks > 2; }, 5000));
  EXPECT_TRUE(actor->property("visible").toBool()) << "the lesson's car must be in the scene";
  EXPECT_EQ(actor->property("kind").toString().toStdString(), "car");
  EXPECT_FALSE(window->View().ItemFor("LessonActor2")->property("visible").toBool())
      << "one actor in this lesson: the other slots stay hidden";

  // Never slowing, the scooter meets the car: the drive ends and its report lists the hazard.
  ASSERT_TRUE(QTest::qWaitFor([&] { return desk->ReportOpen(); }, 60000))
      << "the drive never ended: the car should have been met at the crossing";
  const TSavedReport* shown = desk->Shown();
  ASSERT_TRUE(shown && shown->lesson);
  ASSERT_EQ(shown->lesson->hazards.size(), 1u);
  const TSavedHazard& hazard = shown->lesson->hazards[0];
  EXPECT_TRUE(hazard.contact);
  EXPECT_EQ(hazard.points, 0);
  EXPECT_FALSE(hazard.passed);
  ASSERT_TRUE(hazard.onsetTick);
  const QVariantList rows =
      PageText(window->rootObject()->findChild<QQuickItem*>("reportView"))["findings"].toList();
  ASSERT_FALSE(rows.empty());
  const QVariantMap last = rows.back().toMap();
  EXPECT_TRUE(last["hazard"].toBool());
  EXPECT_EQ(last["deduction"].toString().toStdString(), "0 / 5");
  EXPECT_TRUE(last["details"].toString().contains("contact"));
  EXPECT_FALSE(last["explanation"].toString().isEmpty()) << "the debrief explains the hazard";
  EXPECT_EQ(lessons->Bests().Best("crossing-car"), 0) << "a lesson ridden to its end is kept";

  // The hazard's row, chosen, is watched from above from 3 s before its onset (once the report of
  // the drive's end takes keys).
  QTest::qWait(TReportDesk::kEndReportDeafMs + 100);
  for (int i = 0; i < rows.size(); ++i) Press(Qt::Key_Down);
  EXPECT_EQ(desk->SelectedFinding(), rows.size() - 1);
  Press(Qt::Key_W, "w");
  const QString from = QStringLiteral("1:%1").arg((*hazard.onsetTick - 30) / 10.0, 0, 'f', 1);
  EXPECT_EQ(watched, (QStringList{"--replay", session->RecordingPath(), "--replay-from", from,
                                  "--replay-view", "above"}));

  // Kept with the drive, the lesson comes back from the report file.
  QString error;
  const std::optional<TSavedReport> kept =
      ReadReport(ReportPathFor(session->RecordingPath(), 1), &error);
  ASSERT_TRUE(kept) << error.toStdString();
  ASSERT_TRUE(kept->lesson);
  EXPECT_EQ(kept->lesson->hazards[0].onsetTick, hazard.onsetTick);
}

// ---- a lesson's end, and the ways on from it ----------------------------------------------------

// The keys the way-on line offers: the first word of each of its parts.
std::map<QString, QString> WayOnKeys(const QString& line) {
  std::map<QString, QString> keys;
  for (const QString& part : line.split(QStringLiteral("·"), Qt::SkipEmptyParts)) {
    const QString p = part.trimmed();
    const qsizetype gap = p.indexOf(' ');
    if (gap > 0) keys[p.left(gap)] = p.mid(gap + 1);
  }
  return keys;
}

// How many of the pixels of `area` (in the window's coordinates) `like` holds for.
double Share(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& like) {
  const double scale = image.width() / 800.0;
  const QRect pixels(QPoint(std::lround(area.left() * scale), std::lround(area.top() * scale)),
                     QPoint(std::lround(area.right() * scale), std::lround(area.bottom() * scale)));
  int hits = 0, all = 0;
  for (int y = pixels.top(); y <= pixels.bottom(); ++y)
    for (int x = pixels.left(); x <= pixels.right(); ++x) {
      ++all;
      if (like(image.pixel(x, y))) ++hits;
    }
  return all == 0 ? 0 : static_cast<double>(hits) / all;
}

// The banner's navy, over whatever the view shows: dark, and bluer than red by the fill's own
// margin (the town's grays and the asphalt are not).
bool Navy(QRgb c) {
  return qRed(c) < 80 && qGreen(c) < 90 && qBlue(c) < 115 && qBlue(c) >= qRed(c) + 15;
}
bool Red(QRgb c) { return qRed(c) > 170 && qGreen(c) < 120 && qBlue(c) < 120; }
bool Green(QRgb c) { return qGreen(c) > 150 && qRed(c) < 130 && qBlue(c) < 160; }

struct TEndCase {
  const char* name;
  const char* language;
  bool brakeAndRideOn;  // else ridden into the child, never slowing
  const char* title;
  const char* verdictStart;  // the verdict's words before its points
  const char* pointsFormat;  // the points as the verdict gives them, of the engine's verdict
  const char* reason;
  const char* nextLesson;  // what the way-on line says F6 does after a lesson's drive
};

const TEndCase kEndCases[] = {
    {"EnglishRiddenIntoTheChild", "0", false, "Lesson over", "Lesson not passed · ",
     "%1 / %2 points", "Collision with a child", "this lesson again"},
    {"JapaneseBrakedAndRiddenOnPast", "1", true, "教習終了", "教習 合格・", "%1 / %2点",
     "危険の先まで走りました", "次の教習"},
};

// Named in gtest's messages by the case's name.
void PrintTo(const TEndCase& c, std::ostream* os) { *os << c.name; }

class LessonEnd : public LessonWindow, public ::testing::WithParamInterface<TEndCase> {
 protected:
  LessonEnd() { language = GetParam().language; }
  // What the window showed when a check failed, kept in the build folder to look at.
  void TearDown() override {
    if (HasFailure() && !shot.isNull())
      shot.save(QStringLiteral("lesson_end_%1.png").arg(GetParam().name));
    LessonWindow::TearDown();
  }
  QImage shot;
};

TEST_P(LessonEnd, StandsOverTheViewWithTheVerdictAndTheWayOnOffersTheNextLesson) {
  const TEndCase& c = GetParam();
  Choose("child-behind-parked-car");
  RideOff(6);
  if (c.brakeAndRideOn) BrakeForTheHazardAndRideOn();
  ASSERT_TRUE(LessonOver()) << "the lesson never ended";
  const TLessonVerdict v = lessons->Engine().Verdict();
  ASSERT_EQ(v.passed, c.brakeAndRideOn) << "the ride did not come to the verdict this case is of";

  // From the lesson's last tick, before its report comes up.
  QQuickItem* banner = QuickItem("lessonOver");
  ASSERT_TRUE(banner);
  EXPECT_TRUE(desk->ReportPending() && !desk->ReportOpen());
  EXPECT_TRUE(banner->isVisible()) << "the lesson's end must stand over the view";
  EXPECT_EQ(TextOf("lessonOverTitle").toStdString(), c.title);
  const QString verdict = QString::fromUtf8(c.verdictStart) +
                          QString::fromUtf8(c.pointsFormat).arg(v.points).arg(v.most);
  EXPECT_EQ(TextOf("lessonOverVerdict").toStdString(), verdict.toStdString());
  EXPECT_EQ(v.most, 5);
  if (v.passed)
    EXPECT_GE(v.points, 3);
  else
    EXPECT_EQ(v.points, 0) << "met the child: no points";
  EXPECT_EQ(TextOf("lessonOverReason").toStdString(), c.reason);
  EXPECT_FALSE(QuickItem("driveOverLine")->isVisible()) << "no way on before the report";

  // Drawn: a large navy box over the middle of the 3-D view, framed in the verdict's colour, the
  // view still showing above it.
  window->SyncView();
  shot = window->grabWindow().convertToFormat(QImage::Format_RGB32);
  const QRect box =
      banner->mapRectToScene(QRectF(0, 0, banner->width(), banner->height())).toAlignedRect();
  const QRect view = QuickItem("sceneView")
                         ->mapRectToScene(QRectF(0, 0, QuickItem("sceneView")->width(),
                                                 QuickItem("sceneView")->height()))
                         .toAlignedRect();
  EXPECT_TRUE(view.contains(box)) << "over the 3-D view";
  EXPECT_GE(box.width(), view.width() * 0.8);
  EXPECT_GE(box.height(), 120);
  EXPECT_LT(std::abs(box.center().x() - view.center().x()), 20) << "centred";
  EXPECT_GT(Share(shot, box.adjusted(14, 14, -14, -14), Navy), 0.5)
      << "the box's inside must be the banner's navy, its words aside";
  const auto frame = c.brakeAndRideOn ? Green : Red;
  EXPECT_GT(Share(shot, QRect(box.left() + 1, box.top() + 14, 2, box.height() - 28), frame), 0.8)
      << "the frame's left side must be in the verdict's colour";
  EXPECT_GT(Share(shot, QRect(box.right() - 2, box.top() + 14, 2, box.height() - 28), frame), 0.8)
      << "and its right side";
  const QRect above(box.left(), view.top() + 20, box.width(), box.top() - view.top() - 30);
  ASSERT_GT(above.height(), 20);
  EXPECT_LT(Share(shot, above, Navy), 0.2) << "above the banner the view shows through";

  // Covered by the report once it comes up, and there again once it is closed, with the way on.
  ASSERT_TRUE(EndReportTakesKeys());
  EXPECT_FALSE(banner->isVisible()) << "the report covers the view";
  Press(Qt::Key_Return);
  ASSERT_FALSE(desk->ReportOpen());
  EXPECT_TRUE(banner->isVisible()) << "back over the view once the report is closed";
  EXPECT_EQ(TextOf("lessonOverVerdict").toStdString(), verdict.toStdString());
  ASSERT_TRUE(QuickItem("driveOverLine")->isVisible());
  const std::map<QString, QString> keys = WayOnKeys(TextOf("driveOverLine"));
  for (const char* key : {"F3", "r", "F4", "F6"})
    EXPECT_TRUE(keys.count(key)) << key
                                 << " missing from: " << TextOf("driveOverLine").toStdString();
  EXPECT_EQ(keys.count("F6") ? keys.at("F6").toStdString() : "", c.nextLesson);
}

INSTANTIATE_TEST_SUITE_P(Cases, LessonEnd, ::testing::ValuesIn(kEndCases),
                         [](const auto& info) { return std::string(info.param.name); });

// F6 at a drive's end goes straight to the lessons: the start screen anew, with no `r` first, the
// list open on the lesson not passed again, or once passed on the next in the teaching order the
// learner has not passed yet (after the last, from the first). The way on offers it; the past
// drives opened from there take it too.
struct TNextCase {
  const char* name;
  const char* ridden;
  bool passed;               // braked for the hazard and ridden on past it, else ridden into it
  bool fromPastDrives;       // F4 first, F6 over the past drives' list
  const char* passedBefore;  // a lesson whose best was a pass before this session, or none
  const char* next;
};

const TNextCase kNextCases[] = {
    {"NotPassedFromTheWayOn", "child-behind-parked-car", false, false, nullptr,
     "child-behind-parked-car"},
    {"NotPassedFromThePastDrives", "crossing-car", false, true, nullptr, "crossing-car"},
    {"PassedOffersTheNextNotPassed", "child-behind-parked-car", true, false, "oncoming-right-turn",
     "crossing-car"},
};

void PrintTo(const TNextCase& c, std::ostream* os) { *os << c.name; }

class LessonNext : public LessonWindow, public ::testing::WithParamInterface<TNextCase> {
 protected:
  // Kept before the desk reads the bests, as an earlier session would have.
  LessonNext() {
    if (GetParam().passedBefore)
      TLessonBests(folder.filePath("lessons-best.json"))
          .Note(GetParam().passedBefore, Ridden(4, true));
  }
};

TEST_P(LessonNext, F6AtTheDrivesEndOpensTheListOnTheLessonToRideNextWithoutRideAgainFirst) {
  const TNextCase& c = GetParam();
  Choose(c.ridden);
  RideOff(6);
  if (c.passed) BrakeForTheHazardAndRideOn();
  ASSERT_TRUE(LessonOver());
  ASSERT_EQ(lessons->Engine().Verdict().passed, c.passed);
  ASSERT_TRUE(EndReportTakesKeys());
  Press(Qt::Key_Return);
  ASSERT_FALSE(desk->ReportOpen());
  ASSERT_TRUE(desk->DriveOver()) << "the scene stands as the drive left it";
  const std::string offered = c.passed ? "the next lesson" : "this lesson again";
  EXPECT_NE(TextOf("driveOverLine").toStdString().find("F6 " + offered), std::string::npos)
      << TextOf("driveOverLine").toStdString();
  ASSERT_FALSE(form->startScreen.Visible);
  if (c.fromPastDrives) {
    Press(Qt::Key_F4);
    ASSERT_TRUE(desk->HistoryOpen());
  }
  EXPECT_FALSE(RideFile().contains("\nrestart\n")) << "nothing has ridden again yet";

  Press(Qt::Key_F6);
  EXPECT_TRUE(form->startScreen.Visible) << "F6 must go back to the start screen";
  EXPECT_FALSE(form->gbIgnition);
  EXPECT_FALSE(desk->DriveOver());
  EXPECT_FALSE(desk->ReportOpen() || desk->HistoryOpen());
  EXPECT_FALSE(QuickItem("lessonOver")->isVisible()) << "the lesson's end is left behind";
  EXPECT_FALSE(QuickItem("driveOverLine")->isVisible());
  ASSERT_TRUE(lessons->ListOpen()) << "the same press opens the lessons there";
  EXPECT_TRUE(QuickItem("lessonList")->isVisible());
  EXPECT_EQ(lessons->Library().lessons[lessons->Selected()].id, c.next);
  EXPECT_EQ(QuickItem("lessonRows")->property("currentIndex").toInt(), lessons->Selected())
      << "the list shows the lesson chosen";
  EXPECT_EQ(RideFile().count("\nrestart\n"), 1) << "F6 rode again once, as r would have";

  // Enter rides the next lesson, from the start screen as any other.
  Press(Qt::Key_Return);
  ASSERT_TRUE(lessons->Engine().Lesson());
  EXPECT_EQ(lessons->Engine().Lesson()->id, c.next);
  EXPECT_EQ(lessons->Engine().Phase(), TLessonPhase::Chosen);
  EXPECT_TRUE(Item("lessonBrief")->property("visible").toBool());
  const QStringList after = LinesSinceRestart();
  ASSERT_FALSE(after.isEmpty());
  EXPECT_TRUE(after.back().startsWith(QStringLiteral("lesson %1 ").arg(c.next)))
      << after.back().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, LessonNext, ::testing::ValuesIn(kNextCases),
                         [](const auto& info) { return std::string(info.param.name); });

// `r` after a lesson's drive, from its report or from the way on: the same lesson waits on the
// start screen, drawn with a seed of its own, and the ride file says so after its `restart`, so
// that its replay meets the ride as it was drawn.
TEST_F(LessonWindow, RideAgainAfterALessonDrawsTheSameLessonWithANewSeed) {
  const std::string id = "child-behind-parked-car";
  Choose(id);
  for (const bool fromTheReport : {true, false}) {
    SCOPED_TRACE(fromTheReport ? "r in the report" : "r on the way on");
    const std::uint32_t before = lessons->Engine().Seed();
    const int restarts = RideFile().count("\nrestart\n");
    RideOff(6);
    ASSERT_TRUE(LessonOver());
    ASSERT_TRUE(EndReportTakesKeys());
    if (!fromTheReport) {
      Press(Qt::Key_Return);
      ASSERT_TRUE(desk->DriveOver() && !desk->ReportOpen());
    }
    Press(Qt::Key_R, "r");
    EXPECT_FALSE(desk->ReportOpen());
    EXPECT_TRUE(form->startScreen.Visible);
    ASSERT_EQ(RideFile().count("\nrestart\n"), restarts + 1);
    // The lesson follows the restart once the key has been handled.
    QCoreApplication::processEvents();
    ASSERT_TRUE(lessons->Engine().Lesson());
    EXPECT_EQ(lessons->Engine().Lesson()->id, id) << "the same lesson rides again";
    EXPECT_EQ(lessons->Engine().Phase(), TLessonPhase::Chosen);
    const std::uint32_t seed = lessons->Engine().Seed();
    EXPECT_NE(seed, before) << "ride again must draw its own variation";
    EXPECT_GE(seed, 1u);
    EXPECT_TRUE(Item("lessonBrief")->property("visible").toBool()) << "its brief stands again";

    const QStringList after = LinesSinceRestart();
    const qsizetype lesson = after.indexOf(QRegularExpression("^lesson .*"));
    ASSERT_GT(lesson, 0) << after.join('\n').toStdString();
    EXPECT_EQ(after[lesson].toStdString(), "lesson " + id + " " + std::to_string(seed));
    for (qsizetype i = 1; i < lesson; ++i)
      EXPECT_FALSE(after[i].startsWith("key") || after[i].startsWith("tick"))
          << "the lesson is named before the ride goes on: " << after[i].toStdString();
  }
}

// ---- the course -------------------------------------------------------------------------------

TEST_F(LessonWindow, TheCourseRowDrawsAFreshCourseEachTimeAndTheRideFileNamesItsLessons) {
  Choose("crossing-car");
  std::set<std::uint32_t> seeds;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    ChooseCourse();
    const TCourseEngine& course = lessons->Course();
    ASSERT_EQ(course.Phase(), TLessonPhase::Chosen);
    EXPECT_EQ(lessons->Engine().Phase(), TLessonPhase::None)
        << "the course takes the lesson's place";
    EXPECT_NE(course.Seed(), 0u) << "seed 0 is the fixed course, the same every ride";
    seeds.insert(course.Seed());
    ASSERT_EQ(course.Lessons().size(), kCourseLessons);
    EXPECT_TRUE(Item("lessonBrief")->property("visible").toBool());
    EXPECT_EQ(Notes()->Title().toStdString(), "Course: 5 hazards in a row");
    // Named with the lessons drawn and their hashes, so that the replay rides the same course.
    std::string line = "course " + std::to_string(course.Seed());
    for (const TLesson& l : course.Lessons()) line += " " + l.id + ":" + l.hash;
    const QStringList lines = RideFile().split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.filter(QRegularExpression("^(course|lesson) ")).last().toStdString(), line);
    // Opened again, the list stands on the course.
    Press(Qt::Key_F6);
    EXPECT_EQ(lessons->Selected(), lessons->CourseRow());
    Press(Qt::Key_Escape);
  }
  EXPECT_EQ(seeds.size(), 3u) << "each choice draws its own course";
  // A lesson chosen after the course leaves nothing of it.
  Choose("crossing-car");
  EXPECT_EQ(lessons->Course().Phase(), TLessonPhase::None);
  ASSERT_TRUE(lessons->Engine().Lesson());
  EXPECT_EQ(Notes()->Title().toStdString(), lessons->Engine().Lesson()->title.english);
}

TEST_F(LessonWindow, ACourseRiddenInTheWindowShowsItsActorsAndItsRideFileReplaysToTheSameEnd) {
  ChooseCourse();
  const TCourseEngine& course = lessons->Course();
  ASSERT_EQ(course.Phase(), TLessonPhase::Chosen);
  RideOff(6);
  // The part being ridden has its actors in the scene, as a lesson alone has.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !course.Part().Actors().empty() && ticks > 2; }, 10000));
  QCoreApplication::processEvents();
  QObject* actor = window->View().ItemFor("LessonActor1");
  ASSERT_TRUE(actor);
  EXPECT_TRUE(actor->property("visible").toBool()) << "the course's actor must be in the scene";
  EXPECT_EQ(actor->property("kind").toString().toStdString(),
            ActorKindName(course.Part().Actors()[0].kind));
  ASSERT_TRUE(QTest::qWaitFor([&] { return course.Phase() == TLessonPhase::Over; }, 120000))
      << "the course never ended";
  // Its end stands over the view with the course's verdict, before its report comes up.
  QCoreApplication::processEvents();
  ASSERT_TRUE(QuickItem("lessonOver"));
  EXPECT_TRUE(QuickItem("lessonOver")->isVisible());
  EXPECT_EQ(TextOf("lessonOverTitle").toStdString(), "Course over");
  const TLessonVerdict verdict = course.Verdict();
  EXPECT_TRUE(TextOf("lessonOverVerdict")
                  .startsWith(verdict.passed ? "Course passed" : "Course not passed"))
      << "a course's verdict names the course, not a lesson";
  EXPECT_TRUE(TextOf("lessonOverVerdict")
                  .contains(QStringLiteral("%1 / %2").arg(verdict.points).arg(verdict.most)))
      << TextOf("lessonOverVerdict").toStdString();

  // The report lists the course's hazards in order, each under its own lesson's title with
  // that lesson's verdict.
  ASSERT_TRUE(QTest::qWaitFor([&] { return desk->ReportOpen(); }, 10000));
  const TSavedReport* shown = desk->Shown();
  ASSERT_TRUE(shown && shown->lesson);
  const std::vector<TCoursePartResult> parts = course.Parts();
  ASSERT_EQ(shown->lesson->parts.size(), parts.size());
  const QVariantList rows =
      PageText(window->rootObject()->findChild<QQuickItem*>("reportView"))["findings"].toList();
  QVariantList hazardRows;
  for (const QVariant& r : rows)
    if (r.toMap()["hazard"].toBool()) hazardRows.push_back(r);
  ASSERT_EQ(hazardRows.size(), static_cast<qsizetype>(shown->lesson->hazards.size()));
  qsizetype row = 0;
  for (size_t i = 0; i < parts.size(); ++i) {
    SCOPED_TRACE(parts[i].lesson);
    EXPECT_EQ(shown->lesson->parts[i].id, parts[i].lesson);
    const TLesson& lesson = course.Lessons()[i];
    const TLessonVerdict own =
        VerdictOf(parts[i].end, parts[i].endTick.has_value(), parts[i].hazards);
    for (const THazardResult& h : parts[i].hazards) {
      const QVariantMap r = hazardRows[row++].toMap();
      EXPECT_EQ(r["title"].toString().toStdString(), "Hazard: " + lesson.title.english);
      EXPECT_EQ(r["deduction"].toString().toStdString(), std::to_string(h.points) + " / 5");
      const std::string details = r["details"].toString().toStdString();
      if (own.over) {
        EXPECT_NE(details.find("Its lesson: " + std::string(own.passed ? "" : "not ") + "passed " +
                               std::to_string(own.points) + " / " + std::to_string(own.most)),
                  std::string::npos)
            << details;
      } else {
        EXPECT_NE(details.find("the course ended before it"), std::string::npos) << details;
      }
    }
  }
  // Kept with the drive, the course's lessons come back from the report file.
  QString error;
  const std::optional<TSavedReport> kept =
      ReadReport(ReportPathFor(session->RecordingPath(), 1), &error);
  ASSERT_TRUE(kept && kept->lesson) << error.toStdString();
  ASSERT_EQ(kept->lesson->parts.size(), parts.size());
  for (size_t i = 0; i < parts.size(); ++i) {
    EXPECT_EQ(kept->lesson->parts[i].id, shown->lesson->parts[i].id);
    EXPECT_EQ(kept->lesson->parts[i].hazards, shown->lesson->parts[i].hazards);
    EXPECT_EQ(kept->lesson->parts[i].verdict.end, shown->lesson->parts[i].verdict.end);
  }

  session->FinishRecording();
  const QByteArray ride = RideFile().toUtf8();
  ASSERT_TRUE(ride.endsWith("dump\n")) << ride.toStdString();

  // The ride file through the trace tool's session: the drive marks it checks on the way name
  // the course's end, and it ends where the window ended.
  const QString programEnd = folder.filePath("end.json");
  ASSERT_TRUE(session->WriteDump(*form, programEnd.toStdString()));
  QFile endFile(programEnd);
  ASSERT_TRUE(endFile.open(QIODevice::ReadOnly));
  TTraceOptions options;
  options.lessonFolder = LessonFolder();
  options.soundBase = GetCurrentDir();
  std::istringstream in(ride.toStdString() + "report\n");
  std::ostringstream out, err;
  ASSERT_EQ(RunTrace(in, out, err, options), 0) << err.str();
  const QStringList printed = QString::fromStdString(out.str()).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(printed.size(), 2) << out.str();
  EXPECT_EQ(printed[0].toStdString(), endFile.readAll().trimmed().toStdString())
      << "the replay does not end where the window ended";
  const QJsonObject report = QJsonDocument::fromJson(printed[1].toUtf8()).object();
  EXPECT_EQ(report["course"].toInteger(), course.Seed());
  EXPECT_EQ(report["course_passed"].toBool(), course.Verdict().passed);
  const QJsonArray hazards = report["hazards"].toArray();
  qsizetype at = 0;
  for (const TCoursePartResult& part : course.Parts())
    for (const THazardResult& h : part.hazards) {
      ASSERT_LT(at, hazards.size());
      const QJsonObject o = hazards[at++].toObject();
      EXPECT_EQ(o["lesson"].toString().toStdString(), part.lesson);
      EXPECT_EQ(o["onset_tick"].isNull(), !h.onsetTick) << part.lesson;
      EXPECT_EQ(o["passed"].toBool(), h.passed) << part.lesson;
      EXPECT_EQ(o["contact"].toBool(), h.contact) << part.lesson;
      EXPECT_EQ(o["points"].toInt(), h.points) << part.lesson;
    }
  EXPECT_EQ(at, hazards.size());
}

// ---- the reaction's clock ------------------------------------------------------------------------

// The window's frame log: each line's word and its times (the view's clock, in seconds).
struct TLogged {
  std::string word;
  double at = 0, done = 0;
};

std::vector<TLogged> ReadFrameLog(const QString& path) {
  std::vector<TLogged> lines;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return lines;
  for (const QByteArray& line : file.readAll().split('\n')) {
    const QList<QByteArray> words = line.split(' ');
    if (words.size() < 2) continue;
    lines.push_back({words[0].toStdString(), words[1].toDouble(),
                     words.size() > 2 ? words[2].toDouble() : 0.0});
  }
  return lines;
}

std::int64_t Ms(double seconds) { return std::llround(seconds * 1000); }

// The window writes its frame log, with the time of each tick, key and frame swapped, as the
// view's clock that the lesson engine is told has them.
class LessonWindowClock : public LessonWindow {
 protected:
  LessonWindowClock() {
    logPath = folder.filePath("frames.log");
    frameLog = std::fopen(logPath.toLocal8Bit().constData(), "w");
  }
  void TearDown() override {
    LessonWindow::TearDown();
    if (frameLog) std::fclose(frameLog);
  }
  QString logPath;
};

// The rider's clock starts with the first frame drawn after the tick in which the hazard came into
// sight, not with the tick: the frame is what shows the hazard. The brake is pressed once that
// frame is out, and its reaction must be the key's arrival less that frame's swap, which comes
// later than the tick's start by the time the tick's scene took to draw.
TEST_F(LessonWindowClock, TheReactionIsTimedFromTheFrameThatShowedTheHazard) {
  ASSERT_TRUE(frameLog);
  Choose("child-behind-parked-car");
  int sightTick = 0;  // of the window's ticks, from 1
  QObject::connect(window.get(), &TMainWindow::ticked, window.get(), [&] {
    if (!sightTick && lessons->Engine().Results()[0].visibleTick) sightTick = ticks;
  });
  RideOff(6);
  ASSERT_TRUE(QTest::qWaitFor([&] { return sightTick > 0; }, 30000))
      << "the child never came into sight";
  // The frame's time reaches the engine on this thread once the render thread has swapped it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !lessons->Engine().AwaitsFrame(); }, 5000));
  ASSERT_EQ(lessons->Engine().Phase(), TLessonPhase::Running);
  Press(Qt::Key_A, "a");
  const THazardResult seen = lessons->Engine().Results()[0];
  ASSERT_TRUE(seen.reactionMs) << "the brake after the child came into sight is the reaction";
  EXPECT_FALSE(seen.anticipated);

  std::fflush(frameLog);
  const std::vector<TLogged> log = ReadFrameLog(logPath);
  std::vector<TLogged> tickLines, keyLines;
  std::vector<double> swaps;
  for (const TLogged& l : log) {
    if (l.word == "tick") tickLines.push_back(l);
    if (l.word == "key") keyLines.push_back(l);
    if (l.word == "swap") swaps.push_back(l.at);
  }
  ASSERT_GE(static_cast<int>(tickLines.size()), sightTick);
  ASSERT_FALSE(keyLines.empty());
  const TLogged tick = tickLines[sightTick - 1];
  const std::int64_t key = Ms(keyLines.back().at);
  // The engine takes the first swap after it asked for one, within the tick: a swap while the
  // tick ran may or may not be it. Without the glide nothing draws between the ticks' frames,
  // each out well before the next tick, so none comes then.
  const auto first =
      std::find_if(swaps.begin(), swaps.end(), [&](double s) { return s > tick.at; });
  ASSERT_NE(first, swaps.end()) << "no frame swapped after the tick";
  ASSERT_GT(*first, tick.done)
      << "a frame swapped while the tick ran: which one was timed is not told";
  const std::int64_t frame = Ms(*first);
  // The engine reads the clock a moment after the log's line of the same swap: 1 ms later at most.
  EXPECT_LE(*seen.reactionMs, key - frame);
  EXPECT_GE(*seen.reactionMs, key - frame - 1);
  // And not from the tick: the frame came after it by more than that rounding.
  ASSERT_GE(frame - Ms(tick.at), 2) << "the frame came too soon after the tick to tell them apart";
  EXPECT_LT(*seen.reactionMs, key - Ms(tick.at) - 1);
}

}  // namespace

int main(int argc, char** argv) {
  // The windows need an application object that exists before the tests start and outlives them,
  // so this program has its own main.
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
