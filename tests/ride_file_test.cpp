// Ride files, from outside: the real program driven with real key presses and mouse clicks under
// a virtual X server records its session; the trace tool run on the ride file must end in the
// state the program wrote with --dump-on-exit, byte for byte. A program killed mid-ride leaves a
// file that runs up to its last second.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <csignal>
#include <functional>

#include "support/startup_faults.h"

namespace {

// The Real Drive choice on the start screen, in window coordinates: the 600-pixel view sits 100
// pixels in, the mission group 184 across and 160 down in it, the second choice 48 down in that.
constexpr int kRealDriveX = 100 + 184 + 32 + 30, kRealDriveY = 160 + 48 + 9;

QString ReadText(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Timer events a ride file holds so far.
long long TicksIn(const QString& ride) {
  long long ticks = 0;
  static const QRegularExpression tickLine(QStringLiteral("^tick(?: (\\d+))?$"),
                                           QRegularExpression::MultilineOption);
  for (auto m = tickLine.globalMatch(ride); m.hasNext();) {
    const auto match = m.next();
    ticks += match.captured(1).isEmpty() ? 1 : match.captured(1).toLongLong();
  }
  return ticks;
}

struct TTraceResult {
  int status = -1;
  QByteArray out, err;
};

// torvelin-trace on `script`, started in `folder` (whose sound/ the program used too: the dump
// names the sound files by their paths).
TTraceResult RunTrace(const QString& folder, const QByteArray& script) {
  QProcess p;
  p.setWorkingDirectory(folder);
  p.start(TORVELIN_TRACE, {});
  p.waitForStarted(10000);
  p.write(script);
  p.closeWriteChannel();
  if (!p.waitForFinished(120000)) p.kill();
  p.waitForFinished(5000);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
          p.readAllStandardError()};
}

class RideFile : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(data_.isValid()); }

  QString RidesFolder() const { return data_.path() + "/rides"; }

  // The one ride file the session wrote; empty when there is not exactly one.
  QString RidePath() const {
    const QStringList files = QDir(RidesFolder()).entryList({"*.ride"}, QDir::Files);
    return files.size() == 1 ? RidesFolder() + "/" + files.first() : QString();
  }
  QString Ride() const { return ReadText(RidePath()); }
  // Where drive `drive`'s report is kept: beside the ride file.
  QString ReportFor(int drive) const {
    QString stem = RidePath();
    stem.chop(5);  // ".ride"
    return stem + QStringLiteral("-drive%1.report.json").arg(drive);
  }

  // Starts `program` in its own folder, recording into the test's data folder, and waits for its
  // main window.
  void Start(const QString& program, QStringList extra = {}) {
    QStringList args = {"--lang", "en", "--data-dir", data_.path(), "--dump-on-exit", DumpPath()};
    args += extra;
    run.Start(program, folder.Path(), args, DesktopEnvironment());
    if (HasFatalFailure()) return;
    window = run.WaitForWindow("^Torvelin_V130", 30000);
    ASSERT_FALSE(window.isEmpty()) << "the main window did not show; standard error:\n"
                                   << run.Err().toStdString();
  }

  QString DumpPath() const { return data_.path() + "/end.json"; }

  // Lets the program ride on until the ride file (written at least every second) shows `done`.
  void WaitForRide(const std::function<bool(const QString&)>& done, const char* what) {
    ASSERT_TRUE(run.WaitUntil([&] { return done(Ride()); }, 60000))
        << "the ride file never showed " << what << "; it holds:\n"
        << Ride().toStdString() << "\nstandard error:\n"
        << run.Err().toStdString();
  }
  void WaitForTicks(long long n) {
    WaitForRide([n](const QString& r) { return TicksIn(r) >= n; }, "enough ticks");
  }

  // 'q', then `answer` (alt+y or alt+n) on the question box. With Yes the program ends.
  void Quit(const QString& answer) {
    run.Keys(window, {"q"});
    const QString question = run.WaitForWindowBesides("^Torvelin_V130", window, 15000);
    ASSERT_FALSE(question.isEmpty()) << "no quit question showed";
    for (int attempt = 0; attempt < 5; ++attempt) {
      run.Keys(question, {answer});
      const bool gone = run.WaitUntil(
          [&] {
            return answer == "alt+y"
                       ? !run.Running()
                       : XdoTool({"search", "--onlyvisible", "--name", "^Torvelin_V130"})
                                 .split('\n')
                                 .size() == 1;
          },
          3000);
      if (gone) return;
    }
    FAIL() << "the quit question took no answer " << answer.toStdString();
  }

  // The program has ended by itself: its dump and its ride file against the trace tool's run.
  void ExpectTheTraceToolEndsAsTheProgramDid(const char* mission) {
    ASSERT_TRUE(run.WaitForEnd(30000)) << "the program did not end";
    EXPECT_EQ(run.process.exitStatus(), QProcess::NormalExit) << run.Err().toStdString();
    EXPECT_EQ(run.process.exitCode(), 0) << run.Err().toStdString();
    const QString ride = Ride();
    ASSERT_FALSE(ride.isEmpty()) << "no single ride file in " << RidesFolder().toStdString();
    EXPECT_TRUE(
        ride.startsWith("# torvelin-trace ride\n# version: " TORVELIN_VERSION_TEXT "\n# date: "))
        << ride.toStdString();
    EXPECT_TRUE(ride.contains("\n# language: en\n")) << ride.toStdString();
    EXPECT_TRUE(ride.contains(QStringLiteral("\n# mission: %1").arg(mission)))
        << ride.toStdString();
    EXPECT_TRUE(ride.endsWith("dump\n")) << "a finished ride ends by printing its state:\n"
                                         << ride.toStdString();

    const QByteArray programEnd = ReadText(DumpPath()).toUtf8();
    ASSERT_FALSE(programEnd.isEmpty()) << "--dump-on-exit wrote nothing";
    const TTraceResult trace = RunTrace(folder.Path(), ride.toUtf8());
    ASSERT_EQ(trace.status, 0) << "the trace tool refused the ride file: "
                               << trace.err.toStdString();
    EXPECT_EQ(trace.out.toStdString(), programEnd.toStdString())
        << "the ride file does not end where the program ended (a key, a reply or a tick missing "
           "or out of order)";
  }

  TStartFolder folder{TORVELIN_BUILD_DIR};
  TProgramRun run;
  QString window;

 private:
  QTemporaryDir data_;
};

