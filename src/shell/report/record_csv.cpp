/*
 * Turns learners' kept drives into CSV bytes and saves them. RowOf builds the cells of one drive,
 * RecordRows gathers them over the learners, and RecordCsv puts the header in front and encodes
 * the whole through CsvRows. Guarding against formulas happens while the cells are built, quoting
 * only while they are encoded, so CsvRows expects text cells that have already been through
 * SafeTextCell.
 */
#include "shell/report/record_csv.h"

#include <QDir>
#include <algorithm>
#include <utility>

#include "app/catalogue.h"
#include "report/judge.h"
#include "report/saved_lesson.h"
#include "shell/report/report_model.h"
#include "shell/ride/saved_file.h"

namespace {

namespace tr = texts::report;

QString T(const TTextPair& pair, bool english) { return QString::fromUtf8(Text(pair, english)); }
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Each rule found and how many times, in the order first found.
QString Findings(const TDriveReport& report, bool english) {
  // A list searched from the front rather than a map, which would sort by rule and lose the order
  // found: rules B, A, B give B 2, A 1.
  std::vector<std::pair<TRule, int>> counts;
  for (const TFinding& f : report.findings) {
    auto it = std::find_if(counts.begin(), counts.end(),
                           [&](const auto& c) { return c.first == f.rule; });
    if (it == counts.end())
      counts.emplace_back(f.rule, 1);
    else
      ++it->second;
  }
  QStringList cells;
  for (const auto& [rule, count] : counts)
    cells.push_back(Q(Filled(Text(tr::kRecordFinding, english),
                             {RuleTitle(rule, english), std::to_string(count)})));
  return cells.join(T(tr::kRecordFindingsBetween, english));
}

QStringList RowOf(const QString& learner, const TSavedReport& r, bool english) {
  const TDriveReport& report = r.report;
  const QString grade = QString(QChar::fromLatin1(report.Grade()));
  QString ridden, verdict, points, most;
  if (r.lesson) {
    const TSavedVerdict v = VerdictOf(*r.lesson);
    ridden = Q(english ? r.lesson->titleEnglish : r.lesson->titleJapanese);
    verdict = Q(VerdictWord(v, english));
    points = QString::number(v.points);
    most = QString::number(v.most);
  } else {
    ridden = Q(MissionText(report.mission, english));
    verdict = grade;
  }
  // A report kept without its date (none is) would leave the cell empty rather than say a wrong
  // one.
  const QString date = r.started.isValid()
                           ? r.started.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                           : QString();
  // These nine cells must keep the order of RecordColumns, or values land under the wrong heading.
  // `points` and `most` stay empty strings for a drive without a lesson, so the later columns do
  // not shift.
  return {SafeTextCell(date),
          SafeTextCell(learner),
          SafeTextCell(ridden),
          SafeTextCell(verdict),
          points,
          most,
          QString::number(report.Score()),
          SafeTextCell(grade),
          SafeTextCell(Findings(report, english))};
}

// A cell that must be quoted to stay one cell.
bool NeedsQuotes(const QString& cell) {
  return cell.contains(QLatin1Char(',')) || cell.contains(QLatin1Char('"')) ||
         cell.contains(QLatin1Char('\r')) || cell.contains(QLatin1Char('\n'));
}

}  // namespace

QStringList RecordColumns(bool english) {
  QStringList columns;
  for (const TTextPair* column :
       {&tr::kDate, &tr::kRecordLearner, &tr::kRecordRidden, &tr::kRecordVerdict,
        &tr::kRecordPoints, &tr::kRecordMost, &tr::kScore, &tr::kRecordGrade, &tr::kRecordFindings})
    columns.push_back(T(*column, english));
  return columns;
}

std::vector<QStringList> RecordRows(const std::vector<TLearnerRecord>& learners, bool english) {
  std::vector<QStringList> rows;
  // A learner with no reports adds no row.
  for (const TLearnerRecord& learner : learners)
    for (const TSavedReport& r : learner.history.reports)
      rows.push_back(RowOf(learner.name, r, english));
  return rows;
}

QString SafeTextCell(const QString& text) {
  // The characters a spreadsheet starts a formula with (= + - @), and the tab and CR some of them
  // skip before looking for one.
  static const QString kFormulaStarts = QStringLiteral("=+-@\t\r");
  // Emptiness is tested first because front() needs a character to read. The first character alone
  // decides: "=1+1" gains an apostrophe, "1+1" stays as it is.
  if (!text.isEmpty() && kFormulaStarts.contains(text.front())) return QLatin1Char('\'') + text;
  return text;
}

QByteArray CsvRows(const std::vector<QStringList>& rows) {
  QByteArray bytes;
  for (const QStringList& row : rows) {
    for (qsizetype i = 0; i < row.size(); ++i) {
      if (i > 0) bytes += ',';
      QString cell = row[i];
      if (NeedsQuotes(cell)) {
        // The inner quotes are doubled before the outer pair goes on; the other way round, the
        // outer pair would be doubled too. The cell a"b becomes "a""b".
        cell.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        cell = QLatin1Char('"') + cell + QLatin1Char('"');
      }
      bytes += cell.toUtf8();
    }
    bytes += "\r\n";
  }
  return bytes;
}

QByteArray RecordCsv(const std::vector<TLearnerRecord>& learners, bool english) {
  std::vector<QStringList> rows = RecordRows(learners, english);
  rows.insert(rows.begin(), RecordColumns(english));
  // The mark is added here, once and ahead of the header, so CsvRows can encode rows that are not
  // the start of a file.
  return QByteArray("\xEF\xBB\xBF") + CsvRows(rows);
}

bool WriteRecordCsv(const std::vector<TLearnerRecord>& learners, bool english, const QString& path,
                    QString* error) {
  return SaveWhole(path, RecordCsv(learners, english), error);
}

bool WriteRecordCsv(const TLearnerRecord& learner, bool english, const QString& path,
                    QString* error) {
  // Naming the vector type picks the overload above; the learner's history is copied into it for
  // the call.
  return WriteRecordCsv(std::vector<TLearnerRecord>{learner}, english, path, error);
}

// Only builds the path and creates nothing. `when` is formatted as given, without the toLocalTime
// a row's date goes through, so the caller passes local time. The time is written with hyphens
// because Windows allows no colon in a file name.
QString RecordCsvPathIn(const QString& learnerFolder, const QDateTime& when) {
  return QDir(learnerFolder)
      .filePath(QStringLiteral("record-") + when.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")) +
                QStringLiteral(".csv"));
}
