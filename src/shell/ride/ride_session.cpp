/*
 * Keeps the ride file of one session and gathers what a state dump needs: the ticks run, the texts
 * shown and whether the program was ended. StartRecording opens the file and hands it to a
 * recorder; the handlers then pass on keys, timer events, answers and choices as they happen. A
 * one-second timer flushes, and FinishRecording copies the results out before the recorder goes.
 * Without a recorder the handlers still keep the dump's figures, so a ride that cannot be recorded
 * plays on.
 */
#include "shell/ride/ride_session.h"

#include <QDateTime>
#include <QDir>
#include <QStandardPaths>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

#include "app/form.h"
#include "ride/state_dump.h"
#include "sim/mission.h"

#ifndef TORVELIN_VERSION
// Goes into the ride file's header when the build defines no version.
#define TORVELIN_VERSION "unknown"
#endif

TRideSession::TRideSession(IDialogs& dialogs, IApplication& application)
    : dialogs_(dialogs), application_(application) {
  // A crash or a power cut costs at most the last second of the ride. Kept on the whole second,
  // with the window's other looks once a second, so that they wake the program together.
  flushTimer_.setTimerType(Qt::VeryCoarseTimer);
  flushTimer_.setInterval(1000);
  connect(&flushTimer_, &QTimer::timeout, this, &TRideSession::Flush);
}

// Does nothing more if FinishRecording was called earlier, as the recorder is then already gone.
TRideSession::~TRideSession() { FinishRecording(); }

QString TRideSession::DataFolder(const std::string& dataDir) {
  return dataDir.empty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                         : QString::fromStdString(dataDir);
}

QString TRideSession::RidesFolder(const std::string& dataDir) {
  return QDir(DataFolder(dataDir)).filePath(QStringLiteral("rides"));
}

