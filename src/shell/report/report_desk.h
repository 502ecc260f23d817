// The ride report in the program: the drives the window's ride watch judges (after every key the
// form handled and every tick, as torvelin-trace does), kept by a drive log, and the two views over
// the window: the report of a drive, shown when it ends and with F3, and the history of past drives
// (F4, whenever the engine is off). While either is open the ride is held like under any other
// box, and the views take the keys:
//   report:  Up/Down choose a finding, w watch it in the replay viewer from 5 s before (a
//            lesson's hazard from 3 s before its onset, seen from above), r ride again (a fresh
//            town and the start screen), p print its report card (PDF, beside the report
//            files), Enter or Esc close;
//   history: Up/Down choose a drive, Enter open its report, G the learner's progress, Esc close;
//   progress: P print it as a report card, C write the learner's record as CSV, Enter or Esc
//            back to the history;
//   any other key closes them and goes to the ride as before; the report a drive's end brings up
//   takes no key for its first second (a key held through a fall does not close it unseen), and
//   after that closes only with its own keys.
// A crash or a fall is heard to its end before its report holds the ride (a held ride silences
// every sound); until the report is up the ride's keys wait. After a fall or a Real Drive collision,
// with the report closed, a line over the view gives the way on: F3 the report, r ride again, F4
// the past drives, F6 the lessons (the start screen anew, with the list open on the lesson to ride
// next: the same one until it is passed, then the next one not passed yet).
// A lesson's end stands over the view, with its verdict, from its last tick until the rider goes
// on: for a moment before its report comes up, and again once the report is closed.
// Each drive's report is kept as JSON beside the session's ride file. The desk holds the parts
// together: the drive log (ride/drive_log.h), the pages the views bind to (report_pages.h), the
// keys' router (report_keys.h), the wait for the crash, ride again and the replay viewer.
#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "ride/drive_log.h"
#include "ride/ride_watch.h"
#include "shell/input/key_map.h"
#include "shell/report/report_file.h"
#include "shell/report/progress_page.h"
#include "shell/report/report_pages.h"
#include "shell/report/report_shelf.h"
#include "shell/window/window_observer.h"

class TForm1;
class TMainWindow;
class TReportKeys;
class TRideSession;

// Which of the report's views stands over the window: none, the history, a report, or a report or
// the progress opened over the history (closing it goes back to the list).
enum class TReportOpen { None, History, Report, ReportOverHistory, ProgressOverHistory };

class TReportDesk : public QObject, public TWindowObserver {
  Q_OBJECT
 public:
  // How long the report a drive's end brings up takes no key (ms): longer than a key's
  // auto-repeat delay and a rider's reaction to the scene standing still.
  static constexpr int kEndReportDeafMs = 1000;
  // `session` records the ride (the window tells it of every key and timer event before this
  // desk) and is told of a ride again; nullptr for none. `ridesFolder` is where reports are kept
  // and read (empty: none kept).
  TReportDesk(TForm1& form, TRideSession* session, QString ridesFolder);
  ~TReportDesk() override;
  // Another learner rides: the past drives are read from their folder from now on.
  void SetRidesFolder(QString ridesFolder) { ridesFolder_ = std::move(ridesFolder); }
  // The name of the learner riding, in the language asked for: on the progress page and on the
  // report cards. None by default.
  void SetLearnerName(std::function<QString(bool english)> name) { learnerName_ = std::move(name); }
  // The lessons' ids in their teaching order: the progress page's order.
  void SetLessonOrder(std::vector<std::string> ids) { lessonOrder_ = std::move(ids); }
  // Writes the learner's record as CSV to `path` for the progress page's C; false with why.
  using TRecordWriter = std::function<bool(const QString& path, bool english, QString* error)>;
  // Where C writes it and how; C says there is no record to write until one is given.
  void SetRecordWriter(std::function<QString()> pathOf, TRecordWriter write) {
    recordPathOf_ = std::move(pathOf);
    recordWriter_ = std::move(write);
  }

  // Puts the views over `window`'s content and takes its keys first, and reports the drives its
  // ride watch judges (the lesson engine beside the form included: its hazards are reported with
  // the drive ridden in the lesson, and ride again restarts it). Call after Build().
  void Attach(TMainWindow& window);

  // How `w` starts the replay viewer: the arguments after the program's name. By default a
  // second process of this program, so that the ride and the replay each keep their own window,
  // sound and core.
  void SetWatcher(std::function<void(const QStringList& args)> watcher) {
    watcher_ = std::move(watcher);
  }

