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
#include "shell/view/theme.h"
#include "lesson/sight_lines.h"
#include "sim/units.h"
#include "ride/attentive_rider.h"
#include "ride/state_dump.h"
#include "sim/speed.h"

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

// ---- a lesson's ride watched again: its views from above and from the other's seat ----------

// A lesson ridden at its speed, the throttle closed and the brake applied 0.8 s after the hazard
// could first be seen (`seen` is that tick, found by the trace tool), then on to a stop.
std::string LessonRide(const std::string& lesson, int throttle, int seen) {
  return kHeader + "lesson " + lesson + "\nkey a\nkey i\nkey z\nkey up " +
         std::to_string(throttle) + "\ntick " + std::to_string(seen + 8) +
         "\nkey down 3\nkey a 3\ntick 150\n";
}
struct TLessonCase {
  const char* lesson;
  int throttle, seen;
};
// The four lessons as shipped: the tick each hazard is first seen at that throttle.
const TLessonCase kLessons[] = {{"child-behind-parked-car", 3, 65},
                                {"crossing-car", 3, 149},
                                {"oncoming-right-turn", 3, 149},
                                {"sudden-braking-ahead", 2, 181}};

// The session's own dump, as the trace tool prints it for `dump`.
std::string SessionDump(TTraceSession& session) {
  std::ostringstream out;
  session.Run("dump", out);
  return out.str();
}
std::string TraceDump(const std::string& ride) {
  std::istringstream script(ride + "dump\n");
  std::ostringstream traced, err;
  EXPECT_EQ(RunTrace(script, traced, err, {}), 0) << err.str();
  return traced.str();
}

// The scene's camera in use, as the 3-D view has it.
QObject* SceneCamera(TMainWindow& window) {
  QObject* view = window.rootObject()->findChild<QObject*>("sceneView");
  return view ? view->property("camera").value<QObject*>() : nullptr;
}

// The lesson's results as the core has them at the end of the ride.
std::vector<THazardResult> ResultsAtEnd(TReplay& replay) {
  replay.SeekTo(replay.Length());
  const TLessonEngine* engine = RidingEngine(replay.Session());
  return engine ? engine->Results() : std::vector<THazardResult>{};
}

long long TicksOf(std::int64_t ms) { return ms / 100; }

// The round mark of one colour (a scooter's moment), or nullptr.
const TRoadMark* DiscOf(const std::vector<TRoadMark>& marks, const char* colour) {
  for (const TRoadMark& m : marks)
    if (m.round && std::string(m.colour) == colour) return &m;
  return nullptr;
}

TEST_F(Replay, TheViewKeysGoFromAboveAndFromTheSeatBackToTheRidersAndLeaveTheRideAsItWas) {
  const std::string ride = LessonRide("crossing-car", 3, 149);
  Open(ride);
  if (HasFatalFailure()) return;
  QObject* rider = window->View().ItemFor("Camera1");
  QObject* own = window->rootObject()->findChild<QObject*>("ReplayCamera");
  ASSERT_TRUE(rider && own);
  replay->SeekTo(145);
  const QImage riders = Settled();
  const struct {
    int key;
    TReplayView view;
    QObject* camera;
  } steps[] = {{Qt::Key_B, TReplayView::Above, own}, {Qt::Key_B, TReplayView::Rider, rider},
               {Qt::Key_O, TReplayView::Seat, own},  {Qt::Key_B, TReplayView::Above, own},
               {Qt::Key_O, TReplayView::Seat, own},  {Qt::Key_O, TReplayView::Rider, rider},
               {Qt::Key_B, TReplayView::Above, own}, {Qt::Key_B, TReplayView::Rider, rider}};
  for (const auto& s : steps) {
    Key(s.key);
    EXPECT_EQ(replay->View(), s.view) << "after key " << s.key;
    EXPECT_EQ(SceneCamera(*window), s.camera) << "after key " << s.key;
    EXPECT_EQ(replay->Views().MarksNode().Visible, s.view == TReplayView::Above);
    EXPECT_EQ(replay->Position(), 145) << "a view key moved the replay";
  }
  Key(Qt::Key_B);
  const QImage above = Settled();
  Key(Qt::Key_O);
  const QImage seat = Settled();
  EXPECT_GT(MeanDifference(riders, above), 5) << "from above looks like the rider's view";
  EXPECT_GT(MeanDifference(riders, seat), 5) << "the driver's seat looks like the rider's view";
  EXPECT_GT(MeanDifference(above, seat), 5);
  // Played on to the end in the other's seat: the form is the trace tool's, byte for byte.
  Key(Qt::Key_Up);
  Key(Qt::Key_Up);
  Key(Qt::Key_Up);
  Key(Qt::Key_Space);
  ASSERT_TRUE(QTest::qWaitFor([&] { return replay->Position() >= replay->Length(); }, 60000));
  EXPECT_EQ(SessionDump(replay->Session()), TraceDump(ride));
  // The ride's own camera keys give the rider's view back.
  for (const int key : {Qt::Key_C, Qt::Key_1, Qt::Key_2}) {
    Key(Qt::Key_B);
    Key(key);
    EXPECT_EQ(replay->View(), TReplayView::Rider) << "after key " << key;
    EXPECT_EQ(SceneCamera(*window), rider) << "after key " << key;
  }
}

