// The lessons in the program. F6 on the start screen (before the engine start; the key is the
// rider's to choose, and a pad button may be given it) lists them: each lesson's title, brief and
// the best points ridden so far; Up/Down choose, Enter starts the chosen one, Esc (or F6 again)
// closes the list. On the pad the lamp-test and mission buttons (d-pad up and down) choose, the
// engine button (A) starts, the horn or the pause button (B, Start) closes. While the list is
// open the ride is held like under any other box.
// Below the lessons the list offers the course: several lessons ridden one after another, drawn
// afresh with each ride (lesson/course.h), chosen and started as a lesson is.
// A chosen lesson's brief stays over the start screen until the engine starts; the ride file
// names the lesson (or the course's lessons), and each lesson's best points are kept in the data
// folder.
#pragma once

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <map>
#include <optional>
#include <string>

#include "lesson/course.h"
#include "lesson/lesson_engine.h"
#include "lesson/lesson_file.h"
#include "shell/input/key_map.h"

class QQuickItem;
class TForm1;
class TLessonListModel;
class TLessonNotes;
class TMainWindow;
class TRideSession;

// What a ride of a lesson came to, as the engine's verdict gave it. `passed` is unknown for a best
// kept by an earlier version, which kept the points alone.
struct TLessonRecord {
  double points = 0;  // whole as the engine gives them; a file may hold others (4.7)
  int most = 0;
  std::optional<bool> passed;
  QDate date{};  // the day it was ridden; not valid for a ride kept before the day was
};

// The best and the last ride of each lesson, kept as JSON ({"crossing-car": {"best": {"points": 5,
// "most": 5, "passed": false, "date": "2027-01-04"}, "last": {...}}, ...}); a ride kept without
// its date reads with none, and a file of the earlier form ({"crossing-car": 5}) still reads, as
// bests whose verdict is unknown.
// The best is a passed ride before one not passed, then the most points: five points without the
// full stop the crossing asks are no pass, and no pass is better than one.
class TLessonBests {
 public:
  // `path` empty keeps nothing. A file that cannot be read is kept aside (DamagedName) with a line
  // on stderr, and the entries that still read in it are carried over; a name that is no regular
  // file (a FIFO) is not opened and never written over.
  explicit TLessonBests(QString path);
  double Best(const std::string& id) const;  // the best's points; -1 before the first ride
  std::optional<TLessonRecord> BestOf(const std::string& id) const;
  std::optional<TLessonRecord> LastOf(const std::string& id) const;
  // Notes a lesson's verdict as its last ride; returns whether it is the lesson's best. Kept in
  // the file at once: WriteError() says why when it could not be (the old file stays as it was).
  // `date` is the day of the ride.
  bool Note(const std::string& id, const TLessonVerdict& verdict,
            QDate date = QDate::currentDate());
  const QString& WriteError() const { return writeError_; }
  // What was wrong with the file when it was read (kept aside, refused); empty when nothing.
  const QString& ReadNote() const { return readNote_; }

 private:
  bool Write();

  QString path_;
  struct TKept {
    std::optional<TLessonRecord> best, last;
  };
  std::map<std::string, TKept> kept_;
  QString writeError_, readNote_;
  bool keepOff_ = false;  // a damaged file that could not be kept aside is not written over
};

class TLessonDesk : public QObject {
  Q_OBJECT
 public:
  // `library` is every lesson found; `session` records the choice (nullptr: none).
  TLessonDesk(TForm1& form, TLessonLibrary library, TRideSession* session, QString bestsPath);

  // The engine the window drives (TViewOptions::lesson).
  TLessonEngine& Engine() { return engine_; }
  // The course engine the window drives after the lesson engine (TViewOptions::course).
  TCourseEngine& Course() { return course_; }
  // The list's row of the course, below the lessons' rows; -1 when there is no lesson to draw from.
  int CourseRow() const;
  // The lesson after `after` in the teaching order whose best is no pass.
  int NextNotPassed(int after) const;
  // Puts the list and the brief over `window`'s content and takes F6 and the list's keys first.
  // Call after Build().
  void Attach(TMainWindow& window);

  bool ListOpen() const { return listOpen_; }
  int Selected() const { return selected_; }
  const TLessonLibrary& Library() const { return library_; }
  const TLessonBests& Bests() const { return bests_; }
  // Another learner rides: their bests are read from `bestsPath` and kept there from now on.
  void SetBestsPath(QString bestsPath) { bests_ = TLessonBests(std::move(bestsPath)); }

  // What the keys do, also for tests.
  void OpenList();    // F6
  void CloseList();   // Esc
  void Move(int by);  // Up / Down
  void Choose();      // Enter: starts the selected lesson
  // A press of the pad while the list is open: taken (true) whatever it is.
  bool PadPress(int code, char32_t character);
  // After every key: the brief's and the start line's texts, and a lesson's end.
  void Follow();
  // After every tick: a lesson's end, whose points are kept when they are its best.
  void NoteEnd();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool English() const;
  // A command's key (the lessons' unless told), as the settings name it.
  QString KeyText(TCommand command = TCommand::Lessons) const;
  bool MayOpen() const;
  void WriteList();

  TForm1& form_;
  TLessonLibrary library_;
  TRideSession* session_;
  TLessonBests bests_;
  TLessonEngine engine_;
  TCourseEngine course_;
  // A ride again (the form made anew) after the lesson's drive began: the lesson is drawn anew.
  void FollowRestart();
  // Draws the lesson `index` with a fresh seed and tells the ride file.
  void ChooseLesson(size_t index);
  // Draws a course with a fresh seed and tells the ride file.
  void ChooseCourse();

  TMainWindow* window_ = nullptr;
  QPointer<QQuickItem> list_;
  QPointer<TLessonListModel> listModel_;  // the list's own
  QPointer<TLessonNotes> notes_;          // the window's, for the start hint and the brief
  bool listOpen_ = false;
  int selected_ = 0;
  bool endNoted_ = false;
  TLessonPhase lastPhase_ = TLessonPhase::None;
  TLessonPhase lastCoursePhase_ = TLessonPhase::None;
  // The lesson last ridden to its end, whose next in the teaching order the list offers.
  std::string endedId_;
  bool endedPassed_ = false;  // the lesson ended last was passed
};