  // The open view: none, the report or the history (the report may be open over the history).
  TReportOpen Open() const { return open_; }
  bool ReportOpen() const {
    return open_ == TReportOpen::Report || open_ == TReportOpen::ReportOverHistory;
  }
  bool HistoryOpen() const {
    return open_ == TReportOpen::History || open_ == TReportOpen::ReportOverHistory ||
           open_ == TReportOpen::ProgressOverHistory;
  }
  bool ProgressOpen() const { return open_ == TReportOpen::ProgressOverHistory; }
  // The report shown (while one is open).
  const TSavedReport* Shown() const { return ReportOpen() ? &shown_ : nullptr; }
  int SelectedFinding() const { return reportPage_.Selected(); }
  // The history as last listed.
  const TReportHistory& History() const { return history_; }
  // What the views show.
  const TReportPage& ReportPage() const { return reportPage_; }
  const THistoryPage& HistoryPage() const { return historyPage_; }
  const TDriveOverPage& DriveOverPage() const { return driveOverPage_; }
  const TProgressPage& ProgressPage() const { return progressPage_; }
  // The drive has ended by a fall or a collision and the engine still counts as on: no tick comes
  // and `i` cannot stop it, so r rides again and F4 lists the past drives from here.
  bool DriveOver() const;
  // A drive's end is waiting for its crash to sound out before its report comes up.
  bool ReportPending() const { return pending_.has_value(); }
  // The report open is the one a drive's end brought up; `Deaf` while it takes no key yet.
  bool EndReportOpen() const { return endReport_ && ReportOpen(); }
  bool EndReportDeaf() const { return EndReportOpen() && endShown_.elapsed() < kEndReportDeafMs; }
  // A lesson engine is beside the form, whose key opens the lessons.
  bool HasLesson() const { return watch_ && watch_->Lesson(); }
  const TKeyMap& Keys() const;  // the window's, or the defaults before there is a window

  // What the keys do (report_keys.h), also for tests and the gamepad.
  void ShowCurrentReport();  // F3
  void ShowHistory();        // F4
  void CloseTop();           // Enter / Esc
  void CloseAll();           // any key of the ride
  void RideAgain();          // r
  void Watch();              // w
  // p: the report card of the drive shown, as PDF beside its report file; the report's view says
  // where it went, or why it could not be written.
  void PrintCard();
  void ShowProgress();  // G in the history
  // P in the progress: its report card, as PDF in the learner's rides folder.
  void PrintProgressCard();
  // C in the progress: the learner's record as CSV, where the record writer says.
  void ExportRecord();
  void MoveFinding(int by);  // Up / Down in a report
  void MoveDrive(int by);    // Up / Down in the history
  // Enter in the history: the chosen drive's report, over the list; false when there is none.
  bool OpenChosenDrive();
  // The session ends (quit, or a signal): a drive still going gets its report, kept as one ended
  // "end of session", as its ride file marks it. Call before the ride file is finished.
  void EndSession();

  // After the recorder: a drive that has just ended is in the ride file before it is kept.
  void KeyHandled(int keyCode, char32_t character) override;
  void TimerHandled(bool ran) override;

 signals:
  // A drive has ended and its report is shown (saved when there is a ride file).
  void driveReported();

 private:
  // After the judge's look at a key, a tick or a restart: a drive that has just ended is kept by
  // the log, and shown.
  void FollowDrives();
  QString RideStopped() const;
  void OpenReport(const TSavedReport& report);
  // The report of a drive that has just ended: once its crash has sounded, and then for a moment
  // deaf to every key.
  void ReportDriveEnd(const TSavedReport& report);
  void OpenEndReport(const TSavedReport& report);
  void OnPending();
  // The views shown as `open` says, and what stands over the view once a drive is over.
  void SetOpen(TReportOpen open);
  // The ride held while a view is open, and going on once none is.
  void FollowHold();
  // The line over the view after a fall or a collision, shown while no view covers it, and a
  // lesson's end.
  void FollowDriveOver();
  bool English() const;
  QString LearnerName() const;

  TForm1& form_;
  TRideSession* session_;
  QString ridesFolder_;
  TMainWindow* window_ = nullptr;
  TRideWatch* watch_ = nullptr;  // the window's, once attached
  TSessionShelf shelf_;
  std::optional<TDriveLog> log_;  // of the window's drives, once attached
  std::unique_ptr<TReportKeys> keys_;
  bool ridingAgain_ = false;  // a drive ended by `r` is kept, not shown

  std::optional<TSavedReport> pending_;  // a drive's end whose crash still sounds
  QTimer pendingTimer_;
  QElapsedTimer pendingSince_;
  qint64 pendingForMs_ = 0;
  bool endReport_ = false;  // the report open is the one a drive's end brought up
  QElapsedTimer endShown_;
  qint64 pendingAtLeastMs_ = 0;  // a lesson's end shown this long before its report

  TReportOpen open_ = TReportOpen::None;
  bool held_ = false;  // as the window was last told
  TReportPage reportPage_;
  THistoryPage historyPage_;
  TDriveOverPage driveOverPage_;
  TProgressPage progressPage_;
  std::function<QString(bool)> learnerName_;
  std::vector<std::string> lessonOrder_;
  std::function<QString()> recordPathOf_;
  TRecordWriter recordWriter_;
  TSavedReport shown_;
  TReportHistory history_;
  std::function<void(const QStringList&)> watcher_;
};
