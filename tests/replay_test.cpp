// The replay viewer in its window, under a virtual X server: a tick reached by playing looks as it
// does reached by seeking; the keys seek, pause and change the speed within their bounds; the
// camera keys change the view but not the ride; a file that does not run is refused by its line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include <QDateTime>
#include <QDir>

#include "shell/window/main_window.h"
#include "platform/headless.h"
#include "shell/ride/ride_session.h"
#include "shell/app/program.h"
#include "shell/ride/replay_viewer.h"
#include "ride/state_dump.h"

namespace {

const std::string kHeader =
    "# torvelin-trace ride\n# version: 1.3.0\n# date: 2026-01-01T00:00:00Z\n# language: en\n"
    "# mission: test \n";

// 30 s: off down the street, a bend to the left, then to the right.
const std::string kRide =
    kHeader +
    "key a\nkey i\n# drive 1 starts at tick 0: mission test\nkey z\nkey up 4\n"
    "tick 60\nkey left 4\ntick 60\nkey right 8\ntick 60\nkey right 4\ntick 120\n";

// Mean difference of two pictures of the same size, 0 to 255 over all three channels.
double MeanDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 255;
  double sum = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
             std::abs(qBlue(p) - qBlue(q));
    }
  return sum / (3.0 * a.width() * a.height());
}

class Replay : public ::testing::Test {
 protected:
  std::string Write(const std::string& text, const char* name = "ride.ride") {
    const std::string path = dir.filePath(name).toStdString();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  void Open(const std::string& text) {
    std::string error;
    auto script = LoadReplayScript(Write(text), GetCurrentDir(), error);
    ASSERT_TRUE(script) << error;
    replay = std::make_unique<TReplay>(std::move(*script));
    TViewOptions options;
    options.smoothing = true;  // as the program runs by default
    options.ownTicks = false;
    window = std::make_unique<TMainWindow>(replay->Form(), options);
    window->Build();
    replay->Attach(*window);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get())) << "the window never showed";
    if (!replay->Paused()) Key(Qt::Key_Space);
  }

  // A key as the window gets it; a seek it asks for has run once the call returns.
  void Key(int qtKey) {
    Send(qtKey);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !replay->SeekPending(); }, 10000))
        << "the seek asked for never ran";
  }
  // Only the key: what it asks runs once the event loop comes round, as after keys read at once.
  void Send(int qtKey) {
    QKeyEvent event(QEvent::KeyPress, qtKey, Qt::NoModifier, QString());
    QCoreApplication::sendEvent(window.get(), &event);
  }

  // The window once it has held still for a second and a half: the glide is over and the
  // models have painted their textures.
  QImage Settled() {
    QImage previous = window->grabWindow();
    QElapsedTimer still, total;
    still.start();
    total.start();
    while (still.elapsed() < 1500 && total.elapsed() < 20000) {
      QTest::qWait(250);
      last = window->grabWindow();
      if (last != previous) still.restart();
      previous = last;
    }
    return last.convertToFormat(QImage::Format_RGB32);
  }

  void TearDown() override {
    if (HasFailure() && !last.isNull()) {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      last.save(QStringLiteral("replay_%1.png").arg(info->name()));
    }
  }

  QTemporaryDir dir;
  std::unique_ptr<TReplay> replay;
  std::unique_ptr<TMainWindow> window;
  QImage last;
};

TEST_F(Replay, ATickLooksTheSameReachedByPlayingOrBySeeking) {
  Open(kRide);
  if (HasFatalFailure()) return;
  Key(Qt::Key_Up);  // twice the speed: the test waits less
  Key(Qt::Key_Space);
  ASSERT_TRUE(QTest::qWaitFor([&] { return replay->Position() >= 150; }, 30000))
      << "the replay did not play on: at " << replay->Position();
  Key(Qt::Key_Space);
  ASSERT_TRUE(replay->Paused());
  const long long reached = replay->Position();
  const QImage played = Settled();
  played.save(dir.filePath("played.png"));

  Key(Qt::Key_Home);
  EXPECT_EQ(replay->Position(), 0);
  const QImage start = Settled();

  replay->SeekTo(reached);
  EXPECT_EQ(replay->Position(), reached);
  const QImage sought = Settled();
  if (const char* keep = std::getenv("TORVELIN_REPLAY_PICTURES")) {
    played.save(QString::fromUtf8(keep) + "/played.png");
    sought.save(QString::fromUtf8(keep) + "/sought.png");
    start.save(QString::fromUtf8(keep) + "/start.png");
  }
  const double same = MeanDifference(played, sought), other = MeanDifference(played, start);
  EXPECT_LT(same, 1.0) << "tick " << reached << " looks different reached by seeking";
  EXPECT_GT(other, 10 * std::max(same, 0.5))
      << "the start and tick " << reached << " look alike: the pictures show no ride";
}