// Each moment's mark stands where the core had the scooter at that moment's tick, and the moments
// are the lesson's results: seen at visibleTick, the reaction reactionMs later, the last chance
// to brake windowMs later, the stop where the speed first came to nothing.
TEST_F(Replay, TheMarksStandWhereTheCoreHadTheScooterAtTheLessonsTicks) {
  Open(LessonRide("child-behind-parked-car", 3, 65));
  if (HasFatalFailure()) return;
  const std::vector<THazardResult> results = ResultsAtEnd(*replay);
  ASSERT_EQ(results.size(), 1u);
  const THazardResult& r = results[0];
  ASSERT_TRUE(r.onsetTick && r.visibleTick && r.reactionMs && r.windowMs) << "no timing";
  ASSERT_EQ(replay->Story().hazards.size(), 1u);
  const THazardStory& h = replay->Story().hazards[0];
  // The drive starts at the file's first timer event: its ticks are the replay's positions.
  const long long seen = *r.visibleTick;
  const struct {
    std::optional<long long> at;
    long long tick;
    const char* colour;
  } moments[] = {{h.visible, seen, theme::kReplaySeen},
                 {h.reaction, seen + TicksOf(*r.reactionMs), theme::kReplayReaction},
                 {h.lastBrake, seen + TicksOf(*r.windowMs), theme::kReplayLastBrake}};
  EXPECT_EQ(h.onset, *r.onsetTick);
  Key(Qt::Key_B);
  for (const auto& m : moments) {
    ASSERT_TRUE(m.at) << m.colour;
    EXPECT_EQ(*m.at, m.tick) << m.colour;
    replay->SeekTo(m.tick);
    const TRoadMark* mark = DiscOf(replay->Views().Marks(), m.colour);
    ASSERT_TRUE(mark) << "no mark " << m.colour;
    // The marks' node stands where the world has been carried to: on it, the mark is the scooter.
    const TModel3D& node = replay->Views().MarksNode();
    const TPoint3D& scooter = replay->Form().scooterBody.Position;
    EXPECT_NEAR(mark->x + node.Position.X, scooter.X, 1e-3) << m.colour;
    EXPECT_NEAR(mark->z + node.Position.Z, scooter.Z, 1e-3) << m.colour;
  }
  // Later on the mark stays on the ground: it has come nearer by what the road has, as the
  // form moved it in the ticks between.
  replay->SeekTo(seen);
  const float roadThen = replay->Form().mainRoad.Position.Z;
  const unsigned placedThen = replay->Form().mainRoad.Placements;
  const float scooterThen = replay->Form().scooterBody.Position.Z;
  replay->SeekTo(seen + 15);
  ASSERT_EQ(replay->Form().mainRoad.Placements, placedThen) << "the road was put anew between";
  const TRoadMark* later = DiscOf(replay->Views().Marks(), theme::kReplaySeen);
  ASSERT_TRUE(later);
  EXPECT_NEAR(later->z + replay->Views().MarksNode().Position.Z,
              scooterThen + (replay->Form().mainRoad.Position.Z - roadThen), 1e-3);
  EXPECT_LT(replay->Form().mainRoad.Position.Z, roadThen - 5) << "the scooter hardly moved";

  ASSERT_TRUE(h.stop);
  EXPECT_FALSE(h.contact);
  replay->SeekTo(*h.stop - 1);
  EXPECT_GT(replay->Form().gdAcceleration, 0) << "the stop is the first tick at a standstill";
  replay->SeekTo(*h.stop);
  EXPECT_EQ(replay->Form().gdAcceleration, 0);
  const TRoadMark* stop = DiscOf(replay->Views().Marks(), theme::kReplayStop);
  ASSERT_TRUE(stop);
  EXPECT_NEAR(stop->z + replay->Views().MarksNode().Position.Z,
              replay->Form().scooterBody.Position.Z, 1e-3);
  // The way the actor goes and where it crosses the scooter's are on the road.
  EXPECT_GT(h.actorPath.size(), 10u);
  EXPECT_TRUE(h.conflict);
}

