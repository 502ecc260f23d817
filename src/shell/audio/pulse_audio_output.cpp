// The output on PulseAudio (and PipeWire's PulseAudio service, which every Debian desktop runs):
// the only file that knows the sound server. The stream keeps 50 ms queued and is topped up in
// 10 ms steps, so a busy moment has 40 ms of slack at any time. SDL2's PulseAudio driver, tried
// first, asks the server for a single buffer and refills it only once it has run empty: with the
// software renderer busy drawing the view, that stream ran dry for 10 ms or more once or twice a
// minute even at 46 ms.
//
// Some machines cannot keep 50 ms: a virtual machine whose processors the host takes away now and
// then, a desktop busy with a build. Where the stream runs dry, or comes within 10 ms of it, the
// queue grows by 25 ms, up to 100 ms, and stays there for the rest of the run, as sound servers
// do with their own device buffers: a sound that starts a few milliseconds later is not noticed,
// a stream that breaks up every minute is.
//
// While nothing sounds (no voice plays, nothing dies away) the output asks nothing of the mixer:
// once the queue holds nothing but silence the stream is corked and the thread sleeps until the
// mixer says a voice starts; without a server it sleeps until then or the next try. An idle
// program then wakes no processor for its sound. Waking, the silence still queued is dropped, so
// the first sound after a quiet spell waits behind nothing.
#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "shell/audio/pulse_audio_output.h"

namespace {
using Clock = std::chrono::steady_clock;

constexpr int kStepFrames = TMixer::kOutputRate / 100;  // 10 ms a write
constexpr int kQueuedFrames = 5 * kStepFrames;          // 50 ms kept queued to begin with
constexpr int kRaiseFrames = 5 * kStepFrames / 2;       // 25 ms more after a near-miss
constexpr int kMostQueuedFrames = 10 * kStepFrames;     // 100 ms at most
constexpr pa_usec_t kNearlyDry = 10'000;                // us left queued that count as a near-miss
constexpr auto kRetryEvery = std::chrono::seconds(2);
constexpr auto kSilentStep = std::chrono::milliseconds(10);

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }
int64_t Nanoseconds(Clock::duration d) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
}

pa_buffer_attr Attributes(int queuedFrames) {
  pa_buffer_attr attr{};
  attr.maxlength = static_cast<uint32_t>(-1);
  attr.tlength = static_cast<uint32_t>(queuedFrames * sizeof(float));
  attr.prebuf = static_cast<uint32_t>(-1);
  attr.minreq = kStepFrames * sizeof(float);
  attr.fragsize = static_cast<uint32_t>(-1);
  return attr;
}
}  // namespace

struct TAudioOutput::Impl {
  explicit Impl(TMixer& m) : mixer(m), buffer(kStepFrames) {}

  TMixer& mixer;
  std::thread thread;
  std::atomic<bool> quit{false};
  std::mutex mutex;
  std::condition_variable wake;
  bool woken = false;  // under `mutex`: the mixer may sound again since the flag was cleared

  // Only the output's thread touches these (the callbacks below run on libpulse's own thread
  // with its lock held, and only signal).
  pa_threaded_mainloop* loop = nullptr;
  pa_context* context = nullptr;
  pa_stream* stream = nullptr;
  std::vector<float> buffer;
  bool warned = false;  // said that there is no sound, and not yet that it is back
  int quietSteps = 0;   // steps in a row mixed while the mixer was silent
  bool corked = false;
  int refillSteps = 0;  // steps after a quiet spell that fill the queue anew: no near-misses

  // Read at the end.
  std::atomic<long> writes{0};
  std::atomic<long> lateWrites{0};
  std::atomic<long> underruns{0};   // counted by libpulse's thread
  std::atomic<bool> ranDry{false};  // an underrun not yet answered by a larger queue
  std::atomic<int> queuedFrames{kQueuedFrames};
  std::atomic<int64_t> mixNanoseconds{0};
  std::atomic<int64_t> maxMixNanoseconds{0};
  std::atomic<int64_t> silentNanoseconds{0};  // spans without a server that have ended
  std::atomic<bool> silentNow{true};
  std::atomic<int64_t> silentSinceNanoseconds{0};    // on the steady clock, while silentNow
  std::atomic<const char*> priority{"not started"};  // what the thread's priority could be made
  const Clock::time_point started = Clock::now();

