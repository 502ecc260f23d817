// The learners' record for the instructor, as CSV: read back by a reader of its own (Python's csv
// module, strict), every cell is what went in, in either language; a name a spreadsheet would run
// as a formula is written behind an apostrophe; and `torvelin --export-csv` writes every learner of
// a data folder, names a damaged report on standard error, refuses an output that is no regular
// file before reading anything, and on a full disk leaves the old file as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/catalogue.h"
#include "report/judge.h"
#include "report/saved_lesson.h"
#include "shell/learners/learner_record.h"
#include "shell/learners/learners.h"
#include "shell/report/record_csv.h"
#include "shell/report/report_file.h"
#include "shell/report/report_model.h"
#include "sim/mission.h"

// Cells as text in a failure's message.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

namespace tr = texts::report;

// Catalogue texts and rule titles come as std::string in UTF-8, while cells are compared as
// QString; this is the bridge between the two.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// What Python's csv module reads in `path`: whether the file begins with the byte order mark, and
// its rows. None, with why, when it cannot read it (strict: a quote out of place is an error).
struct TRead {
  // The reader script cuts the mark off before it parses, so the first header cell compares
  // without a stray U+FEFF and the mark is checked on its own here.
  bool bom = false;
  std::vector<QStringList> rows;
};
// Python gets the path as its first argument and hands the rows back as JSON on standard output.
// `why` is written only on failure and then holds Python's standard error, which is empty if
// python3 never started.
std::optional<TRead> ReadWithPython(const QString& path, std::string* why) {
  // The bytes are decoded as plain utf-8, which keeps the mark visible as U+FEFF. newline='' stops
  // StringIO from translating line ends, so a CR LF inside a cell survives. json.dumps escapes
  // everything beyond ASCII, so the locale of standard output cannot spoil the Japanese cells.
  static const char* const kReader = R"(
import csv, io, json, sys
raw = open(sys.argv[1], 'rb').read()
text = raw.decode('utf-8')
bom = text.startswith('\ufeff')
rows = list(csv.reader(io.StringIO(text[1:] if bom else text, newline=''), strict=True))
print(json.dumps({'bom': bom, 'rows': rows}))
)";
  QProcess p;
  p.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(kReader), path});
  // The wait comes first because the exit status and code mean something only once the process has
  // ended. It also returns false when python3 could not be started or takes longer than 30
  // seconds.
  if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    *why = p.readAllStandardError().toStdString();
    return std::nullopt;
  }
  // Output that is not a JSON object becomes an empty object, hence no rows, and the callers'
  // check of the row count then fails.
  const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
  TRead read;
  read.bom = o["bom"].toBool();
  for (const QJsonValue& row : o["rows"].toArray()) {
    QStringList cells;
    for (const QJsonValue& cell : row.toArray()) cells.push_back(cell.toString());
    read.rows.push_back(cells);
  }
  return read;
}

// Looks along PATH. Tests that need the reader skip when this is false, so a machine without
// Python reports a skip and not a failure.
bool HavePython() { return !QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty(); }

// A file that cannot be opened reads as empty, the same as an empty one. The callers therefore
// compare with content that is not empty, so a missing file still fails them.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every line end outside a quoted cell is CRLF.
bool EveryRowEndsInCrLf(const QByteArray& bytes) {
  // True while the walk is inside a quoted cell, where a bare LF or CR belongs to the data and is
  // allowed.
  bool quoted = false;
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    // A quote inside a cell is written doubled, so it flips the state twice and leaves it as it
    // was: after "a ""b the walk is still inside the cell.
    if (bytes[i] == '"') quoted = !quoted;
    if (!quoted && bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) return false;
    // The other half of the pair: a CR outside quotes must have its LF right behind it, and a CR
    // as the last byte fails too.
    if (!quoted && bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))
      return false;
  }
  // The last row needs its line end as well. An empty file gets through the loop untouched and is
  // turned down here.
  return bytes.endsWith("\r\n");
}