// The Real Drive chosen with the mouse; the cameras changed while riding; too sharp a turn, and
// the scooter falls; a quit answered No, then Yes.
TEST_F(RideFile, RealDriveWithAFallAndAQuitAnsweredNoReplaysToTheProgramsEnd) {
  Start(TORVELIN_PROGRAM);
  if (HasFatalFailure()) return;
  XdoTool({"mousemove", "--window", window, QString::number(kRealDriveX),
           QString::number(kRealDriveY)});
  XdoTool({"click", "1"});
  run.Keys(window, {"a", "i"});
  WaitForRide(
      [](const QString& r) { return r.contains("# drive 1 starts at tick 0: mission real"); },
      "the Real Drive starting");
  run.Keys(window, {"Up", "Up", "Up", "Up", "Up", "Up"});
  WaitForTicks(15);
  run.Keys(window, {"c", "1", "2"});
  WaitForTicks(20);
  run.Keys(window, {"c", "s"});
  WaitForTicks(25);
  run.Keys(window, QStringList(12, "Right"));
  WaitForRide(
      [](const QString& r) {
        return r.contains(QRegularExpression("# drive 1 ends at tick \\d+: fall"));
      },
      "the fall");
  Quit("alt+n");
  ASSERT_TRUE(run.Running()) << "No to the quit question must not end the program";
  run.Keys(window, {"h", "Left"});  // after the fall: keys that change nothing but the status line
  Quit("alt+y");
  ExpectTheTraceToolEndsAsTheProgramDid("real");
  EXPECT_TRUE(Ride().contains("answer no\nkey q\n")) << Ride().toStdString();
  EXPECT_TRUE(Ride().contains("check RadioButton2\n")) << Ride().toStdString();
}

