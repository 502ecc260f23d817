// A key storm: while the scooter rides, the real program under a virtual X server takes 1,000
// real key presses a second for 30 seconds (the program's keys, Shift variants, stray letters and
// keys it does not know). It must neither crash nor stall, and the tick must keep its 100 ms
// rhythm: over the storm the ticks come every 100 ms give or take a tenth, and never a second
// without one. Single ticks may come late by tens of milliseconds whenever the window draws a
// frame on the same thread, storm or no storm, and more on a busy machine; the test prints how
// late, beside a calm ride for comparison.
// The program is `torvelin_tick_probe`: `torvelin` with an observer that logs the time of every
// tick and the key presses received so far to standard error.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "support/startup_faults.h"

namespace {

constexpr int kKeysPerSecond = 1000;
constexpr int kStormSeconds = 30;
constexpr int kBatchMs = 10;  // the keys go out in batches of ten every 10 ms

struct TTick {
  double ms;          // since the program started
  long long presses;  // key presses the window had received by then
};

// The gaps between the ticks first..last.
struct TRhythm {
  size_t ticks = 0;
  double mean = 0, p95 = 0, longest = 0;
};
TRhythm Rhythm(const std::vector<TTick>& ticks, size_t first, size_t last) {
  std::vector<double> gaps;
  for (size_t i = first + 1; i <= last && i < ticks.size(); ++i)
    gaps.push_back(ticks[i].ms - ticks[i - 1].ms);
  if (gaps.empty()) return {};
  std::sort(gaps.begin(), gaps.end());
  return {gaps.size(), (ticks[last].ms - ticks[first].ms) / gaps.size(),
          gaps[gaps.size() * 95 / 100], gaps.back()};
}

std::vector<TTick> Ticks(const QByteArray& err) {
  std::vector<TTick> ticks;
  for (const QByteArray& line : err.split('\n')) {
    long long us = 0, presses = 0;
    if (std::sscanf(line.constData(), "tick %lld keys %lld", &us, &presses) == 2)
      ticks.push_back({us / 1000.0, presses});
  }
  return ticks;
}

// What a rider's keyboard sends while riding: everything except the box keys (q, F1, F2, the
// settings' F5 and the ride report's F3), whose boxes would take the following keys, the pause keys (Pause, Esc), which
// stop the tick by design, and 'i', which would stop the engine the moment the scooter stands. X
// key names, as xdotool takes them.
const std::vector<const char*>& StormKeys() {
  static const std::vector<const char*> keys = {
      "Up",     "Up",   "Up",  "Down", "Left", "Left",    "Right",     "Right", "a", "z",
      "c",      "1",    "2",   "l",    "s",    "x",       "v",         "h",     "t", "I",
      "A",      "Z",    "b",   "d",    "k",    "m",       "u",         "7",     "9", "space",
      "Return", "Home", "End", "F4",   "F9",   "Shift_L", "Control_L", "Tab"};
  return keys;
}

TEST(KeyStorm, ThousandKeysASecondNeitherCrashNorStallTheTick) {
  ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "run this test under xvfb-run";
  TStartFolder folder(TORVELIN_BUILD_DIR);
  TProgramRun run;
  run.Start(TORVELIN_TICK_PROBE, folder.Path(), {"--lang", "en"}, DesktopEnvironment());
  if (HasFatalFailure()) return;
  const QString window = run.WaitForWindow("^Torvelin_V130", 30000);
  ASSERT_FALSE(window.isEmpty()) << "the main window did not show:\n" << run.Err().toStdString();

  // Engine on in the Test Drive, sound on, throttle wide open; keys typed the very moment the
  // window maps may find it not yet listening, so the rider waits a moment first. Then ten
  // seconds of calm riding to compare with.
  run.Pause(2000);
  run.Keys(window, {"a", "i", "z", "v", "Up", "Up", "Up", "Up", "Up", "Up"});
  run.Pause(10000);
  const std::vector<TTick> calm = Ticks(run.Err());
  ASSERT_GE(calm.size(), 50u) << "the ride did not start:\n" << run.Err().toStdString();
  const TRhythm calmRhythm = Rhythm(calm, 0, calm.size() - 1);
  const long long before = calm.back().presses;

  QProcess xdotool;
  xdotool.start("xdotool", {"-"});
  ASSERT_TRUE(xdotool.waitForStarted(5000));
  std::mt19937 rng(20);
  const auto& keys = StormKeys();
  std::uniform_int_distribution<size_t> pick(0, keys.size() - 1);
  const int batches = kStormSeconds * 1000 / kBatchMs;
  const int perBatch = kKeysPerSecond * kBatchMs / 1000;
  QElapsedTimer clock;
  clock.start();
  for (int b = 0; b < batches; ++b) {
    while (clock.elapsed() < static_cast<qint64>(b) * kBatchMs) QThread::usleep(500);
    QByteArray line = "key --delay 0";
    for (int k = 0; k < perBatch; ++k) line += QByteArray(" ") + keys[pick(rng)];
    xdotool.write(line + "\n");
    xdotool.waitForBytesWritten(0);
    if (b % 50 == 0) run.Err();
  }
  xdotool.closeWriteChannel();
  ASSERT_TRUE(xdotool.waitForFinished(30000)) << "xdotool could not send the storm";
  const double sendSeconds = clock.elapsed() / 1000.0;
  const int sent = batches * perBatch;
  run.Pause(2000);

  // The storm was what it claims: a thousand presses a second, and the window got them.
  ASSERT_GE(sent / sendSeconds, 0.9 * kKeysPerSecond)
      << "xdotool sent only " << sent / sendSeconds << " keys a second";
  ASSERT_TRUE(run.Running()) << "the program ended during the storm:\n" << run.Err().toStdString();
  const std::vector<TTick> ticks = Ticks(run.Err());
  const long long received = ticks.back().presses - before;
  EXPECT_GE(received, static_cast<long long>(0.95 * sent)) << "the window did not get the storm";

  // The storm as the window saw it: from the last tick before its first key arrived to the
  // first tick after its last key had.
  size_t first = 0, last = ticks.size() - 1;
  for (size_t i = 0; i < ticks.size(); ++i)
    if (ticks[i].presses <= before) first = i;
  while (last > first && ticks[last - 1].presses == ticks.back().presses) --last;
  const TRhythm storm = Rhythm(ticks, first, last);
  const double span = (ticks[last].ms - ticks[first].ms) / 1000;
  std::printf(
      "storm: %d keys in %.2f s, %lld presses received; %zu ticks in %.2f s: mean %.1f ms, "
      "95th percentile %.1f ms, longest %.1f ms (calm ride: mean %.1f, 95th percentile "
      "%.1f, longest %.1f)\n",
      sent, sendSeconds, received, storm.ticks, span, storm.mean, storm.p95, storm.longest,
      calmRhythm.mean, calmRhythm.p95, calmRhythm.longest);

  EXPECT_LT(storm.longest, 1000) << "the tick stalled under the storm for " << storm.longest
                                 << " ms";
  EXPECT_NEAR(storm.mean, 100, 10)
      << "the tick lost its 100 ms rhythm under the storm: " << storm.ticks << " ticks in " << span
      << " s";
  EXPECT_GE(ticks.size() - 1 - last, 10u) << "no ticks after the storm: the program stalled";
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
