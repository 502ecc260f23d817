/*
 * Serves the drive log from the ride session and writes its finished drives as report files. The
 * questions about the ride go to the session, and without one they answer with an empty text or
 * false. Save converts a record with SavedReportOf before writing it.
 */
#include "shell/report/report_shelf.h"

#include <QDateTime>
#include <QString>

#include "shell/ride/ride_session.h"

std::string TSessionShelf::RideFile() const {
  return session_ ? session_->RecordingPath().toStdString() : std::string();
}

bool TSessionShelf::HoldsDrive(int drive) { return session_ && session_->HoldsDrive(drive); }

std::string TSessionShelf::RideStopped() const {
  return session_ ? session_->StoppedBecause() : std::string();
}

std::string TSessionShelf::ReportPathFor(const std::string& rideFile, int drive) const {
  return ::ReportPathFor(QString::fromStdString(rideFile), drive).toStdString();
}

// `error` is written just on failure; after a success it keeps what the caller had in it.
bool TSessionShelf::Save(const TDriveRecord& record, std::string& error) {
  QString why;
  if (SaveReport(SavedReportOf(record), &why)) return true;
  error = why.toStdString();
  return false;
}

TSavedReport SavedReportOf(const TDriveRecord& record) {
  const auto q = [](const std::string& s) { return QString::fromStdString(s); };
  TSavedReport saved;
  saved.report = record.report;
  saved.lesson = record.lesson;
  saved.ridePath = q(record.ridePath);
  saved.drive = record.drive;
  // Tests whether a start is known, not whether it is zero.
  if (record.startedMs) saved.started = QDateTime::fromMSecsSinceEpoch(*record.startedMs);
  saved.path = q(record.path);
  saved.endedBy = q(record.endedBy);
  saved.rideStopped = q(record.rideStopped);
  saved.notKept = q(record.notKept);
  return saved;
}