  static void Signal(void* self) { pa_threaded_mainloop_signal(static_cast<Impl*>(self)->loop, 0); }
  static void OnContextState(pa_context*, void* self) { Signal(self); }
  static void OnStreamState(pa_stream*, void* self) { Signal(self); }
  static void OnWritable(pa_stream*, size_t, void* self) { Signal(self); }
  static void OnUnderflow(pa_stream*, void* self) {
    auto* impl = static_cast<Impl*>(self);
    ++impl->underruns;
    impl->ranDry = true;
    Signal(self);
  }

  // With the loop's lock held: waits until the context is ready; false with `error` when it
  // fails instead.
  bool WaitForContext(std::string* error) {
    for (;;) {
      const pa_context_state_t state = pa_context_get_state(context);
      if (state == PA_CONTEXT_READY) return true;
      if (!PA_CONTEXT_IS_GOOD(state)) {
        *error = pa_strerror(pa_context_errno(context));
        return false;
      }
      pa_threaded_mainloop_wait(loop);
    }
  }

  bool WaitForStream(std::string* error) {
    for (;;) {
      const pa_stream_state_t state = pa_stream_get_state(stream);
      if (state == PA_STREAM_READY) return true;
      if (!PA_STREAM_IS_GOOD(state)) {
        *error = pa_strerror(pa_context_errno(context));
        return false;
      }
      pa_threaded_mainloop_wait(loop);
    }
  }

