/*
 * Fills the progress page from the report history and tells its bindings what changed. Show
 * computes the progress, words it, rebuilds both row models, clears the status line and hands the
 * same data to the chart. The text has to be stored before textChanged goes out, because the
 * property getters read it from there.
 */
#include "shell/report/progress_page.h"

#include <QQmlEngine>
#include <QStringList>

#include "shell/view/theme.h"

namespace {

// The drives point into `history` rather than copy its reports, so they must not outlive it;
// ProgressOfHistory uses them within one call.
std::vector<TProgressDrive> DrivesOf(const TReportHistory& history, bool english) {
  std::vector<TProgressDrive> drives;
  drives.reserve(history.reports.size());
  for (const TSavedReport& r : history.reports)
    drives.push_back({DriveDateText(r.started, english).toStdString(), &r.report,
                      r.lesson ? &*r.lesson : nullptr});
  return drives;
}

}  // namespace

TProgress ProgressOfHistory(const TReportHistory& history, const std::vector<std::string>& order,
                            bool english) {
  return ProgressOf(DrivesOf(history, english), order, english);
}

// The role names stand in the order in which Show lists a row's values; change both together.
TProgressPage::TProgressPage(QObject* parent)
    : QObject(parent),
      courses_(new TRowModel({"cells", "verdictColour"}, this)),
      findings_(new TRowModel({"title", "count", "recurring"}, this)) {}

void TProgressPage::Show(const TReportHistory& history, const std::vector<std::string>& order,
                         const QString& learner, bool english) {
  progress_ = ProgressOfHistory(history, order, english);
  text_ = ProgressText(progress_, learner.toStdString(), english);
  std::vector<QVariantList> courses;
  for (size_t i = 0; i < text_.courseRows.size(); ++i) {
    QStringList cells;
    for (const std::string& c : text_.courseRows[i]) cells.push_back(Q(c));
    // The rows run newest first and the courses oldest first: of three courses, row 0 takes
    // courses[2].
    const TCourseResult& c = progress_.courses[progress_.courses.size() - 1 - i];
    courses.push_back({cells, VerdictColour(c.verdict.passed)});
  }
  courses_->Reset(std::move(courses));
  std::vector<QVariantList> findings;
  for (size_t i = 0; i < text_.findingRows.size(); ++i)
    findings.push_back({Q(text_.findingRows[i].first), Q(text_.findingRows[i].second),
                        progress_.findings[i].drives > 1});
  findings_->Reset(std::move(findings));
  SetLine(QString(), false);
  emit textChanged();
  // SetChart merely stores the pointer, so a chart has to be set before Show to be filled by it.
  if (chart_) chart_->SetProgress(progress_, text_);
}

void TProgressPage::SetOpen(bool open) {
  if (open == open_) return;
  open_ = open;
  emit openChanged();
}

void TProgressPage::SetLine(const QString& line, bool written) {
  if (line == line_ && written == lineWritten_) return;
  line_ = line;
  lineWritten_ = written;
  emit lineChanged();
}

void RegisterProgressPageTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterProgressChart();
  qmlRegisterUncreatableType<TProgressPage>("Torvelin.Report", 1, 0, "ProgressPage",
                                            QStringLiteral("the report desk makes the pages"));
}
