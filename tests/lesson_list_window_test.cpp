// The lessons' list (F6) in the real window, with more lessons than the window holds, skipped
// files and lesson texts holding markup: the chosen row stays in sight, the skipped files have
// their own room below the rows, a folder of broken lessons still opens the list to say so, a
// best of points not whole shows as written, and no text of the window takes markup (an image in
// a title is never fetched).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QQuickItem>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>

#include "app/form.h"
#include "lesson/lesson_file.h"
#include "platform/headless.h"
#include "shell/lesson/lesson_desk.h"
#include "shell/lesson/lesson_list_model.h"
#include "shell/report/report_desk.h"
#include "shell/ride/ride_session.h"
#include "shell/view/lesson_notes.h"
#include "shell/view/theme.h"
#include "shell/window/main_window.h"
#include "support/lesson_ids.h"

namespace {

// The lessons the build copies, each again under an id of its own: twice as many, more than the
// window's rows hold.
TLessonLibrary TwiceTheLessons() {
  TLessonLibrary library = ReadLessonFolder(GetCurrentDir() + "/lessons");
  const size_t n = library.lessons.size();
  for (size_t i = 0; i < n; ++i) {
    TLesson copy = library.lessons[i];
    copy.id = "again-" + copy.id;
    copy.title.english += " (again)";
    library.lessons.push_back(copy);
  }
  return library;
}

class LessonList : public ::testing::Test {
 protected:
  // Builds the window over `library`, with `bests` written first as the bests file.
  void Open(TLessonLibrary library, const QByteArray& bests = {}) {
    ASSERT_TRUE(folder.isValid());
    if (!bests.isEmpty()) {
      QFile f(folder.filePath("lessons-best.json"));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(bests);
    }
    form = std::make_unique<TForm1>(headless.Platform(), BuildSoundPaths(GetCurrentDir()));
    form->languageSwitch.Text = "0";
    form->FormCreate();
    session = std::make_unique<TRideSession>(headless.Dialogs, headless.Application);
    lessons = std::make_unique<TLessonDesk>(*form, std::move(library), session.get(),
                                            folder.filePath("lessons-best.json"));
    desk = std::make_unique<TReportDesk>(*form, session.get(), folder.path());
    TViewOptions options;
    options.observers = {session.get(), desk.get()};
    options.lesson = &lessons->Engine();
    window = std::make_unique<TMainWindow>(*form, options);
    window->Build();
    desk->Attach(*window);
    lessons->Attach(*window);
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
  QQuickItem* Item(const char* name) { return window->rootObject()->findChild<QQuickItem*>(name); }
  // What the list shows.
  const TLessonListModel& List() { return *Item("lessonList")->findChild<TLessonListModel*>(); }
  // The list's row `index`, once laid out; nullptr when it is not.
  QQuickItem* Row(int index) {
    QQuickItem* row = nullptr;
    QMetaObject::invokeMethod(Item("lessonRows"), "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row),
                              Q_ARG(int, index));
    return row;
  }
  // Whether row `index` lies wholly inside the rows' room on the window.
  bool RowInSight(int index) {
    QQuickItem* rows = Item("lessonRows");
    QQuickItem* row = Row(index);
    if (!rows || !row || !row->isVisible()) return false;
    const QRectF room = rows->mapRectToScene(QRectF(0, 0, rows->width(), rows->height()));
    const QRectF at = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
    return room.contains(at);
  }
  QRectF OnScene(const char* name) {
    QQuickItem* item = Item(name);
    return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
  }

  QTemporaryDir folder;
  THeadlessPlatform headless;
  std::unique_ptr<TForm1> form;
  std::unique_ptr<TRideSession> session;
  std::unique_ptr<TLessonDesk> lessons;
  std::unique_ptr<TReportDesk> desk;
  std::unique_ptr<TMainWindow> window;
};

TEST_F(LessonList, TheChosenRowStaysInSightAndTheSkippedFilesLieBelowTheRows) {
  TLessonLibrary library = TwiceTheLessons();
  ASSERT_EQ(library.lessons.size(), 2 * std::size(kShippedLessonIds))
      << "the build copies every shipped lesson to lessons/";
  library.faults.push_back({"lessons/broken.json", "not JSON (line 3, column 1): unexpected end"});
  library.faults.push_back({"lessons/dir.json", "is a folder, not a regular file"});
  Open(std::move(library));
  Press(Qt::Key_F6);
  ASSERT_TRUE(lessons->ListOpen());
  EXPECT_TRUE(RowInSight(0));
  EXPECT_FALSE(RowInSight(7)) << "eight rows fit the window: the test shows nothing";
  const auto fill = [&](int row) {
    QQuickItem* item = Row(row);
    return item ? item->property("color").value<QColor>() : QColor();
  };
  EXPECT_EQ(fill(0), QColor(theme::kLessonRowChosen)) << "the first row is not drawn chosen";
  for (int i = 1; i < 8; ++i) {
    Press(Qt::Key_Down);
    ASSERT_EQ(lessons->Selected(), i);
    EXPECT_TRUE(QTest::qWaitFor([&] { return RowInSight(i); }, 2000)) << "row " << i;
    // The chosen row alone is drawn chosen.
    EXPECT_EQ(fill(i), QColor(theme::kLessonRowChosen)) << "row " << i;
    EXPECT_EQ(fill(i - 1), QColor(theme::kLessonRow)) << "row " << i - 1;
  }
  EXPECT_FALSE(RowInSight(0)) << "the list scrolled to the last";
  for (int i = 0; i < 7; ++i) Press(Qt::Key_Up);
  EXPECT_TRUE(QTest::qWaitFor([&] { return RowInSight(0); }, 2000));

  // Each skipped file on its own line, in a room of its own under the rows, above the keys.
  const QString faults = List().Faults();
  EXPECT_TRUE(faults.contains("\nlessons/broken.json: not JSON") &&
              faults.contains("\nlessons/dir.json: is a folder"))
      << faults.toStdString();
  ASSERT_TRUE(Item("lessonFaults") && Item("lessonFaults")->isVisible());
  ASSERT_TRUE(Item("lessonKeys") && Item("lessonKeys")->isVisible())
      << "the keys stay shown beside the skipped files";
  const QRectF rows = OnScene("lessonRows"), skipped = OnScene("lessonFaults"),
               keys = OnScene("lessonKeys");
  EXPECT_GE(skipped.top(), rows.bottom()) << "the skipped files are drawn over the rows";
  EXPECT_GE(keys.top(), skipped.bottom()) << "the keys are drawn over the skipped files";
  EXPECT_LE(keys.bottom(), window->rootObject()->height());
  EXPECT_FALSE(Item("lessonNone")->isVisible());
}

TEST_F(LessonList, WithEveryLessonBrokenTheListOpensToSaySoAndNothingCanBeChosen) {
  TLessonLibrary library;
  library.faults.push_back({"lessons/a.json", "'title.en' is missing"});
  library.faults.push_back({"lessons/b.json", "is a FIFO, not a regular file"});
  Open(std::move(library));
  EXPECT_EQ(Item("lessonHint")->property("text").toString().toStdString(), "F6: hazard lessons");
  Press(Qt::Key_F6);
  ASSERT_TRUE(lessons->ListOpen());
  ASSERT_TRUE(Item("lessonNone")->isVisible());
  EXPECT_EQ(List().None().toStdString(),
            "There is no lesson to ride: every lesson file was skipped.");
  EXPECT_TRUE(List().Faults().contains("lessons/b.json: is a FIFO"));
  EXPECT_EQ(List().Keys().toStdString(), "Esc close");
  Press(Qt::Key_Down);
  Press(Qt::Key_Return);
  EXPECT_FALSE(lessons->Engine().Lesson()) << "there is no lesson to choose";
  Press(Qt::Key_Escape);
  EXPECT_FALSE(lessons->ListOpen());
  Press(Qt::Key_A, "a");
  EXPECT_EQ(form->giBrake, 1) << "closed, the keys reach the ride";
}

TEST_F(LessonList, ABestOfPointsNotWholeShowsAsWritten) {
  Open(
      TwiceTheLessons(),
      R"({"crossing-car": 4.7, "again-crossing-car": {"best": {"points": 3, "most": 5, "passed": false}}})");
  Press(Qt::Key_F6);
  ASSERT_TRUE(lessons->ListOpen());
  std::map<std::string, std::string> best;
  const std::vector<TLessonRow>& rows = List().Rows();
  const auto& all = lessons->Library().lessons;
  ASSERT_EQ(rows.size(), all.size() + 1) << "the lessons' rows, then the course's";
  for (size_t i = 0; i < all.size(); ++i) best[all[i].id] = rows[i].best.toStdString();
  EXPECT_EQ(best["crossing-car"], "best 4.7 of 5 points");
  EXPECT_EQ(best["again-crossing-car"], "best 3 of 5 points · not passed");
  EXPECT_EQ(best["oncoming-right-turn"], "not ridden yet");
}

// Each row's best and last ride show in the colour of their verdict, passed or not; a lesson with
// no last ride shows none.
TEST_F(LessonList, TheBestAndTheLastRideShowInTheColourOfTheirVerdict) {
  TLessonLibrary library = TwiceTheLessons();
  const std::string first = library.lessons[0].id, second = library.lessons[1].id;
  const std::string fourth = library.lessons[3].id;
  Open(std::move(library),
       QByteArray::fromStdString("{\"" + fourth +
                                 R"(": {"best": {"points": 4, "most": 5, "passed": true,)"
                                 R"( "date": "2026-12-30"}, "last": {"points": 1, "most": 5,)"
                                 R"( "passed": false, "date": "2027-01-04"}}, ")" +
                                 first +
                                 R"(": {"best": {"points": 5, "most": 5, "passed": true},)"
                                 R"( "last": {"points": 2, "most": 5, "passed": false}},)"
                                 "\"" +
                                 second +
                                 R"(": {"best": {"points": 3, "most": 5, "passed": false}}})"));
  Press(Qt::Key_F6);
  ASSERT_TRUE(lessons->ListOpen());
  const QColor passed(theme::kPassed), soft(theme::kSoft);
  const struct {
    int row;
    const char* best;
    QColor bestColour;
    const char* last;  // nullptr: none shown
    QColor lastColour;
  } cases[] = {
      {0, "best 5 of 5 points · passed", passed, "last 2 of 5 points · not passed", soft},
      {1, "best 3 of 5 points · not passed", soft, nullptr, {}},
      {2, "not ridden yet", soft, nullptr, {}},
      // Kept with their days, the rides say when they were ridden.
      {3, "best 4 of 5 points · passed · 30 Dec 2026", passed,
       "last 1 of 5 points · not passed · 4 Jan 2027", soft},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    QQuickItem* row = Row(c.row);
    ASSERT_TRUE(row);
    QQuickItem* best = row->findChild<QQuickItem*>("lessonBest");
    QQuickItem* last = row->findChild<QQuickItem*>("lessonLast");
    ASSERT_TRUE(best && last);
    EXPECT_EQ(best->property("text").toString().toStdString(), c.best);
    EXPECT_EQ(best->property("color").value<QColor>(), c.bestColour);
    EXPECT_EQ(last->isVisible(), c.last != nullptr);
    if (!c.last) continue;
    EXPECT_EQ(last->property("text").toString().toStdString(), c.last);
    EXPECT_EQ(last->property("color").value<QColor>(), c.lastColour);
  }
}

// A lesson file passed between schools may hold anything in its texts: each is drawn as its
// characters, and an image named in one is never fetched.
TEST_F(LessonList, MarkupInALessonsTextsIsDrawnAsItsCharactersAndFetchesNothing) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  const std::string image =
      "<img src=\"http://127.0.0.1:" + std::to_string(server.serverPort()) + "/x\">";
  TLessonLibrary library = TwiceTheLessons();
  TLesson& first = library.lessons[0];
  first.title.english = image + "<font color=red>Red</font>";
  first.brief.english = "<b>bold</b> " + image;
  const std::string title = first.title.english, brief = first.brief.english;
  Open(std::move(library));
  Press(Qt::Key_F6);
  ASSERT_TRUE(lessons->ListOpen());
  QQuickItem* row = Row(0);
  ASSERT_TRUE(row);
  QQuickItem* shown = row->findChild<QQuickItem*>("lessonTitle");
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->property("text").toString().toStdString(), title);
  EXPECT_EQ(shown->property("textFormat").toInt(), 0) << "Text.PlainText";
  // Drawn as its characters: plain, the title's 60-odd characters wrap to two lines; as markup
  // it would be one short word beside an image.
  EXPECT_EQ(shown->property("lineCount").toInt(), 2);
  Press(Qt::Key_Return);
  QQuickItem* heading = Item("lessonBrief");
  ASSERT_TRUE(heading && heading->isVisible());
  const TLessonNotes* notes = heading->property("notes").value<TLessonNotes*>();
  ASSERT_TRUE(notes) << "the brief has no notes to show";
  EXPECT_EQ(notes->Title().toStdString(), title);
  EXPECT_EQ(notes->Brief().toStdString(), brief);
  QTest::qWait(500);
  EXPECT_FALSE(server.hasPendingConnections()) << "the image in the lesson's text was fetched";

  // No text of the views a lesson's or a record's words reach takes markup: the list, the brief,
  // the report, the history, the drive's and the lesson's end. (The panel's own captions are the
  // program's.)
  QStringList rich;
  int texts = 0;
  for (const char* view :
       {"lessonList", "lessonBrief", "reportView", "historyView", "driveOverLayer"}) {
    QQuickItem* root = Item(view);
    if (!root) {
      rich << QString("no view %1").arg(view);
      continue;
    }
    for (QQuickItem* item : root->findChildren<QQuickItem*>()) {
      if (QByteArray(item->metaObject()->className()) != "QQuickText") continue;
      ++texts;
      if (item->property("textFormat").toInt() != 0)
        rich << QString(view) + "/" + item->objectName() + " '" +
                    item->property("text").toString() + "'";
    }
  }
  EXPECT_GT(texts, 30) << "the views' texts were not found";
  EXPECT_TRUE(rich.isEmpty()) << rich.join(", ").toStdString();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