TEST_F(Replay, KeysSeekTenSecondsPauseAndDoubleOrHalveTheSpeedWithinBounds) {
  Open(kRide);
  if (HasFatalFailure()) return;
  struct TStep {
    int key;
    long long position;
    double speed;
  } steps[] = {
      {Qt::Key_Right, 100, 1}, {Qt::Key_Right, 200, 1}, {Qt::Key_Left, 100, 1},
      {Qt::Key_Right, 200, 1}, {Qt::Key_Right, 300, 1}, {Qt::Key_Right, 300, 1},  // the end holds
      {Qt::Key_Home, 0, 1},    {Qt::Key_Left, 0, 1},                              // the start holds
      {Qt::Key_Up, 0, 2},      {Qt::Key_Up, 0, 4},      {Qt::Key_Up, 0, 8},
      {Qt::Key_Up, 0, 8},  // 8 times is the fastest
      {Qt::Key_Down, 0, 4},    {Qt::Key_Down, 0, 2},    {Qt::Key_Down, 0, 1},
      {Qt::Key_Down, 0, 0.5},  {Qt::Key_Down, 0, 0.25}, {Qt::Key_Down, 0, 0.25},  // the slowest
  };
  for (const TStep& s : steps) {
    Key(s.key);
    EXPECT_EQ(replay->Position(), s.position) << "after key " << s.key;
    EXPECT_EQ(replay->Speed(), s.speed) << "after key " << s.key;
    EXPECT_TRUE(replay->Paused()) << "a seek or a speed change must not start the replay";
  }
  Key(Qt::Key_Up);
  Key(Qt::Key_Up);
  Key(Qt::Key_Up);  // 2x
  Key(Qt::Key_Space);
  EXPECT_FALSE(replay->Paused());
  ASSERT_TRUE(QTest::qWaitFor([&] { return replay->Position() >= 5; }, 10000))
      << "no play after Space";
  Key(Qt::Key_Space);
  const long long paused = replay->Position();
  QTest::qWait(500);
  EXPECT_EQ(replay->Position(), paused) << "the replay went on while paused";
}

// Seek keys waiting together (a held key) cost one run to where the last of them aims, and a key
// among them that is no seek takes effect at once, not after the runs.
TEST_F(Replay, ABurstOfSeekKeysCostsOneRunToTheLastTarget) {
  Open(kRide);
  if (HasFatalFailure()) return;
  const struct {
    std::vector<int> keys;
    long long position;
  } bursts[] = {
      {std::vector<int>(40, Qt::Key_Right), 300},  // far past the end: the end
      {{Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_Right}, 100},
      {{Qt::Key_Right, Qt::Key_Right, Qt::Key_Home}, 0},
      {{Qt::Key_Right, Qt::Key_Right, Qt::Key_Left}, 100},
  };
  for (const auto& b : bursts) {
    const long long before = replay->SeeksRun();
    const double speed = replay->Speed();
    for (const int key : b.keys) Send(key);
    Send(Qt::Key_Down);  // the slower speed comes at once, behind no seek
    EXPECT_EQ(replay->Speed(), std::max(speed / 2, 0.25));
    EXPECT_TRUE(replay->SeekPending());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !replay->SeekPending(); }, 10000));
    EXPECT_EQ(replay->Position(), b.position) << b.keys.size() << " keys";
    EXPECT_EQ(replay->SeeksRun(), before + 1) << b.keys.size() << " keys";
    EXPECT_TRUE(replay->Paused());
  }
}

