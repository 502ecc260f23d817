// The real program, started as a user starts it: from a folder, with options, with and without a
// display. Runs under a virtual X server; the cases without a display take it away themselves.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <sys/stat.h>

namespace {

struct Run {
  int exitCode = -1;
  bool finished = false;
  QString out, err;
};

QProcessEnvironment Environment(bool withDisplay) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("QT_QPA_PLATFORM");
  if (!withDisplay) {
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
  }
  return env;
}

// xdotool's answer, trimmed; empty when it found nothing.
QString XdoTool(const QStringList& args) {
  QProcess p;
  p.start("xdotool", args);
  p.waitForFinished(5000);
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

TEST(Program, HelpVersionAndBadOptionsWorkWithoutADisplay) {
  // A ride file of one drive, for a --replay-from that names a drive past it.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString ride = folder.filePath("one.ride");
  {
    QFile f(ride);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "# torvelin-trace ride\n# version: 1.3.0\n# date: 2027-01-01T02:17:51Z\n"
        "# language: en\n# mission: test \nkey a\nkey i\n"
        "# drive 1 starts at tick 0: mission test\ntick 3\nkey i\n"
        "# drive 1 ends at tick 3: engine stop\ndump\n");
  }
  struct Case {
    QStringList args;
    int exitCode;
    const char* output;  // expected in stdout (exit 0) or stderr
  } const cases[] = {
      {{"--help"}, 0, "--lang"},
      {{"--version"}, 0, "1.3.0"},
      {{"--lang", "fr"}, 2, "--lang takes en or ja"},
      {{"--frobnicate"}, 2, "unknown option"},
      {{}, 1, "no display"},  // Qt would abort; the program says why and exits
      // Where to begin, without a ride to begin in, or in a drive the ride does not have.
      {{"--replay-from", "1:5"}, 2, "--replay-from needs --replay FILE"},
      {{"--replay", ride, "--replay-from", "2:0"}, 2, "names drive 2, but the ride has only 1"},
      // The drive that is there goes on as far as the display (which is not there).
      {{"--replay", ride, "--replay-from", "1:0"}, 1, "no display"},
  };
  for (const Case& c : cases) {
    QProcess p;
    p.setProcessEnvironment(Environment(false));
    p.setWorkingDirectory(TORVELIN_BUILD_DIR);
    p.start(TORVELIN_PROGRAM, c.args);
    ASSERT_TRUE(p.waitForFinished(20000)) << "hangs with " << c.args.join(' ').toStdString();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit)
        << "crashed with " << c.args.join(' ').toStdString();
    EXPECT_EQ(p.exitCode(), c.exitCode) << c.args.join(' ').toStdString();
    const QByteArray text = c.exitCode == 0 ? p.readAllStandardOutput() : p.readAllStandardError();
    EXPECT_TRUE(text.contains(c.output))
        << c.args.join(' ').toStdString() << " printed: " << text.toStdString();
  }
}

TEST(Program, MissingSoundFolderStopsStartUpNamingThePath) {
  ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "run this test under xvfb-run";
  QTemporaryDir empty;
  ASSERT_TRUE(empty.isValid());
  QProcess p;
  p.setProcessEnvironment(Environment(true));
  p.setWorkingDirectory(empty.path());
  p.start(TORVELIN_PROGRAM, {});
  ASSERT_TRUE(p.waitForStarted());

  // The error goes to standard error at once, and into a message box that waits for OK.
  const QString expectedPath = QDir(empty.path()).canonicalPath() + "/sound/idling.wav";
  QByteArray err;
  QElapsedTimer clock;
  clock.start();
  while (!err.contains("idling.wav") && clock.elapsed() < 20000 && p.state() == QProcess::Running) {
    p.waitForReadyRead(200);
    err += p.readAllStandardError();
  }
  EXPECT_TRUE(QString::fromUtf8(err).contains(expectedPath))
      << "standard error must name the missing file " << expectedPath.toStdString()
      << "; got: " << err.toStdString();

  QString box;
  while (box.isEmpty() && clock.elapsed() < 20000 && p.state() == QProcess::Running) {
    box = XdoTool({"search", "--onlyvisible", "--name", "^Torvelin$"});
    if (box.isEmpty()) QThread::msleep(200);
  }
  EXPECT_FALSE(box.isEmpty()) << "no message box with the error";
  EXPECT_TRUE(XdoTool({"search", "--onlyvisible", "--name", "^Torvelin_V130"}).isEmpty())
      << "the main window must never show when start-up fails";

  const QString firstBox = box.split('\n').first();
  XdoTool({"windowfocus", "--sync", firstBox});
  XdoTool({"key", "--window", firstBox, "Return"});
  if (!p.waitForFinished(10000)) {
    p.kill();
    p.waitForFinished();
    FAIL() << "the program did not end after the error box was answered";
  }
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_NE(p.exitCode(), 0) << "a failed start-up must exit non-zero";
}