// A kept drive begun at `started`, with a finding for each of `rules`.
TSavedReport DriveAt(const QString& rides, const QDateTime& started, std::vector<TRule> rules,
                     int mission = ModeOf(TMission::TestDrive)) {
  QDir().mkpath(rides);  // as the ride session makes it before the first ride file
  TSavedReport saved;
  // The name comes from the start time down to the second: 10:04:59 on 3 January 2027 gives
  // 2027-01-03_10-04-59.ride. Drives in one folder must start in different seconds to get
  // different paths.
  saved.ridePath =
      QDir(rides).filePath(started.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")) + ".ride");
  saved.drive = 1;
  saved.started = started;
  saved.report.ticks = 50;
  saved.report.seconds = 5;
  saved.report.mission = mission;
  saved.report.ended = true;
  int tick = 0;
  // The findings fall on ticks 5, 10, 15 and so on, in the order of `rules`. A rule listed twice
  // gives two findings, which the record has to count together as ×2.
  for (TRule rule : rules) saved.report.findings.push_back({rule, tick += 5, "seen", "見た"});
  return saved;
}

// Builds a completed lesson with a verdict of `points` out of `most`. The single hazard carries
// the same points and result, and a course also gets one part with that verdict.
TSavedLesson LessonOf(bool course, bool passed, int points, int most) {
  TSavedLesson lesson;
  lesson.id = course ? "course" : "crossing-car";
  // The comma makes quoting necessary in the CSV, and the Japanese word puts text beyond ASCII
  // into the English record too.
  lesson.titleEnglish = course ? "Course: 5 hazards in a row" : "Crossing car, at 止まれ";
  lesson.titleJapanese = course ? "コース：5つの危険" : "出会い頭";
  lesson.debriefEnglish = "debrief";
  lesson.debriefJapanese = "振り返り";
  TSavedHazard hazard;
  hazard.id = "car";
  hazard.points = points;
  hazard.passed = passed;
  lesson.hazards.push_back(hazard);
  lesson.verdict = TSavedVerdict{passed, points, most, TLessonEnd::Completed};
  // The part copies the verdict, so the verdict must be set before this line; dereferencing it
  // earlier would read an empty optional.
  if (course) lesson.parts.push_back({"crossing-car", "a", "b", "c", "d", 1, *lesson.verdict});
  return lesson;
}

// "Speeding ×2; No full stop ×1" in the language's words.
QString FindingsText(const std::vector<std::pair<TRule, int>>& counts, bool english) {
  QStringList parts;
  // The pairs keep the order given, so the caller states the order the cell must show. No pairs
  // give an empty string, the cell of a drive without findings.
  for (const auto& [rule, n] : counts)
    parts.push_back(Q(
        Filled(Text(tr::kRecordFinding, english), {RuleTitle(rule, english), std::to_string(n)})));
  return parts.join(Q(Text(tr::kRecordFindingsBetween, english)));
}

// One cell with a comma, quotes, a bare LF, a CR LF and Japanese. Having both kinds of line end
// shows up any step that turns one into the other.
const QString kAwkwardName = QStringLiteral("Sato, Aiko \"Ai\"\n佐藤 愛子\r\nline three");

// ---- the file, read back by Python -----------------------------------------------------------

class RecordCsv : public ::testing::TestWithParam<bool> {
 protected:
  // A skip or a failed assertion in SetUp keeps the test body from running, so the bodies can use
  // Python and the folder without asking again.
  void SetUp() override {
    if (!HavePython()) GTEST_SKIP() << "python3 is not installed: no CSV reader to check with";
    ASSERT_TRUE(dir.isValid());
  }
  QTemporaryDir dir;
};

TEST_P(RecordCsv, ReadsBackCellForCellWithTheMarkAndTheHeader) {
  const bool en = GetParam();
  // The 59 seconds are there on purpose: the date cell shows minutes, and 10:04:59 must read
  // 10:04, not be rounded up to 10:05.
  const QDateTime day(QDate(2027, 1, 3), QTime(10, 4, 59));
  TLearnerRecord awkward{kAwkwardName, {}};
  awkward.history.reports.push_back(
      DriveAt(dir.path(), day, {TRule::Speeding, TRule::NoStop, TRule::Speeding}));
  // No rule is broken in this drive, so its score stays 100 while its lesson is not passed. That
  // keeps the driving score and the lesson's result apart in the expected row.
  TSavedReport lesson = DriveAt(dir.path(), day.addDays(1), {}, ModeOf(TMission::RealDrive));
  lesson.lesson = LessonOf(false, false, 2, 5);
  awkward.history.reports.push_back(lesson);
  TLearnerRecord other{QStringLiteral("Ben"), {}};
  TSavedReport course =
      DriveAt(dir.path(), day.addDays(2), {TRule::Collision}, ModeOf(TMission::RealDrive));
  course.lesson = LessonOf(true, true, 18, 25);
  other.history.reports.push_back(course);
  const std::vector<TLearnerRecord> learners = {awkward, other};

  const QString path = dir.filePath(QStringLiteral("record.csv"));
  QString error;
  ASSERT_TRUE(WriteRecordCsv(learners, en, path, &error)) << error.toStdString();
  // The raw bytes are checked before Python reads them, because its csv module also accepts rows
  // that end in a bare LF and would not notice the difference.
  const QByteArray bytes = ReadAll(path);
  EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << "no byte order mark";
  EXPECT_TRUE(EveryRowEndsInCrLf(bytes)) << bytes.toStdString();

  std::string why;
  const std::optional<TRead> read = ReadWithPython(path, &why);
  ASSERT_TRUE(read) << why;
  EXPECT_TRUE(read->bom);
  // The awkward name spreads over several lines of the file, so a count of 4 also shows that its
  // line breaks stayed inside the cell. It must hold before the rows are indexed below.
  ASSERT_EQ(read->rows.size(), 4u) << "the header and three drives";
  EXPECT_EQ(read->rows[0], RecordColumns(en));
  // Ties column 0 to the date and column 6 to the score by their catalogue texts, since the
  // expected rows and the other tests pick cells by number.
  EXPECT_EQ(read->rows[0][0], Q(Text(tr::kDate, en)));
  EXPECT_EQ(read->rows[0][6], Q(Text(tr::kScore, en)));

  const QString grade = QStringLiteral("C");  // 100 - 10 - 20 - 10
  // Without a lesson the grade stands twice, once in the verdict's column and once in its own, and
  // the two points columns are empty cells, not zeros.
  const QStringList plain = {QStringLiteral("2027-01-03 10:04"),
                             kAwkwardName,
                             Q(MissionText(ModeOf(TMission::TestDrive), en)),
                             grade,
                             QString(),
                             QString(),
                             QStringLiteral("60"),
                             grade,
                             FindingsText({{TRule::Speeding, 2}, {TRule::NoStop, 1}}, en)};
  const QStringList lessonRow = {QStringLiteral("2027-01-04 10:04"),
                                 kAwkwardName,
                                 Q(en ? "Crossing car, at 止まれ" : "出会い頭"),
                                 Q(Text(tr::kWordNotPassed, en)),
                                 QStringLiteral("2"),
                                 QStringLiteral("5"),
                                 QStringLiteral("100"),
                                 QStringLiteral("A"),
                                 QString()};
  // The lesson's 18 of 25 and the score are separate sums: the one collision takes 30 from 100,
  // which gives 70 and the grade C.
  const QStringList courseRow = {QStringLiteral("2027-01-05 10:04"),
                                 QStringLiteral("Ben"),
                                 Q(en ? "Course: 5 hazards in a row" : "コース：5つの危険"),
                                 Q(Text(tr::kWordPassed, en)),
                                 QStringLiteral("18"),
                                 QStringLiteral("25"),
                                 QStringLiteral("70"),
                                 QStringLiteral("C"),
                                 FindingsText({{TRule::Collision, 1}}, en)};
  EXPECT_EQ(read->rows[1], plain);
  EXPECT_EQ(read->rows[2], lessonRow);
  EXPECT_EQ(read->rows[3], courseRow);
  // The verdict is the word the past drives give it, before their points.
  EXPECT_EQ(Q(VerdictCell(*lesson.lesson->verdict, en)).left(lessonRow[3].size()), lessonRow[3]);
}

// Whatever a spreadsheet would run is behind an apostrophe, and reads back so; what only looks
// close, and the numbers, stay as they are.
TEST_P(RecordCsv, AFormulaLikeNameIsWrittenBehindAnApostrophe) {
  const bool en = GetParam();
  // `name` goes in and `cell` must come back. Only the first character decides: =, +, -, @, a tab
  // or a CR gets the apostrophe. An equals sign further in does not, and a name that already
  // begins with an apostrophe gets no second one.
  struct TCase {
    QString name, cell;
  } const cases[] = {
      {QStringLiteral("=HYPERLINK(\"http://x\",\"y\")"),
       QStringLiteral("'=HYPERLINK(\"http://x\",\"y\")")},
      {QStringLiteral("+81 90"), QStringLiteral("'+81 90")},
      {QStringLiteral("-2+3"), QStringLiteral("'-2+3")},
      {QStringLiteral("@SUM(A1)"), QStringLiteral("'@SUM(A1)")},
      {QStringLiteral("\t=1"), QStringLiteral("'\t=1")},
      {QStringLiteral("\r=1"), QStringLiteral("'\r=1")},
      {QStringLiteral("Aiko = Ai"), QStringLiteral("Aiko = Ai")},
      {QStringLiteral("'quoted"), QStringLiteral("'quoted")},
      {QStringLiteral("１＋１"), QStringLiteral("１＋１")},
  };
  std::vector<TLearnerRecord> learners;
  // One learner with one drive for each case keeps the rows in step with the table: case i is row
  // i + 1, after the header.
  for (const TCase& c : cases) {
    TLearnerRecord r{c.name, {}};
    r.history.reports.push_back(
        DriveAt(dir.path(), QDateTime(QDate(2027, 1, 3), QTime(9, 0)), {TRule::SignalLeftOn}));
    learners.push_back(r);
  }
  const QString path = dir.filePath(QStringLiteral("formulas.csv"));
  QString error;
  ASSERT_TRUE(WriteRecordCsv(learners, en, path, &error)) << error.toStdString();
  std::string why;
  const std::optional<TRead> read = ReadWithPython(path, &why);
  ASSERT_TRUE(read) << why;
  ASSERT_EQ(read->rows.size(), std::size(cases) + 1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const QStringList& row = read->rows[i + 1];
    EXPECT_EQ(row[1], cases[i].cell) << cases[i].name.toStdString();
    // One SignalLeftOn finding costs 5 points, so 100 becomes 95, with no apostrophe in front.
    EXPECT_EQ(row[6], QStringLiteral("95")) << "the score is a number, as it is";
  }
}

// Every TEST_P of the fixture runs twice, with true for English and false for Japanese; the
// function turns the parameter into a readable test name.
INSTANTIATE_TEST_SUITE_P(EitherLanguage, RecordCsv, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "English" : "Japanese"; });