// The bar under the view says whether the replay plays, where it is in the ride file and how long
// that is, how fast it plays and in which drive; its cursor stands as far along the track as the
// replay is along the file, and the one drive of this ride spans the whole track.
TEST_F(Replay, TheBarShowsThePlaceTheSpeedAndTheDrive) {
  Open(kRide);
  if (HasFatalFailure()) return;
  QQuickItem* line = window->rootObject()->findChild<QQuickItem*>("replayLine");
  QQuickItem* cursor = window->rootObject()->findChild<QQuickItem*>("replayCursor");
  ASSERT_TRUE(line && cursor) << "no replay bar";
  QQuickItem* track = cursor->parentItem();
  ASSERT_GT(track->width(), 100);
  const struct {
    int key;
    const char* line;
    double along;  // of the track
  } steps[] = {
      {Qt::Key_Home, "\u275a\u275a  0:00.0 / 0:30.0    1\u00d7    drive 1 of 1, Test Drive", 0},
      {Qt::Key_Right, "\u275a\u275a  0:10.0 / 0:30.0    1\u00d7    drive 1 of 1, Test Drive",
       1 / 3.0},
      {Qt::Key_Down, "\u275a\u275a  0:10.0 / 0:30.0    0.5\u00d7    drive 1 of 1, Test Drive",
       1 / 3.0},
      {Qt::Key_Down, "\u275a\u275a  0:10.0 / 0:30.0    0.25\u00d7    drive 1 of 1, Test Drive",
       1 / 3.0},
      {Qt::Key_Right, "\u275a\u275a  0:20.0 / 0:30.0    0.25\u00d7    drive 1 of 1, Test Drive",
       2 / 3.0},
      {Qt::Key_Up, "\u275a\u275a  0:20.0 / 0:30.0    0.5\u00d7    drive 1 of 1, Test Drive",
       2 / 3.0},
      {Qt::Key_Right, "\u275a\u275a  0:30.0 / 0:30.0    0.5\u00d7    drive 1 of 1, Test Drive", 1},
      {Qt::Key_Left, "\u275a\u275a  0:20.0 / 0:30.0    0.5\u00d7    drive 1 of 1, Test Drive",
       2 / 3.0},
  };
  for (const auto& s : steps) {
    Key(s.key);
    QCoreApplication::processEvents();
    EXPECT_EQ(line->property("text").toString(), QString::fromUtf8(s.line));
    EXPECT_NEAR(cursor->x() + 1, s.along * track->width(), 1e-6) << s.line;
  }
  Key(Qt::Key_Space);
  EXPECT_TRUE(line->property("text").toString().startsWith(QString::fromUtf8("\u25b6  0:2")))
      << "playing, the bar says so: " << line->property("text").toString().toStdString();
  Key(Qt::Key_Space);
  QQuickItem* drive = nullptr;
  for (QQuickItem* child : track->childItems())
    if (child != cursor && child->height() == track->height()) drive = child;
  ASSERT_TRUE(drive) << "no drive on the track";
  EXPECT_EQ(drive->x(), 0);
  EXPECT_EQ(drive->width(), track->width());
}

