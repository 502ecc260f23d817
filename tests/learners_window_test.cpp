// The learners in the real window: the start screen names the one riding, F7 opens the choice, a
// learner is added by name and ridden as, and each learner's drives, reports and lessons' bests
// are kept in their own folder: the first learner's where they were before there were learners.
// A session whose ride file holds a drive rides on as the learner who rode it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>

#include "app/form.h"
#include "lesson/lesson_file.h"
#include "platform/headless.h"
#include "support/page_text.h"
#include "shell/learners/learner_desk.h"
#include "shell/learners/learner_list_model.h"
#include "shell/input/key_map.h"
#include "shell/learners/learners.h"
#include "shell/lesson/lesson_desk.h"
#include "shell/report/report_desk.h"
#include "shell/report/report_file.h"
#include "shell/ride/ride_session.h"
#include "shell/window/main_window.h"

namespace {

class LearnersWindow : public ::testing::Test {
 protected:
  // Builds the window as the program does, for the learner the list in the data folder chose.
  void Open() {
    ASSERT_TRUE(data.isValid());
    learners = std::make_unique<TLearners>(data.path());
    const QString folder = learners->FolderOf(learners->Chosen());
    form = std::make_unique<TForm1>(headless.Platform(), BuildSoundPaths(GetCurrentDir()));
    form->languageSwitch.Text = "0";
    form->FormCreate();
    session = std::make_unique<TRideSession>(headless.Dialogs, headless.Application);
    session->StartRecording(*form, TRideSession::RidesFolder(folder.toStdString()), "0");
    ASSERT_FALSE(session->RecordingPath().isEmpty());
    lessons =
        std::make_unique<TLessonDesk>(*form, ReadLessonFolder(GetCurrentDir() + "/lessons"),
                                      session.get(), QDir(folder).filePath("lessons-best.json"));
    desk = std::make_unique<TReportDesk>(*form, session.get(),
                                         TRideSession::RidesFolder(folder.toStdString()));
    TViewOptions options;
    options.observers = {session.get(), desk.get()};
    options.lesson = &lessons->Engine();
    window = std::make_unique<TMainWindow>(*form, options);
    window->Build();
    desk->Attach(*window);
    lessons->Attach(*window);
    chooser = std::make_unique<TLearnerDesk>(*form, *learners,
                                             RideInLearnersFolder(*session, *desk, *lessons));
    chooser->SetNameAsker([this](bool) { return typedName; });
    chooser->Attach(*window);
    QObject::connect(window.get(), &TMainWindow::ticked, window.get(), [this] { ++ticks; });
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  void TearDown() override {
    chooser.reset();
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
  QQuickItem* Item(const char* name) { return window->rootObject()->findChild<QQuickItem*>(name); }
  std::string Line() {
    QQuickItem* line = Item("learnerLine");
    return line && line->isVisible() ? line->property("text").toString().toStdString() : "";
  }
  // The rows the past drives (F4) list, the view closed again.
  int PastDrives() {
    Press(Qt::Key_F4);
    if (!desk->HistoryOpen()) return -1;
    const int rows = static_cast<int>(PageText(Item("historyView"))["rows"].toList().size());
    Press(Qt::Key_Escape);
    return rows;
  }
  const TLearnerListModel& List() { return *Item("learnerList")->findChild<TLearnerListModel*>(); }
  // A short drive to its end, the engine stopped: its report is kept, and is up.
  void RideADrive() {
    Press(Qt::Key_A, "a");
    Press(Qt::Key_I, "i");
    Press(Qt::Key_Z, "z");
    Press(Qt::Key_Up);
    const int until = ticks + 10;
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= until; }, 30000));
    for (int i = 0; i < 6; ++i) Press(Qt::Key_Down);
    for (int i = 0; i < 3; ++i) Press(Qt::Key_A, "a");
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->gdAcceleration == 0; }, 30000));
    Press(Qt::Key_I, "i");
    ASSERT_TRUE(desk->ReportOpen()) << "the engine stop ended the drive";
    QTest::qWait(TReportDesk::kEndReportDeafMs + 100);
  }
  // Adds a learner by `name` through the choice and rides as them.
  void AddAndRideAs(const QString& name) {
    Press(Qt::Key_F7);
    ASSERT_TRUE(chooser->ListOpen());
    typedName = name;
    Press(Qt::Key_N, "n");
    Press(Qt::Key_Return);
    ASSERT_FALSE(chooser->ListOpen()) << List().Note().toStdString();
  }
  QString RidesOf(const QString& folder) { return TRideSession::RidesFolder(folder.toStdString()); }
  QString Aiko() { return QDir(data.path()).filePath("learners/learner-1"); }

  QTemporaryDir data;
  THeadlessPlatform headless;
  std::unique_ptr<TLearners> learners;
  std::unique_ptr<TForm1> form;
  std::unique_ptr<TRideSession> session;
  std::unique_ptr<TLessonDesk> lessons;
  std::unique_ptr<TReportDesk> desk;
  std::unique_ptr<TMainWindow> window;
  std::unique_ptr<TLearnerDesk> chooser;
  std::optional<QString> typedName;
  int ticks = 0;
};