  bool Open(std::string* error) {
    loop = pa_threaded_mainloop_new();
    if (!loop || pa_threaded_mainloop_start(loop) < 0) {
      *error = "cannot start the sound library's thread";
      Close();
      return false;
    }
    pa_threaded_mainloop_lock(loop);
    bool ok = false;
    context = pa_context_new(pa_threaded_mainloop_get_api(loop), "Torvelin");
    if (context) {
      pa_context_set_state_callback(context, OnContextState, this);
      if (pa_context_connect(context, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0)
        *error = pa_strerror(pa_context_errno(context));
      else
        ok = WaitForContext(error);
    } else {
      *error = "cannot make a sound server context";
    }
    if (ok) {
      const pa_sample_spec format{PA_SAMPLE_FLOAT32NE, TMixer::kOutputRate, 1};
      stream = pa_stream_new(context, "Scooter", &format, nullptr);
      ok = stream != nullptr;
      if (!ok) *error = pa_strerror(pa_context_errno(context));
    }
    if (ok) {
      pa_stream_set_state_callback(stream, OnStreamState, this);
      pa_stream_set_write_callback(stream, OnWritable, this);
      pa_stream_set_underflow_callback(stream, OnUnderflow, this);
      const pa_buffer_attr attr = Attributes(queuedFrames);
      const auto flags = static_cast<pa_stream_flags_t>(
          PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_ADJUST_LATENCY | PA_STREAM_AUTO_TIMING_UPDATE);
      if (pa_stream_connect_playback(stream, nullptr, &attr, flags, nullptr, nullptr) < 0) {
        *error = pa_strerror(pa_context_errno(context));
        ok = false;
      } else {
        ok = WaitForStream(error);
      }
    }
    pa_threaded_mainloop_unlock(loop);
    if (!ok) Close();
    return ok;
  }

  void Close() {
    if (!loop) return;
    // Stopped first, so that no callback runs while the stream and context go.
    pa_threaded_mainloop_stop(loop);
    if (stream) {
      pa_stream_disconnect(stream);
      pa_stream_unref(stream);
    }
    if (context) {
      pa_context_disconnect(context);
      pa_context_unref(context);
    }
    pa_threaded_mainloop_free(loop);
    stream = nullptr;
    context = nullptr;
    loop = nullptr;
  }

  void Mix(float* out, int frames) {
    const auto begin = Clock::now();
    mixer.Render(out, frames);
    const int64_t took = Nanoseconds(Clock::now() - begin);
    mixNanoseconds += took;
    if (took > maxMixNanoseconds) maxMixNanoseconds = took;
  }

  // With the loop's lock held: a queue 25 ms deeper, once the stream ran dry or nearly.
  void Deepen() {
    ranDry = false;
    if (queuedFrames >= kMostQueuedFrames) return;
    queuedFrames = std::min(queuedFrames + kRaiseFrames, kMostQueuedFrames);
    const pa_buffer_attr attr = Attributes(queuedFrames);
    if (pa_operation* op = pa_stream_set_buffer_attr(stream, &attr, nullptr, nullptr))
      pa_operation_unref(op);
  }

  void Woken() {
    {
      std::lock_guard lock(mutex);
      woken = true;
    }
    wake.notify_all();
  }

  // Sleeps while the mixer is silent, until it may sound again, `until` passes or the output
  // ends; true when the mixer was silent (whether or not it still is).
  bool SleepWhileSilent(Clock::time_point until) {
    std::unique_lock lock(mutex);
    woken = false;
    lock.unlock();
    // A voice started after the flag was cleared sets it again, so no start is missed.
    if (!mixer.Silent()) return false;
    lock.lock();
    wake.wait_until(lock, until, [this] { return woken || quit.load(); });
    return true;
  }

  // With the loop's lock held.
  void Cork(bool cork) {
    if (pa_operation* op = pa_stream_cork(stream, cork ? 1 : 0, nullptr, nullptr))
      pa_operation_unref(op);
    corked = cork;
  }

  // Once the queue holds nothing but silence (every step of it mixed from a silent mixer), the
  // stream stops until a voice starts; then the queued silence goes and the stream fills anew.
  void RestWhileSilent() {
    const int queueSteps = queuedFrames / kStepFrames + 2;
    if (quietSteps < queueSteps) return;
    pa_threaded_mainloop_lock(loop);
    Cork(true);
    pa_threaded_mainloop_unlock(loop);
    SleepWhileSilent(Clock::now() + std::chrono::hours(1));
    pa_threaded_mainloop_lock(loop);
    if (pa_operation* op = pa_stream_flush(stream, nullptr, nullptr)) pa_operation_unref(op);
    Cork(false);
    pa_threaded_mainloop_unlock(loop);
    quietSteps = 0;
    refillSteps = queueSteps;
  }

  // One step into the stream; false when the server has gone.
  bool WriteStep() {
    const size_t bytes = buffer.size() * sizeof(float);
    pa_threaded_mainloop_lock(loop);
    for (;;) {
      if (pa_context_get_state(context) != PA_CONTEXT_READY ||
          pa_stream_get_state(stream) != PA_STREAM_READY) {
        pa_threaded_mainloop_unlock(loop);
        return false;
      }
      const size_t writable = pa_stream_writable_size(stream);
      if (writable == static_cast<size_t>(-1)) {
        pa_threaded_mainloop_unlock(loop);
        return false;
      }
      if (writable >= bytes) break;
      pa_threaded_mainloop_wait(loop);
    }
    pa_threaded_mainloop_unlock(loop);
    // Mixed without the lock, so that libpulse's thread is never held up by the mixer.
    quietSteps = mixer.Silent() ? quietSteps + 1 : 0;
    Mix(buffer.data(), kStepFrames);
    pa_threaded_mainloop_lock(loop);
    const bool written =
        pa_stream_write(stream, buffer.data(), bytes, nullptr, 0, PA_SEEK_RELATIVE) == 0;
    if (written) {
      // What is queued now tells how close the stream came to running dry.
      pa_usec_t queued = 0;
      int negative = 0;
      const bool known = pa_stream_get_latency(stream, &queued, &negative) == 0 && !negative;
      const bool refilling = refillSteps > 0;
      if (refilling) --refillSteps;
      if (++writes > 50 && !refilling && known && queued < kNearlyDry) {
        ++lateWrites;
        Deepen();
      } else if (ranDry) {
        Deepen();
      }
    }
    pa_threaded_mainloop_unlock(loop);
    return written;
  }

  // The software renderer keeps both cores busy while it draws the view, and a build beside it
  // adds more; a sound thread that waits its turn among all those threads lets the stream run
  // dry. Each 10 ms step needs two wake-ups in a row, libpulse's thread on the server's request
  // and then this one; on two cores with ten busy threads each of the two, at nice -10 as at
  // nice 0, spent up to 5-15 ms of some 50 ms waiting for a processor. Real-time at the lowest
  // priority, where the system allows it, runs both as soon as they wake, ahead of every
  // ordinary thread and behind every sound server's own real-time threads (above those, it ran
  // the stream dry more). Else a raised priority, else as it is. libpulse's own thread starts
  // from this one and takes the same.
  void TakePriority() {
    sched_param realtime{};
    realtime.sched_priority = sched_get_priority_min(SCHED_RR);
    if (pthread_setschedparam(pthread_self(), SCHED_RR, &realtime) == 0)
      priority = "real-time";
    else if (setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), -10) == 0)
      priority = "nice -10";
    else
      priority = "ordinary";
  }

  // A spell without a server: since when, when to try for one again, and the players' clock,
  // frames mixed since `clockFrom`.
  struct TUnheard {
    Clock::time_point since, clockFrom, nextTry;
    int64_t frames = 0;
  };

  // The server went away: the players' clocks run on unheard until it is back.
  void LoseOutput(TUnheard& unheard) {
    Close();
    std::fprintf(stderr, "torvelin: the sound output was lost; the ride goes on silently\n");
    warned = true;
    unheard.since = Clock::now();
    silentSinceNanoseconds = Nanoseconds(unheard.since.time_since_epoch());
    silentNow = true;
    unheard.clockFrom = unheard.since;
    unheard.frames = 0;
    unheard.nextTry = unheard.since + kRetryEvery;
  }

  // Tries for a server at `now`; true when the output is open again. The first failure of a
  // spell is said once, the next try two seconds on.
  bool TryToOpen(TUnheard& unheard, Clock::time_point now) {
    std::string error;
    if (Open(&error)) {
      silentNanoseconds += Nanoseconds(now - unheard.since);
      silentNow = false;
      quietSteps = 0;
      refillSteps = 0;
      if (warned) std::fprintf(stderr, "torvelin: sound is back\n");
      warned = false;
      return true;
    }
    if (!warned)
      std::fprintf(stderr,
                   "torvelin: no sound output (%s); the ride goes on silently until a sound "
                   "server answers\n",
                   error.c_str());
    warned = true;
    unheard.nextTry = now + kRetryEvery;
    return false;
  }

  // Without a server the players still move on in time: a horn ends, the click repeats.
  void MixUnheard(TUnheard& unheard) {
    const auto due =
        static_cast<int64_t>(Seconds(Clock::now() - unheard.clockFrom) * TMixer::kOutputRate);
    while (unheard.frames < due) {
      const int n = static_cast<int>(std::min<int64_t>(due - unheard.frames, kStepFrames));
      Mix(buffer.data(), n);
      unheard.frames += n;
    }
  }

  void Run() {
    TakePriority();
    pthread_setname_np(pthread_self(), "torvelin-sound");
    TUnheard unheard;
    unheard.nextTry = Clock::now();
    unheard.since = started;
    silentSinceNanoseconds = Nanoseconds(unheard.since.time_since_epoch());
    unheard.clockFrom = started;
    while (!quit) {
      if (stream) {
        if (WriteStep()) {
          RestWhileSilent();
          continue;
        }
        LoseOutput(unheard);
      }
      const auto now = Clock::now();
      if (now >= unheard.nextTry && TryToOpen(unheard, now)) continue;
      MixUnheard(unheard);
      // A silent mixer has nothing to move on: sleep until a voice starts or the next try, and
      // count the clock from the waking.
      if (SleepWhileSilent(unheard.nextTry)) {
        unheard.clockFrom = Clock::now();
        unheard.frames = 0;
        continue;
      }
      std::unique_lock lock(mutex);
      wake.wait_for(lock, kSilentStep, [this] { return quit.load(); });
    }
    Close();
  }
};

