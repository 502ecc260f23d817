// The program's side of ride files and of --dump-on-exit. The form's dialogs and application go
// through here, so that the replies to confirmation boxes reach the ride file and the texts of
// every box shown and a confirmed quit reach the dump; the window tells it of keys, timer events
// and error boxes.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "platform/components.h"
#include "ride/ride_recorder.h"
#include "shell/window/window_observer.h"

class TForm1;

class TRideSession : public QObject, public IDialogs, public IApplication, public TWindowObserver {
  Q_OBJECT
 public:
  TRideSession(IDialogs& dialogs, IApplication& application);
  ~TRideSession() override;

  // Records the session from now on into a new file in `folder` (made if missing), named after
  // the moment it starts and never one that exists. A folder that cannot be written gets one line
  // on standard error, and the ride goes on unrecorded. `text1` gives the language.
  void StartRecording(TForm1& form, const QString& folder, const std::string& text1);
  // The file being recorded into; empty when none.
  const QString& RecordingPath() const { return path_; }
  // Moves the file being recorded into `folder` (made if missing), keeping its name unless one is
  // there, and records on in it: another learner sat down before riding. False, and the file
  // stays where it is, once a drive is in it (that drive is the earlier rider's) or when it
  // cannot be moved (said on standard error). True when nothing is being recorded.
  bool MoveRecording(const QString& folder);
  // Ends the recording: a drive still going is marked as ended, and the file is closed.
  void FinishRecording();
  // Writes the form's state to `path` as `torvelin-trace` dumps it at the end of the ride file.
  // Returns false (after a line on standard error) when the file cannot be written.
  bool WriteDump(TForm1& form, const std::string& path) const;

  // The form was restarted for a new ride from the start screen: the ride file goes on with it.
  void Restarted();
  // A lesson was chosen (its id and the seed its ride draws), for the ride file.
  void LessonChosen(const std::string& id, std::uint32_t seed = 0);
  // The lesson engine beside the form, whose end the ride file's drive marks name.
  void SetLesson(const TLessonEngine* lesson);
  // A course was chosen: the ride file names its seed and the lessons the course engine drew.
  void CourseChosen();
  // The course engine beside the form, whose lessons CourseChosen names and whose end the ride
  // file's drive marks name.
  void SetCourse(const TCourseEngine* course);
  // Hands what is recorded so far to the disk, so that another program can read it now.
  void FlushNow() { Flush(); }
  // Whether drive `drive` (from 1) is in the ride file: its start mark reached the disk. Hands
  // what is recorded so far to the disk first.
  bool HoldsDrive(int drive);
  // Why the ride file stopped, once writing it failed (a full disk): then nothing more is
  // recorded in this session. Empty while it is written, and when nothing is recorded.
  std::string StoppedBecause() const;

  // The data folder: `dataDir`, or the user's data folder when it is empty (the application
  // named first). The learners' list and the first learner's rides are kept in it.
  static QString DataFolder(const std::string& dataDir);
  // The user's folder for ride files: rides/ under DataFolder(dataDir).
  static QString RidesFolder(const std::string& dataDir);

  void ShowMessage(const std::string& text) override;
  bool ConfirmYesNo(const std::string& text) override;
  void Terminate() override;
  void KeyHandled(int keyCode, char32_t character) override;
  void TimerHandled(bool ran) override;
  void ErrorShown(const std::string& text) override;

 private:
  void Flush();
  void ReportWriteError();

  IDialogs& dialogs_;
  IApplication& application_;
  std::unique_ptr<TRideRecorder> recorder_;
  const TLessonEngine* lesson_ = nullptr;
  const TCourseEngine* course_ = nullptr;
  QString path_;
  QTimer flushTimer_;
  bool reported_ = false;
  int drivesOnDisk_ = 0;  // as the recorder last said; kept once it is finished
  std::string stopped_;   // as the recorder last said
  long long ticks_ = 0;
  std::vector<std::string> shown_;
  bool terminated_ = false;
};
