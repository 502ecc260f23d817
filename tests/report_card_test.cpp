// `torvelin --report-pdf`: the real program prints the report card of a drive of a ride file, with
// no display, and the card is read back with poppler's tools. What the card must say is what the
// trace tool's judge says of the same ride file (its `report` line), in the words the report
// speaks in either language.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "app/catalogue.h"
#include "report/saved_lesson.h"
#include "shell/report/report_model.h"
#include "sim/mission.h"

namespace {

const char* const kHeader =
    "# torvelin-trace ride\n# version: 1.3.0\n# date: 2027-01-01T02:17:51Z\n# language: en\n"
    "# mission: test \n";

// Two drives: a short one that keeps every rule, then one too fast, through a stop marking and
// into what stands in its way.
const std::string kTwoDrives = std::string(kHeader) +
                               "key a\nkey i\n# drive 1 starts at tick 0: mission test\ntick 3\n"
                               "key i\n# drive 1 ends at tick 3: engine stop\n"
                               "key i\n# drive 2 starts at tick 3: mission test\nkey z\nkey up 8\n"
                               "tick 200\nkey left 4\ntick 40\nkey right 4\ntick 100\nkey i\n";

// A lesson: the car from the cross street, met at the lesson's speed without braking.
const std::string kLessonRide = std::string(kHeader) +
                                "lesson crossing-car\nkey a\nkey i\n"
                                "# drive 1 starts at tick 0: mission real\nkey z\nkey up 3\n"
                                "tick 400\nkey i\n";

struct TRun {
  int exitCode = -1;
  QString out, err;
};

TRun Start(const QString& program, const QStringList& args, const QByteArray& input = {}) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // No display: the card needs none.
  env.remove("DISPLAY");
  env.remove("WAYLAND_DISPLAY");
  env.remove("QT_QPA_PLATFORM");
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(TORVELIN_BUILD_DIR);
  p.start(program, args);
  if (!p.waitForStarted(10000)) return {};
  if (!input.isEmpty()) p.write(input);
  p.closeWriteChannel();
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) return {};
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
          QString::fromUtf8(p.readAllStandardError())};
}

// The judge's report of the ride's last drive, as the trace tool prints it.
QJsonObject TraceReport(const std::string& ride) {
  const TRun run = Start(QStringLiteral(TORVELIN_BUILD_DIR "/torvelin-trace"), {},
                         QByteArray::fromStdString(ride + "report\n"));
  const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
  return lines.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(lines.last().toUtf8()).object();
}

// A text with every space and line end taken out, so that a text the card wraps reads as one, and
// the ligatures the fonts set ("ﬁ", "ﬀ") as their letters (compatibility forms, on either side).
QString Squeezed(const QString& s) {
  return s.normalized(QString::NormalizationForm_KC)
      .remove(QRegularExpression(QStringLiteral("\\s")));
}
QString Squeezed(const std::string& s) { return Squeezed(QString::fromStdString(s)); }
QString Squeezed(const char* s) { return Squeezed(QString::fromUtf8(s)); }

// The card's text, squeezed.
QString CardText(const QString& pdf) {
  QProcess p;
  // In the order the card was drawn, not as columns side by side would read.
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
  p.waitForFinished(30000);
  return Squeezed(QString::fromUtf8(p.readAllStandardOutput()));
}

// pdfinfo's "Pages:" and "Page size:" lines.
std::pair<int, QString> PagesAndSize(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdfinfo"), {pdf});
  p.waitForFinished(30000);
  int pages = 0;
  QString size;
  for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n')) {
    if (line.startsWith(QStringLiteral("Pages:"))) pages = line.mid(6).trimmed().toInt();
    if (line.startsWith(QStringLiteral("Page size:"))) size = line.mid(10).trimmed();
  }
  return {pages, size};
}

// The words the report gives a grade.
std::string GradeWords(char grade, bool english) {
  namespace tr = texts::report;
  const TTextPair* const words[] = {&tr::kGradeA, &tr::kGradeB, &tr::kGradeC, &tr::kGradeD};
  return Text(grade >= 'A' && grade <= 'D' ? *words[grade - 'A'] : tr::kGradeBelow, english);
}

int ModeNamed(const QString& name) {
  for (const TMissionName& m : kMissionNames)
    if (name.toStdString() == m.name) return ModeOf(m.mission);
  return -1;
}

class ReportCard : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  QString Write(const std::string& text, const char* name) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromStdString(text));
    return path;
  }
  TRun Print(const QStringList& args) { return Start(QStringLiteral(TORVELIN_PROGRAM), args); }

  QTemporaryDir dir;
};

