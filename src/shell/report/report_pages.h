// What the report's three views over the window show, as typed properties and list models their
// QML binds to: the report of one drive (ReportView.qml), the past drives (HistoryView.qml) and
// what stands over the view once a drive is over (DriveOverLine.qml). Each page is filled from
// the report desk's data in the language of the moment, and the views only lay it out; the charts
// of a page are painted items of their own (report_charts.h) it hands the figures to.
#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <string>
#include <vector>

#include "lesson/lesson_engine.h"
#include "shell/report/report_charts.h"
#include "shell/report/report_file.h"
#include "shell/report/report_model.h"

// The rows of a list a view shows: each row one value for each of the model's roles, all rows
// put in at once.
class TRowModel : public QAbstractListModel {
  Q_OBJECT
  Q_PROPERTY(int count READ Count NOTIFY countChanged)
 public:
  explicit TRowModel(QList<QByteArray> roles, QObject* parent = nullptr);

  // Each row's values in the order of the roles.
  void Reset(std::vector<QVariantList> rows);
  int Count() const { return static_cast<int>(rows_.size()); }
  // Row `row` by its roles' names: what the view's delegate for it reads.
  QVariantMap Row(int row) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 signals:
  void countChanged();

 private:
  QList<QByteArray> roles_;
  std::vector<QVariantList> rows_;
};

// "2 Jan 2026 03:04", as the language shown writes a drive's date; empty for none.
QString DriveDateText(const QDateTime& when, bool english);

// The report of one drive.
class TReportPage : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool open READ Open NOTIFY openChanged)
  Q_PROPERTY(int selected READ Selected NOTIFY selectedChanged)
  Q_PROPERTY(QString title READ Title NOTIFY textChanged)
  Q_PROPERTY(QString subtitle READ Subtitle NOTIFY textChanged)
  Q_PROPERTY(QString score READ Score NOTIFY textChanged)
  Q_PROPERTY(QString grade READ Grade NOTIFY textChanged)
  Q_PROPERTY(QString gradeColour READ GradeColourText NOTIFY textChanged)
  Q_PROPERTY(QString scoreCaption READ ScoreCaption NOTIFY textChanged)
  Q_PROPERTY(QString gradeWord READ GradeWord NOTIFY textChanged)
  Q_PROPERTY(TRowModel* summary READ Summary CONSTANT)
  Q_PROPERTY(QString findingsTitle READ FindingsTitle NOTIFY textChanged)
  Q_PROPERTY(QString noFindings READ NoFindings NOTIFY textChanged)
  Q_PROPERTY(TRowModel* findings READ Findings CONSTANT)
  Q_PROPERTY(QString keys READ Keys NOTIFY keysChanged)
  Q_PROPERTY(QString rules READ Rules NOTIFY textChanged)
  Q_PROPERTY(QString moreKeys READ MoreKeys NOTIFY textChanged)
  Q_PROPERTY(QString verdict READ Verdict NOTIFY textChanged)
  Q_PROPERTY(QString verdictLines READ VerdictLines NOTIFY textChanged)
  Q_PROPERTY(QString verdictColour READ VerdictColour NOTIFY textChanged)
  Q_PROPERTY(QString rulesScore READ RulesScore NOTIFY textChanged)
  Q_PROPERTY(QString notKept READ NotKept NOTIFY textChanged)
  Q_PROPERTY(QString cardLine READ CardLine NOTIFY cardChanged)
  Q_PROPERTY(bool cardWritten READ CardWritten NOTIFY cardChanged)
 public:
  explicit TReportPage(QObject* parent = nullptr);

  // The painted chart and map the page's drive is drawn in; either may be missing.
  void SetCharts(TSpeedChart* speed, TPathMap* map);
  // `report` as its view shows it: `watchable` whether `w` can show the drive, `moreKeys` the line
  // of the keys beyond the report's own. The first row is chosen.
  void Show(const TSavedReport& report, bool english, bool watchable, const std::string& moreKeys);
  // The row chosen, kept within the rows: a finding, then the lesson's hazards.
  void Select(int row);
  void SetOpen(bool open);

  bool Open() const { return open_; }
  int Selected() const { return selected_; }
  // Findings and hazards.
  int Rows() const { return findings_->Count(); }
  QString Title() const { return Q(text_.title); }
  QString Subtitle() const { return Q(text_.subtitle); }
  QString Score() const { return Q(text_.score); }
  QString Grade() const { return Q(text_.grade); }
  QString GradeColourText() const { return gradeColour_; }
  QString ScoreCaption() const { return Q(text_.scoreCaption); }
  QString GradeWord() const { return Q(text_.gradeWord); }
  TRowModel* Summary() const { return summary_; }
  QString FindingsTitle() const { return Q(text_.findingsTitle); }
  QString NoFindings() const { return Q(text_.noFindings); }
  TRowModel* Findings() const { return findings_; }
  // The report's keys; while a hazard's row is chosen, with what `w` does for a hazard.
  QString Keys() const;
  QString Rules() const { return Q(text_.rules); }
  QString MoreKeys() const { return Q(moreKeys_); }
  QString Verdict() const { return Q(text_.verdict); }
  QString VerdictLines() const { return Q(text_.verdictLines); }
  QString VerdictColour() const;
  QString RulesScore() const { return Q(text_.rulesScore); }
  QString NotKept() const { return notKept_; }
  // Where the report card of the drive shown was written, or why it could not be; empty until
  // it is asked for, and again for the next report shown.
  void SetCardLine(const QString& line, bool written);
  QString CardLine() const { return cardLine_; }
  bool CardWritten() const { return cardWritten_; }

 signals:
  void openChanged();
  void selectedChanged();
  void textChanged();
  void keysChanged();
  void cardChanged();

 private:
  static QString Q(const std::string& s) { return QString::fromStdString(s); }
  bool HazardChosen() const;

  TReportText text_;
  QString cardLine_;
  bool cardWritten_ = false;
  QString gradeColour_, notKept_;
  std::string moreKeys_;
  TRowModel* summary_;   // label, value: time, distance, top speed, mean speed
  TRowModel* findings_;  // the findings, then the lesson's hazards
  bool open_ = false;
  int selected_ = -1;
  QPointer<TSpeedChart> speedChart_;
  QPointer<TPathMap> pathMap_;
};