// The Test Drive: the cameras, a turn signal, steering, an engine stop at standstill and a second
// drive; the session ends with a drive still going.
TEST_F(RideFile, TestDriveWithTwoDrivesReplaysToTheProgramsEnd) {
  Start(TORVELIN_PROGRAM);
  if (HasFatalFailure()) return;
  run.Keys(window, {"a", "i", "z", "Up", "Up", "Up"});
  WaitForTicks(10);
  run.Keys(window, {"c", "x", "Left", "Left", "Left"});
  WaitForTicks(20);
  run.Keys(window, {"1", "Right", "Right"});
  WaitForTicks(25);
  run.Keys(window, {"2", "Down", "Down", "Down", "a", "a", "a"});
  // From a third of the top speed the full brake stops the scooter within 40 ticks.
  WaitForTicks(TicksIn(Ride()) + 60);
  run.Keys(window, {"i"});
  WaitForRide([](const QString& r) { return r.contains("# drive 1 ends at tick"); },
              "the engine stop");
  // The drive's report takes no key for its first second, then closes with Enter.
  run.Pause(1500);
  run.Keys(window, {"Return"});
  run.Keys(window, {"a", "i", "c"});
  WaitForRide([](const QString& r) { return r.contains("# drive 2 starts"); }, "the second drive");
  WaitForTicks(TicksIn(Ride()) + 5);
  Quit("alt+y");
  ExpectTheTraceToolEndsAsTheProgramDid("test");
  EXPECT_TRUE(Ride().contains(QRegularExpression("# drive 1 ends at tick \\d+: engine stop\n")))
      << Ride().toStdString();
  EXPECT_TRUE(Ride().contains(QRegularExpression("# drive 2 ends at tick \\d+: end of session\n")))
      << Ride().toStdString();
  // Each drive has its report: the first as the engine stop ended it, the second ended by the
  // quit, as its ride file marks it.
  const QString first = ReadText(ReportFor(1)), second = ReadText(ReportFor(2));
  EXPECT_TRUE(first.contains("\"ended\":true") && !first.contains("ended_by"))
      << first.left(300).toStdString();
  EXPECT_TRUE(second.contains("\"ended\":true") &&
              second.contains("\"ended_by\":\"end of session\""))
      << "no report for the drive going on at the quit: " << second.left(300).toStdString();
}

// A closed terminal (SIGHUP) ends the program as SIGTERM and a quit do: the drive going on is
// marked "end of session" in the ride file and in its report, and the file ends with its dump.
TEST_F(RideFile, SighupEndsTheSessionAsAQuitDoesWithTheDrivesReport) {
  Start(TORVELIN_PROGRAM);
  if (HasFatalFailure()) return;
  run.Keys(window, {"a", "i", "z", "Up", "Up"});
  WaitForTicks(20);
  ASSERT_EQ(::kill(static_cast<pid_t>(run.process.processId()), SIGHUP), 0);
  ExpectTheTraceToolEndsAsTheProgramDid("test");
  EXPECT_TRUE(Ride().contains(QRegularExpression("# drive 1 ends at tick \\d+: end of session\n")))
      << Ride().toStdString();
  const QString report = ReadText(ReportFor(1));
  ASSERT_FALSE(report.isEmpty()) << "the drive going on at SIGHUP has no report";
  EXPECT_TRUE(report.contains("\"ended\":true") &&
              report.contains("\"ended_by\":\"end of session\""))
      << report.left(300).toStdString();
}