// The moment is passed in, so the expected name is fixed. Hours keep their leading zero, and the
// time uses hyphens in place of colons.
TEST(RecordCsvFile, IsNamedInTheLearnersFolderByTheMoment) {
  EXPECT_EQ(RecordCsvPathIn(QStringLiteral("/data/learners/learner-2"),
                            QDateTime(QDate(2027, 1, 4), QTime(8, 44, 45))),
            QStringLiteral("/data/learners/learner-2/record-2027-01-04_08-44-45.csv"));
}

// The window's way: the learner riding, their name as the list shows it, in their own folder.
TEST(RecordCsvFile, OneLearnersRecordGoesIntoTheirFolder) {
  if (!HavePython()) GTEST_SKIP() << "python3 is not installed: no CSV reader to check with";
  QTemporaryDir dir;
  // A fresh folder already has its first learner at index 0, which is why the one added next must
  // get index 1.
  TLearners learners(dir.path());
  ASSERT_EQ(learners.Add(QStringLiteral("Aiko")), 1);
  QString error;
  // Learner i drives on 3 + i January, so the date in the row tells whose drive was written.
  for (int i : {0, 1}) {
    ASSERT_TRUE(SaveReport(
        DriveAt(LearnerRidesFolder(learners, i), QDateTime(QDate(2027, 1, 3 + i), QTime(9, 0)), {}),
        &error))
        << error.toStdString();
  }
  for (const bool en : {true, false}) {
    for (int i : {0, 1}) {
      const QString path = WriteLearnerRecord(learners, i, en, &error);
      ASSERT_FALSE(path.isEmpty()) << error.toStdString();
      EXPECT_EQ(QFileInfo(path).path(), learners.FolderOf(i));
      std::string why;
      const std::optional<TRead> read = ReadWithPython(path, &why);
      ASSERT_TRUE(read) << why;
      ASSERT_EQ(read->rows.size(), 2u) << "only this learner's drive";
      // The first learner was given no name here, so the cell holds the catalogue's words for them
      // and changes with the language; Aiko's name is the same in both.
      EXPECT_EQ(read->rows[1][1], i == 0 ? Q(Text(texts::learners::kFirst, en)) : "Aiko");
      EXPECT_EQ(read->rows[1][0], i == 0 ? "2027-01-03 09:00" : "2027-01-04 09:00");
      // Removed so that the pass in the other language cannot read this file in place of its own.
      QFile::remove(path);
    }
  }
}