TEST_F(LearnersWindow, AloneTheFirstLearnerRidesWhereRidesWereKeptBeforeAndIsNamed) {
  Open();
  EXPECT_EQ(Line(), "Riding: First learner  ·  F7 another learner");
  EXPECT_EQ(QFileInfo(session->RecordingPath()).absolutePath().toStdString(),
            QFileInfo(RidesOf(data.path())).absoluteFilePath().toStdString());
  RideADrive();
  EXPECT_TRUE(QFile::exists(ReportPathFor(session->RecordingPath(), 1)));
  EXPECT_EQ(ReadHistory(RidesOf(data.path())).reports.size(), 1u);
  EXPECT_FALSE(QFile::exists(QDir(data.path()).filePath("learners.json")))
      << "a rider alone never chose, and nothing about learners is written";
  Press(Qt::Key_Escape);
  EXPECT_EQ(PastDrives(), 1);
}

TEST_F(LearnersWindow, TwoLearnersDrivesReportsAndBestsAreKeptApart) {
  // The first learner's best, from before there were learners.
  const TLessonLibrary library = ReadLessonFolder(GetCurrentDir() + "/lessons");
  ASSERT_FALSE(library.lessons.empty());
  const std::string id = library.lessons[0].id;
  {
    QFile f(QDir(data.path()).filePath("lessons-best.json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(("{\"" + id + "\": 4}").c_str());
  }
  Open();
  EXPECT_EQ(lessons->Bests().Best(id), 4);
  AddAndRideAs("Aiko");
  EXPECT_EQ(chooser->Riding(), 1);
  EXPECT_EQ(Line(), "Riding: Aiko  ·  F7 another learner");
  EXPECT_EQ(lessons->Bests().Best(id), -1) << "Aiko has ridden no lesson";
  // The session's ride file, with no drive in it yet, went along.
  EXPECT_EQ(QFileInfo(session->RecordingPath()).absolutePath().toStdString(),
            QFileInfo(RidesOf(Aiko())).absoluteFilePath().toStdString());
  EXPECT_TRUE(QDir(RidesOf(data.path())).entryList({"*.ride"}, QDir::Files).isEmpty());
  RideADrive();
  EXPECT_EQ(ReadHistory(RidesOf(Aiko())).reports.size(), 1u);
  EXPECT_TRUE(ReadHistory(RidesOf(data.path())).reports.empty()) << "Aiko's drive is hers alone";

  // Back on the start screen, the drive in this session's file is Aiko's: it rides on as her.
  Press(Qt::Key_R, "r");
  ASSERT_TRUE(form->startScreen.Visible);
  Press(Qt::Key_F7);
  ASSERT_TRUE(chooser->ListOpen());
  ASSERT_EQ(List().Rows().size(), 2u);
  EXPECT_EQ(List().Rows()[1].mark.toStdString(), "riding now");
  Press(Qt::Key_Up);
  Press(Qt::Key_Return);
  EXPECT_TRUE(chooser->ListOpen());
  EXPECT_EQ(chooser->Riding(), 1);
  EXPECT_NE(List().Note().indexOf("Aiko's"), -1) << List().Note().toStdString();
  Press(Qt::Key_Escape);
  EXPECT_FALSE(chooser->ListOpen());
  EXPECT_FALSE(window->Paused());

  // The next start rides as Aiko; choosing the first learner before a drive takes their folder
  // back, best included.
  TearDown();
  Open();
  EXPECT_EQ(chooser->Riding(), 1);
  EXPECT_EQ(Line(), "Riding: Aiko  ·  F7 another learner");
  EXPECT_EQ(PastDrives(), 1) << "Aiko's past drive";
  Press(Qt::Key_F7);
  Press(Qt::Key_Up);
  Press(Qt::Key_Return);
  ASSERT_FALSE(chooser->ListOpen()) << List().Note().toStdString();
  EXPECT_EQ(Line(), "Riding: First learner  ·  F7 another learner");
  EXPECT_EQ(lessons->Bests().Best(id), 4);
  EXPECT_EQ(QFileInfo(session->RecordingPath()).absolutePath().toStdString(),
            QFileInfo(RidesOf(data.path())).absoluteFilePath().toStdString());
  EXPECT_EQ(ReadHistory(RidesOf(Aiko())).reports.size(), 1u) << "Aiko's drive stays hers";
  EXPECT_EQ(PastDrives(), 0) << "the first learner's past drives are theirs alone";
}

TEST_F(LearnersWindow, TheChoiceOpensOnlyOnTheStartScreenAndHoldsTheRide) {
  Open();
  Press(Qt::Key_F7);
  ASSERT_TRUE(chooser->ListOpen());
  EXPECT_TRUE(Item("learnerList")->isVisible());
  const int brake = form->giBrake;
  Press(Qt::Key_Z, "z");
  EXPECT_EQ(form->giBrake, brake) << "under the choice no key reaches the ride";
  typedName = std::nullopt;  // the box cancelled
  Press(Qt::Key_N, "n");
  EXPECT_EQ(List().Rows().size(), 1u);
  typedName = QString("\n\x01");
  Press(Qt::Key_N, "n");
  EXPECT_EQ(List().Rows().size(), 1u);
  EXPECT_NE(List().Note().indexOf("No learner was added"), -1);
  Press(Qt::Key_F7);
  EXPECT_FALSE(chooser->ListOpen()) << "its own key closes it";
  EXPECT_FALSE(Item("learnerList")->isVisible());

  // Over the lessons' list F7 does nothing; once the engine runs, nor does it.
  Press(Qt::Key_F6);
  ASSERT_TRUE(lessons->ListOpen());
  Press(Qt::Key_F7);
  EXPECT_FALSE(chooser->ListOpen());
  Press(Qt::Key_Escape);
  Press(Qt::Key_A, "a");
  Press(Qt::Key_I, "i");
  ASSERT_TRUE(form->gbIgnition);
  Press(Qt::Key_F7);
  EXPECT_FALSE(chooser->ListOpen());
  EXPECT_EQ(Line(), "") << "the line goes with the start screen";
}

// The choice's key is one of the rider's keys: given another in the settings, that one opens and
// closes it and the start screen's line names it; F7 then does nothing.
TEST_F(LearnersWindow, TheChoiceTakesTheKeyTheRiderGaveIt) {
  Open();
  TKeyMap keys;
  keys.Set(TCommand::Learners, {Qt::Key_F8, {}});
  window->SetKeys(keys);
  Press(Qt::Key_F7);
  EXPECT_FALSE(chooser->ListOpen()) << "F7 is no longer the choice's key";
  Press(Qt::Key_F8);
  ASSERT_TRUE(chooser->ListOpen());
  Press(Qt::Key_F8);
  EXPECT_FALSE(chooser->ListOpen());
  EXPECT_EQ(Line(), "Riding: First learner  ·  F8 another learner");
}

// A pad button given the learners' command opens the choice; the pad's d-pad chooses in it, A rides
// as the learner chosen, B closes it, and no press reaches the ride while it is open.
TEST_F(LearnersWindow, ThePadOpensTheChoiceAndChoosesInIt) {
  Open();
  AddAndRideAs("Aiko");
  ASSERT_EQ(chooser->Riding(), 1);
  TPadCommands pad = DefaultPadCommands();
  pad[static_cast<size_t>(TPadButton::Back)] = TCommand::Learners;  // given in the settings
  const TButtonPresses presses = PadPresses(pad);
  const auto press = [&](TPadButton b) {
    const TKeyPress p = presses[static_cast<size_t>(b)];
    window->PadPress(p.code, p.character);
    QCoreApplication::processEvents();
  };
  press(TPadButton::Back);
  ASSERT_TRUE(chooser->ListOpen()) << "the button given the learners opens the choice";
  EXPECT_EQ(chooser->Selected(), 1) << "on the learner riding";
  press(TPadButton::DpadUp);
  EXPECT_EQ(chooser->Selected(), 0);
  press(TPadButton::DpadDown);
  press(TPadButton::DpadDown);
  EXPECT_EQ(chooser->Selected(), 1) << "kept within the list";
  press(TPadButton::LeftShoulder);
  EXPECT_FALSE(form->gbWinkerL) << "the choice takes every press of the pad while it is open";
  press(TPadButton::DpadUp);
  press(TPadButton::A);
  EXPECT_FALSE(chooser->ListOpen());
  EXPECT_EQ(chooser->Riding(), 0) << "A rides as the learner chosen";
  EXPECT_FALSE(form->gbIgnition) << "A chose the learner; it did not start the engine as well";
  press(TPadButton::Back);
  ASSERT_TRUE(chooser->ListOpen());
  press(TPadButton::B);
  EXPECT_FALSE(chooser->ListOpen()) << "B closes the choice";
  press(TPadButton::Back);
  ASSERT_TRUE(chooser->ListOpen());
  press(TPadButton::Back);
  EXPECT_FALSE(chooser->ListOpen()) << "its own button closes it";
}

TEST_F(LearnersWindow, ADamagedListIsSaidInTheChoiceAndTheFirstLearnerRides) {
  {
    QFile f(QDir(data.path()).filePath("learners.json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\"chosen\": \"learner-1\", \"learners\": [{\"id\": \"learner-1\", \"na");
  }
  ASSERT_TRUE(QDir().mkpath(QDir(data.path()).filePath("learners/learner-1/rides")));
  Open();
  EXPECT_EQ(chooser->Riding(), 0);
  Press(Qt::Key_F7);
  ASSERT_TRUE(chooser->ListOpen());
  EXPECT_NE(List().Note().indexOf("cannot be read"), -1) << List().Note().toStdString();
  ASSERT_EQ(List().Rows().size(), 2u) << "the folder left on the disk is listed again";
  EXPECT_EQ(List().Rows()[1].name.toStdString(), "learner-1");
}

// A learner's own damaged files are met as the first learner's are: a report that cannot be read is
// named under the past drives, a bests file that cannot be read is kept aside in that learner's
// folder, and nothing of the first learner's is touched.
TEST_F(LearnersWindow, ALearnersDamagedFilesAreSkippedAndNamedInTheirOwnFolder) {
  const QString aiko = Aiko();
  ASSERT_TRUE(QDir().mkpath(RidesOf(aiko)));
  {
    QFile list(QDir(data.path()).filePath("learners.json"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write(R"({"chosen": "learner-1", "learners": [{"id": "learner-1", "name": "Aiko"}]})");
    QFile report(QDir(RidesOf(aiko)).filePath("2020-01-01_00-00-00-drive1.report.json"));
    ASSERT_TRUE(report.open(QIODevice::WriteOnly));
    report.write("{\"format\":\"torvelin-report\",\"version\":1,\"ride\":");
    QFile bests(QDir(aiko).filePath("lessons-best.json"));
    ASSERT_TRUE(bests.open(QIODevice::WriteOnly));
    bests.write("{\"crossing-car\": {\"best\": {\"poi");
  }
  Open();
  ASSERT_EQ(chooser->Riding(), 1);
  EXPECT_FALSE(lessons->Bests().ReadNote().isEmpty());
  EXPECT_EQ(QDir(aiko).entryList({"lessons-best.json.damaged-*"}, QDir::Files).size(), 1);
  EXPECT_TRUE(QDir(data.path()).entryList({"*.damaged-*"}, QDir::Files).isEmpty());
  Press(Qt::Key_F4);
  ASSERT_TRUE(desk->HistoryOpen());
  const QVariantList notes = PageText(Item("historyView"))["notes"].toList();
  ASSERT_EQ(notes.size(), 1);
  EXPECT_NE(notes[0].toString().indexOf("2020-01-01_00-00-00-drive1.report.json"), -1);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
