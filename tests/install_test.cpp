// The installed program, as a user gets it. `cmake --install` into a temporary prefix: every file
// in its standard place, the menu entry and the metainfo accepted by their validators, and the
// program started through its menu entry from an empty folder, where it must find the installed
// sounds. The Debian package installed system-wide and removed again (SystemInstall) runs only
// where TORVELIN_SYSTEM_INSTALL_TEST=1 says the machine may be changed (CI does).
// Runs under a virtual X server (xvfb-run).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <memory>

#include "support/lesson_ids.h"
#include "support/startup_faults.h"

namespace {

const QString kAppId = TORVELIN_APP_ID;

struct TRun {
  int exitCode = -1;
  QByteArray out, err;
};

TRun RunTool(const QString& program, const QStringList& args, const QString& folder = {},
             const QByteArray& input = {}, int timeoutMs = 300000) {
  QProcess p;
  if (!folder.isEmpty()) p.setWorkingDirectory(folder);
  p.start(program, args);
  TRun r;
  if (!p.waitForStarted(10000)) {
    r.err = "cannot start " + program.toUtf8();
    return r;
  }
  p.write(input);
  p.closeWriteChannel();
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    p.waitForFinished();
  }
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = p.readAllStandardOutput();
  r.err = p.readAllStandardError();
  return r;
}

// The command of a menu entry: its Exec line, split into words.
QStringList MenuCommand(const QString& desktopFile) {
  QFile file(desktopFile);
  if (!file.open(QIODevice::ReadOnly)) return {};
  for (const QByteArray& line : file.readAll().split('\n'))
    if (line.startsWith("Exec="))
      return QString::fromUtf8(line.mid(5)).split(' ', Qt::SkipEmptyParts);
  return {};
}

// Starts a menu entry as a desktop does: its program looked up in `path`, in the home folder.
void StartFromMenu(TProgramRun& run, const QString& desktopFile, const QString& path,
                   const QString& home) {
  const QStringList command = MenuCommand(desktopFile);
  ASSERT_FALSE(command.isEmpty()) << "no Exec line in " << desktopFile.toStdString();
  const QString program = QStandardPaths::findExecutable(command.first(), {path});
  ASSERT_FALSE(program.isEmpty()) << command.first().toStdString() << " is not in "
                                  << path.toStdString();
  QProcessEnvironment env = DesktopEnvironment();
  env.insert("HOME", home);
  env.remove("XDG_DATA_HOME");  // the user's data folder is then ~/.local/share, in that home
  env.insert("PATH", path + ":" + env.value("PATH"));
  run.Start(program, home, command.mid(1) + QStringList{"--lang", "en"}, env);
}

// Rides a little with the sound on, then quits as a rider does ('q', Yes). The recordings play
// only if they were found and read: a warning naming one of them fails the ride.
void RideAndQuit(TProgramRun& run, const QString& window) {
  run.Pause(1500);
  run.Keys(window, {"a", "i", "z", "v", "Up", "Up", "s", "h"});
  run.Pause(3000);
  ASSERT_TRUE(run.Running()) << "the program ended during the ride:\n" << run.Err().toStdString();
  run.Keys(window, {"q"});
  // The question carries the window's caption: the box is the other window of that name.
  const QString question = run.WaitForWindowBesides("^Torvelin_V130", window, 15000);
  ASSERT_FALSE(question.isEmpty()) << "no quit question showed";
  ASSERT_TRUE(AnswerUntilTheProgramEnds(run, question, {"alt+y"}))
      << "the program did not end after Yes to the quit question";
  EXPECT_EQ(run.process.exitStatus(), QProcess::NormalExit) << "crashed:\n"
                                                            << run.Err().toStdString();
  EXPECT_EQ(run.process.exitCode(), 0) << run.Err().toStdString();
  for (const QString& name : SoundFileNames())
    EXPECT_EQ(run.LinesWith(name), 0) << name.toStdString() << " was not played; standard error:\n"
                                      << run.Err().toStdString();
}

