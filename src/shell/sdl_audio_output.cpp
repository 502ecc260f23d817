// The output on SDL2 audio: its PulseAudio driver plays a steady stream with a small buffer where
// Qt's own sound output stalled at start-up. This is the only file that knows SDL's audio.
#include <SDL.h>
#include <dlfcn.h>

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

// 2048 frames at 44.1 kHz: 46.4 ms a buffer. SDL's PulseAudio driver asks the server to hold no
// more than one buffer, so the buffer is all the slack there is when the machine is busy. Measured
// with the program riding under Xvfb on two busy cores: 512 frames left gaps of 3 to 9 ms in the
// sound a few times in 15 s, 1,024 frames now and then, 2,048 none.
constexpr int kBufferFrames = 2048;
constexpr auto kRetryEvery = std::chrono::seconds(2);
constexpr auto kWatchEvery = std::chrono::milliseconds(10);

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }
int64_t Nanoseconds(Clock::duration d) { return std::chrono::duration_cast<std::chrono::nanoseconds>(d).count(); }

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Where there is no sound server, SDL falls back to ALSA, and ALSA writes eight lines of its own
// to standard error at every try (every two seconds). Our one line says it all. SDL opens the
// library by name later and gets this same instance, handler included.
void QuietenAlsa() {
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
    set(&IgnoreAlsaError);
  // Kept open: the handler must stay in place for as long as SDL may use the library.
}
}  // namespace

struct TAudioOutput::Impl {
  explicit Impl(TMixer& m) : mixer(m), scratch(kBufferFrames) {}

  TMixer& mixer;
  std::thread thread;
  std::mutex mutex;
  std::condition_variable wake;
  bool quit = false;

  // Only the output's thread touches these.
  SDL_AudioDeviceID device = 0;
  bool subsystemUp = false;
  bool warned = false;        // said once that there is no sound
  std::vector<float> scratch;  // where the players' clocks run while nothing is heard
  std::string driver;

  // Written by the device's callback, read at the end.
  std::atomic<long> callbacks{0};
  std::atomic<long> lateCallbacks{0};
  std::atomic<int64_t> mixNanoseconds{0};
  std::atomic<int64_t> maxMixNanoseconds{0};
  std::atomic<int64_t> silentNanoseconds{0};  // spans without a device that have ended
  std::atomic<bool> silentNow{true};
  std::atomic<int64_t> silentSinceNanoseconds{0};  // on the steady clock, while silentNow
  Clock::time_point lastCallback{};
  Clock::time_point started = Clock::now();

  static void Callback(void* user, Uint8* stream, int bytes) {
    auto* self = static_cast<Impl*>(user);
    const auto begin = Clock::now();
    self->mixer.Render(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
    const auto end = Clock::now();
    const int64_t took = std::chrono::duration_cast<std::chrono::nanoseconds>(end - begin).count();
    self->mixNanoseconds += took;
    if (took > self->maxMixNanoseconds) self->maxMixNanoseconds = took;
    // A buffer asked for much later than one buffer's time after the one before means the server
    // ran short meanwhile. The first few come in a burst or late while the stream starts.
    const long n = ++self->callbacks;
    if (n > 20 && Seconds(begin - self->lastCallback) > 3.0 * kBufferFrames / TMixer::kOutputRate)
      ++self->lateCallbacks;
    self->lastCallback = begin;
  }

  bool Open(std::string* error) {
    if (!subsystemUp) {
      // Starting the subsystem afresh picks the driver again: a server that has come back.
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *error = SDL_GetError();
        return false;
      }
      subsystemUp = true;
    }
    SDL_AudioSpec want{};
    want.freq = TMixer::kOutputRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = kBufferFrames;
    want.callback = &Impl::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the device wants.
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
      *error = SDL_GetError();
      CloseSubsystem();
      return false;
    }
    const char* name = SDL_GetCurrentAudioDriver();
    driver = name ? name : "?";
    callbacks = 0;
    SDL_PauseAudioDevice(device, 0);
    return true;
  }

  void Close() {
    if (device != 0) SDL_CloseAudioDevice(device);
    device = 0;
    CloseSubsystem();
  }

  void CloseSubsystem() {
    if (subsystemUp) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystemUp = false;
  }

  // Moves the mixer on by the time that has passed, into the void.
  void RunSilently(Clock::time_point since, Clock::time_point now, int64_t* framesDone) {
    const auto due = static_cast<int64_t>(Seconds(now - since) * TMixer::kOutputRate);
    while (*framesDone < due) {
      const int n = static_cast<int>(std::min<int64_t>(due - *framesDone, kBufferFrames));
      mixer.Render(scratch.data(), n);
      *framesDone += n;
    }
  }

  void Run() {
    QuietenAlsa();
    Clock::time_point nextTry = Clock::now();
    Clock::time_point silentSince = Clock::now();
    silentSinceNanoseconds = Nanoseconds(silentSince.time_since_epoch());
    int64_t silentFrames = 0;
    std::unique_lock lock(mutex);
    while (!quit) {
      lock.unlock();
      const auto now = Clock::now();
      if (device == 0 && now >= nextTry) {
        std::string error;
        if (Open(&error)) {
          silentNanoseconds += Nanoseconds(now - silentSince);
          silentNow = false;
          if (warned) std::fprintf(stderr, "torvelin: sound is back (%s)\n", driver.c_str());
          warned = false;
        } else {
          if (!warned)
            std::fprintf(stderr, "torvelin: no sound output (%s); the ride goes on silently until a sound server answers\n",
                         error.empty() ? "no sound device" : error.c_str());
          warned = true;
          nextTry = now + kRetryEvery;
        }
      } else if (device != 0 && SDL_GetAudioDeviceStatus(device) != SDL_AUDIO_PLAYING) {
        // The server went away: SDL stops asking for sound, so the clocks would stand still.
        Close();
        std::fprintf(stderr, "torvelin: the sound output was lost; the ride goes on silently\n");
        warned = true;
        silentSince = now;
        silentSinceNanoseconds = Nanoseconds(now.time_since_epoch());
        silentNow = true;
        silentFrames = 0;
        nextTry = now + kRetryEvery;
      }
      if (device == 0) RunSilently(silentSince, Clock::now(), &silentFrames);
      lock.lock();
      wake.wait_for(lock, kWatchEvery, [this] { return quit; });
    }
    lock.unlock();
    Close();
  }
};

TAudioOutput::TAudioOutput(TMixer& mixer) : impl_(std::make_unique<Impl>(mixer)) {}

TAudioOutput::~TAudioOutput() {
  if (impl_->thread.joinable()) {
    {
      std::lock_guard lock(impl_->mutex);
      impl_->quit = true;
    }
    impl_->wake.notify_all();
    impl_->thread.join();
  }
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
                "audio-stats: driver %s; buffer %d frames (%.1f ms); callbacks %ld; mixing %.1f ms "
                "in all, %.0f us at most, %.3f%% of one core; late buffers %ld; %.1f s without output\n",
                i.driver.empty() ? "none" : i.driver.c_str(), kBufferFrames,
                1000.0 * kBufferFrames / TMixer::kOutputRate, i.callbacks.load(), mix * 1000,
                i.maxMixNanoseconds * 1e-3, wall > 0 ? 100.0 * mix / wall : 0.0,
                i.lateCallbacks.load(), silent * 1e-9);
  return line;
}
