// Start-up faults: the real program started from a folder that lacks what it needs, or on a
// machine without sound or display. A missing recording stops start-up with a message naming
// the file; a damaged recording only silences that sound, with one warning; no sound device
// changes nothing; no display gives a clear message and a non-zero exit. Never a crash, never a
// hang. Runs under a virtual X server (xvfb-run); the cases without a display take it away.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cmath>
#include <csignal>
#include <functional>
#include <random>

#include "support/startup_faults.h"

namespace {

enum class TOutcome {
  StopsNamingTheFile,   // message on standard error and in a box, non-zero exit after OK
  RunsWarningOnce,      // rides normally; exactly one line of standard error names each file
  RunsQuietly,          // rides normally; no line of standard error names any recording
  ExitsWithoutDisplay,  // a clear message, a non-zero exit, no window
};

struct TFaultCase {
  const char* name;
  std::function<void(TStartFolder&, QProcessEnvironment&)> arrange;
  TOutcome outcome;
  QStringList files;  // the recording the message names, or those the warnings name
};
void PrintTo(const TFaultCase& c, std::ostream* os) { *os << c.name; }

void RemoveSoundFolder(TStartFolder& f) { QDir(f.Path() + "/sound").removeRecursively(); }

void Overwrite(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  file.write(bytes);
}

QByteArray Garbage(int size) {
  std::mt19937 rng(7);
  QByteArray bytes(size, '\0');
  for (char& b : bytes) b = static_cast<char>(rng());
  return bytes;
}

auto Missing(const QString& name) {
  return [name](TStartFolder& f, QProcessEnvironment&) { QFile::remove(f.Sound(name)); };
}
auto GarbageIn(const QString& name) {
  return
      [name](TStartFolder& f, QProcessEnvironment&) { Overwrite(f.Sound(name), Garbage(48000)); };
}

const TFaultCase kFaults[] = {
    {"NoSoundFolder",
     [](TStartFolder& f, QProcessEnvironment&) { RemoveSoundFolder(f); },
     TOutcome::StopsNamingTheFile,
     {"idling.wav"}},
    {"MissingIdling", Missing("idling.wav"), TOutcome::StopsNamingTheFile, {"idling.wav"}},
    {"MissingRunning1", Missing("running1.wav"), TOutcome::StopsNamingTheFile, {"running1.wav"}},
    {"MissingRunning2", Missing("running2.wav"), TOutcome::StopsNamingTheFile, {"running2.wav"}},
    {"MissingWinker", Missing("winker2.wav"), TOutcome::StopsNamingTheFile, {"winker2.wav"}},
    {"MissingBreak", Missing("break2.wav"), TOutcome::StopsNamingTheFile, {"break2.wav"}},
    {"MissingHorn", Missing("horn2.wav"), TOutcome::StopsNamingTheFile, {"horn2.wav"}},
    {"SoundIsAFile",
     [](TStartFolder& f, QProcessEnvironment&) {
       RemoveSoundFolder(f);
       Overwrite(f.Path() + "/sound", "not a folder\n");
     },
     TOutcome::StopsNamingTheFile,
     {"idling.wav"}},
    // Damaged recordings: the idling sound plays first in the ride below, the crash sound last.
    {"GarbageIdling", GarbageIn("idling.wav"), TOutcome::RunsWarningOnce, {"idling.wav"}},
    {"GarbageEmptyAndTruncated",
     [](TStartFolder& f, QProcessEnvironment& env) {
       GarbageIn("break2.wav")(f, env);
       Overwrite(f.Sound("horn2.wav"), {});
       QFile in(f.Sound("running2.wav"));
       ASSERT_TRUE(in.open(QIODevice::ReadOnly));
       const QByteArray head = in.read(1000);  // the header promises far more than is left
       in.close();
       Overwrite(f.Sound("running2.wav"), head);
     },
     TOutcome::RunsWarningOnce,
     {"break2.wav", "horn2.wav", "running2.wav"}},
    // No sound server and no sound card to be found: the program rides on in silence.
    {"NoAudioDevice",
     [](TStartFolder& f, QProcessEnvironment& env) {
       env.insert("PULSE_SERVER", "unix:" + f.Path() + "/no-pulse-here");
       env.insert("PIPEWIRE_REMOTE", f.Path() + "/no-pipewire-here");
       env.insert("XDG_RUNTIME_DIR", f.Path());
       Overwrite(f.Path() + "/no-cards.conf", "");
       env.insert("ALSA_CONFIG_PATH", f.Path() + "/no-cards.conf");
     },
     TOutcome::RunsQuietly,
     {}},
    {"NoDisplayWithXcb",
     [](TStartFolder&, QProcessEnvironment& env) {
       env.remove("DISPLAY");
       env.remove("WAYLAND_DISPLAY");
       env.insert("QT_QPA_PLATFORM", "xcb");
     },
     TOutcome::ExitsWithoutDisplay,
     {}},
    // A DISPLAY left over from another session names a server that is not there.
    {"DisplayWithoutServer",
     [](TStartFolder&, QProcessEnvironment& env) {
       int n = 4321;
       while (QFile::exists(QString("/tmp/.X11-unix/X%1").arg(n))) ++n;
       env.insert("DISPLAY", QString(":%1").arg(n));
       env.remove("WAYLAND_DISPLAY");
     },
     TOutcome::ExitsWithoutDisplay,
     {}},
};

// What the program's frame log (--frame-log) says of a ride: each tick, and where each frame drew
// a building of the town. The program writes it in blocks, so while it runs it may be a second or
// two behind; once the program has ended it is whole.
struct TRideLog {
  int ticks = 0;
  int frames = 0;
  double townMoved = 0;  // how far the building moved past the scooter, wraps left out
};

TRideLog ReadRideLog(const QString& path) {
  TRideLog log;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return log;
  bool first = true;
  double lastZ = 0;
  for (const QByteArray& line : file.readAll().split('\n')) {
    const QList<QByteArray> words = line.split(' ');
    if (words.first() == "tick") ++log.ticks;
    if (words.first() != "frame" || words.size() < 4) continue;
    ++log.frames;
    const double z = words[3].toDouble();
    if (!first && std::abs(z - lastZ) < 10) log.townMoved += std::abs(z - lastZ);
    first = false;
    lastZ = z;
  }
  return log;
}

class StartupFault : public ::testing::TestWithParam<TFaultCase> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "run this test under xvfb-run";
  }

  int LoggedTicks() { return ReadRideLog(FrameLog()).ticks; }
  QString FrameLog() const { return folder.Path() + "/frames.log"; }

  // Brake, engine on, brake off, sound on: the idling sound. Then throttle up a step (the first
  // running sound), to the top (the second), a turn signal, the horn, and on down the street
  // into the kei car ahead (the crash sound; the Test Drive rides on through it). Each step waits
  // for the ticks it needs, as the program's frame log counts them.
  void RideThroughEverySound(TProgramRun& run, const QString& window) {
    run.Keys(window, {"a", "i", "z", "v"});
    ASSERT_TRUE(run.WaitUntil([&] { return LoggedTicks() >= 5; }, 30000))
        << "no tick ran: the engine did not start (keys lost?); standard error:\n"
        << run.Err().toStdString();
    const int idling = LoggedTicks();
    run.Keys(window, {"Up"});
    ASSERT_TRUE(run.WaitUntil([&] { return LoggedTicks() >= idling + 10; }, 30000))
        << "the ticks stopped after the first throttle step";
    const int rolling = LoggedTicks();
    run.Keys(window, {"Up", "Up", "Up", "Up", "Up", "s", "h"});
    ASSERT_TRUE(run.WaitUntil([&] { return LoggedTicks() >= rolling + 90; }, 60000))
        << "the ticks stopped on the way down the street";
  }

  TStartFolder folder{TORVELIN_BUILD_DIR};
  TProgramRun run;
};