// The sight line is drawn blocked up to the tick the core first had the hazard in sight, clear
// from it; blocked, it ends where the first box stands between the eye and the actor.
TEST_F(Replay, TheSightLineIsBlockedBeforeTheVisibleTickAndClearFromIt) {
  for (const TLessonCase& c : kLessons) {
    // The window of the last lesson shows its form: it goes first.
    window.reset();
    replay.reset();
    Open(LessonRide(c.lesson, c.throttle, c.seen));
    if (HasFatalFailure()) return;
    const std::vector<THazardResult> results = ResultsAtEnd(*replay);
    ASSERT_FALSE(results.empty());
    ASSERT_TRUE(results[0].visibleTick) << c.lesson;
    const long long seen = *results[0].visibleTick;
    EXPECT_EQ(seen, c.seen) << c.lesson << ": the table's tick is not the core's";
    Key(Qt::Key_B);
    for (const long long at : {seen - 3, seen - 1, seen, seen + 1, seen + 10}) {
      replay->SeekTo(at);
      const std::optional<TSightLineMark>& line = replay->Views().SightLine();
      ASSERT_TRUE(line) << c.lesson << " at " << at;
      EXPECT_EQ(line->clear, at >= seen) << c.lesson << " at " << at;
      const TEye eye = EyeOf(replay->Form());
      EXPECT_NEAR(line->eye.x - replay->Story().RowAt(at)->carry.x, eye.position.X, 1e-3);
      if (line->clear) {
        EXPECT_EQ(line->reach, 1) << c.lesson;
      }
    }
  }
}

// The crossing car, before its onset, stands behind the corner building: the blocked line ends
// there, short of the car.
TEST_F(Replay, ABlockedSightLineEndsAtTheBuildingBetween) {
  Open(LessonRide("crossing-car", 3, 149));
  if (HasFatalFailure()) return;
  Key(Qt::Key_B);
  replay->SeekTo(140);
  const std::optional<TSightLineMark>& line = replay->Views().SightLine();
  ASSERT_TRUE(line);
  EXPECT_FALSE(line->clear);
  EXPECT_LT(line->reach, 0.95) << "nothing stood between the eye and the car";
  EXPECT_GT(line->reach, 0.05);
}