TAudioOutput::TAudioOutput(TMixer& mixer) : impl_(std::make_unique<Impl>(mixer)) {}

TAudioOutput::~TAudioOutput() {
  if (!impl_->thread.joinable()) return;
  {
    std::lock_guard lock(impl_->mutex);
    impl_->quit = true;
  }
  impl_->wake.notify_all();
  // A thread waiting for room in the stream wakes with the next request of the server, 10 ms on.
  impl_->thread.join();
  impl_->mixer.SetWake(nullptr);
}

void TAudioOutput::Start() {
  if (impl_->thread.joinable()) return;
  impl_->mixer.SetWake([impl = impl_.get()] { impl->Woken(); });
  impl_->thread = std::thread([this] { impl_->Run(); });
}

bool TAudioOutput::Playing() const { return !impl_->silentNow; }

std::string TAudioOutput::StatsLine() const {
  const Impl& i = *impl_;
  const double wall = Seconds(Clock::now() - i.started);
  const double mix = i.mixNanoseconds * 1e-9;
  int64_t silent = i.silentNanoseconds;
  if (i.silentNow)
    silent += Nanoseconds(Clock::now().time_since_epoch()) - i.silentSinceNanoseconds;
  const int queued = i.queuedFrames;
  char line[500];
  std::snprintf(
      line, sizeof line,
      "audio-stats: driver pulseaudio; buffer %d frames (%.1f ms) in steps of %d, %d at "
      "the start; writes %ld; mixing %.1f ms in all, %.0f us at most, %.3f%% of one core; "
      "late buffers %ld; underruns %ld; %.1f s without output; thread %s\n",
      queued, 1000.0 * queued / TMixer::kOutputRate, kStepFrames, kQueuedFrames, i.writes.load(),
      mix * 1000, i.maxMixNanoseconds * 1e-3, wall > 0 ? 100.0 * mix / wall : 0.0,
      i.lateWrites.load(), i.underruns.load(), silent * 1e-9, i.priority.load());
  return line;
}