// Killed mid-ride, the program leaves a ride file that runs up to its last second: the tick probe
// (the program with a line on standard error for every tick) says how far it got.
TEST_F(RideFile, AKilledProgramLeavesARideFileUpToItsLastSecond) {
  Start(TORVELIN_TICK_PROBE);
  if (HasFatalFailure()) return;
  run.Keys(window, {"a", "i", "z", "Up", "Up"});
  WaitForTicks(30);
  // The file grows while the ride goes on, not only when it ends.
  const long long seen = TicksIn(Ride());
  WaitForTicks(seen + 15);
  run.Pause(700);  // killed between two flushes, not right after one
  ::kill(static_cast<pid_t>(run.process.processId()), SIGKILL);
  ASSERT_TRUE(run.WaitForEnd(10000));
  run.Err();
  const int programTicks = run.LinesWith("tick ");
  const QString ride = Ride();
  EXPECT_FALSE(ride.contains("end of session")) << "a killed program cannot have ended its session";
  const long long fileTicks = TicksIn(ride);
  RecordProperty("program_ticks", programTicks);
  RecordProperty("file_ticks", std::to_string(fileTicks));
  // The file is handed to the system at least once a second; the ticks since then (ten at the
  // 100 ms tick, one more in flight) are all a kill may cost.
  EXPECT_GE(fileTicks, programTicks - 11) << "the program ran " << programTicks << " ticks";
  EXPECT_LE(fileTicks, programTicks);

  const TTraceResult trace = RunTrace(folder.Path(), ride.toUtf8() + "dump\n");
  ASSERT_EQ(trace.status, 0) << "the cut-off ride file does not run: " << trace.err.toStdString();
  EXPECT_TRUE(trace.out.startsWith("{\"ticks\":" + QByteArray::number(fileTicks) + ","))
      << "every timer event of the file is a tick of the drive: "
      << trace.out.left(40).toStdString();

  // The replay viewer takes it too; Esc ends the replay.
  TProgramRun replay;
  replay.Start(TORVELIN_PROGRAM, folder.Path(), {"--replay", RidePath()}, DesktopEnvironment());
  const QString replayWindow = replay.WaitForWindow("^Torvelin_V130", 30000);
  ASSERT_FALSE(replayWindow.isEmpty()) << "the replay did not show: " << replay.Err().toStdString();
  replay.Pause(1000);
  ASSERT_TRUE(replay.Running()) << replay.Err().toStdString();
  replay.Keys(replayWindow, {"Escape"});
  ASSERT_TRUE(replay.WaitForEnd(15000)) << "Esc did not end the replay";
  EXPECT_EQ(replay.process.exitStatus(), QProcess::NormalExit) << replay.Err().toStdString();
  EXPECT_EQ(replay.process.exitCode(), 0) << replay.Err().toStdString();
  EXPECT_EQ(QDir(RidesFolder()).entryList({"*.ride"}, QDir::Files).size(), 1)
      << "watching a ride records nothing";
}

// --no-record: the ride goes on and nothing is recorded; the end state is still written.
TEST_F(RideFile, NoRecordRecordsNothing) {
  Start(TORVELIN_PROGRAM, {"--no-record"});
  if (HasFatalFailure()) return;
  run.Keys(window, {"a", "i"});
  run.Pause(1500);
  Quit("alt+y");
  ASSERT_TRUE(run.WaitForEnd(30000));
  EXPECT_FALSE(QFileInfo::exists(RidesFolder())) << "--no-record made the rides folder";
  EXPECT_TRUE(ReadText(DumpPath()).contains("\"Timer1\":{\"Enabled\":true}"))
      << "the ride went on: the engine started";
}

// A data folder that cannot be written: one line says so, and the ride goes on.
TEST_F(RideFile, AnUnwritableFolderIsSaidOnceAndTheRideGoesOn) {
  QTemporaryDir blocked;
  QFile file(blocked.path() + "/not-a-folder");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  run.Start(TORVELIN_PROGRAM, folder.Path(),
            {"--lang", "en", "--data-dir", file.fileName(), "--dump-on-exit", DumpPath()},
            DesktopEnvironment());
  window = run.WaitForWindow("^Torvelin_V130", 30000);
  ASSERT_FALSE(window.isEmpty()) << run.Err().toStdString();
  run.Keys(window, {"a", "i"});
  EXPECT_TRUE(run.WaitForError("not recorded", 10000)) << run.Err().toStdString();
  Quit("alt+y");
  ASSERT_TRUE(run.WaitForEnd(30000));
  EXPECT_EQ(run.LinesWith("torvelin: the ride is not recorded"), 1) << run.Err().toStdString();
  EXPECT_TRUE(run.Err().contains(file.fileName().toUtf8())) << "the message names the folder";
  EXPECT_TRUE(ReadText(DumpPath()).contains("\"Timer1\":{\"Enabled\":true}"))
      << "the ride went on: the engine started";
}

}  // namespace