// A window size kept from a larger screen (1600 x 1200) does not cut the panel off on this
// 1280 x 1024 one: the program opens at the largest size that fits and says so.
TEST(Program, AStoredWindowSizeTooLargeForTheScreenOpensAtTheLargestThatFits) {
  ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "run this test under xvfb-run";
  QTemporaryDir config;
  ASSERT_TRUE(config.isValid());
  ASSERT_TRUE(QDir(config.path()).mkpath("torvelin"));
  {
    QFile ini(config.filePath("torvelin/torvelin.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[window]\nsize=2\n");
  }
  QProcessEnvironment env = Environment(true);
  env.insert("XDG_CONFIG_HOME", config.path());
  env.remove("QT_SCALE_FACTOR");
  QProcess p;
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(TORVELIN_BUILD_DIR);
  p.start(TORVELIN_PROGRAM, {"--no-record"});
  ASSERT_TRUE(p.waitForStarted());
  QString window, geometry;
  QElapsedTimer clock;
  clock.start();
  while (geometry.isEmpty() && clock.elapsed() < 20000 && p.state() == QProcess::Running) {
    window = XdoTool({"search", "--onlyvisible", "--name", "^Torvelin_V130"}).split('\n').first();
    if (!window.isEmpty()) geometry = XdoTool({"getwindowgeometry", window});
    if (geometry.isEmpty()) QThread::msleep(200);
  }
  p.terminate();
  ASSERT_TRUE(p.waitForFinished(10000));
  EXPECT_TRUE(geometry.contains("Geometry: 1200x900")) << geometry.toStdString();
  const QString err = QString::fromUtf8(p.readAllStandardError());
  EXPECT_TRUE(
      err.contains("a 1600 x 1200 window does not fit the 1280 x 1024 screen; 1200 x 900 "
                   "instead"))
      << err.toStdString();
}

// Started from the build folder with `args` and a settings folder of its own holding `ini`
// (nothing when null, a FIFO when "fifo"): the window's id once it shows, empty when it never
// does within 20 s.
QString StartToItsWindow(QProcess& p, const QStringList& args, const QString& config) {
  QProcessEnvironment env = Environment(true);
  env.insert("XDG_CONFIG_HOME", config);
  env.insert("XDG_DATA_HOME", config + "/data");
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(TORVELIN_BUILD_DIR);
  p.start(TORVELIN_PROGRAM, args);
  if (!p.waitForStarted()) return {};
  QString window;
  QElapsedTimer clock;
  clock.start();
  while (window.isEmpty() && clock.elapsed() < 20000 && p.state() == QProcess::Running) {
    window = XdoTool({"search", "--onlyvisible", "--pid", QString::number(p.processId()), "--name",
                      "Torvelin"})
                 .split('\n')
                 .first();
    if (window.isEmpty()) QThread::msleep(200);
  }
  return window;
}

// SIGTERM ends the program and the replay alike as quitting does, with exit 0; a FIFO as the
// settings file neither holds the start nor is replaced.
TEST(Program, SigtermEndsTheProgramAndTheReplayWithExitZeroAndAFifoSettingsFileIsPassedBy) {
  ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "run this test under xvfb-run";
  QTemporaryDir config;
  ASSERT_TRUE(config.isValid());
  ASSERT_TRUE(QDir(config.path()).mkpath("torvelin"));
  const QString ini = config.filePath("torvelin/torvelin.ini");
  ASSERT_EQ(::mkfifo(ini.toLocal8Bit().constData(), 0644), 0);
  const QString ride = config.filePath("one.ride");
  {
    QFile f(ride);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "# torvelin-trace ride\n# version: 1.3.0\n# date: 2027-01-01T02:17:51Z\n"
        "# language: en\n# mission: test \nkey a\nkey i\n"
        "# drive 1 starts at tick 0: mission test\ntick 3\nkey i\n"
        "# drive 1 ends at tick 3: engine stop\ndump\n");
  }
  const struct {
    const char* what;
    QStringList args;
  } cases[] = {{"the program", {"--no-record"}}, {"the replay", {"--replay", ride}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QProcess p;
    const QString window = StartToItsWindow(p, c.args, config.path());
    EXPECT_FALSE(window.isEmpty()) << "no window within 20 s";
    p.terminate();  // SIGTERM
    if (!p.waitForFinished(10000)) {
      p.kill();
      p.waitForFinished();
      ADD_FAILURE() << "SIGTERM did not end it";
      continue;
    }
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    if (c.args.first() == "--no-record") {
      EXPECT_TRUE(err.contains("the settings file " + ini + " is a FIFO, not a regular file"))
          << err.toStdString();
    }
  }
  struct stat st {};
  ASSERT_EQ(::stat(ini.toLocal8Bit().constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO was replaced";
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