void TRideSession::StartRecording(TForm1& form, const QString& folder, const std::string& text1) {
  const QDateTime now = QDateTime::currentDateTime();
  const auto fail = [&](const std::string& why) {
    std::fprintf(stderr, "torvelin: the ride is not recorded: cannot write into %s (%s)\n",
                 folder.toLocal8Bit().constData(), why.c_str());
    std::fflush(stderr);
  };
  if (!QDir().mkpath(folder)) {
    fail("cannot make the folder");
    return;
  }
  // One file per session, never one that is there already: two programs started in the same
  // second each get their own.
  const QString stem = QDir(folder).filePath(now.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")));
  int fd = -1;
  QString path;
  // The first try has no number, the second ends in "-2". Only a name already taken leads to
  // another try; any other error ends the loop with errno kept for the message.
  for (int n = 1; n < 1000 && fd < 0; ++n) {
    path = stem + (n > 1 ? QStringLiteral("-%1").arg(n) : QString()) + QStringLiteral(".ride");
    fd = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    fail(std::strerror(errno));
    return;
  }
  std::FILE* file = ::fdopen(fd, "w");
  if (!file) {
    ::close(fd);
    fail(std::strerror(errno));
    return;
  }
  TRideHeader header;
  header.version = TORVELIN_VERSION;
  // The header holds UTC while the file name holds local time: at two hours ahead, a file named
  // 14-00-00 says 12:00:00Z inside.
  header.date = now.toUTC().toString(Qt::ISODate).toStdString();
  header.language = LanguageOfText1(text1);
  header.mission = std::string(kNoMissionName);
  recorder_ = std::make_unique<TRideRecorder>(form, file, header);
  recorder_->SetLesson(lesson_);
  recorder_->SetCourse(course_);
  path_ = path;
  ReportWriteError();
  flushTimer_.start();
}

// True means nothing is left to move or the file is now in `folder`. A recording that already
// holds a drive stays put, and false comes back without a message.
bool TRideSession::MoveRecording(const QString& folder) {
  if (path_.isEmpty() || !recorder_) return true;
  if (HoldsDrive(1)) return false;
  const auto fail = [&](const std::string& why) {
    std::fprintf(stderr,
                 "torvelin: the ride file %s stays where it is: cannot move it into %s (%s)\n",
                 path_.toLocal8Bit().constData(), folder.toLocal8Bit().constData(), why.c_str());
    std::fflush(stderr);
    return false;
  };
  // Without this test the file would collide with itself below and be renamed with "-2".
  if (QFileInfo(path_).absolutePath() == QFileInfo(folder).absoluteFilePath()) return true;
  if (!QDir().mkpath(folder)) return fail("cannot make the folder");
  // The open file is renamed, not copied: what is recorded from here on goes on into it. A file
  // of the same name there (another program's, started in the same second) is never replaced.
  const QString name = QFileInfo(path_).completeBaseName();
  for (int n = 1; n < 1000; ++n) {
    const QString to = QDir(folder).filePath(
        name + (n > 1 ? QStringLiteral("-%1").arg(n) : QString()) + QStringLiteral(".ride"));
    // The check for a taken name and the rename are one step, so no other program can slip a file
    // in between. A folder on another file system fails here, and the file stays where it was.
    if (::renameat2(AT_FDCWD, path_.toLocal8Bit().constData(), AT_FDCWD,
                    to.toLocal8Bit().constData(), RENAME_NOREPLACE) == 0) {
      path_ = to;
      return true;
    }
    if (errno != EEXIST) break;
  }
  return fail(std::strerror(errno));
}

void TRideSession::Flush() {
  if (!recorder_) return;
  recorder_->Flush();
  ReportWriteError();
}

// Tells of a write error once, however many events and flushes follow it.
void TRideSession::ReportWriteError() {
  if (!recorder_ || reported_ || recorder_->Error().empty()) return;
  reported_ = true;
  std::fprintf(stderr, "torvelin: %s: %s; the ride goes on unrecorded\n",
               path_.toLocal8Bit().constData(), recorder_->Error().c_str());
  std::fflush(stderr);
}

void TRideSession::FinishRecording() {
  flushTimer_.stop();
  if (!recorder_) return;
  recorder_->Finish();
  ReportWriteError();
  // Copied before the reset, so that HoldsDrive and StoppedBecause can still answer once recording
  // has ended.
  drivesOnDisk_ = recorder_->DrivesOnDisk();
  stopped_ = recorder_->Error();
  recorder_.reset();
}

// Drives count from 1. Flushing first brings the count up to date with what has just been
// recorded.
bool TRideSession::HoldsDrive(int drive) {
  if (recorder_) {
    Flush();
    drivesOnDisk_ = recorder_->DrivesOnDisk();
  }
  return !path_.isEmpty() && drive >= 1 && drive <= drivesOnDisk_;
}

std::string TRideSession::StoppedBecause() const {
  return recorder_ ? recorder_->Error() : stopped_;
}

bool TRideSession::WriteDump(TForm1& form, const std::string& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << DumpState(form, ticks_, shown_, terminated_) << '\n';
  // Closed before the test, so that a failure in writing out the last buffered bytes is caught
  // too.
  out.close();
  if (!out) {
    std::fprintf(stderr, "torvelin: cannot write the state to %s\n", path.c_str());
    return false;
  }
  return true;
}

void TRideSession::ShowMessage(const std::string& text) {
  shown_.push_back(text);
  dialogs_.ShowMessage(text);
}

bool TRideSession::ConfirmYesNo(const std::string& text) {
  shown_.push_back(text);
  const bool yes = dialogs_.ConfirmYesNo(text);
  // Recorded only after the dialog returns, since the answer is not known before.
  if (recorder_) recorder_->Answer(yes);
  return yes;
}

void TRideSession::Terminate() {
  terminated_ = true;
  application_.Terminate();
}

void TRideSession::KeyHandled(int keyCode, char32_t character) {
  if (recorder_) recorder_->Key(keyCode, character);
  ReportWriteError();
}

void TRideSession::Restarted() {
  if (recorder_) recorder_->Restarted();
  ReportWriteError();
}

void TRideSession::LessonChosen(const std::string& id, std::uint32_t seed) {
  if (recorder_) recorder_->Lesson(id, seed);
  ReportWriteError();
}

// Kept here as well, so that a lesson set before StartRecording still reaches the recorder made
// there.
void TRideSession::SetLesson(const TLessonEngine* lesson) {
  lesson_ = lesson;
  if (recorder_) recorder_->SetLesson(lesson);
}

void TRideSession::CourseChosen() {
  if (recorder_) recorder_->Course();
  ReportWriteError();
}

void TRideSession::SetCourse(const TCourseEngine* course) {
  course_ = course;
  if (recorder_) recorder_->SetCourse(course);
}

// The recorder hears of each timer event, but only those that ran count as ticks. A write error
// here is reported at the next flush.
void TRideSession::TimerHandled(bool ran) {
  if (ran) ++ticks_;
  if (recorder_) recorder_->TimerEvent(ran);
}

void TRideSession::ErrorShown(const std::string& text) { shown_.push_back(text); }