// ---- a temporary prefix -------------------------------------------------------------------------
class Installed : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    prefix_ = std::make_unique<QTemporaryDir>();
    const TRun r =
        RunTool(CMAKE_COMMAND, {"--install", TORVELIN_BUILD_DIR, "--prefix", prefix_->path()});
    installLog_ = r.out + r.err;
    installed_ = r.exitCode == 0;
  }
  static void TearDownTestSuite() { prefix_.reset(); }
  void SetUp() override {
    ASSERT_TRUE(installed_) << "cmake --install into a temporary prefix failed:\n"
                            << installLog_.toStdString();
  }
  static QString Path(const QString& relative) { return prefix_->path() + "/" + relative; }

  static std::unique_ptr<QTemporaryDir> prefix_;
  static QByteArray installLog_;
  static bool installed_;
};
std::unique_ptr<QTemporaryDir> Installed::prefix_;
QByteArray Installed::installLog_;
bool Installed::installed_ = false;

TEST_F(Installed, EveryFileInItsStandardPlace) {
  QStringList expected = {"bin/torvelin",
                          "bin/torvelin-trace",
                          "share/applications/" + kAppId + ".desktop",
                          "share/metainfo/" + kAppId + ".metainfo.xml",
                          "share/icons/hicolor/scalable/apps/" + kAppId + ".svg",
                          "share/man/man6/torvelin.6.gz",
                          "share/man/man1/torvelin-trace.1.gz"};
  for (const QString& name : SoundFileNames()) expected << "share/torvelin/sound/" + name;
  for (const char* lesson : kShippedLessonIds)
    expected << QString("share/torvelin/lessons/%1.json").arg(lesson);
  for (const QString& size : QString(TORVELIN_ICON_SIZES).split(' ', Qt::SkipEmptyParts))
    expected << QString("share/icons/hicolor/%1x%1/apps/%2.png").arg(size, kAppId);
  for (const QString& file : expected)
    EXPECT_TRUE(QFileInfo(Path(file)).isFile()) << file.toStdString() << " was not installed";
  EXPECT_TRUE(QFileInfo(Path("bin/torvelin")).isExecutable());
  EXPECT_TRUE(QFileInfo(Path("bin/torvelin-trace")).isExecutable());

  // Nothing else: no test program, library or build leftover comes along.
  QStringList extra;
  QDirIterator it(prefix_->path(), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = QDir(prefix_->path()).relativeFilePath(it.next());
    if (!expected.contains(file)) extra << file;
  }
  EXPECT_TRUE(extra.isEmpty()) << "installed but not meant to be: "
                               << extra.join(", ").toStdString();
}

TEST_F(Installed, IconsAreTheirNamedSize) {
  for (const QString& size : QString(TORVELIN_ICON_SIZES).split(' ', Qt::SkipEmptyParts)) {
    const QString file = Path(QString("share/icons/hicolor/%1x%1/apps/%2.png").arg(size, kAppId));
    const QImage icon(file);
    ASSERT_FALSE(icon.isNull()) << file.toStdString() << " is not a picture";
    EXPECT_EQ(icon.size(), QSize(size.toInt(), size.toInt())) << file.toStdString();
    EXPECT_TRUE(icon.hasAlphaChannel()) << "icons need transparent corners: " << file.toStdString();
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0)
        << "the corner of " << file.toStdString() << " is not clear";
    EXPECT_EQ(qAlpha(icon.pixel(icon.width() / 2, icon.height() / 2)), 255)
        << "the middle of " << file.toStdString() << " is not drawn";
  }
}

TEST_F(Installed, MenuEntryAndMetainfoPassTheirValidators) {
  const QString desktop = Path("share/applications/" + kAppId + ".desktop");
  const TRun entry = RunTool("desktop-file-validate", {desktop});
  EXPECT_EQ(entry.exitCode, 0) << "desktop-file-validate (desktop-file-utils):\n"
                               << (entry.out + entry.err).toStdString();
  EXPECT_TRUE((entry.out + entry.err).trimmed().isEmpty()) << (entry.out + entry.err).toStdString();

  const QString metainfo = Path("share/metainfo/" + kAppId + ".metainfo.xml");
  const TRun meta = RunTool("appstreamcli", {"validate", "--no-net", metainfo});
  EXPECT_EQ(meta.exitCode, 0) << "appstreamcli validate (appstream):\n"
                              << (meta.out + meta.err).toStdString();

  // The pieces name each other: the entry's icon is installed, the metainfo launches the entry,
  // shows both screenshots and its newest release is this version.
  QSettings entryFile(desktop, QSettings::IniFormat);
  EXPECT_EQ(entryFile.value("Desktop Entry/Icon").toString(), kAppId);
  QFile file(metainfo);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&file);
  QString launchable, firstRelease;
  QStringList screenshots;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == u"launchable")
      launchable = xml.readElementText();
    else if (xml.name() == u"image")
      screenshots << QFileInfo(xml.readElementText()).fileName();
    else if (xml.name() == u"release" && firstRelease.isEmpty())
      firstRelease = xml.attributes().value("version").toString();
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_EQ(launchable, kAppId + ".desktop");
  EXPECT_EQ(screenshots, (QStringList{"start-screen.png", "ride.png"}))
      << "the metainfo must show the README's screenshots";
  EXPECT_EQ(firstRelease, TORVELIN_VERSION) << "add the new version's <release> to packaging/"
                                            << kAppId.toStdString() << ".metainfo.xml.in";
}

