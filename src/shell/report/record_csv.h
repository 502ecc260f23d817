// The learner's record for the instructor: every drive kept as one row of a CSV file, to open in a
// spreadsheet. The file is UTF-8 behind a byte order mark (without one a spreadsheet on Windows
// reads the Japanese as its own code page), a header row, then one row a drive, each learner's
// oldest first, learner after learner; cells as RFC 4180 has them: comma between, CRLF after each
// row, a cell holding a comma, a quote, a CR or an LF quoted, its quotes doubled.
//
// The columns, each in the language asked for (the header too):
//   date        when the drive began, local time, "2026-12-16 08:44" (sorts as text and as a date)
//   learner     the learner's name as the learners' list shows it
//   ridden      the mission's name, or the lesson's or the course's title
//   verdict     a lesson or a course: passed or not passed, as the past drives word it; a drive
//               without one: its grade letter
//   points      a lesson's or a course's points, and `most` the most it could earn: whole
//   most        numbers, so that a spreadsheet sorts and sums them; empty for a plain drive
//   score       the rules' score, 0 to 100
//   grade       its grade letter
//   findings    each rule found, with how many times, in the order first found
//               ("Speeding ×2; No full stop ×1"); empty when none
//
// A text cell that a spreadsheet would take for a formula (its first character = + - @, a tab or
// a CR) is written behind an apostrophe, which the spreadsheet shows as text and does not run: a
// learner's name is typed by anyone, and opening the record must not run what they typed. The
// numbers are the program's own and are written as they are.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

#include "shell/report/report_file.h"

// One learner's drives as the record lists them.
struct TLearnerRecord {
  QString name;            // as the learners' list names them, in the language of the record
  TReportHistory history;  // their reports, oldest first
};

// The header row.
QStringList RecordColumns(bool english);
// One row a drive: learner after learner, each one's drives oldest first. Every cell as it is to
// stand in the file: a formula-like text already behind its apostrophe.
std::vector<QStringList> RecordRows(const std::vector<TLearnerRecord>& learners, bool english);
// A text cell made safe to open: behind an apostrophe when a spreadsheet would run it.
QString SafeTextCell(const QString& text);
// The whole file: the byte order mark, the header row and the rows.
QByteArray RecordCsv(const std::vector<TLearnerRecord>& learners, bool english);
// Rows as RFC 4180 writes them, in UTF-8, each ended by CRLF (no byte order mark).
QByteArray CsvRows(const std::vector<QStringList>& rows);

// Writes the record to `path` whole, as every record of the program is written (SaveWhole): on a
// full disk, or at a name that is no regular file, what was there stays. False with why in `error`.
bool WriteRecordCsv(const std::vector<TLearnerRecord>& learners, bool english, const QString& path,
                    QString* error);
// The same for one learner: the one riding, from the window.
bool WriteRecordCsv(const TLearnerRecord& learner, bool english, const QString& path,
                    QString* error);
// Where the window writes one learner's record at the moment `when` (local time): in the
// learner's folder, beside their rides folder, "record-2027-01-04_08-44-45.csv".
QString RecordCsvPathIn(const QString& learnerFolder, const QDateTime& when);