// ---- torvelin --export-csv ------------------------------------------------------------------

struct TRun {
  // Stays -1 when the program did not start, crashed or ran out of time. The tests expect 0, 1 or
  // 2, so such a run cannot pass for a real answer.
  int exitCode = -1;
  QString out, err;
};

TRun Start(const QString& program, const QStringList& args) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // No display: the record needs none.
  env.remove("DISPLAY");
  env.remove("WAYLAND_DISPLAY");
  // A platform chosen for the test run itself, such as offscreen, would otherwise be inherited and
  // hide a need for a display.
  env.remove("QT_QPA_PLATFORM");
  p.setProcessEnvironment(env);
  p.start(program, args);
  if (!p.waitForStarted(10000)) return {};
  // Ends the program's standard input, so that reading from it would meet the end of the file and
  // not wait for more.
  p.closeWriteChannel();
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) return {};
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
          QString::fromUtf8(p.readAllStandardError())};
}

// A data folder of three learners: the first one (in the data folder itself) with one drive,
// Aiko with two, one of them a lesson, and "=cmd" with one, beside a damaged report file.
class ExportCsv : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    data = dir.filePath(QStringLiteral("data"));
    QDir().mkpath(data);
    {
      // The list lives only in this block and is gone before a test starts the program on the same
      // folder. The QFile below is closed by the same brace, which puts its bytes on disk.
      TLearners learners(data);
      ASSERT_EQ(learners.Add(QStringLiteral("Aiko, 佐藤 \"Ai\"")), 1);
      ASSERT_EQ(learners.Add(QStringLiteral("=cmd|' /C calc'!A0")), 2);
      ASSERT_TRUE(learners.WriteError().isEmpty());
      // Each saved drive is a day later than the one before, so every expected row has a date of
      // its own.
      const QDateTime day(QDate(2027, 1, 3), QTime(9, 0));
      QString error;
      ASSERT_TRUE(SaveReport(DriveAt(LearnerRidesFolder(learners, 0), day, {}), &error));
      ASSERT_TRUE(SaveReport(
          DriveAt(LearnerRidesFolder(learners, 1), day.addDays(1), {TRule::NoSignal}), &error));
      TSavedReport lesson =
          DriveAt(LearnerRidesFolder(learners, 1), day.addDays(2), {}, ModeOf(TMission::RealDrive));
      lesson.lesson = LessonOf(false, true, 4, 5);
      ASSERT_TRUE(SaveReport(lesson, &error)) << error.toStdString();
      ASSERT_TRUE(SaveReport(
          DriveAt(LearnerRidesFolder(learners, 2), day.addDays(3), {TRule::Fall}), &error));
      // Named like a report and laid beside a good one of the same learner, so the tests can see
      // that the good drive is still exported.
      damaged = QDir(LearnerRidesFolder(learners, 2))
                    .filePath(QStringLiteral("2027-01-09_00-00-00-drive1.report.json"));
      QFile f(damaged);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      // The JSON breaks off after a colon, so it cannot be parsed at all.
      f.write("{\"version\": 1, \"report\": ");
    }
    out = dir.filePath(QStringLiteral("record.csv"));
  }
  // Runs the built program on the fixture's data folder, so the learners of whoever runs the tests
  // are not touched.
  TRun Export(const QString& to, const char* lang = "en") {
    return Start(QStringLiteral(TORVELIN_PROGRAM),
                 {QStringLiteral("--export-csv"), to, QStringLiteral("--data-dir"), data,
                  QStringLiteral("--lang"), QString::fromLatin1(lang)});
  }

  QTemporaryDir dir;
  QString data, out, damaged;
};

