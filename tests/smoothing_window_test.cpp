// The glide in the real window, under a virtual X server: between ticks the scene's items take
// positions part of the way from one tick to the next, never further behind than one tick, and a
// key's feedback shows without waiting for a tick. Values are read from the items the window
// draws, not from pixels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QVector3D>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/form.h"
#include "shell/window/main_window.h"
#include "shell/view/pictures.h"
#include "platform/headless.h"

namespace {

class GlidingWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    resources = std::make_unique<TResources>(EmbeddedPictureNames());
    platform = std::make_unique<TPlatform>(
        TPlatform{headless.Media, headless.Dialogs, headless.Application, *resources});
    form = std::make_unique<TForm1>(*platform, BuildSoundPaths(GetCurrentDir()));
    form->languageSwitch.Text = "0";
    form->FormCreate();
    // The window notes every tick and frame here, with the view's own clock.
    log = open_memstream(&logText, &logSize);
    ASSERT_NE(log, nullptr);
    TViewOptions options;
    options.smoothing = true;
    options.frameLog = log;
    window = std::make_unique<TMainWindow>(*form, options);
    window->Build();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get())) << "the window never showed";
  }
  void TearDown() override {
    window.reset();  // it writes to the log until it goes
    if (log) std::fclose(log);
    std::free(logText);
  }
  // The frame log so far.
  std::string LogText() {
    // The render thread notes each swap in it: held still while it is read.
    flockfile(log);
    std::fflush(log);
    std::string text(logText, logSize);
    funlockfile(log);
    return text;
  }

  void Press(int qtKey, const QString& text) {
    QKeyEvent event(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
    QCoreApplication::sendEvent(window.get(), &event);
  }
  QVariant Shown(const char* item, const char* property) {
    return window->View().ItemFor(item)->property(property);
  }

  THeadlessPlatform headless;
  std::unique_ptr<TResources> resources;
  std::unique_ptr<TPlatform> platform;
  std::unique_ptr<TForm1> form;
  std::unique_ptr<TMainWindow> window;
  std::FILE* log = nullptr;
  char* logText = nullptr;
  size_t logSize = 0;
};

// What the window's frame log says of the ride: when each tick began, and when each frame was
// written with where it drew the building (the view's own clock, in the order things happened).
struct TLoggedRide {
  std::vector<double> tickStarts;
  struct TFrame {
    double time;
    float z;  // the building's Z in the simulator's frame
  };
  std::vector<TFrame> frames;
};

TLoggedRide ReadFrameLog(const std::string& text) {
  TLoggedRide ride;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "tick") {
      double start = 0;
      words >> start;
      ride.tickStarts.push_back(start);
    } else if (kind == "frame") {
      double time = 0;
      float x = 0, z = 0;
      words >> time >> x >> z;
      ride.frames.push_back({time, -z});  // Qt's frame: z = -Z
    }
  }
  return ride;
}

TEST_F(GlidingWindow, BuildingsMoveBetweenTicksAtMostOneTickBehind) {
  // Every frame is judged against the ticks that had run when it was written, by the times the
  // window itself noted: a busy machine draws fewer frames, later, but never a wrong one.
  std::vector<float> tickZ;  // the building's Z after each tick, in the order of the log's ticks
  QObject::connect(window.get(), &TMainWindow::ticked, window.get(),
                   [&] { tickZ.push_back(form->building2.Position.Z); });

  // Engine on and full throttle, straight ahead: the town comes towards the scooter along Z.
  Press(Qt::Key_A, "a");
  Press(Qt::Key_I, "i");
  for (int i = 0; i < 6; ++i) Press(Qt::Key_Up, "");
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->gdAcceleration > 0.3; }, 20000))
      << "the ride did not start";
  const size_t firstTick = tickZ.size();
  ASSERT_TRUE(QTest::qWaitFor([&] { return tickZ.size() >= firstTick + 30; }, 60000))
      << "the ticks did not run";
  const TLoggedRide ride = ReadFrameLog(LogText());
  ASSERT_EQ(ride.tickStarts.size(), tickZ.size()) << "a tick line of the frame log per tick";

  int judged = 0, between = 0;
  double lag = 0;
  for (const TLoggedRide::TFrame& f : ride.frames) {
    // k: the latest tick begun before the frame was written.
    const auto after = std::upper_bound(ride.tickStarts.begin(), ride.tickStarts.end(), f.time);
    const size_t k = static_cast<size_t>(after - ride.tickStarts.begin());
    if (k < 3 || k - 1 < firstTick) continue;
    const size_t latest = k - 1;
    const float z0 = tickZ[latest - 2], z1 = tickZ[latest - 1], z2 = tickZ[latest];
    if (std::abs(z1 - z2) > 10 || std::abs(z0 - z1) > 10) continue;  // a wrap: not a motion
    const double step = z1 - z2;                                     // the town moves to -Z
    if (step < 0.2) continue;
    // A glide starts where the view stood when its tick came, and lasts one tick. After even
    // ticks that is one tick behind; a tick that comes early starts it further back, but even a
    // run of early ticks cannot take it two ticks behind.
    const bool even = ride.tickStarts[latest] - ride.tickStarts[latest - 1] >= 0.095 &&
                      ride.tickStarts[latest - 1] - ride.tickStarts[latest - 2] >= 0.095;
    const double limit = even ? 1.5 : 2.0;
    const double behind = (f.z - z2) / step;
    EXPECT_GE(behind, -1e-3) << "a frame " << (f.time - ride.tickStarts[latest]) * 1000
                             << " ms after a tick ran ahead of the simulation";
    EXPECT_LE(behind, limit) << "a frame " << (f.time - ride.tickStarts[latest]) * 1000
                             << " ms after a tick lags " << behind << " ticks";
    lag += behind;
    ++judged;
    // Written well inside a glide, a frame shows the building short of where the latest tick
    // left it, and after even ticks past where the tick before left it: in motion between them.
    const double into = (f.time - ride.tickStarts[latest]) / 0.1;
    if (into > 0.25 && into < 0.75) {
      ++between;
      const double apart =
          even ? std::min(std::abs(f.z - z1), std::abs(f.z - z2)) : std::abs(f.z - z2);
      EXPECT_GT(apart, 0.01 * step)
          << "a frame " << into * 100 << " % into a tick shows where a tick left the building: "
          << "no motion between the ticks";
    }
  }
  ASSERT_GE(judged, 10) << "too few frames drawn during the ride to judge the glide";
  ASSERT_GE(between, 3) << "too few frames drawn between ticks to judge the glide";
  EXPECT_LE(lag / judged, 1.0) << "on average the view must lag by less than one tick";
}

TEST_F(GlidingWindow, KeyFeedbackShowsWithoutATick) {
  // The engine is off: no tick will come. The lamp test moves the key-dial needle at once.
  ASSERT_FALSE(window->TickTimer().isActive());
  Press(Qt::Key_T, "t");
  EXPECT_TRUE(QTest::qWaitFor([&] { return Shown("Line4", "rotation").toDouble() == 180; }, 1000))
      << "the needle waited for a tick that never comes";
  EXPECT_EQ(Shown("Label1", "text").toString().toStdString(), form->statusLine.Text)
      << "the status line must show the key's message";
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
