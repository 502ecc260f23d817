/*
 * Turns saved reports and a lesson's end into the texts, colours and list rows the QML views bind
 * to. A page's Show rebuilds its texts and rows from one report or the whole history, chooses the
 * first row, signals the change and then hands the figures to the charts that are set. Select
 * keeps a requested row within the list and passes it on to the same charts, so list and picture
 * mark the same thing. The page over a finished drive has no rows: its Follow methods compare new
 * values with the old and signal just the differences.
 */
#include "shell/report/report_pages.h"

#include <QLocale>
#include <QQmlEngine>
#include <algorithm>
#include <utility>

#include "app/catalogue.h"
#include "shell/view/theme.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
// A text of the catalogue's in the language shown.
QString T(const TTextPair& pair, bool english) { return QString::fromUtf8(Text(pair, english)); }

}  // namespace

// ---- the rows of a list ----------------------------------------------------------------------
TRowModel::TRowModel(QList<QByteArray> roles, QObject* parent)
    : QAbstractListModel(parent), roles_(std::move(roles)) {}

// The reset pair makes attached views drop their delegates and read the rows anew, even if the new
// list is as long as the old. countChanged is a separate matter: it goes out after the reset, and
// just when the number of rows differs.
void TRowModel::Reset(std::vector<QVariantList> rows) {
  const int before = Count();
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
  if (Count() != before) emit countChanged();
}

// A row outside the list gives an empty map. A row holding fewer values than there are roles gives
// an invalid QVariant for the rest, since value() checks its range.
QVariantMap TRowModel::Row(int row) const {
  QVariantMap map;
  if (row < 0 || row >= Count()) return map;
  for (int i = 0; i < roles_.size(); ++i)
    map.insert(QString::fromLatin1(roles_[i]), rows_[static_cast<size_t>(row)].value(i));
  return map;
}

// The list is flat, so a valid parent, which would be one of the rows, has no children.
int TRowModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

// Role numbers start at Qt::UserRole in the order of roles_, as roleNames() gives them out:
// Qt::UserRole + 2 reads column 2. Built-in roles such as Qt::DisplayRole lie below Qt::UserRole,
// so their column is negative and the answer is empty.
QVariant TRowModel::data(const QModelIndex& index, int role) const {
  const int column = role - Qt::UserRole;
  if (!index.isValid() || index.row() >= Count() || column < 0 || column >= roles_.size())
    return {};
  return rows_[static_cast<size_t>(index.row())].value(column);
}

QHash<int, QByteArray> TRowModel::roleNames() const {
  QHash<int, QByteArray> names;
  for (int i = 0; i < roles_.size(); ++i) names.insert(Qt::UserRole + i, roles_[i]);
  return names;
}

QString DriveDateText(const QDateTime& when, bool english) {
  if (!when.isValid()) return {};
  const QString format = T(texts::report::kDateFormat, english);
  // The English text takes its names of months from the English locale, whatever the default
  // locale of the program is.
  return english ? QLocale(QLocale::English).toString(when, format) : when.toString(format);
}

// ---- the report --------------------------------------------------------------------------------
TReportPage::TReportPage(QObject* parent)
    : QObject(parent),
      summary_(new TRowModel({"label", "value"}, this)),
      findings_(new TRowModel({"number", "moment", "title", "details", "explanation", "deduction",
                               "hazard", "passed", "why"},
                              this)) {}

// Both are held by QPointer, which turns null when the item is destroyed, hence the checks before
// each use. Nothing is drawn by this call: a chart gets its drive at the next Show.
void TReportPage::SetCharts(TSpeedChart* speed, TPathMap* map) {
  speedChart_ = speed;
  pathMap_ = map;
}

// The leading :: reaches the free function; without it the name would find this method, which
// takes no argument.
QString TReportPage::VerdictColour() const { return ::VerdictColour(text_.lessonPassed); }

