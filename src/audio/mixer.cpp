#include "audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kTimeUnitsPerSecond = 10'000'000;  // positions are counts of 100 ns
}

TMixer::TMixer() {
  // Every stop or jump leaves a tail; a few per voice at once is already more than the rules make.
  tails_.reserve(64);
}

int TMixer::AddVoice() {
  std::lock_guard lock(mutex_);
  voices_.emplace_back();
  return static_cast<int>(voices_.size()) - 1;
}

double TMixer::FramesOf(const Voice& v) {
  return v.recording ? static_cast<double>(v.recording->samples.size()) : 0.0;
}

void TMixer::Load(int voice, std::shared_ptr<const TRecording> recording) {
  std::lock_guard lock(mutex_);
  Voice& v = voices_.at(voice);
  if (v.playing && v.heard) LeaveTail(v);
  // The loudness belongs to the player, not to the recording: it stays.
  const double gain = v.targetGain;
  v = Voice{};
  v.recording = std::move(recording);
  v.gain = v.targetGain = gain;
}

void TMixer::Play(int voice) {
  {
    std::lock_guard lock(mutex_);
    Voice& v = voices_.at(voice);
    if (v.playing || v.cursor >= FramesOf(v)) return;
    v.playing = true;
    v.heard = false;
    // A recording starts as it was made; anywhere else the first sample may be far from silence.
    v.fadeIn = v.cursor > 0 ? kFadeFrames : 0;
  }
  if (wake_) wake_();
}

void TMixer::Stop(int voice) {
  std::lock_guard lock(mutex_);
  Voice& v = voices_.at(voice);
  if (!v.playing) return;
  if (v.heard) LeaveTail(v);
  v.playing = false;
}

int64_t TMixer::DurationOf(const Voice& v) {
  if (!v.recording || v.recording->sampleRate <= 0) return 0;
  return static_cast<int64_t>(v.recording->samples.size() * kTimeUnitsPerSecond /
                              v.recording->sampleRate);
}

int64_t TMixer::Duration(int voice) const {
  std::lock_guard lock(mutex_);
  return DurationOf(voices_.at(voice));
}

int64_t TMixer::Position(int voice) const {
  std::lock_guard lock(mutex_);
  const Voice& v = voices_.at(voice);
  if (!v.recording || v.recording->sampleRate <= 0) return 0;
  const int64_t duration = DurationOf(v);
  if (v.cursor >= FramesOf(v)) return duration;
  const auto position =
      static_cast<int64_t>(std::floor(v.cursor * kTimeUnitsPerSecond / v.recording->sampleRate));
  return std::min(position, duration);
}

void TMixer::SetPosition(int voice, int64_t position) {
  std::lock_guard lock(mutex_);
  Voice& v = voices_.at(voice);
  if (!v.recording || v.recording->sampleRate <= 0) return;
  const double frames = FramesOf(v);
  double cursor = std::max<int64_t>(position, 0) * v.recording->sampleRate / kTimeUnitsPerSecond;
  // A position is a count of 100 ns; the frame it falls in is the one to play, so that setting a
  // position read back lands on the same sample.
  cursor = std::ceil(cursor - 1e-9);
  cursor = std::min(cursor, frames);
  if (v.playing) {
    // Samples already heard from the old place die away; the new place comes in under them.
    if (v.heard) {
      LeaveTail(v);
      v.fadeIn = kFadeFrames;
      v.heard = false;
    }
    if (cursor >= frames) v.playing = false;  // at the end: nothing more to play
  }
  v.cursor = cursor;
}

void TMixer::SetRate(int voice, double rate) {
  std::lock_guard lock(mutex_);
  voices_.at(voice).targetRate = std::clamp(rate, 0.25, 4.0);
}

double TMixer::Rate(int voice) const {
  std::lock_guard lock(mutex_);
  return voices_.at(voice).targetRate;
}

void TMixer::SetGain(int voice, double gain) {
  std::lock_guard lock(mutex_);
  voices_.at(voice).targetGain = std::clamp(gain, 0.0, 1.0);
}