TEST_F(Installed, ManualPagesRenderWithoutWarnings) {
  for (const QString page :
       {"share/man/man6/torvelin.6.gz", "share/man/man1/torvelin-trace.1.gz"}) {
    const TRun r = RunTool("man", {"--warnings", "-E", "UTF-8", "-l", Path(page)});
    EXPECT_EQ(r.exitCode, 0) << page.toStdString() << ":\n" << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << page.toStdString() << " has troff warnings:\n"
                                 << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("OPTIONS")) << page.toStdString() << " rendered empty";
  }
}

// Started from its menu entry in an empty home folder, the program finds the installed sounds:
// its window shows and it rides with the sound on.
TEST_F(Installed, StartsFromTheMenuInAnEmptyHomeWithTheInstalledSounds) {
  QTemporaryDir home;
  TProgramRun run;
  StartFromMenu(run, Path("share/applications/" + kAppId + ".desktop"), Path("bin"), home.path());
  if (HasFatalFailure()) return;
  const QString window = run.WaitForWindow("^Torvelin_V130", 30000);
  ASSERT_FALSE(window.isEmpty()) << "the installed program's window did not show; standard error:\n"
                                 << run.Err().toStdString();
  RideAndQuit(run, window);
  EXPECT_FALSE(QDir(home.path() + "/sound").exists())
      << "the program made a sound folder in the home";
  EXPECT_EQ(
      QDir(home.path() + "/.local/share/torvelin/rides").entryList({"*.ride"}, QDir::Files).size(),
      1)
      << "the ride must be recorded in the user's data folder";
}

// With an installed recording gone and none in the folder it starts in, start-up stops with a
// message naming both places.
TEST_F(Installed, WithoutSoundsAnywhereNamesBothPlaces) {
  const QString horn = Path("share/torvelin/sound/horn2.wav");
  ASSERT_TRUE(QFile::rename(horn, horn + ".away"));
  QTemporaryDir home;
  TProgramRun run;
  run.Start(Path("bin/torvelin"), home.path(), {"--lang", "en"}, DesktopEnvironment());
  const QString here = QDir(home.path()).canonicalPath() + "/sound/idling.wav";
  const QString there = QFileInfo(Path("share/torvelin")).canonicalFilePath() + "/sound/horn2.wav";
  EXPECT_TRUE(run.WaitForError(there.toUtf8(), 30000) && run.Err().contains(here.toUtf8()))
      << "standard error must name " << here.toStdString() << " and " << there.toStdString()
      << "; it says:\n"
      << run.Err().toStdString();
  const QString box = run.WaitForWindow("^Torvelin$", 30000);
  EXPECT_FALSE(box.isEmpty()) << "no message box with the error; standard error:\n"
                              << run.Err().toStdString();
  if (!box.isEmpty()) run.Keys(box, {"Return"});
  EXPECT_TRUE(run.WaitForEnd(15000)) << "the program did not end after the message's OK";
  EXPECT_NE(run.process.exitCode(), 0);
  QFile::rename(horn + ".away", horn);
}

