// Each drive's report kept as a JSON file beside the ride file it was ridden in, and read back for
// the history. A file that cannot be read is named and skipped, never a reason to stop.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "report/judge.h"
#include "shell/report/report_model.h"

struct TSavedReport {
  TDriveReport report;
  std::optional<TSavedLesson> lesson;  // a drive ridden in a lesson
  QString ridePath;                    // the ride file the drive is in (may be gone since)
  int drive = 1;                       // its number in that file, from 1
  QDateTime started;                   // when the drive began, local time
  QString path;                        // where the report was read from
  // Why the drive ended when the form did not end it ("end of session", as its ride file says);
  // empty for an engine stop, a fall or a collision.
  QString endedBy;
  // Why its ride file stopped before the session ended (a full disk); empty when it did not.
  QString rideStopped;
  // Why this drive's report could not be kept (a full disk), for the report to say so; empty
  // when it was kept, or was not to be.
  QString notKept;
};

// The report file's name for drive `drive` of the ride file `ridePath`: beside it.
QString ReportPathFor(const QString& ridePath, int drive);
// The whole report as one JSON document (both languages' details, the telemetry for the chart
// and the map).
QByteArray ReportJson(const TSavedReport& saved);
// Writes it to ReportPathFor(...) through a temporary file, so that a crash leaves no half file.
// False, with `error` set, when it cannot be written.
bool SaveReport(const TSavedReport& saved, QString* error);
// Reads one; nullopt with `error` set for a file that is no report of ours or damaged.
std::optional<TSavedReport> ReadReport(const QString& path, QString* error);

struct TReportHistory {
  std::vector<TSavedReport> reports;  // oldest first
  QStringList skipped;                // "file name: why", one for each file that could not be read
  // The ride files (by name) that stopped before their session ended, and why: the drives after
  // the stop have no report.
  std::vector<std::pair<QString, QString>> stoppedRides;
};
// Every report in `folder`.
TReportHistory ReadHistory(const QString& folder);
