// The report of one drive as a report card to hand in: A4 pages of PDF, written by Qt's own PDF
// writer, with what the report view shows of the drive (its page, report_pages.h, gives every
// text and figure) and its speed chart and map painted by the view's own painted items
// (report_charts.h), as vector drawings. The texts speak the language asked for; Japanese is set
// in a Japanese font.
#pragma once

#include <QByteArray>
#include <QString>

#include "shell/report/report_file.h"

class TProgressPage;

// The family the card's texts are set in: DejaVu Sans for English, IPA P Gothic for Japanese
// (both installed by the setup script from Debian's fonts), so that a Japanese card's Latin
// letters and figures match its kana and kanji.
QString CardFontFamily(bool english);

// The card of `shown` as PDF bytes, naming `learner` (none when empty).
QByteArray ReportCardPdf(const TSavedReport& shown, bool english, const QString& learner = {});

// Writes the card whole to `path`, as every record is (shell/ride/saved_file.h): a full disk or
// a name that stands for something other than a regular file leaves what was there. False, with
// why in `error` (when given), when it could not be written.
bool WriteReportCard(const TSavedReport& shown, bool english, const QString& path,
                     QString* error = nullptr, const QString& learner = {});

// Where the window writes the card of `shown`: beside its report file, or where that would be in
// `ridesFolder` ("2026-12-16_08-44-45-drive1.report.pdf"); for a drive with no ride file, named by
// the drive's start in `ridesFolder`.
QString ReportCardPathFor(const TSavedReport& shown, const QString& ridesFolder);

// The progress page (progress_page.h) as a card: its head (the learner, the date printed), the
// lessons' chart, the courses and the findings that recur.
QByteArray ProgressCardPdf(const TProgressPage& page, bool english);
// Written whole as the drive's card is.
bool WriteProgressCard(const TProgressPage& page, bool english, const QString& path,
                       QString* error = nullptr);
// Where the window writes it: in `ridesFolder`, named by `when` ("progress-2027-01-04_08-44-45.pdf").
QString ProgressCardPathFor(const QString& ridesFolder, const QDateTime& when);