// The installed trace tool, run from the installed data folder, drives the same ride as the one
// in the build folder, to the byte.
TEST_F(Installed, TraceToolRunsFromTheInstalledDataFolder) {
  const QByteArray script = "key a\nkey i\nkey up 6\ntick 52\ndump\n";
  const TRun built =
      RunTool(TORVELIN_BUILD_DIR "/torvelin-trace", {"--text1", "0"}, TORVELIN_BUILD_DIR, script);
  const TRun installed =
      RunTool(Path("bin/torvelin-trace"), {"--text1", "0"}, Path("share/torvelin"), script);
  ASSERT_EQ(built.exitCode, 0) << built.err.toStdString();
  EXPECT_EQ(installed.exitCode, 0) << installed.err.toStdString();
  // The state names the sound files, under the folder each ran in.
  QByteArray fromBuild = built.out, fromInstalled = installed.out;
  fromBuild.replace(QByteArray(TORVELIN_BUILD_DIR "/sound/"), "FOLDER/sound/");
  fromInstalled.replace(Path("share/torvelin/sound/").toUtf8(), "FOLDER/sound/");
  ASSERT_TRUE(fromBuild.contains("FOLDER/sound/idling.wav"))
      << "the dump no longer names the sounds";
  EXPECT_EQ(fromInstalled.toStdString(), fromBuild.toStdString())
      << "the installed trace tool drives a different ride";
}

// ---- the Debian package on this machine ----------------------------------------------------------
QStringList PackageFiles() {
  const TRun r = RunTool("dpkg-query", {"-L", "torvelin"});
  QStringList files;
  for (const QByteArray& line : r.out.split('\n'))
    if (QFileInfo(QString::fromUtf8(line)).isFile()) files << QString::fromUtf8(line);
  return files;
}

bool PackageInstalled() {
  return RunTool("dpkg-query", {"-W", "-f=${Status}", "torvelin"})
      .out.contains("install ok installed");
}

TEST(SystemInstall, DebInstallsStartsFromTheMenuAndRemovesCleanly) {
  if (qgetenv("TORVELIN_SYSTEM_INSTALL_TEST") != "1")
    GTEST_SKIP() << "installs system-wide: set TORVELIN_SYSTEM_INSTALL_TEST=1 to run (CI does)";
  ASSERT_FALSE(PackageInstalled())
      << "torvelin is installed already; this test installs and removes it";
  const QStringList debs = QDir(TORVELIN_DEB_DIR).entryList({"torvelin_*.deb"}, QDir::Files);
  ASSERT_EQ(debs.size(), 1) << "install_deb_tests leaves one package in " TORVELIN_DEB_DIR;
  const QString deb = QString(TORVELIN_DEB_DIR) + "/" + debs.first();

  qputenv("DEBIAN_FRONTEND", "noninteractive");
  const TRun install = RunTool("apt-get", {"install", "-y", "-q", deb});
  ASSERT_EQ(install.exitCode, 0) << "apt-get install " << deb.toStdString() << ":\n"
                                 << (install.out + install.err).toStdString();
  const QStringList files = PackageFiles();
  EXPECT_TRUE(files.contains("/usr/bin/torvelin")) << files.join('\n').toStdString();
  EXPECT_TRUE(files.contains("/usr/share/torvelin/sound/idling.wav"));

  {
    QTemporaryDir home;
    TProgramRun run;
    StartFromMenu(run, "/usr/share/applications/" + kAppId + ".desktop", "/usr/bin", home.path());
    const QString window = run.WaitForWindow("^Torvelin_V130", 30000);
    EXPECT_FALSE(window.isEmpty())
        << "the installed program's window did not show; standard error:\n"
        << run.Err().toStdString();
    if (!window.isEmpty()) RideAndQuit(run, window);
  }

  const TRun remove = RunTool("apt-get", {"remove", "--purge", "-y", "-q", "torvelin"});
  ASSERT_EQ(remove.exitCode, 0) << (remove.out + remove.err).toStdString();
  EXPECT_FALSE(PackageInstalled());
  QStringList left;
  for (const QString& file : files)
    if (QFileInfo::exists(file)) left << file;
  EXPECT_TRUE(left.isEmpty()) << "left behind after removal: " << left.join(", ").toStdString();
  EXPECT_FALSE(QFileInfo::exists("/usr/share/torvelin")) << "/usr/share/torvelin left behind";
  EXPECT_FALSE(QFileInfo::exists("/usr/share/doc/torvelin"))
      << "/usr/share/doc/torvelin left behind";
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