// The viewer's camera changes the picture, and the ride runs on as it was recorded: at its end the
// form holds what the trace tool's run of the file holds, but for the view.
TEST_F(Replay, CameraKeysChangeTheViewButNotTheRide) {
  Open(kRide);
  if (HasFatalFailure()) return;
  replay->SeekTo(100);
  const QImage standard = Settled();
  Key(Qt::Key_2);
  const QImage mirror = Settled();
  EXPECT_GT(MeanDifference(standard, mirror), 5) << "the right mirror looks like the standard view";
  EXPECT_EQ(replay->Position(), 100) << "a camera key moved the replay";
  Key(Qt::Key_C);
  EXPECT_TRUE(replay->Form().gbFrontView) << "c from the mirror is the rider's line of sight";
  Key(Qt::Key_Right);
  Key(Qt::Key_Right);  // to the end, the camera kept
  EXPECT_TRUE(replay->Form().gbFrontView) << "the viewer's camera is kept through a seek";

  std::istringstream script(kRide + "dump\n");
  std::ostringstream traced, err;
  ASSERT_EQ(RunTrace(script, traced, err, {}), 0) << err.str();
  TForm1& f = replay->Form();
  for (const char* piece : {"\"gdAcceleration\":", "\"giHandle\":", "\"Model3D1\":",
                            "\"Model3D8\":", "\"Label1\":", "\"Model3D_kei10\":"}) {
    const std::string mine = DumpState(f, 0, {}, false), theirs = traced.str();
    const auto at = [&](const std::string& s) {
      const size_t p = s.find(piece);
      if (p == std::string::npos) return std::string();
      const size_t value = p + std::string(piece).size();
      // A component's object runs to its closing brace, a global's value to the next comma.
      return s.substr(p, s.find(s[value] == '{' ? '}' : ',', value) - p);
    };
    EXPECT_EQ(at(mine), at(theirs)) << piece << " differs: the camera changed the ride";
    EXPECT_FALSE(at(mine).empty()) << piece;
  }
}

// The viewer's camera keys are the ride's own: after each, the replayed form holds what the same
// key pressed in the ride leaves (the camera placed at once, as the viewer places it), but for the
// word in the status line, which the viewer never writes.
TEST(ReplayCamera, EachKeySetsTheCameraTheRidesOwnKeySets) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("ride.ride").toStdString();
  std::ofstream(path, std::ios::binary) << kRide;
  std::string error;
  std::optional<TReplayScript> viewed = LoadReplayScript(path, GetCurrentDir(), error);
  ASSERT_TRUE(viewed) << error;
  std::optional<TReplayScript> ridden = LoadReplayScript(path, GetCurrentDir(), error);
  ASSERT_TRUE(ridden) << error;
  TReplay viewer(std::move(*viewed)), ride(std::move(*ridden));
  viewer.SeekTo(150);  // in the bend to the left: the camera leans with the scooter
  ride.SeekTo(150);
  ASSERT_TRUE(ride.Form().gbIgnition) << "the ride's camera keys need the engine on";
  const struct {
    int qtKey;
    char32_t key;
    TCameraMode camera;
  } steps[] = {
      {Qt::Key_C, U'c', TCameraMode::RiderEyes},   {Qt::Key_C, U'c', TCameraMode::Behind},
      {Qt::Key_1, U'1', TCameraMode::MirrorLeft},  {Qt::Key_C, U'c', TCameraMode::RiderEyes},
      {Qt::Key_2, U'2', TCameraMode::MirrorRight}, {Qt::Key_1, U'1', TCameraMode::MirrorLeft},
      {Qt::Key_2, U'2', TCameraMode::MirrorRight}, {Qt::Key_C, U'c', TCameraMode::RiderEyes},
      {Qt::Key_1, U'1', TCameraMode::MirrorLeft},  {Qt::Key_1, U'1', TCameraMode::MirrorLeft},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    const auto& s = steps[i];
    SCOPED_TRACE("step " + std::to_string(i + 1));
    const std::string status = viewer.Form().statusLine.Text;
    viewer.Press(s.qtKey);
    TForm1& f = ride.Form();
    f.FormKeyDown(0, s.key);
    f.PlaceCamera();
    f.PlaceSkyAndLight();
    EXPECT_EQ(viewer.Form().CameraMode(), s.camera);
    EXPECT_EQ(f.CameraMode(), s.camera);
    EXPECT_EQ(viewer.Form().statusLine.Text, status) << "the viewer wrote in the status line";
    EXPECT_NE(f.statusLine.Text, status) << "the ride's key said nothing";
    f.statusLine.Text = status;
    EXPECT_EQ(DumpState(viewer.Form(), 0, {}, false), DumpState(f, 0, {}, false));
  }
}