TEST_P(StartupFault, NeverCrashesOrHangs) {
  const TFaultCase c = GetParam();
  QProcessEnvironment env = DesktopEnvironment();
  c.arrange(folder, env);
  if (HasFatalFailure()) return;
  QStringList args = {"--lang", "en"};
  const bool rides = c.outcome == TOutcome::RunsWarningOnce || c.outcome == TOutcome::RunsQuietly;
  if (rides) args += {"--frame-log", FrameLog()};
  run.Start(TORVELIN_PROGRAM, folder.Path(), args, env);
  if (HasFatalFailure()) return;

  switch (c.outcome) {
    case TOutcome::StopsNamingTheFile: {
      const QString path = folder.Path() + "/sound/" + c.files.first();
      EXPECT_TRUE(run.WaitForError(path.toUtf8(), 30000))
          << "standard error must name " << path.toStdString() << "; it says:\n"
          << run.Err().toStdString();
      const QString box = run.WaitForWindow("^Torvelin$", 30000);
      ASSERT_FALSE(box.isEmpty()) << "no message box with the error";
      EXPECT_TRUE(XdoTool({"search", "--onlyvisible", "--name", "^Torvelin_V130"}).isEmpty())
          << "the main window must not show when start-up fails";
      ASSERT_TRUE(AnswerUntilTheProgramEnds(run, box, {"Return"}))
          << "the program did not end after the message's OK";
      run.WaitForEnd(0);  // reads the rest of standard error
      EXPECT_EQ(run.process.exitStatus(), QProcess::NormalExit)
          << "crashed: " << run.Err().toStdString();
      EXPECT_NE(run.process.exitCode(), 0) << "a failed start-up must exit non-zero";
      break;
    }
    case TOutcome::RunsWarningOnce:
    case TOutcome::RunsQuietly: {
      const QString window = run.WaitForWindow("^Torvelin_V130", 30000);
      ASSERT_FALSE(window.isEmpty()) << "the main window did not show; standard error:\n"
                                     << run.Err().toStdString();
      RideThroughEverySound(run, window);
      if (HasFatalFailure()) return;
      ASSERT_TRUE(run.Running()) << "the program ended during the ride; standard error:\n"
                                 << run.Err().toStdString();
      // Quit as a rider does: 'q', and Yes to the question, a box of its own over the window.
      run.Keys(window, {"q"});
      const QString question = run.WaitForWindowBesides("^Torvelin_V130", window, 15000);
      ASSERT_FALSE(question.isEmpty()) << "no quit question showed";
      ASSERT_TRUE(AnswerUntilTheProgramEnds(run, question, {"alt+y"}))
          << "the program did not end after Yes to the quit question";
      run.WaitForEnd(0);  // reads the rest of standard error
      EXPECT_EQ(run.process.exitStatus(), QProcess::NormalExit)
          << "crashed: " << run.Err().toStdString();
      EXPECT_EQ(run.process.exitCode(), 0);
      // The whole log, now that the program has closed it: the ride really went down the street.
      const TRideLog ride = ReadRideLog(FrameLog());
      EXPECT_GT(ride.frames, 0) << "the window drew no frame of the ride";
      EXPECT_GT(ride.townMoved, 20) << "the scooter did not ride off down the street";
      for (const QString& name : SoundFileNames()) {
        const int warnings = c.files.contains(name) ? 1 : 0;
        EXPECT_EQ(run.LinesWith(name), warnings)
            << name.toStdString()
            << (warnings ? " is damaged: exactly one warning must name it"
                         : " is fine: no warning may name it")
            << "; standard error:\n"
            << run.Err().toStdString();
      }
      break;
    }
    case TOutcome::ExitsWithoutDisplay: {
      ASSERT_TRUE(run.WaitForEnd(30000)) << "hangs without a display";
      EXPECT_EQ(run.process.exitStatus(), QProcess::NormalExit)
          << "crashed (signal) instead of saying there is no display:\n"
          << run.Err().toStdString();
      EXPECT_NE(run.process.exitCode(), 0);
      EXPECT_TRUE(run.Err().contains("torvelin:") && run.Err().toLower().contains("display"))
          << "the message must come from the program and say what is missing; it says:\n"
          << run.Err().toStdString();
      break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Matrix, StartupFault, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// A settings file that cannot be read, in whole or in part, or that gives a command a key the
// window keeps: the program starts with the defaults, and standard error has one line on it that
// quotes at most a line of what the file held.
TEST(SettingsAtStartUp, AnUnreadableOrUnservableFileGivesOneLineAndTheDefaults) {
  QByteArray random(8192, '\0');
  std::mt19937 bytes(7);
  for (char& b : random) b = static_cast<char>(bytes());
  const struct {
    const char* what;
    QByteArray text;
    const char* says;
  } cases[] = {
      {"random bytes", random, "holds bytes that are no text"},
      {"a long language", "language=" + QByteArray(40'000, 'x') + "\n", "characters)"},
      {"the horn on Esc", "[keys]\nhorn=Esc\n", "'Esc' to horn"},
  };
  for (const auto& c : cases) {
    QProcessEnvironment env = DesktopEnvironment();
    const QString dir = env.value("XDG_CONFIG_HOME") + "/torvelin";
    ASSERT_TRUE(QDir().mkpath(dir));
    QFile file(dir + "/torvelin.ini");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.text);
    file.close();
    TStartFolder folder{TORVELIN_BUILD_DIR};
    TProgramRun run;
    run.Start(TORVELIN_PROGRAM, folder.Path(), {"--lang", "en", "--no-record"}, env);
    if (HasFatalFailure()) return;
    const QString window = run.WaitForWindow("^Torvelin_V130", 30000);
    ASSERT_FALSE(window.isEmpty()) << c.what << ": no window; standard error:\n"
                                   << run.Err().toStdString();
    EXPECT_TRUE(run.WaitForError(c.says, 10000)) << c.what << ": " << run.Err().toStdString();
    ASSERT_EQ(::kill(static_cast<pid_t>(run.process.processId()), SIGTERM), 0);
    ASSERT_TRUE(run.WaitForEnd(30000)) << c.what << ": SIGTERM did not end the program";
    EXPECT_EQ(run.process.exitStatus(), QProcess::NormalExit) << run.Err().toStdString();
    EXPECT_EQ(run.LinesWith("torvelin: the settings file"), 1)
        << c.what << ": " << run.Err().toStdString();
    for (const QByteArray& line : run.Err().split('\n'))
      EXPECT_LT(line.size(), 400) << c.what << ": a line of " << line.size() << " bytes";
  }
}

}  // namespace