// The bar names the lesson and marks each hazard's onset, sight and reaction at the results'
// ticks; n goes to the next onset as the other seeks go, and past the last stays.
TEST_F(Replay, TheBarTellsTheLessonAndNJumpsToTheNextOnset) {
  Open(LessonRide("oncoming-right-turn", 3, 149));
  if (HasFatalFailure()) return;
  const std::vector<THazardResult> results = ResultsAtEnd(*replay);
  ASSERT_EQ(results.size(), 1u);
  const THazardResult& r = results[0];
  TReplayBarModel* bar = window->rootObject()->findChild<TReplayBarModel*>();
  ASSERT_TRUE(bar);
  const TLesson* lesson = RidingEngine(replay->Session())->Lesson();
  EXPECT_EQ(bar->Lesson().toStdString(), lesson->title.english);
  const std::vector<TReplayBarModel::TMoment>& moments = bar->MomentTimes();
  ASSERT_EQ(moments.size(), 3u);
  const double expected[] = {SecondsFromTicks(*r.onsetTick), SecondsFromTicks(*r.visibleTick),
                             SecondsFromTicks(*r.visibleTick) + *r.reactionMs / 1000.0};
  const char* colours[] = {theme::kReplayOnset, theme::kReplaySeen, theme::kReplayReaction};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(moments[i].time, expected[i], 1e-9) << i;
    EXPECT_STREQ(moments[i].colour, colours[i]);
  }
  QCoreApplication::processEvents();
  QQuickItem* cursor = window->rootObject()->findChild<QQuickItem*>("replayCursor");
  ASSERT_TRUE(cursor);
  QQuickItem* track = cursor->parentItem();
  std::vector<double> shown;
  for (QQuickItem* child : track->childItems())
    if (child->objectName() == "replayMoment") shown.push_back(child->x());
  ASSERT_EQ(shown.size(), 3u) << "the track does not show the three moments";
  for (size_t i = 0; i < 3; ++i)
    EXPECT_NEAR(shown[i], expected[i] / SecondsFromTicks(replay->Length()) * track->width(), 1e-6);

  Key(Qt::Key_Home);
  Key(Qt::Key_N);
  EXPECT_EQ(replay->Position(), *r.onsetTick);
  Key(Qt::Key_N);
  EXPECT_EQ(replay->Position(), *r.onsetTick) << "n past the last onset moved the replay";
  Key(Qt::Key_Left);
  Key(Qt::Key_N);
  EXPECT_EQ(replay->Position(), *r.onsetTick);
}

// A course of five hazards, each braked for 0.6 s after it could be seen and ridden on from: the
// bar marks all five and names the lesson ridden at the moment, in the ride's language; n goes
// from each onset to the next; from above, only the marks of the lesson ridden then show.
TEST_F(Replay, ACourseTellsEachHazardAndNGoesFromOneOnsetToTheNext) {
  std::string ride = kHeader + "course 7\nkey a\nkey i\nkey z\nkey up 2\n";
  for (const int ticks : {227, 241, 361, 304, 156})
    ride += "tick " + std::to_string(ticks) + "\nkey down 2\nkey a 3\ntick 54\nkey z 3\nkey up 2\n";
  ride += "tick 1382\n";
  ride.replace(ride.find("language: en"), 12, "language: ja");
  Open(ride);
  if (HasFatalFailure()) return;
  const std::vector<THazardStory>& hazards = replay->Story().hazards;
  ASSERT_EQ(hazards.size(), 5u);
  TReplayBarModel* bar = window->rootObject()->findChild<TReplayBarModel*>();
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->MomentTimes().size(), 15u);
  Key(Qt::Key_Home);
  Key(Qt::Key_B);
  for (const THazardStory& h : hazards) {
    Key(Qt::Key_N);
    ASSERT_TRUE(h.onset && h.visible && h.reaction && h.stop) << h.lessonId;
    EXPECT_FALSE(h.contact) << h.lessonId;
    EXPECT_EQ(replay->Position(), *h.onset) << h.lessonId;
    EXPECT_EQ(replay->Views().HazardAt(replay->Position()), &h);
    EXPECT_EQ(bar->Lesson().toStdString(), h.lessonTitle.japanese);
    // One seen mark: this lesson's.
    int seen = 0;
    for (const TRoadMark& m : replay->Views().Marks())
      seen += m.round && std::string(m.colour) == theme::kReplaySeen;
    EXPECT_EQ(seen, 1) << h.lessonId;
  }
  const long long last = replay->Position();
  Key(Qt::Key_N);
  EXPECT_EQ(replay->Position(), last);
}