TEST(ReplayFile, ADamagedOrForeignFileIsRefusedNamingItsLine) {
  QTemporaryDir dir;
  struct TCase {
    const char* what;
    std::string text;
    const char* error;
  } cases[] = {
      {"a plain trace script", "key a\ntick 3\n", "line 1: not a ride file"},
      {"a picture", "\x89PNG\r\n\x1a\n", "line 1: not a ride file"},
      {"a bad line in the ride", kHeader + "key a\nkey i\ntick x\n", "line 8: not a number: 'x'"},
      {"a newer program's ride", "# torvelin-trace ride\n# version: 2.0\n# language: en\n",
       "line 2: "},
      {"a drive mark the ride does not reach",
       kHeader + "key a\nkey i\n# drive 1 starts at tick 4: mission test\n",
       "line 8: the ride went otherwise"},
  };
  for (const TCase& c : cases) {
    const std::string path = dir.filePath("bad.ride").toStdString();
    std::ofstream(path, std::ios::binary) << c.text;
    std::string error;
    EXPECT_FALSE(LoadReplayScript(path, GetCurrentDir(), error)) << c.what;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.what << ": " << error;
    std::string arg0 = "torvelin", arg1 = "--replay";
    char* argv[] = {arg0.data(), arg1.data(), const_cast<char*>(path.c_str()), nullptr};
    EXPECT_EQ(RunProgram(3, argv), 2)
        << c.what << ": the exit status of a file that cannot be replayed";
  }
  // Far larger than any ride: refused unread (a sparse file costs no disk).
  const QString huge = dir.filePath("huge.ride");
  QFile file(huge);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("# torvelin-trace ride\n");
  ASSERT_TRUE(file.resize(300LL * 1024 * 1024));
  file.close();
  std::string error;
  EXPECT_FALSE(LoadReplayScript(huge.toStdString(), GetCurrentDir(), error));
  EXPECT_NE(error.find("more than a ride file holds"), std::string::npos) << error;
}

// A ride file cut off in the middle of a line (a program killed while writing it) replays up to
// the line before, and says so; a whole file says nothing.
TEST(ReplayFile, AFileCutMidLineReplaysUpToTheLineBeforeAndSaysSo) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("cut.ride").toStdString();
  const std::string whole = kHeader + "key a\nkey i\n# drive 1 starts at tick 0: mission test\n";
  const struct {
    std::string text;
    long long length;  // timer events replayed
    const char* note;
  } cases[] = {
      {whole + "tick 12\n", 12, ""},
      {whole + "tick 12\ntick 1", 12,
       "the ride file ends in the middle of line 10; the replay stops"},
      {whole + "tick 12\nke", 12, "the ride file ends in the middle of line 10;"},
  };
  for (const auto& c : cases) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
    std::string error;
    const std::optional<TReplayScript> script = LoadReplayScript(path, GetCurrentDir(), error);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->length, c.length);
    EXPECT_EQ(script->note.rfind(c.note, 0), 0u) << script->note;
    EXPECT_EQ(script->note.empty(), std::string(c.note).empty()) << script->note;
  }
}

// A ride file is never written over: files already named after this second and the next stay as
// they were, and the session gets a name of its own.
TEST(RideSession, NeverWritesOverAnExistingRideFile) {
  QTemporaryDir dir;
  const QDateTime now = QDateTime::currentDateTime();
  QStringList taken;
  for (int s = 0; s < 2; ++s) {
    const QString name = now.addSecs(s).toString("yyyy-MM-dd_HH-mm-ss") + ".ride";
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("an earlier ride\n");
    taken << name;
  }
  THeadlessPlatform headless;
  TForm1 form(headless.Platform(), BuildSoundPaths(GetCurrentDir()));
  form.FormCreate();
  TRideSession session(headless.Dialogs, headless.Application);
  session.StartRecording(form, dir.path(), "0");
  ASSERT_FALSE(session.RecordingPath().isEmpty()) << "nothing recorded";
  session.FinishRecording();
  for (const QString& name : taken) {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "an earlier ride\n") << name.toStdString() << " was written over";
  }
  QFile mine(session.RecordingPath());
  ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
  EXPECT_TRUE(mine.readAll().startsWith("# torvelin-trace ride\n# version: "));
  EXPECT_EQ(QDir(dir.path()).entryList({"*.ride"}, QDir::Files).size(), 3);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