TEST_F(ExportCsv, WritesEveryLearnersDrivesAndNamesTheDamagedReport) {
  if (!HavePython()) GTEST_SKIP() << "python3 is not installed: no CSV reader to check with";
  for (const bool en : {true, false}) {
    // Without this the second pass could read the file of the first and miss that nothing was
    // written.
    QFile::remove(out);
    const TRun run = Export(out, en ? "en" : "ja");
    // A damaged report is named but does not make the export fail: the exit code is still 0.
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(out)) << run.out.toStdString();
    // 1 + 2 + 1 drives; the damaged report is not counted. The same words are expected with --lang
    // ja, so this message stays English.
    EXPECT_TRUE(run.out.contains(QStringLiteral("4 drives of 3 learners")))
        << run.out.toStdString();
    EXPECT_TRUE(run.err.contains(damaged))
        << "the damaged file is named: " << run.err.toStdString();
    std::string why;
    const std::optional<TRead> read = ReadWithPython(out, &why);
    ASSERT_TRUE(read) << why;
    EXPECT_TRUE(read->bom);
    ASSERT_EQ(read->rows.size(), 5u);
    EXPECT_EQ(read->rows[0], RecordColumns(en));
    const QString first = Q(Text(texts::learners::kFirst, en));
    const QString aiko = QStringLiteral("Aiko, 佐藤 \"Ai\"");
    const QString cmd = QStringLiteral("'=cmd|' /C calc'!A0");
    // Scores follow from the one finding of each drive: NoSignal costs 10, which leaves 90 and
    // still an A, and Fall costs 40, which leaves 60 and a C. The lesson's row shows its verdict
    // and 4 points instead of a grade.
    const struct {
      QString learner, date, verdict, points, score;
    } rows[] = {
        {first, "2027-01-03 09:00", "A", "", "100"},
        {aiko, "2027-01-04 09:00", "A", "", "90"},
        {aiko, "2027-01-05 09:00", Q(Text(tr::kWordPassed, en)), "4", "100"},
        {cmd, "2027-01-06 09:00", "C", "", "60"},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
      const QStringList& row = read->rows[i + 1];
      SCOPED_TRACE(row.join('|').toStdString());
      EXPECT_EQ(row[0], rows[i].date);
      EXPECT_EQ(row[1], rows[i].learner);
      EXPECT_EQ(row[3], rows[i].verdict);
      EXPECT_EQ(row[4], rows[i].points);
      EXPECT_EQ(row[6], rows[i].score);
    }
  }
}

