// Who rides. The start screen names the learner riding; its key there (F7 unless the settings gave
// another), before the engine start, opens the choice: Up/Down choose, Enter rides as the chosen
// learner, N adds one by name in a small box, Esc (or the key again) closes. The choice is kept for
// the next start. While the choice is open the ride is held like under any other box.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include "shell/input/key_map.h"

class QQuickItem;
class TForm1;
class TLearnerLine;
class TLearnerListModel;
class TLearners;
class TLessonDesk;
class TMainWindow;
class TReportDesk;
class TRideSession;

class TLearnerDesk : public QObject {
  Q_OBJECT
 public:
  // Takes the learner's folder to ride in from now on; false when this session cannot change
  // rider (a drive already in its ride file belongs to the one who rode it).
  using TRideIn = std::function<bool(const QString& folder)>;
  // Asks for a new learner's name; none when the box was cancelled.
  using TAskName = std::function<std::optional<QString>(bool english)>;

  // `learners` outlives the desk.
  TLearnerDesk(TForm1& form, TLearners& learners, TRideIn rideIn);

  // Puts the choice over `window`'s content, takes F7 and the choice's keys first, and writes
  // the start screen's line. Call after Build().
  void Attach(TMainWindow& window);
  // The box that asks for a name: a small dialog over the window unless told.
  void SetNameAsker(TAskName ask) { askName_ = std::move(ask); }

  bool ListOpen() const { return listOpen_; }
  int Selected() const { return selected_; }
  // The learner riding now (their index in the list).
  int Riding() const { return riding_; }

  // What the keys do, also for tests.
  void OpenList();    // F7
  void CloseList();   // Esc
  void Move(int by);  // Up / Down
  void Choose();      // Enter
  void Add();         // N
  // The start screen's line, in the language of the moment.
  void Follow();

  // The key that opens and closes the choice: the rider's, F7 unless the settings gave another.
  TKey Key() const;
  // The name of the learner riding, in the language asked for (the first learner is named by the
  // program's own words).
  QString RidingName(bool english) const { return NameOf(riding_, english); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool English() const;
  bool MayOpen() const;
  // A press of the pad while the choice is open: taken, as the lessons' list takes it.
  bool PadPress(int code, char32_t character);
  QString NameOf(int index, bool english) const;
  void WriteList();

  TForm1& form_;
  TLearners& learners_;
  TRideIn rideIn_;
  TAskName askName_;
  TMainWindow* window_ = nullptr;
  QPointer<QQuickItem> list_;
  QPointer<TLearnerListModel> listModel_;
  QPointer<TLearnerLine> line_;
  bool listOpen_ = false;
  bool windowHeld_ = false;  // under a box, a list or the pause
  int selected_ = 0;
  int riding_ = 0;
  QString note_;
};

// Rides in a learner's folder from now on: the session's ride file moves there (refused once a
// drive is in it), the past drives are read from its rides/, the lessons' bests are its own.
TLearnerDesk::TRideIn RideInLearnersFolder(TRideSession& session, TReportDesk& reports,
                                           TLessonDesk& lessons);
