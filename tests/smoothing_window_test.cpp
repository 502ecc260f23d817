// The glide in the real window, under a virtual X server: between ticks the scene's items take
// positions part of the way from one tick to the next, never further behind than one tick, and a
// key's feedback shows without waiting for a tick. Values are read from the items the window
// draws, not from pixels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTest>
#include <QVector3D>
#include <memory>
#include <set>

#include "app/form.h"
#include "main_window.h"
#include "pictures.h"
#include "platform/headless.h"

namespace {

class GlidingWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    resources = std::make_unique<TResources>(EmbeddedPictureNames());
    platform = std::make_unique<TPlatform>(
        TPlatform{headless.Media, headless.Dialogs, headless.Application, *resources});
    form = std::make_unique<TForm1>(*platform, BuildSoundPaths(GetCurrentDir()));
    form->Text1.Text = "0";
    form->FormCreate();
    TViewOptions options;
    options.smoothing = true;
    window = std::make_unique<TMainWindow>(*form, options);
    window->Build();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get())) << "the window never showed";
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
};

TEST_F(GlidingWindow, BuildingsMoveBetweenTicksAtMostOneTickBehind) {
  // Engine on and full throttle, straight ahead: the town comes towards the scooter along Z.
  Press(Qt::Key_A, "a");
  Press(Qt::Key_I, "i");
  for (int i = 0; i < 6; ++i) Press(Qt::Key_Up, "");
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->gdAcceleration > 0.3; }, 10000))
      << "the ride did not start";

  // Sample what a building of the left row is drawn at, often, over about five ticks.
  std::set<float> positions;
  int ticksSeen = 0, wraps = 0, samples = 0;
  double lag = 0;
  float lastTickZ = form->Model3D2.Position.Z;
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 500) {
    QTest::qWait(4);
    const float tickZ = form->Model3D2.Position.Z;
    if (tickZ != lastTickZ) {
      ++ticksSeen;
      if (std::abs(tickZ - lastTickZ) > 10) ++wraps;
      lastTickZ = tickZ;
    }
    // Qt's frame: z = -Z. The view stands between the tick before and the latest tick.
    const float shownZ = -Shown("Model3D2", "position").value<QVector3D>().z();
    positions.insert(shownZ);
    if (wraps == 0) {
      // How many ticks of motion the view is behind: right after a tick one (plus the frame that
      // was on its way, and what a tick late or early adds), just before the next none.
      const double behind = (shownZ - tickZ) / form->gdAcceleration;  // the town moves to -Z
      EXPECT_GE(behind, -1e-3) << "the view ran ahead of the simulation";
      EXPECT_LE(behind, 1.5) << "the view lags far more than one tick";
      lag += behind;
      ++samples;
    }
  }
  ASSERT_GE(ticksSeen, 3) << "the ticks did not run";
  ASSERT_GT(samples, 0);
  EXPECT_LE(lag / samples, 1.0) << "on average the view must lag by less than one tick";
  // Drawn only at the ticks, the building would take one place per tick.
  EXPECT_GT(positions.size(), static_cast<size_t>(2 * ticksSeen))
      << "the building is drawn only where the ticks leave it: no motion in between ("
      << positions.size() << " places in " << ticksSeen << " ticks)";
}

TEST_F(GlidingWindow, KeyFeedbackShowsWithoutATick) {
  // The engine is off: no tick will come. The lamp test moves the key-dial needle at once.
  ASSERT_FALSE(window->TickTimer().isActive());
  Press(Qt::Key_T, "t");
  EXPECT_TRUE(QTest::qWaitFor([&] { return Shown("Line4", "rotation").toDouble() == 180; }, 1000))
      << "the needle waited for a tick that never comes";
  EXPECT_EQ(Shown("Label1", "text").toString().toStdString(), form->Label1.Text)
      << "the status line must show the key's message";
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
