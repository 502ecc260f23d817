// The short sounds: the turn-signal relay, the crash and the horn. Physical in spirit: struck
// modes for anything hit, filtered noise for anything rubbed, additive tones for the horn's
// vibrating diaphragm.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "soundgen/dsp.h"
#include "soundgen/sounds.h"

namespace torvelin::soundgen {

namespace {

double Seconds(long n) { return static_cast<double>(n) / kSampleRate; }
long SampleAt(double seconds) { return std::lround(seconds * kSampleRate); }

// DC out, level set, short fades at both ends so neither end clicks, 16 bits.
Samples FinishEffect(std::vector<double> y, double peak, double fadeIn, double fadeOut) {
  Biquad dc = Biquad::HighPass(20, 0.7);
  double top = 1e-12;
  for (double& v : y) {
    v = dc.Process(v);
    top = std::max(top, std::abs(v));
  }
  const double seconds = Seconds(static_cast<long>(y.size()));
  Samples out(y.size());
  for (size_t i = 0; i < y.size(); ++i) {
    const double t = Seconds(static_cast<long>(i));
    const double fade =
        CosineRamp(0.0, fadeIn, t) * (1.0 - CosineRamp(seconds - fadeOut, seconds, t));
    out[i] = static_cast<int16_t>(std::lround(32767.0 * peak * fade * y[i] / top));
  }
  return out;
}

}  // namespace

Samples MakeWinker() {
  // A flasher relay: the armature snaps shut (tick) and, a moment later, drops back (tock). Each
  // is a hard strike on the small steel parts with a contact bounce, plus the plastic case's thud.
  // The file restarts when it ends, so the pair repeats for as long as the signal blinks.
  struct Click {
    double at;
    double strength;
    double pitch;
  };
  const std::array<Click, 2> clicks{{{0.012, 1.0, 1.0}, {0.222, 0.75, 0.82}}};
  const long total = SampleAt(0.42);
  Noise noise(0x771CCull);
  std::vector<double> y(total, 0.0);
  for (const Click& click : clicks) {
    std::array<Resonator, 5> modes{
        Resonator(1100 * click.pitch, 0.010), Resonator(2300 * click.pitch, 0.006),
        Resonator(3700 * click.pitch, 0.004), Resonator(5900 * click.pitch, 0.0025),
        Resonator(210 * click.pitch, 0.014)};
    const std::array<double, 5> gains{0.5, 1.0, 0.8, 0.5, 1.2};
    Biquad snap = Biquad::HighPass(2000, 0.7);
    const long strike = SampleAt(click.at);
    const long bounce = strike + SampleAt(0.0012);
    for (long n = strike; n < total; ++n) {
      const double age = Seconds(n - strike);
      double v = 0;
      for (size_t m = 0; m < modes.size(); ++m) {
        if (n == strike) modes[m].Strike(click.strength);
        if (n == bounce) modes[m].Strike(0.4 * click.strength);
        v += gains[m] * modes[m].Process();
      }
      v += 0.6 * click.strength * snap.Process(noise.Bipolar() * std::exp(-age / 0.0004));
      y[n] += v;
    }
  }
  return FinishEffect(std::move(y), 0.5, 0.002, 0.02);
}

Samples MakeCrash() {
  // The scooter hits, bounces once or twice, and slides on its side with metal grinding on the
  // road while bits of broken plastic skitter away.
  const long total = SampleAt(2.0);
  Noise noise(0xC2A54ull);
  std::vector<double> y(total, 0.0);

  // Impacts: a heavy thud, a burst of crunch, and the frame's ringing modes.
  struct Hit {
    double at;
    double strength;
  };
  const std::array<Hit, 3> hits{{{0.03, 1.0}, {0.30, 0.45}, {0.52, 0.22}}};
  const std::array<double, 7> frameFreq{143, 388, 731, 1187, 1752, 2411, 3290};
  const std::array<double, 7> frameDecay{0.35, 0.25, 0.18, 0.12, 0.09, 0.06, 0.04};
  const std::array<double, 7> frameGain{1.0, 0.8, 0.6, 0.5, 0.4, 0.3, 0.25};
  std::vector<Resonator> frame;
  for (size_t m = 0; m < frameFreq.size(); ++m) frame.emplace_back(frameFreq[m], frameDecay[m]);
  Biquad crunchTone = Biquad::LowPass(3200, 0.7);
  double thudPhase = 0;

  // The slide: noise through narrow metal resonances, its roughness from a slow random wobble.
  Biquad scrape1 = Biquad::BandPass(1850, 8), scrape2 = Biquad::BandPass(3150, 8),
         scrape3 = Biquad::BandPass(4700, 6);
  Biquad grit = Biquad::HighPass(5000, 0.7);
  Biquad wobble = Biquad::LowPass(30, 0.7);
  Biquad wander = Biquad::LowPass(6, 0.7);
  double squealPhase = 0;

  // Plastic bits: each flies off and bounces a few times, every bounce a small bright ping.
  struct Bit {
    Resonator ping;
    std::vector<std::pair<long, double>> bounces;
  };
  std::vector<Bit> bits;
  for (int i = 0; i < 28; ++i) {
    const double u = noise.Uniform();
    double at = 0.04 + 1.3 * u * u;
    double interval = noise.Range(0.06, 0.15);
    double strength = noise.Range(0.15, 0.5);
    Bit bit{Resonator(noise.Range(1500, 6500), noise.Range(0.003, 0.012)), {}};
    const int count = 1 + static_cast<int>(noise.Uniform() * 4);
    for (int b = 0; b < count && at < 1.75; ++b) {
      bit.bounces.emplace_back(SampleAt(at), strength);
      at += interval;
      interval *= 0.65;
      strength *= 0.55;
    }
    bits.push_back(std::move(bit));
  }

  for (long n = 0; n < total; ++n) {
    const double t = Seconds(n);
    double v = 0;
    for (const Hit& hit : hits) {
      const double age = t - hit.at;
      if (age < 0) continue;
      if (n == SampleAt(hit.at)) {
        for (size_t m = 0; m < frame.size(); ++m) frame[m].Strike(hit.strength * frameGain[m]);
      }
      // the thud's pitch sags as the body gives
      const double freq = 45.0 + 50.0 * std::exp(-age / 0.05);
      thudPhase += freq / kSampleRate;
      v += 1.4 * hit.strength * std::sin(2 * kPi * thudPhase) * std::exp(-age / 0.07);
      v += 0.9 * hit.strength * crunchTone.Process(noise.Bipolar() * std::exp(-age / 0.05));
    }
    for (Resonator& mode : frame) v += 0.35 * mode.Process();

    const double slide = SmoothStep(0.09, 0.16, t) * (1.0 - SmoothStep(0.6, 1.55, t));
    const double rough = 0.5 + 5.0 * std::abs(wobble.Process(noise.Bipolar()));
    const double n0 = noise.Bipolar();
    v += slide * rough *
         (0.35 * scrape1.Process(n0) + 0.3 * scrape2.Process(n0) + 0.25 * scrape3.Process(n0) +
          0.05 * grit.Process(n0));
    const double drift = wander.Process(noise.Bipolar());
    squealPhase += (2450.0 + 4000.0 * drift - 300.0 * t) / kSampleRate;
    const double squealGate = SmoothStep(0.2, 0.35, t) * (1.0 - SmoothStep(0.9, 1.3, t));
    v += 0.06 * slide * squealGate * std::sin(2 * kPi * squealPhase);

    for (Bit& bit : bits) {
      for (const auto& [when, strength] : bit.bounces) {
        if (when == n) bit.ping.Strike(strength);
      }
      v += bit.ping.Process();
    }
    y[n] = std::tanh(1.2 * v);
  }
  return FinishEffect(std::move(y), 0.8, 0.003, 0.25);
}

Samples MakeHorn() {
  // An electric horn: a diaphragm buzzed by its own interrupter contacts, rich in harmonics and
  // slightly clipped, sounding through a small trumpet. Two units a little apart in pitch beat
  // against each other, which gives the rasp of a scooter horn.
  const long total = SampleAt(1.0);
  const std::array<double, 2> pitch{415.0, 445.0};
  const std::array<double, 2> level{1.0, 0.8};
  std::array<double, 2> phase{0.0, 0.31};
  Biquad throat = Biquad::BandPass(1400, 2.0), bell = Biquad::BandPass(2900, 3.0);
  Biquad contacts = Biquad::HighPass(3000, 0.7);
  Noise noise(0x4012Eull);
  std::vector<double> y(total, 0.0);
  for (long n = 0; n < total; ++n) {
    const double t = Seconds(n);
    const double on = SmoothStep(0.008, 0.03, t) * (1.0 - SmoothStep(0.90, 0.96, t));
    // The diaphragm comes up to speed at the start and sags as the current dies.
    const double bend = 0.94 + 0.06 * SmoothStep(0.0, 0.035, t) - 0.05 * SmoothStep(0.90, 0.97, t);
    double v = 0;
    for (size_t o = 0; o < pitch.size(); ++o) {
      const double f = pitch[o] * bend;
      phase[o] += f / kSampleRate;
      phase[o] -= std::floor(phase[o]);
      double tone = 0;
      for (int h = 1; h * f < 12000.0; ++h) {
        tone += std::sin(2 * kPi * h * phase[o]) * (h % 2 ? 1.0 : 0.6) / std::pow(h, 1.05);
      }
      v += level[o] * tone;
    }
    // The contacts spark once per swing of the first unit.
    const double spark = phase[0] < 0.05 ? 1.0 : 0.0;
    v += 0.8 * contacts.Process(noise.Bipolar() * spark);
    const double voiced = 0.35 * v + 1.2 * throat.Process(v) + 0.8 * bell.Process(v);
    y[n] = on * std::tanh(0.9 * voiced);
  }
  return FinishEffect(std::move(y), 0.6, 0.004, 0.03);
}

}  // namespace torvelin::soundgen