void TMixer::SetPaused(bool paused) {
  {
    std::lock_guard lock(mutex_);
    if (paused == paused_) return;
    paused_ = paused;
    for (Voice& v : voices_) {
      if (!v.playing) continue;
      if (paused) {
        if (v.heard) LeaveTail(v);
      } else {
        // Faded out when the pause began (or never heard): comes back in from where it stood.
        v.fadeIn = v.cursor > 0 ? kFadeFrames : 0;
      }
      v.heard = false;
    }
  }
  if (!paused && wake_) wake_();
}

bool TMixer::Silent() const {
  std::lock_guard lock(mutex_);
  if (!tails_.empty()) return false;
  if (paused_) return true;
  return std::none_of(voices_.begin(), voices_.end(),
                      [](const Voice& v) { return v.playing && v.recording; });
}

void TMixer::SetWake(std::function<void()> wake) {
  std::lock_guard lock(mutex_);
  wake_ = std::move(wake);
}

void TMixer::LeaveTail(const Voice& v) {
  // A voice still fading in dies away from the level it had reached, not from full level.
  const double level = (1.0 - static_cast<double>(v.fadeIn) / kFadeFrames) * v.gain;
  tails_.push_back(Tail{v.recording, v.cursor, v.rate, level, kFadeFrames});
}

int16_t TRecording::Sample(double level) {
  const double v = std::round(level * kFullScale);
  return static_cast<int16_t>(std::clamp(v, -kFullScale, kFullScale - 1));
}

double TMixer::SampleAt(const TRecording& r, double cursor) {
  const auto i = static_cast<size_t>(cursor);
  const size_t n = r.samples.size();
  if (i >= n) return 0;
  const double frac = cursor - static_cast<double>(i);
  const double a = TRecording::Level(r.samples[i]);
  if (frac == 0) return a;
  const double b = i + 1 < n ? TRecording::Level(r.samples[i + 1]) : 0.0;
  return a + frac * (b - a);
}

void TMixer::RenderVoice(Voice& v, float* out, int frames) {
  const TRecording& r = *v.recording;
  const double end = FramesOf(v);
  const double ratio = static_cast<double>(r.sampleRate) / kOutputRate;
  const double glide = kRateGlidePerSecond / kOutputRate;
  for (int i = 0; i < frames; ++i) {
    if (v.rate != v.targetRate)
      v.rate = v.rate < v.targetRate ? std::min(v.rate + glide, v.targetRate)
                                     : std::max(v.rate - glide, v.targetRate);
    if (v.gain != v.targetGain)
      v.gain = v.gain < v.targetGain ? std::min(v.gain + 1.0 / kFadeFrames, v.targetGain)
                                     : std::max(v.gain - 1.0 / kFadeFrames, v.targetGain);
    double gain = kMasterGain * v.gain;
    if (v.fadeIn > 0) {
      gain *= 1.0 - static_cast<double>(v.fadeIn) / kFadeFrames;
      --v.fadeIn;
    }
    out[i] += static_cast<float>(gain * SampleAt(r, v.cursor));
    v.cursor += v.rate * ratio;
    if (v.cursor >= end) {
      v.cursor = end;
      v.playing = false;
      break;
    }
  }
  v.heard = true;
}

void TMixer::RenderTail(Tail& t, float* out, int frames) {
  const TRecording& r = *t.recording;
  const double step = t.rate * r.sampleRate / kOutputRate;
  for (int i = 0; i < frames && t.left > 0; ++i, --t.left) {
    const double gain = kMasterGain * t.level * static_cast<double>(t.left) / kFadeFrames;
    out[i] += static_cast<float>(gain * SampleAt(r, t.cursor));
    t.cursor += step;
  }
}

void TMixer::Render(float* out, int frames) {
  std::fill(out, out + frames, 0.0f);
  std::lock_guard lock(mutex_);
  if (!paused_)
    for (Voice& v : voices_)
      if (v.playing && v.recording) RenderVoice(v, out, frames);
  for (Tail& t : tails_) RenderTail(t, out, frames);
  std::erase_if(tails_, [](const Tail& t) { return t.left <= 0; });
  for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}
