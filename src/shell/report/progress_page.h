// The learner's progress page (ProgressView.qml), opened from the past drives with G: each
// lesson's points over the attempts (its chart, progress_chart.h), the courses ridden, and the
// findings that recur over the last drives. Filled from the history the past drives list, in the
// language of the moment; the view only lays it out. P prints it as a report card, C writes the
// learner's record as CSV; the page says where each went.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <string>
#include <vector>

#include "shell/report/progress_chart.h"
#include "shell/report/progress_model.h"
#include "shell/report/report_file.h"
#include "shell/report/report_pages.h"

class TProgressPage : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool open READ Open NOTIFY openChanged)
  Q_PROPERTY(QString title READ Title NOTIFY textChanged)
  Q_PROPERTY(QString subtitle READ Subtitle NOTIFY textChanged)
  Q_PROPERTY(QString coursesTitle READ CoursesTitle NOTIFY textChanged)
  Q_PROPERTY(QString noCourses READ NoCourses NOTIFY textChanged)
  Q_PROPERTY(TRowModel* courses READ Courses CONSTANT)
  Q_PROPERTY(QString findingsTitle READ FindingsTitle NOTIFY textChanged)
  Q_PROPERTY(QString noFindings READ NoFindings NOTIFY textChanged)
  Q_PROPERTY(TRowModel* findings READ Findings CONSTANT)
  Q_PROPERTY(QString keys READ Keys NOTIFY textChanged)
  Q_PROPERTY(QString line READ Line NOTIFY lineChanged)
  Q_PROPERTY(bool lineWritten READ LineWritten NOTIFY lineChanged)
 public:
  explicit TProgressPage(QObject* parent = nullptr);

  void SetChart(TProgressChart* chart) { chart_ = chart; }
  // The progress of `learner` over `history` (oldest first); `order` the lessons' ids in their
  // teaching order.
  void Show(const TReportHistory& history, const std::vector<std::string>& order,
            const QString& learner, bool english);
  void SetOpen(bool open);
  // Where the card or the record was written, or why it could not be; empty for a page shown anew.
  void SetLine(const QString& line, bool written);

  bool Open() const { return open_; }
  const TProgress& Progress() const { return progress_; }
  const TProgressText& Text() const { return text_; }
  QString Title() const { return Q(text_.title); }
  QString Subtitle() const { return Q(text_.subtitle); }
  QString CoursesTitle() const { return Q(text_.coursesTitle); }
  QString NoCourses() const { return Q(text_.noCourses); }
  TRowModel* Courses() const { return courses_; }
  QString FindingsTitle() const { return Q(text_.findingsTitle); }
  QString NoFindings() const { return Q(text_.noFindings); }
  TRowModel* Findings() const { return findings_; }
  QString Keys() const { return Q(text_.keys); }
  QString Line() const { return line_; }
  bool LineWritten() const { return lineWritten_; }

 signals:
  void openChanged();
  void textChanged();
  void lineChanged();

 private:
  static QString Q(const std::string& s) { return QString::fromStdString(s); }

  TProgress progress_;
  TProgressText text_;
  TRowModel* courses_;   // cells (date, verdict, hazards passed), verdictColour; newest first
  TRowModel* findings_;  // title, count, recurring (in more than one drive)
  QString line_;
  bool lineWritten_ = false;
  bool open_ = false;
  QPointer<TProgressChart> chart_;
};

// The progress of the drives in `history` as the page reads them, dated in the language shown.
TProgress ProgressOfHistory(const TReportHistory& history, const std::vector<std::string>& order,
                            bool english);

// Makes the page known to QML (Torvelin.Report 1.0 ProgressPage) with its chart; once per program.
void RegisterProgressPageTypes();