// The past drives: one row a drive, newest first, and the scores over time.
class THistoryPage : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool open READ Open NOTIFY openChanged)
  Q_PROPERTY(int selected READ Selected NOTIFY selectedChanged)
  Q_PROPERTY(QString title READ Title NOTIFY textChanged)
  Q_PROPERTY(QString subtitle READ Subtitle NOTIFY textChanged)
  Q_PROPERTY(QStringList columns READ Columns NOTIFY textChanged)
  Q_PROPERTY(TRowModel* rows READ Rows CONSTANT)
  Q_PROPERTY(QString empty READ Empty NOTIFY textChanged)
  Q_PROPERTY(QStringList notes READ Notes NOTIFY textChanged)
  Q_PROPERTY(QString keys READ Keys NOTIFY textChanged)
 public:
  explicit THistoryPage(QObject* parent = nullptr);

  void SetChart(TScoreChart* chart) { scoreChart_ = chart; }
  // Every drive of `history`; the newest is chosen.
  void Show(const TReportHistory& history, bool english);
  // The drive chosen, kept within the rows (newest first).
  void Select(int row);
  void SetOpen(bool open);

  bool Open() const { return open_; }
  int Selected() const { return selected_; }
  QString Title() const { return title_; }
  QString Subtitle() const { return subtitle_; }
  QStringList Columns() const { return columns_; }
  TRowModel* Rows() const { return rows_; }
  QString Empty() const { return empty_; }
  QStringList Notes() const { return notes_; }
  QString Keys() const { return keys_; }

 signals:
  void openChanged();
  void selectedChanged();
  void textChanged();

 private:
  QString title_, subtitle_, empty_, keys_;
  QStringList columns_, notes_;
  TRowModel* rows_;  // cells, gradeColour: one a drive, newest first
  bool open_ = false;
  int selected_ = -1;
  QPointer<TScoreChart> scoreChart_;
};

// What stands over the view once a drive is over: the way on after a fall or a Real Drive
// collision, and a lesson's end with its verdict.
class TDriveOverPage : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool lineShown READ LineShown NOTIFY changed)
  Q_PROPERTY(QString line READ Line NOTIFY changed)
  Q_PROPERTY(bool lessonShown READ LessonShown NOTIFY changed)
  Q_PROPERTY(QString lessonTitle READ LessonTitle NOTIFY changed)
  Q_PROPERTY(QString lessonVerdict READ LessonVerdict NOTIFY changed)
  Q_PROPERTY(QString lessonReason READ LessonReason NOTIFY changed)
  Q_PROPERTY(bool lessonPassed READ LessonPassed NOTIFY changed)
 public:
  using QObject::QObject;

  // The way on, shown or not; while shown its keys: `lessonsKey` opens the lessons, after a
  // lesson's drive on the next lesson, or on the same again when `again` (it was not passed).
  void FollowLine(bool shown, bool english, const QString& lessonsKey, bool lessonDrive,
                  bool again = false);
  // The lesson's (or with `course` the course's) end, shown or not; while shown its verdict, and
  // why it ended: `statusLine` says it for an end that is neither the lesson ridden past nor the
  // engine stopped.
  void FollowLessonOver(bool shown, bool english, const TLessonVerdict& verdict,
                        const std::string& statusLine, bool course = false);

  bool LineShown() const { return lineShown_; }
  QString Line() const { return line_; }
  bool LessonShown() const { return lessonShown_; }
  QString LessonTitle() const { return lessonTitle_; }
  QString LessonVerdict() const { return lessonVerdict_; }
  QString LessonReason() const { return lessonReason_; }
  bool LessonPassed() const { return lessonPassed_; }

 signals:
  void changed();

 private:
  template <class T>
  void Set(T& field, const T& value);

  bool lineShown_ = false, lessonShown_ = false, lessonPassed_ = false;
  QString line_, lessonTitle_, lessonVerdict_, lessonReason_;
};

// Makes the pages known to QML (Torvelin.Report 1.0: ReportPage, HistoryPage, DriveOverPage,
// RowModel), as types the views declare their page by; C++ makes them. Once per program.
void RegisterReportPageTypes();
