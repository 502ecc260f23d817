// The replay heard from outside: the real program replays a ride file with the sound on into a
// PulseAudio server of the test's own. The ride is heard while it plays at 1x; paused, and at 2x,
// the replay is silent.
#include <QFile>

#include "support/sound_rig.h"
#include "support/startup_faults.h"

namespace {

// 30 s of riding with the sound on: the engine idles, then runs.
const char kRide[] =
    "# torvelin-trace ride\n# version: 1.3.0\n# date: 2026-01-01T00:00:00Z\n# language: en\n"
    "# mission: test \nkey a\nkey i\n# drive 1 starts at tick 0: mission test\nkey z\nkey v\n"
    "tick 20\nkey up 2\ntick 280\n";

TEST(ReplaySound, TheRideIsHeardAtOneTimesAndNotWhenPausedOrFaster) {
  TPulseServer server;
  QString error;
  ASSERT_TRUE(server.Start(&error)) << error.toStdString();
  const QProcessEnvironment env = server.ClientEnvironment(DesktopEnvironment());
  TStartFolder folder{TORVELIN_BUILD_DIR};
  const QString ride = folder.Path() + "/sound-on.ride";
  {
    QFile file(ride);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kRide);
  }
  TRecorder recorder;
  ASSERT_TRUE(recorder.Start(env, &error)) << error.toStdString();
  TProgramRun run;
  run.Start(TORVELIN_PROGRAM, folder.Path(), {"--replay", ride}, env);
  const QString window = run.WaitForWindow("^Torvelin_V130", 30000);
  ASSERT_FALSE(window.isEmpty()) << run.Err().toStdString();

  // The output takes a moment to open; the last second before the pause is judged.
  run.Pause(4000);
  recorder.Refine();
  const double playing = MonotonicSeconds();
  run.Keys(window, {"space"});
  const double paused = MonotonicSeconds();
  run.Pause(2500);
  recorder.Refine();
  run.Keys(window, {"Up", "space"});
  const double faster = MonotonicSeconds();
  run.Pause(2500);
  run.Keys(window, {"Escape"});
  ASSERT_TRUE(run.WaitForEnd(15000)) << "Esc did not end the replay";
  EXPECT_EQ(run.process.exitCode(), 0) << run.Err().toStdString();
  const TSignal sound = recorder.Stop();

  const double heard = MedianWindowRms(sound, recorder.At(playing - 1.0), recorder.At(playing));
  const double whilePaused =
      MedianWindowRms(sound, recorder.At(paused + 0.5), recorder.At(paused + 2.0));
  const double atTwice =
      MedianWindowRms(sound, recorder.At(faster + 0.5), recorder.At(faster + 2.0));
  ::testing::Test::RecordProperty("rms_playing", std::to_string(heard));
  ::testing::Test::RecordProperty("rms_paused", std::to_string(whilePaused));
  ::testing::Test::RecordProperty("rms_twice", std::to_string(atTwice));
  EXPECT_GT(heard, 0.01) << "the engine is not heard while the replay plays; standard error:\n"
                         << run.Err().toStdString();
  EXPECT_LT(whilePaused, 0.001) << "sound while paused";
  EXPECT_LT(atTwice, 0.001) << "sound at twice the speed";
}

}  // namespace