// The texts and rows are replaced before the selection, because Rows(), HazardChosen() and Keys()
// read them. A view that answers one of the signals below therefore finds the new report's texts.
void TReportPage::Show(const TSavedReport& shown, bool english, bool watchable,
                       const std::string& moreKeys) {
  text_ = ReportText(shown.report, english, shown.drive,
                     DriveDateText(shown.started, english).toStdString(), watchable,
                     shown.lesson && !shown.lesson->hazards.empty(),
                     shown.lesson ? &*shown.lesson : nullptr);
  gradeColour_ = GradeColour(shown.report.Grade());
  moreKeys_ = moreKeys;
  notKept_ =
      shown.notKept.isEmpty() ? QString() : T(texts::report::kNotKept, english).arg(shown.notKept);
  std::vector<QVariantList> summary;
  for (const auto& [label, value] : text_.summary) summary.push_back({Q(label), Q(value)});
  summary_->Reset(std::move(summary));
  // The findings, then the lesson's hazards in the same list: a hazard's row gives its points
  // where a finding's gives its deduction, and says why it was not passed.
  std::vector<QVariantList> rows;
  // Findings fill the last three columns with false, false and an empty text, so that both kinds
  // of row have the nine values the roles expect, in the same order.
  for (const TReportFindingRow& f : text_.findings)
    rows.push_back({Q(f.number), Q(f.moment), Q(f.title), Q(f.details), Q(f.explanation),
                    Q(f.deduction), false, false, QString()});
  if (shown.lesson) {
    const TSavedLesson& l = *shown.lesson;
    for (size_t i = 0; i < l.hazards.size(); ++i) {
      const THazardRow h = HazardRow(l, i, english, watchable);
      rows.push_back({Q(h.number), Q(h.moment), Q(h.title), Q(h.details), Q(h.explanation),
                      Q(h.points), true, l.hazards[i].passed, Q(h.why)});
    }
  }
  findings_->Reset(std::move(rows));
  // -1 stands for no row. Going from one report's row 0 to the next one's row 0 sends no
  // selectedChanged; textChanged and the reset of the rows carry the new content.
  const int selected = Rows() == 0 ? -1 : 0;
  if (selected != selected_) {
    selected_ = selected;
    emit selectedChanged();
  }
  emit textChanged();
  // Sent even if the selection stayed the same, since the key texts themselves came with the new
  // report.
  emit keysChanged();
  // The line told of the previous report's card, so it must not stay beside this one.
  SetCardLine(QString(), false);

  const TChartLabels labels = ChartLabels(english);
  // One entry for each hazard in the lesson's order, with -1 for a hazard that has no onset, so
  // that the positions still match those of the hazards.
  std::vector<int> onsets;
  if (shown.lesson)
    for (const TSavedHazard& h : shown.lesson->hazards) onsets.push_back(h.onsetTick.value_or(-1));
  if (speedChart_) speedChart_->SetOnsets(onsets);
  if (pathMap_) {
    pathMap_->SetOnsets(onsets);
    pathMap_->SetHazards(shown.lesson ? shown.lesson->hazards : std::vector<TSavedHazard>{});
  }
  if (speedChart_) {
    speedChart_->SetDrive(shown.report, labels);
    speedChart_->SetSelected(selected_);
  }
  if (pathMap_) {
    pathMap_->SetDrive(shown.report, labels);
    pathMap_->SetSelected(selected_);
  }
}

void TReportPage::SetCardLine(const QString& line, bool written) {
  if (line == cardLine_ && written == cardWritten_) return;
  cardLine_ = line;
  cardWritten_ = written;
  emit cardChanged();
}

// With five rows, 9 chooses row 4 and -3 chooses row 0. The charts are told the row even if it has
// not changed.
void TReportPage::Select(int row) {
  const int n = Rows();
  if (n == 0) return;
  const int selected = std::clamp(row, 0, n - 1);
  if (selected != selected_) {
    // Taken before selected_ moves: the keys differ between findings and hazards, so keysChanged
    // is needed just when the choice crosses from one group to the other.
    const bool hazardBefore = HazardChosen();
    selected_ = selected;
    emit selectedChanged();
    if (HazardChosen() != hazardBefore) emit keysChanged();
  }
  if (speedChart_) speedChart_->SetSelected(selected_);
  if (pathMap_) pathMap_->SetSelected(selected_);
}

// Hazard rows follow the findings: with three findings, row 3 is the first hazard. The cast to int
// matters for an empty list, where -1 compared as unsigned would count as beyond the findings.
bool TReportPage::HazardChosen() const {
  return selected_ >= static_cast<int>(text_.findings.size());
}

QString TReportPage::Keys() const {
  return Q(HazardChosen() && !text_.hazardKeys.empty() ? text_.hazardKeys : text_.keys);
}

void TReportPage::SetOpen(bool open) {
  if (open == open_) return;
  open_ = open;
  emit openChanged();
}

// ---- the past drives ---------------------------------------------------------------------------
THistoryPage::THistoryPage(QObject* parent)
    : QObject(parent), rows_(new TRowModel({"cells", "gradeColour"}, this)) {}