// A ride with no lesson: no title, no moments, no legend, no story; the view keys keep the
// rider's view and the picture, n does not move, and the ride ends as the trace tool's.
// The attentive rider: the same ride, the throttle closed and the brake put to full the expected
// reaction after the child could first be seen. Its ghost stops where the same ride written so
// stops, shows in every view from the moment the hazard could be seen, and `g` hides it and brings
// it back.
TEST_F(Replay, TheAttentiveRiderStopsWhereTheRideBrakingInTimeStopsAndGHidesIt) {
  const TLessonCase& c = kLessons[0];  // the child behind the parked car
  // Ridden into the child, never slowing.
  const std::string ridden = kHeader + "lesson " + c.lesson + "\nkey a\nkey i\nkey z\nkey up " +
                             std::to_string(c.throttle) + "\ntick 200\n";
  // The same, braking in full at the attentive rider's tick.
  const std::string braking = kHeader + "lesson " + c.lesson + "\nkey a\nkey i\nkey z\nkey up " +
                              std::to_string(c.throttle) + "\ntick " +
                              std::to_string(c.seen + kAttentiveReactionTicks) + "\nkey down " +
                              std::to_string(c.throttle) + "\nkey a " + std::to_string(kFullBrake) +
                              "\ntick 200\n";
  std::string error;
  auto script = LoadReplayScript(Write(braking, "braking.ride"), GetCurrentDir(), error);
  ASSERT_TRUE(script) << error;
  const TReplay inTime(std::move(*script));
  ASSERT_EQ(inTime.Story().hazards.size(), 1u);
  const THazardStory& braked = inTime.Story().hazards[0];
  ASSERT_TRUE(braked.stop && !braked.contact) << "braking in time stops short of the child";
  const std::optional<TGroundPose> stopped = inTime.Story().ScooterAt(*braked.stop);
  ASSERT_TRUE(stopped);

  Open(ridden);
  if (HasFatalFailure()) return;
  ASSERT_EQ(replay->Story().hazards.size(), 1u);
  const THazardStory& h = replay->Story().hazards[0];
  ASSERT_EQ(h.visible, c.seen) << "the table's tick is the one the core sees the child at";
  ASSERT_FALSE(h.ghost.empty());
  EXPECT_NEAR(h.ghost.back().x, stopped->x, 1e-3);
  EXPECT_NEAR(h.ghost.back().z, stopped->z, 1e-3);
  EXPECT_NEAR(h.ghost.back().headingDegrees, stopped->headingDegrees, 1e-3);
  ASSERT_TRUE(h.attentiveGapMetres);
  EXPECT_GT(*h.attentiveGapMetres, 0) << "the attentive rider stops short of the child";

  // Riding as the rider did until the child could be seen: one scooter, no ghost.
  replay->SeekTo(c.seen - 1);
  EXPECT_FALSE(replay->Views().Ghost().Visible);
  // Then beside the rider in the rider's own view, and from above with its marks.
  const long long later = c.seen + kAttentiveReactionTicks + 5;
  replay->SeekTo(later);
  const TModel3D& ghost = replay->Views().Ghost();
  ASSERT_TRUE(ghost.Visible);
  const TLessonStory::TRow* row = replay->Story().RowAt(later);
  ASSERT_TRUE(row);
  const std::optional<TGroundPose> now = GhostAt(h, later);
  ASSERT_TRUE(now);
  EXPECT_NEAR(ghost.Position.X, now->x - row->carry.x, 1e-3);
  EXPECT_NEAR(ghost.Position.Z, now->z - row->carry.z, 1e-3);
  EXPECT_GT(replay->Form().scooterBody.Position.Z - ghost.Position.Z, 0.1)
      << "braking, it has fallen behind the rider (the street runs toward +Z)";
  Key(Qt::Key_B);
  EXPECT_TRUE(ghost.Visible) << "shown in every view";
  EXPECT_TRUE(DiscOf(replay->Views().Marks(), theme::kReplayGhost)) << "and marked from above";
  Key(Qt::Key_G);
  EXPECT_FALSE(ghost.Visible);
  EXPECT_FALSE(DiscOf(replay->Views().Marks(), theme::kReplayGhost));
  Key(Qt::Key_G);
  EXPECT_TRUE(ghost.Visible);
  // Long after its stop it stands where it stopped.
  replay->SeekTo(later + 60);
  const std::optional<TGroundPose> end = GhostAt(h, later + 60);
  ASSERT_TRUE(end);
  EXPECT_NEAR(end->z, h.ghost.back().z, 1e-9);
}

