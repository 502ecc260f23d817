// The output on PulseAudio (and PipeWire's PulseAudio service, which every Debian desktop runs):
// the only file that knows the sound server. The stream keeps 50 ms queued and is topped up in
// 10 ms steps, so a busy moment has 40 ms of slack at any time. SDL2's PulseAudio driver, tried
// first, asks the server for a single buffer and refills it only once it has run empty: with the
// software renderer busy drawing the view, that stream ran dry for 10 ms or more once or twice a
// minute even at 46 ms.
#include <pulse/error.h>
#include <pulse/simple.h>
#include <pthread.h>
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

#include "audio_output.h"

namespace {
using Clock = std::chrono::steady_clock;

constexpr int kStepFrames = TMixer::kOutputRate / 100;      // 10 ms a write
constexpr int kQueuedFrames = 5 * kStepFrames;              // 50 ms kept queued
constexpr auto kRetryEvery = std::chrono::seconds(2);
constexpr auto kSilentStep = std::chrono::milliseconds(10);

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }
int64_t Nanoseconds(Clock::duration d) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
}
}  // namespace

struct TAudioOutput::Impl {
  explicit Impl(TMixer& m) : mixer(m), buffer(kStepFrames) {}

  TMixer& mixer;
  std::thread thread;
  std::atomic<bool> quit{false};
  std::mutex mutex;
  std::condition_variable wake;

  // Only the output's thread touches these.
  pa_simple* stream = nullptr;
  std::vector<float> buffer;
  bool warned = false;  // said that there is no sound, and not yet that it is back

  // Read at the end.
  std::atomic<long> writes{0};
  std::atomic<long> lateWrites{0};
  std::atomic<int64_t> mixNanoseconds{0};
  std::atomic<int64_t> maxMixNanoseconds{0};
  std::atomic<int64_t> silentNanoseconds{0};  // spans without a server that have ended
  std::atomic<bool> silentNow{true};
  std::atomic<int64_t> silentSinceNanoseconds{0};  // on the steady clock, while silentNow
  const Clock::time_point started = Clock::now();

  bool Open(std::string* error) {
    const pa_sample_spec format{PA_SAMPLE_FLOAT32NE, TMixer::kOutputRate, 1};
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = kQueuedFrames * sizeof(float);
    attr.prebuf = static_cast<uint32_t>(-1);
    attr.minreq = kStepFrames * sizeof(float);
    attr.fragsize = static_cast<uint32_t>(-1);
    int code = 0;
    stream = pa_simple_new(nullptr, "Torvelin", PA_STREAM_PLAYBACK, nullptr, "Scooter", &format, nullptr,
                           &attr, &code);
    if (!stream) *error = pa_strerror(code);
    return stream != nullptr;
  }

  void Close() {
    if (stream) pa_simple_free(stream);
    stream = nullptr;
  }

  void Mix(float* out, int frames) {
    const auto begin = Clock::now();
    mixer.Render(out, frames);
    const int64_t took = Nanoseconds(Clock::now() - begin);
    mixNanoseconds += took;
    if (took > maxMixNanoseconds) maxMixNanoseconds = took;
  }

  // One step into the stream; false when the server has gone.
  bool WriteStep() {
    Mix(buffer.data(), kStepFrames);
    int code = 0;
    if (pa_simple_write(stream, buffer.data(), buffer.size() * sizeof(float), &code) < 0) return false;
    // The write returns once the step fits into the 40 ms queue; what is queued then tells how
    // close the stream came to running dry.
    const pa_usec_t queued = pa_simple_get_latency(stream, &code);
    if (++writes > 50 && queued != static_cast<pa_usec_t>(-1) && queued < 10'000) ++lateWrites;
    return true;
  }

  void Run() {
    // The software renderer keeps both cores busy while it draws the view; a sound thread that
    // waits its turn among its threads lets the stream run dry. A raised priority where the
    // system allows it, else as it is; libpulse's own event thread starts from this one and takes
    // the same. Not real-time: above the sound server's own threads it ran the stream dry more.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), -10);
    pthread_setname_np(pthread_self(), "torvelin-sound");
    Clock::time_point nextTry = Clock::now();
    Clock::time_point silentSince = started;
    silentSinceNanoseconds = Nanoseconds(silentSince.time_since_epoch());
    int64_t silentFrames = 0;
    while (!quit) {
      if (stream) {
        if (WriteStep()) continue;
        // The server went away: the players' clocks run on unheard until it is back.
        Close();
        std::fprintf(stderr, "torvelin: the sound output was lost; the ride goes on silently\n");
        warned = true;
        silentSince = Clock::now();
        silentSinceNanoseconds = Nanoseconds(silentSince.time_since_epoch());
        silentNow = true;
        silentFrames = 0;
        nextTry = silentSince + kRetryEvery;
      }
      const auto now = Clock::now();
      if (now >= nextTry) {
        std::string error;
        if (Open(&error)) {
          silentNanoseconds += Nanoseconds(now - silentSince);
          silentNow = false;
          if (warned) std::fprintf(stderr, "torvelin: sound is back\n");
          warned = false;
          continue;
        }
        if (!warned)
          std::fprintf(stderr,
                       "torvelin: no sound output (%s); the ride goes on silently until a sound "
                       "server answers\n",
                       error.c_str());
        warned = true;
        nextTry = now + kRetryEvery;
      }
      // Without a server the players still move on in time: a horn ends, the click repeats.
      const auto due = static_cast<int64_t>(Seconds(Clock::now() - silentSince) * TMixer::kOutputRate);
      while (silentFrames < due) {
        const int n = static_cast<int>(std::min<int64_t>(due - silentFrames, kStepFrames));
        Mix(buffer.data(), n);
        silentFrames += n;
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
  impl_->thread.join();
}

void TAudioOutput::Start() {
  if (!impl_->thread.joinable()) impl_->thread = std::thread([this] { impl_->Run(); });
}

std::string TAudioOutput::StatsLine() const {
  const Impl& i = *impl_;
  const double wall = Seconds(Clock::now() - i.started);
  const double mix = i.mixNanoseconds * 1e-9;
  int64_t silent = i.silentNanoseconds;
  if (i.silentNow) silent += Nanoseconds(Clock::now().time_since_epoch()) - i.silentSinceNanoseconds;
  char line[400];
  std::snprintf(line, sizeof line,
                "audio-stats: driver pulseaudio; buffer %d frames (%.1f ms) in steps of %d; writes "
                "%ld; mixing %.1f ms in all, %.0f us at most, %.3f%% of one core; late buffers %ld; "
                "%.1f s without output\n",
                kQueuedFrames, 1000.0 * kQueuedFrames / TMixer::kOutputRate, kStepFrames,
                i.writes.load(), mix * 1000, i.maxMixNanoseconds * 1e-3,
                wall > 0 ? 100.0 * mix / wall : 0.0, i.lateWrites.load(), silent * 1e-9);
  return line;
}
