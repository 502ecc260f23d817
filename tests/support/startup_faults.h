// The real program run from outside, as a user runs it: started from a folder of its own, with an
// environment of its own, watched through its standard error and its windows (xdotool), driven
// with real key presses. Used by the start-up fault matrix and the key storm; both run under a
// virtual X server.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

// The six recordings the program reads from sound/ under the folder it starts in.
inline const QStringList& SoundFileNames() {
  static const QStringList names = {"idling.wav",  "running1.wav", "running2.wav",
                                    "winker2.wav", "break2.wav",   "horn2.wav"};
  return names;
}

// xdotool's answer, trimmed; empty when it found nothing.
inline QString XdoTool(const QStringList& args, int timeoutMs = 10000) {
  QProcess p;
  p.start("xdotool", args);
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    p.waitForFinished();
  }
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The environment a user's desktop gives: the virtual X server's DISPLAY, Qt's own choice of
// platform. And a settings folder of its own for each program started, empty: what one run sets
// (a key storm can open the settings and answer them) must not reach the next.
inline QProcessEnvironment DesktopEnvironment() {
  static QTemporaryDir settingsRoot;
  static int runs = 0;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("QT_QPA_PLATFORM");
  const QString settings = settingsRoot.path() + "/settings-" + QString::number(++runs);
  QDir().mkpath(settings);
  env.insert("XDG_CONFIG_HOME", settings);
  return env;
}

// A fresh folder to start the program from, with a copy of the build's sound/ folder.
class TStartFolder {
 public:
  explicit TStartFolder(const QString& buildDir) {
    EXPECT_TRUE(dir_.isValid());
    QDir(dir_.path()).mkdir("sound");
    for (const QString& name : SoundFileNames())
      EXPECT_TRUE(QFile::copy(buildDir + "/sound/" + name, Sound(name))) << name.toStdString();
  }
  QString Path() const { return QDir(dir_.path()).canonicalPath(); }
  QString Sound(const QString& name) const { return Path() + "/sound/" + name; }

 private:
  QTemporaryDir dir_;
};

class TProgramRun {
 public:
  ~TProgramRun() {
    if (process.state() != QProcess::NotRunning) {
      process.kill();
      process.waitForFinished(5000);
    }
  }

  void Start(const QString& program, const QString& folder, const QStringList& args,
             const QProcessEnvironment& env) {
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder);
    process.start(program, args);
    ASSERT_TRUE(process.waitForStarted(10000)) << "cannot start " << program.toStdString();
  }

  bool Running() const { return process.state() == QProcess::Running; }

  // Everything the program has written to standard error so far.
  const QByteArray& Err() {
    err_ += process.readAllStandardError();
    return err_;
  }

  // Reads standard error until `text` shows, the time is up or the program has ended.
  bool WaitForError(const QByteArray& text, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!Err().contains(text) && clock.elapsed() < timeoutMs && Running())
      process.waitForReadyRead(100);
    return Err().contains(text);
  }

  // The first visible window whose name matches `pattern` (a regular expression), empty when
  // none shows within the time.
  QString WaitForWindow(const QString& pattern, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs && Running()) {
      const QString found = XdoTool({"search", "--onlyvisible", "--name", pattern});
      if (!found.isEmpty()) return found.split('\n').first();
      Pause(200);
    }
    return {};
  }

  // The first visible window whose name matches `pattern` other than `other`: a box that carries
  // the caption of the window it belongs to. Empty when none shows within the time.
  QString WaitForWindowBesides(const QString& pattern, const QString& other, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs && Running()) {
      for (const QString& found :
           XdoTool({"search", "--onlyvisible", "--name", pattern}).split('\n'))
        if (!found.isEmpty() && found != other) return found;
      Pause(200);
    }
    return {};
  }

  // Lets the program run on, reading its standard error, until `done` holds or the time is up;
  // whether it holds. The program is left running either way.
  template <class Condition>
  bool WaitUntil(const Condition& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs) Pause(100);
    return done();
  }

  // Real key presses (X key names: a, Up, alt+y ...) to the window, which gets the focus first.
  void Keys(const QString& window, const QStringList& keys) {
    XdoTool({"windowfocus", "--sync", window});
    QStringList args = {"key", "--delay", "30"};
    args += keys;
    XdoTool(args);
  }

  // Lets the program run on, reading its standard error meanwhile.
  void Pause(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
      if (Running())
        process.waitForReadyRead(50);
      else
        QThread::msleep(50);
      Err();
    }
  }

  // Waits for the program to end; false (and the program killed) when it does not.
  bool WaitForEnd(int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (Running() && clock.elapsed() < timeoutMs) {
      process.waitForFinished(100);
      Err();
    }
    if (Running()) {
      process.kill();
      process.waitForFinished(5000);
      return false;
    }
    Err();
    return true;
  }

  // Lines of standard error that contain `text`.
  int LinesWith(const QString& text) {
    int n = 0;
    for (const QByteArray& line : Err().split('\n'))
      if (QString::fromUtf8(line).contains(text)) ++n;
    return n;
  }

  QProcess process;

 private:
  QByteArray err_;
};

// Presses `keys` on the box until the program ends: a box that has just mapped may not take the
// first press yet. False (the program killed) when it still runs after the last try.
inline bool AnswerUntilTheProgramEnds(TProgramRun& run, const QString& box,
                                      const QStringList& keys) {
  for (int attempt = 0; attempt < 5 && run.Running(); ++attempt) {
    run.Keys(box, keys);
    if (run.WaitUntil([&] { return !run.Running(); }, 3000)) return true;
  }
  return run.WaitForEnd(3000);
}
