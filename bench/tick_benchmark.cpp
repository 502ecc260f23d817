// Nanoseconds per tick while riding at top speed through turns, on the headless form; and per tick
// of the first 15 s of a lesson against the same ride without one.
#include <benchmark/benchmark.h>

#include "app/form.h"
#include "app/form_restart.h"
#include "controls/key_codes.h"
#include "lesson/lesson_engine.h"
#include "lesson/lesson_file.h"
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

// 150 ticks at 30 km/h from the engine start, with the lesson engine beside the form (range 1) or
// without a lesson (range 0); each iteration starts the form afresh, outside the timing.
void BM_RideFromTheStart(benchmark::State& state) {
  const bool withLesson = state.range(0) == 1;
  const TLessonLibrary library = ReadLessonFolder(GetCurrentDir() + "/lessons");
  const TLesson* lesson = library.Find("crossing-car");
  if (withLesson && !lesson) {
    state.SkipWithError("no lessons/crossing-car.json in the folder it runs from");
    return;
  }
  THeadlessPlatform platform;
  TForm1 form(platform.Platform(), BuildSoundPaths(GetCurrentDir()));
  form.FormCreate();
  TLessonEngine engine;
  constexpr int kTicks = 150;
  for (auto _ : state) {
    state.PauseTiming();
    RestartForm(form);
    engine.FormRestarted();
    if (withLesson) engine.Choose(*lesson);
    for (char32_t c : {U'a', U'i', U'z'}) {
      form.FormKeyDown(0, c);
      engine.AfterKey(form, 0);
    }
    for (int i = 0; i < 3; ++i) {
      form.FormKeyDown(vkUp, 0);
      engine.AfterKey(form, 0);
    }
    state.ResumeTiming();
    for (int t = 1; t <= kTicks; ++t) {
      platform.Media.Advance(1'000'000);
      if (form.DeliverTimerEvent()) engine.AfterTick(form, t * 100);
    }
    double z = engine.Actors().empty() ? 0 : engine.Actors()[0].z;
    benchmark::DoNotOptimize(z);
  }
  if (withLesson && engine.Actors().empty()) state.SkipWithError("the lesson placed no actor");
  state.counters["ns_per_tick"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kTicks,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RideFromTheStart)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