// The entries, scores and dates are gathered in the order of history.reports, while the table runs
// the other way, newest first. Both this method and Select turn one order into the other.
void THistoryPage::Show(const TReportHistory& history, bool english) {
  std::vector<THistoryEntry> entries;
  std::vector<int> scores;
  std::vector<std::string> dates;
  for (const TSavedReport& r : history.reports) {
    THistoryEntry e;
    e.date = DriveDateText(r.started, english).toStdString();
    e.mission = r.report.mission;
    e.seconds = r.report.seconds;
    e.distanceMetres = r.report.distanceMetres;
    e.score = r.report.Score();
    e.grade = r.report.Grade();
    if (r.lesson) {
      e.lessonTitle = english ? r.lesson->titleEnglish : r.lesson->titleJapanese;
      e.verdict = VerdictOf(*r.lesson);
    }
    entries.push_back(e);
    scores.push_back(e.score);
    dates.push_back(e.date);
  }
  std::vector<std::string> skipped;
  for (const QString& s : history.skipped) skipped.push_back(s.toStdString());
  const THistoryText t = HistoryText(entries, skipped, english);
  std::vector<QVariantList> rows;
  for (size_t i = 0; i < t.rows.size(); ++i) {
    QStringList cells;
    for (const std::string& c : t.rows[i]) cells.push_back(Q(c));
    // Row 0 belongs to the last report: with five reports, row 1 reads reports[3]. This relies on
    // HistoryText giving one row for each entry, in reverse order.
    const TSavedReport& r = history.reports[history.reports.size() - 1 - i];
    // A lesson's drive is coloured by whether it was passed, any other by its grade.
    const QString colour =
        r.lesson ? VerdictColour(VerdictOf(*r.lesson).passed) : GradeColour(r.report.Grade());
    rows.push_back({cells, colour});
  }
  rows_->Reset(std::move(rows));
  columns_.clear();
  for (const std::string& c : t.columns) columns_.push_back(Q(c));
  notes_.clear();
  for (const std::string& n : t.notes) notes_.push_back(Q(n));
  for (const auto& [ride, why] : history.stoppedRides)
    notes_.push_back(T(texts::report::kRideFileStopped, english).arg(ride, why));
  title_ = Q(t.title);
  subtitle_ = Q(t.subtitle);
  empty_ = Q(t.empty);
  keys_ = Q(t.keys);
  const int selected = history.reports.empty() ? -1 : 0;
  if (selected != selected_) {
    selected_ = selected;
    emit selectedChanged();
  }
  emit textChanged();
  if (scoreChart_) {
    scoreChart_->SetScores(scores, dates, t);
    // The chart counts from the oldest score: with five scores, row 0 becomes index 4. No
    // selection stays -1 and is not mirrored.
    scoreChart_->SetSelected(selected_ < 0 ? -1 : static_cast<int>(scores.size()) - 1 - selected_);
  }
}

void THistoryPage::Select(int row) {
  const int n = rows_->Count();
  if (n == 0) return;
  const int selected = std::clamp(row, 0, n - 1);
  if (selected != selected_) {
    selected_ = selected;
    emit selectedChanged();
  }
  if (scoreChart_) scoreChart_->SetSelected(n - 1 - selected_);
}

void THistoryPage::SetOpen(bool open) {
  if (open == open_) return;
  open_ = open;
  emit openChanged();
}

// ---- over the view once a drive is over ------------------------------------------------------
template <class T>
void TDriveOverPage::Set(T& field, const T& value) {
  if (field == value) return;
  field = value;
  emit changed();
}

// The text is set before the flag, so a line that appears already has its new words; when hidden
// it keeps the old ones. `again` has no effect unless `lessonDrive` is true.
void TDriveOverPage::FollowLine(bool shown, bool english, const QString& lessonsKey,
                                bool lessonDrive, bool again) {
  namespace to = texts::drive_over;
  // The two-argument arg() fills both places in one pass, so a percent sign within the key's name
  // is not taken for a place marker.
  if (shown)
    Set(line_, T(to::kLine, english)
                   .arg(lessonsKey, T(!lessonDrive ? to::kTheLessons
                                      : again      ? to::kLessonAgain
                                                   : to::kNextLesson,
                                      english)));
  Set(lineShown_, shown);
}

// As with the line, title, verdict and reason are in place before the flag shows them, and hiding
// leaves them untouched.
void TDriveOverPage::FollowLessonOver(bool shown, bool english, const TLessonVerdict& v,
                                      const std::string& statusLine, bool course) {
  if (shown) {
    QString reason;
    switch (v.end) {
      case TLessonEnd::Completed:
        reason =
            T(course ? texts::drive_over::kRiddenPastAll : texts::drive_over::kRiddenPast, english);
        break;
      case TLessonEnd::EngineStopped:
        reason = T(texts::drive_over::kEngineStopped, english);
        break;
      default:
        // The collision, the fall or why the lesson gave up, as the status line says it.
        reason = Q(statusLine);
        break;
    }
    Set(lessonTitle_,
        T(course ? texts::drive_over::kCourseOver : texts::drive_over::kLessonOver, english));
    Set(lessonVerdict_,
        Q(VerdictText(TSavedVerdict{v.passed, v.points, v.most, v.end}, english, course)));
    Set(lessonReason_, reason);
    Set(lessonPassed_, v.passed);
  }
  Set(lessonShown_, shown);
}

void RegisterReportPageTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  // QML gives this text as the error when a view tries to create one of these types itself.
  const QString why = QStringLiteral("the report desk makes the pages");
  qmlRegisterUncreatableType<TReportPage>("Torvelin.Report", 1, 0, "ReportPage", why);
  qmlRegisterUncreatableType<THistoryPage>("Torvelin.Report", 1, 0, "HistoryPage", why);
  qmlRegisterUncreatableType<TDriveOverPage>("Torvelin.Report", 1, 0, "DriveOverPage", why);
  qmlRegisterUncreatableType<TRowModel>("Torvelin.Report", 1, 0, "RowModel", why);
}