TEST_F(ExportCsv, AnOutputThatIsNoRegularFileIsRefusedBeforeAnythingIsRead) {
  const QString fifo = dir.filePath(QStringLiteral("fifo.csv"));
  // Opening a FIFO for writing waits until someone reads it, and nobody does here. A program that
  // tried would hang until Start gives up and returns -1.
  ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  const QString folder = dir.filePath(QStringLiteral("folder.csv"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString nowhere = dir.filePath(QStringLiteral("no/such/folder/out.csv"));
  // Exit code 2 stands for an output refused before reading, and 1 for a write that failed after
  // it. Whether the damaged report is named on standard error shows which side of the reading the
  // program stopped on.
  struct TCase {
    QString to;
    int exitCode;
    const char* says;
    bool read;  // whether the learners were read (and the damaged report named)
  } const cases[] = {
      {fifo, 2, "is a FIFO, not a regular file", false},
      {folder, 2, "is a folder, not a regular file", false},
      {nowhere, 1, "cannot be written to", true},
  };
  for (const TCase& c : cases) {
    const TRun run = Export(c.to);
    SCOPED_TRACE(c.to.toStdString() + ": " + run.err.toStdString());
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_TRUE(run.err.contains(QString::fromLatin1(c.says)));
    EXPECT_EQ(run.err.contains(damaged), c.read);
    // Looked for on standard output only, because the error text "cannot be written to" on
    // standard error contains the same words.
    EXPECT_FALSE(run.out.contains(QStringLiteral("written to")));
  }
  struct stat st {};
  ASSERT_EQ(stat(fifo.toLocal8Bit().constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO is left as it was";
  // No temporary file may be left inside the folder either.
  EXPECT_TRUE(QDir(folder).isEmpty());
}

// On a small tmpfs mounted in a namespace of its own, filled up: the record cannot be written,
// the old file stays byte for byte, and no temporary file is left beside it.
TEST_F(ExportCsv, AFullDiskLeavesTheOldRecord) {
  const QString disk = dir.filePath(QStringLiteral("disk"));
  // The results go here, outside the small disk, which is full and disappears together with its
  // namespace.
  const QString seen = dir.filePath(QStringLiteral("seen"));
  ASSERT_TRUE(QDir().mkpath(disk));
  ASSERT_TRUE(QDir().mkpath(seen));
  // $1 is the disk, $2 the results folder, $3 the program and $4 the data. The old record is
  // written before dd fills the rest, so it has its space. The shell's exit code is that of its
  // last command, so the program's own code is kept in the status file; 77 means the mount was not
  // possible.
  const QString script = QStringLiteral(
      "mount -t tmpfs -o size=64k tmpfs \"$1\" || exit 77\n"
      "printf 'the old record\\r\\n' > \"$1/record.csv\"\n"
      "dd if=/dev/zero of=\"$1/filler\" bs=4096 2>/dev/null\n"
      "\"$3\" --export-csv \"$1/record.csv\" --data-dir \"$4\" --lang en 2> \"$2/err\"\n"
      "echo $? > \"$2/status\"\n"
      "cp \"$1/record.csv\" \"$2/after.csv\"\n"
      "ls -A \"$1\" > \"$2/names\"\n");
  QProcess p;
  // -r makes the user root inside a user namespace of its own and -m gives it private mounts, so
  // no real root rights are needed. The "sh" after the script becomes $0, which makes `disk` $1.
  p.start(QStringLiteral("unshare"),
          {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"), script,
           QStringLiteral("sh"), disk, seen, QStringLiteral(TORVELIN_PROGRAM), data});
  if (!p.waitForStarted(10000)) GTEST_SKIP() << "unshare cannot be started here";
  ASSERT_TRUE(p.waitForFinished(60000));
  // Skips when the mount failed, or when unshare failed before the script could write a status.
  // Once a status exists, a bad exit code is a failure of the test.
  if (p.exitCode() == 77 || (p.exitCode() != 0 && !QFileInfo::exists(seen + "/status")))
    GTEST_SKIP() << "no tmpfs can be mounted here: " << p.readAllStandardError().toStdString();
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  EXPECT_EQ(ReadAll(seen + "/status").trimmed(), "1");
  const QString err = QString::fromUtf8(ReadAll(seen + "/err"));
  EXPECT_TRUE(err.contains(QStringLiteral("cannot be written to"))) << err.toStdString();
  EXPECT_TRUE(err.contains(QStringLiteral("No space left on device"))) << err.toStdString();
  EXPECT_EQ(ReadAll(seen + "/after.csv"), "the old record\r\n");
  // ls -A lists hidden files too, so a temporary file whose name begins with a dot would also show
  // up here.
  EXPECT_EQ(ReadAll(seen + "/names"), "filler\nrecord.csv\n") << "a temporary file was left";
}

}  // namespace