TEST_F(ReportCard, SaysWhatTheJudgeSaysInEitherLanguage) {
  const QString plain = Write(kTwoDrives, "two.ride");
  const QString lesson = Write(kLessonRide, "lesson.ride");
  QFile lessonFile(QStringLiteral(TORVELIN_BUILD_DIR "/lessons/crossing-car.json"));
  ASSERT_TRUE(lessonFile.open(QIODevice::ReadOnly)) << "the lessons are built beside the sounds";
  const QJsonObject title = QJsonDocument::fromJson(lessonFile.readAll())["title"].toObject();
  ASSERT_FALSE(title["en"].toString().isEmpty());

  struct Case {
    const QString& ride;
    const std::string& text;
    bool english;
  } const cases[] = {
      {plain, kTwoDrives, true},
      {plain, kTwoDrives, false},
      {lesson, kLessonRide, true},
      {lesson, kLessonRide, false},
  };
  for (const Case& c : cases) {
    const QString pdf = dir.filePath(QStringLiteral("card-%1.pdf").arg(c.english ? "en" : "ja"));
    QFile::remove(pdf);
    const TRun run = Print({QStringLiteral("--report-pdf"), c.ride, pdf, QStringLiteral("--lang"),
                            c.english ? QStringLiteral("en") : QStringLiteral("ja")});
    const std::string what =
        QFileInfo(c.ride).fileName().toStdString() + (c.english ? " en" : " ja");
    ASSERT_EQ(run.exitCode, 0) << what << ": " << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(pdf)) << "it says where the card went: " << run.out.toStdString();
    const auto [pages, size] = PagesAndSize(pdf);
    EXPECT_GE(pages, 1) << what;
    EXPECT_TRUE(size.endsWith(QStringLiteral("(A4)"))) << what << ": " << size.toStdString();

    const QJsonObject judged = TraceReport(c.text);
    ASSERT_FALSE(judged.isEmpty()) << what;
    const QString card = CardText(pdf);
    const bool en = c.english;
    // The score, its grade and its words, and the drive's mission.
    const std::string score = std::to_string(judged["score"].toInt());
    const char grade = judged["grade"].toString().toLatin1().at(0);
    EXPECT_TRUE(card.contains(Squeezed(GradeWords(grade, en)))) << what;
    EXPECT_TRUE(card.contains(Squeezed(MissionText(ModeNamed(judged["mission"].toString()), en))))
        << what;
    // Each finding with its deduction; in English with the words the judge gave it.
    for (const QJsonValue& f : judged["findings"].toArray()) {
      EXPECT_TRUE(card.contains(QStringLiteral("\u2212%1").arg(f["deduction"].toInt()))) << what;
      if (en) {
        EXPECT_TRUE(card.contains(Squeezed(f["text"].toString().toStdString()))) << what;
        // A lesson's report explains a collision with its actor as what that actor was.
        if (!judged.contains("lesson")) {
          EXPECT_TRUE(card.contains(Squeezed(f["explanation"].toString().toStdString()))) << what;
        }
      }
    }
    if (judged.contains("lesson")) {
      // The lesson's title, its verdict over its points, each hazard's points and the rules'
      // score under them.
      EXPECT_TRUE(card.contains(Squeezed(title[en ? "en" : "ja"].toString().toStdString())))
          << what;
      TSavedVerdict verdict;
      verdict.passed = judged["lesson_passed"].toBool();
      for (const QJsonValue& h : judged["hazards"].toArray()) {
        verdict.points += h["points"].toInt();
        verdict.most += 5;
        EXPECT_TRUE(card.contains(QStringLiteral("%1/5").arg(h["points"].toInt()))) << what;
      }
      EXPECT_TRUE(card.contains(Squeezed(VerdictText(verdict, en)))) << what;
      EXPECT_TRUE(card.contains(
          Squeezed(Filled(Text(texts::report::kRulesScore, en), {score, std::string(1, grade)}))))
          << what;
    } else {
      EXPECT_TRUE(card.contains(Squeezed(score + Text(texts::report::kScoreCaption, en)))) << what;
    }
  }
}

TEST_F(ReportCard, PrintsTheLastDriveUnlessADriveIsNamed) {
  const QString ride = Write(kTwoDrives, "two.ride");
  const QString pdf = dir.filePath(QStringLiteral("card.pdf"));
  const QString keptAll = Squeezed(Text(texts::report::kNoFindings, true));
  const QString first = Squeezed(Filled(Text(texts::report::kDrive, true), {"1"}));
  const QString second = Squeezed(Filled(Text(texts::report::kDrive, true), {"2"}));

  ASSERT_EQ(Print({"--report-pdf", ride, pdf, "--lang", "en"}).exitCode, 0);
  QString card = CardText(pdf);
  EXPECT_TRUE(card.contains(second));
  EXPECT_FALSE(card.contains(keptAll)) << "the last drive has findings";

  ASSERT_EQ(Print({"--report-pdf", ride, pdf, "--drive", "1", "--lang", "en"}).exitCode, 0);
  card = CardText(pdf);
  EXPECT_TRUE(card.contains(first));
  EXPECT_TRUE(card.contains(keptAll)) << "the first drive kept every rule";
}

