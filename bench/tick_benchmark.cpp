// Nanoseconds per tick while riding at top speed through turns, on the headless form.
#include <benchmark/benchmark.h>

#include "app/form.h"
#include "platform/headless.h"

namespace {

void BM_TickAtTopSpeedThroughTurns(benchmark::State& state) {
  THeadlessPlatform platform;
  TForm1 form(platform.Platform(), BuildSoundPaths(GetCurrentDir()));
  form.FormCreate();
  form.FormKeyDown(0, U'v');  // sound on: the engine-sound phase does its full work
  form.FormKeyDown(0, U'a');
  form.FormKeyDown(0, U'i');
  for (int i = 0; i < 6; ++i) form.FormKeyDown(vkUp, 0);
  for (int i = 0; i < 60; ++i) form.Timer1Timer();  // up to 1.8
  long n = 0;
  for (auto _ : state) {
    // Weave: five ticks steering left, five right, within the Test Drive's lean limit.
    const int phase = static_cast<int>(n++ / 5 % 4);
    form.giHandle = phase == 0 ? 31 : phase == 2 ? 39 : 35;
    platform.Media.Advance(1'000'000);
    form.Timer1Timer();
    // A copy, not the member itself: GCC 12 with this library's read-write constraint can
    // miscompile a DoNotOptimize on a member double.
    double speed = form.gdAcceleration;
    benchmark::DoNotOptimize(speed);
  }
  if (form.gdAcceleration != 1.8) {
    state.SkipWithError("the ride did not stay at top speed");
  }
}
BENCHMARK(BM_TickAtTopSpeedThroughTurns);

}  // namespace

BENCHMARK_MAIN();