TEST_F(Replay, ARideWithNoLessonShowsNoneOfItAndRidesAsBefore) {
  Open(kRide);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(replay->Story().Empty());
  EXPECT_TRUE(replay->Story().rows.empty()) << "a row a tick kept for a ride with no lesson";
  TReplayBarModel* bar = window->rootObject()->findChild<TReplayBarModel*>();
  ASSERT_TRUE(bar);
  EXPECT_TRUE(bar->Lesson().isEmpty());
  EXPECT_TRUE(bar->MomentTimes().empty());
  EXPECT_TRUE(bar->Legend().isEmpty());
  replay->SeekTo(100);
  const QImage before = Settled();
  QObject* camera = SceneCamera(*window);
  for (const int key : {Qt::Key_B, Qt::Key_O, Qt::Key_N}) {
    Key(key);
    EXPECT_EQ(replay->View(), TReplayView::Rider);
    EXPECT_EQ(SceneCamera(*window), camera);
    EXPECT_EQ(replay->Position(), 100);
  }
  EXPECT_LT(MeanDifference(before, Settled()), 0.5) << "a view key changed the picture";
  replay->SeekTo(replay->Length());
  EXPECT_EQ(SessionDump(replay->Session()), TraceDump(kRide));
}

// Every lesson seen from above shows its marks and its sight line; from the other road user's
// seat the picture is another (the ball of a lesson has no eyes: there, the rider's view stays).
// TORVELIN_REPLAY_PICTURES keeps the pictures, named by lesson.
TEST_F(Replay, EachLessonFromAboveAndFromTheOthersSeat) {
  for (const TLessonCase& c : kLessons) {
    // The window of the last lesson shows its form: it goes first.
    window.reset();
    replay.reset();
    Open(LessonRide(c.lesson, c.throttle, c.seen));
    if (HasFatalFailure()) return;
    replay->SeekTo(c.seen - 2);
    Key(Qt::Key_B);
    const QImage before = Settled();
    replay->SeekTo(c.seen);
    const QImage above = Settled();
    Key(Qt::Key_B);
    const QImage riders = Settled();
    Key(Qt::Key_O);
    const QImage seat = Settled();
    EXPECT_EQ(replay->View(), TReplayView::Seat) << c.lesson;
    replay->SeekTo(c.seen - 2);
    const QImage seatBefore = Settled();
    // The sight line's colour on the picture from above: blocked before the tick, clear at it.
    const auto count = [](const QImage& image, const char* colour) {
      const QColor want(QString::fromLatin1(colour));
      int n = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
          const QColor p = image.pixelColor(x, y);
          n += std::abs(p.red() - want.red()) + std::abs(p.green() - want.green()) +
                   std::abs(p.blue() - want.blue()) <
               24;
        }
      return n;
    };
    const int clearBefore = count(before, theme::kReplaySeen),
              clearAt = count(above, theme::kReplaySeen);
    EXPECT_GT(count(before, theme::kReplayBlocked), 200) << c.lesson << ": no blocked sight line";
    EXPECT_GT(clearAt, clearBefore + 200) << c.lesson << ": the sight line did not turn clear";
    EXPECT_GT(MeanDifference(riders, seat), 5) << c.lesson;
    if (const char* keep = std::getenv("TORVELIN_REPLAY_PICTURES")) {
      above.save(QStringLiteral("%1/replay-above-%2.png").arg(QString::fromUtf8(keep), c.lesson));
      before.save(
          QStringLiteral("%1/replay-above-%2-before.png").arg(QString::fromUtf8(keep), c.lesson));
      seat.save(QStringLiteral("%1/replay-seat-%2.png").arg(QString::fromUtf8(keep), c.lesson));
      seatBefore.save(
          QStringLiteral("%1/replay-seat-%2-before.png").arg(QString::fromUtf8(keep), c.lesson));
    }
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