// A ride file in a learner's rides folder: the card names that learner, the first learner by the
// program's words; a ride file kept anywhere else names none.
TEST_F(ReportCard, NamesTheLearnerWhoseRidesHoldTheRideFile) {
  const QString data = dir.filePath(QStringLiteral("data"));
  ASSERT_TRUE(QDir().mkpath(data + "/learners/learner-2/rides"));
  ASSERT_TRUE(QDir().mkpath(data + "/rides"));
  QFile list(data + "/learners.json");
  ASSERT_TRUE(list.open(QIODevice::WriteOnly));
  list.write(R"({"chosen": "learner-2", "learners": [{"id": "learner-2", "name": "Aiko Sato"}]})");
  list.close();
  const auto rideIn = [&](const QString& folder) {
    const QString path = folder + "/two.ride";
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromStdString(kTwoDrives));
    return path;
  };
  const QString learnerLine = Squeezed(Filled(Text(texts::report::kCardLearner, true), {""}));
  struct Case {
    QString ride;
    QString named;  // empty: no learner named
  } const cases[] = {
      {rideIn(data + "/learners/learner-2/rides"), QStringLiteral("Aiko Sato")},
      {rideIn(data + "/rides"), QString::fromUtf8(Text(texts::learners::kFirst, true))},
      {Write(kTwoDrives, "elsewhere.ride"), QString()},
  };
  const QString pdf = dir.filePath(QStringLiteral("card.pdf"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ride.toStdString());
    const TRun run = Print({"--report-pdf", c.ride, pdf, "--lang", "en", "--data-dir", data});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString card = CardText(pdf);
    if (c.named.isEmpty()) {
      EXPECT_FALSE(card.contains(learnerLine)) << card.toStdString();
    } else {
      EXPECT_TRUE(card.contains(learnerLine + Squeezed(c.named.toStdString())))
          << card.toStdString();
    }
  }
}

TEST_F(ReportCard, BadInputIsRefusedAndSaysWhy) {
  const QString ride = Write(kTwoDrives, "two.ride");
  const QString notRide = Write("key i\ntick 3\n", "script.txt");
  const QString noDrive = Write(kHeader, "empty.ride");
  const QString fifo = dir.filePath(QStringLiteral("fifo.pdf"));
  ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  const QString folder = dir.filePath(QStringLiteral("folder.pdf"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString out = dir.filePath(QStringLiteral("out.pdf"));
  const QString nowhere = dir.filePath(QStringLiteral("no/such/folder/out.pdf"));

  struct Case {
    QStringList args;
    int exitCode;
    const char* says;
  } const cases[] = {
      {{"--report-pdf", dir.filePath("missing.ride"), out}, 2, "cannot be opened"},
      {{"--report-pdf", notRide, out}, 2, "not a ride file"},
      {{"--report-pdf", noDrive, out}, 2, "no drive"},
      {{"--report-pdf", ride, out, "--drive", "3"}, 2, "names drive 3, but the ride has only 2"},
      {{"--report-pdf", ride, out, "--drive", "0"}, 2, "--drive takes the drive's number"},
      {{"--report-pdf", ride, out, "--drive", "two"}, 2, "--drive takes the drive's number"},
      {{"--drive", "1"}, 2, "--drive needs --report-pdf"},
      {{"--report-pdf", ride}, 2, "--report-pdf needs a ride file and the PDF file"},
      {{"--report-pdf", ride, fifo}, 2, "is a FIFO, not a regular file"},
      {{"--report-pdf", ride, folder}, 2, "is a folder, not a regular file"},
      {{"--report-pdf", ride, nowhere}, 1, "cannot be written to"},
  };
  for (const Case& c : cases) {
    const TRun run = Print(c.args);
    const std::string what = c.args.join(' ').toStdString();
    EXPECT_EQ(run.exitCode, c.exitCode) << what << ": " << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QString::fromLatin1(c.says)))
        << what << ": " << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out)) << what << ": nothing written";
  }
  struct stat st {};
  ASSERT_EQ(stat(fifo.toLocal8Bit().constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO is left as it was";
}

}  // namespace
