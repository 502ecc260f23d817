// The engine: a single-cylinder four-stroke that fires once every second crank revolution. Each
// firing sends a pressure pulse down the exhaust; the header pipe (a delay line with an open-end
// reflection) and the muffler's chambers (a few resonances) colour it into the familiar note, and
// the gas itself adds a burst of rushing noise. Valve ticks, a mechanical bed and, at start-up, the
// starter motor complete it.
//
// Loops: from 1.0 s on each recording repeats every 0.1 s exactly. The firing rates are chosen so
// that a whole number of firings fit in 0.1 s, every noise source is a table one period long, and
// the output from 1.0 s on is the settled last period of a long simulation, repeated. The first
// second is the simulation itself (start-up, rising revs), blended into that period just before it.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "dsp.h"
#include "sounds.h"

namespace torvelin::soundgen {

namespace {

constexpr double kDt = 1.0 / kSampleRate;

// What drives the engine at one sample.
struct EngineControls {
  double revsPerSecond = 0;         // crankshaft
  double load = 0;                  // 0 (closed throttle) .. 1 (wide open): strength of a firing
  bool ignition = true;             // off while the starter turns the engine over before it catches
  double starterLevel = 0;          // how loud the starter motor is
  double starterRevsPerSecond = 0;  // starter armature speed
};

// One noise table per source, one loop period long, so noise repeats with the loop.
std::vector<double> NoiseTable(uint64_t seed) {
  Noise noise(seed);
  std::vector<double> table(kLoopPeriodSamples);
  for (double& v : table) v = noise.Bipolar();
  return table;
}

class EngineVoice {
 public:
  // firingsPerPeriod: how many firings the steady state puts into one loop period; the small
  // cycle-to-cycle differences of a real engine repeat with that count, so they loop too.
  EngineVoice(int firingsPerPeriod, uint64_t seed)
      : firingsPerPeriod_(firingsPerPeriod),
        exhaustNoise_(NoiseTable(seed)),
        mechanicalNoise_(NoiseTable(seed + 1)),
        brushNoise_(NoiseTable(seed + 2)),
        header_(kHeaderDelay, 0.0) {}

  // Crankshaft position in revolutions; the engine fires when it passes a multiple of 2.
  void SetCrankRevolutions(double revs) { crank_ = revs; }
  bool FiredLastSample() const { return fired_; }

  // 0 away from top dead centre, rising to 1 at the end of the compression stroke: how hard the
  // piston pushes back against a starter.
  double CompressionLoad() const {
    const double c = std::fmod(crank_, 2.0);
    const double d = c >= 1.0 ? c - 2.0 : c;  // revolutions from top dead centre, signed
    const double width = d < 0 ? 0.16 : 0.05;
    return std::exp(-(d / width) * (d / width));
  }

  double Step(long n, const EngineControls& c) {
    const double before = crank_;
    crank_ += c.revsPerSecond * kDt;
    fired_ = false;
    CrossingEvents(n, before, c);

    const double t = static_cast<double>(n);
    double pressure = 0;
    double swell = 0;
    double rush = 0;
    for (const Pulse& p : pulses_) {
      const double age = t - p.start;
      if (age < 0) continue;
      const double u = age / p.width;
      pressure += p.amplitude * u * std::exp(1.0 - u);
      // The slower swell of the whole charge leaving the cylinder: the boom under the crack.
      const double v = age / (5 * p.width);
      swell += p.amplitude * v * std::exp(1.0 - v);
      const double attack = 1.0 - std::exp(-age / (0.0003 * kSampleRate));
      rush += p.noise * attack * std::exp(-age / p.noiseDecay);
    }
    std::erase_if(pulses_, [t](const Pulse& p) {
      return t - p.start > 80 * p.width && t - p.start > 10 * p.noiseDecay;
    });

    const long k = ((n % kLoopPeriodSamples) + kLoopPeriodSamples) % kLoopPeriodSamples;

    // Header pipe: the pulse runs to the open end, a part reflects back inverted, loses its top
    // end on the way, and meets the next part of the pulse. Odd harmonics of about 95 Hz.
    const double returning = header_[headerPos_];
    headerLoss_ = 0.4 * headerLoss_ + 0.6 * returning;
    const double pipe = pressure - 0.62 * headerLoss_;
    header_[headerPos_] = pipe;
    headerPos_ = (headerPos_ + 1) % kHeaderDelay;

    // The muffler: its big volume booms with the swell, its chambers ring with the sharp pulse.
    const double boom = 1.6 * can_.Process(swell) + 0.5 * body_.Process(swell);
    const double chambers = 1.0 * chamber1_.Process(pipe) + 0.75 * chamber2_.Process(pipe) +
                            0.45 * chamber3_.Process(pipe) + 0.22 * chamber4_.Process(pipe);
    const double gas = hiss_.Process(rush * exhaustNoise_[k]);

    // Valve gear and piston: a steady mechanical rattle that swells once per revolution.
    const double perRev = 0.6 + 0.4 * std::cos(2 * kPi * crank_);
    const double rattle = rattleBand_.Process(mechanicalNoise_[k] * perRev) *
                          0.045 * (0.5 + c.revsPerSecond / 100.0);
    const double ticks = tick1_.Process() + 0.6 * tick2_.Process();

    // Starter motor: a buzzing armature with a commutator whine and brush hiss, labouring (louder)
    // as the piston comes up on compression.
    double starter = 0;
    if (c.starterLevel > 0) {
      starterPhase_ += c.starterRevsPerSecond * kDt;
      starterPhase_ -= std::floor(starterPhase_);
      double buzz = 0;
      for (int h = 1; h <= 8; ++h) buzz += std::sin(2 * kPi * h * starterPhase_) * (h % 2 ? 1.0 : 0.55) / h;
      buzz += 0.35 * std::sin(2 * kPi * 10 * starterPhase_);  // commutator
      const double brushes = brushBand_.Process(brushNoise_[k]);
      starter = c.starterLevel * (0.55 + 0.45 * CompressionLoad()) * (0.22 * buzz + 0.12 * brushes);
    }
    starter = starterTone_.Process(starter);

    const double mix = 0.5 * pipe + chambers + boom + gas + rattle + ticks + starter;
    return dcBlock_.Process(tone_.Process(mix));
  }

 private:
  struct Pulse {
    double start;       // sample time of the firing, with its fraction
    double amplitude;
    double width;       // samples to the pressure peak
    double noise;       // strength of the gas rush
    double noiseDecay;  // samples
  };

  static constexpr int kHeaderDelay = 231;  // round trip of about 0.9 m of pipe

  // Finds where the crank passed the points of the cycle that make a sound during this sample,
  // at sub-sample precision, so the pattern of firings is the same in every loop period.
  void CrossingEvents(long n, double before, const EngineControls& c) {
    if (crank_ <= before) return;
    const double span = crank_ - before;
    auto crossings = [&](double offset, auto&& action) {
      // cycle points at offset + 2k revolutions
      const double first = std::ceil((before - offset) / 2.0 - 1e-12);
      for (double k = first; offset + 2 * k <= crank_; k += 1) {
        const double at = offset + 2 * k;
        if (at <= before) continue;
        action(static_cast<double>(n - 1) + (at - before) / span);
      }
    };
    crossings(0.0, [&](double when) { Fire(when, c); });
    crossings(0.6, [&](double) { tick1_.Strike(0.045); });
    crossings(1.4, [&](double) { tick2_.Strike(0.04); });
  }

  void Fire(double when, const EngineControls& c) {
    static constexpr std::array<double, 5> kStrength{1.0, 0.94, 1.05, 0.97, 1.03};
    static constexpr std::array<double, 5> kLate{0.0, 4.0, 1.5, 6.0, 2.5};  // samples late
    const double rps = std::max(c.revsPerSecond, 5.0);
    const double scale = std::sqrt(20.0 / rps);  // faster engine, shorter blow-down
    Pulse p{};
    if (c.ignition) {
      const int slot = static_cast<int>(firings_ % firingsPerPeriod_) % 5;
      ++firings_;
      p.start = when + (firingsPerPeriod_ > 1 ? kLate[slot] : 0.0);
      p.amplitude = (0.5 + 0.7 * c.load) * (firingsPerPeriod_ > 1 ? kStrength[slot] : 1.0);
      p.width = 0.0008 * scale * kSampleRate;
      p.noise = 0.15 + 0.3 * c.load;
      p.noiseDecay = 0.004 * scale * kSampleRate;
      fired_ = true;
    } else {
      // Turned over without a spark: only the squeezed charge puffs out.
      p.start = when;
      p.amplitude = 0.08;
      p.width = 0.002 * kSampleRate;
      p.noise = 0.04;
      p.noiseDecay = 0.006 * kSampleRate;
    }
    pulses_.push_back(p);
  }

  int firingsPerPeriod_;
  long firings_ = 0;
  double crank_ = 0;
  bool fired_ = false;
  std::vector<Pulse> pulses_;
  std::vector<double> exhaustNoise_, mechanicalNoise_, brushNoise_;
  std::vector<double> header_;
  int headerPos_ = 0;
  double headerLoss_ = 0;
  double starterPhase_ = 0;
  Biquad can_ = Biquad::BandPass(72, 4.0);
  Biquad chamber1_ = Biquad::BandPass(118, 4.0);
  Biquad chamber2_ = Biquad::BandPass(262, 3.0);
  Biquad chamber3_ = Biquad::BandPass(540, 4.0);
  Biquad chamber4_ = Biquad::BandPass(1180, 3.0);
  Biquad body_ = Biquad::LowPass(140, 0.8);
  Biquad hiss_ = Biquad::BandPass(1700, 0.7);
  Biquad rattleBand_ = Biquad::BandPass(2300, 1.2);
  Biquad brushBand_ = Biquad::BandPass(3000, 0.8);
  Biquad starterTone_ = Biquad::LowPass(4000, 0.7);
  Biquad tone_ = Biquad::LowPass(5500, 0.7);
  Biquad dcBlock_ = Biquad::HighPass(22, 0.7);
  Resonator tick1_{3300, 0.0015};
  Resonator tick2_{5100, 0.0009};
};

// A recording: the script of the controls over time and how it is finished.
struct EngineRecording {
  double seconds;    // file length
  double warmUp;     // simulated before the file starts, so a file can begin mid-idle
  uint64_t seed;
  int firingsPerPeriod;
  double startRevolutions;
  double peak;       // of full scale
  std::function<EngineControls(double t, const EngineVoice& voice)> controls;
};

// Eases out: quick at first, arriving without a jolt.
double EaseOut(double x) {
  x = std::clamp(x, 0.0, 1.0);
  return 1.0 - (1.0 - x) * (1.0 - x) * (1.0 - x);
}

// Shared finishing: a touch of saturation for grit, DC taken out over the loop, the level set,
// fades at both ends, 16 bits.
Samples Finish(std::vector<double> y, double peak, double fadeIn, double fadeOut) {
  double top = 1e-12;
  for (double v : y) top = std::max(top, std::abs(v));
  constexpr double kDrive = 1.4;
  for (double& v : y) v = std::tanh(kDrive * v / top) / std::tanh(kDrive);

  double mean = 0;
  for (int i = 0; i < kLoopPeriodSamples; ++i) mean += y[kLoopStartSample + i];
  mean /= kLoopPeriodSamples;
  top = 1e-12;
  for (double& v : y) {
    v -= mean;
    top = std::max(top, std::abs(v));
  }

  const double seconds = static_cast<double>(y.size()) / kSampleRate;
  Samples out(y.size());
  for (size_t i = 0; i < y.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double fade = CosineRamp(0.0, fadeIn, t) * (1.0 - CosineRamp(seconds - fadeOut, seconds, t));
    out[i] = static_cast<int16_t>(std::lround(32767.0 * peak * fade * y[i] / top));
  }
  return out;
}

Samples RenderEngine(const EngineRecording& r) {
  constexpr long kP = kLoopPeriodSamples;
  constexpr long kSimulated = 50 * kP;  // 5 s: the start plus plenty to settle
  constexpr long kBlendFrom = kLoopStartSample - 2 * kP;

  EngineVoice voice(r.firingsPerPeriod, r.seed);
  voice.SetCrankRevolutions(r.startRevolutions);
  std::vector<double> sim(kSimulated);
  for (long n = -std::lround(r.warmUp * kSampleRate); n < kSimulated; ++n) {
    const double y = voice.Step(n, r.controls(static_cast<double>(n) / kSampleRate, voice));
    if (n >= 0) sim[n] = y;
  }

  // The settled period, and a guard that the script did settle before the blend: otherwise the
  // blend would smear two different engines together.
  const double* period = sim.data() + kSimulated - kP;
  double top = 1e-12, drift = 0;
  for (long n = 0; n < kSimulated; ++n) top = std::max(top, std::abs(sim[n]));
  for (long n = kBlendFrom; n < kSimulated - kP; ++n) drift = std::max(drift, std::abs(sim[n] - period[n % kP]));
  if (drift > 1e-3 * top) throw std::logic_error("engine recording has not settled before its loop");

  const long total = std::lround(r.seconds * kSampleRate);
  std::vector<double> y(total);
  for (long n = 0; n < total; ++n) {
    const double steady = period[n % kP];
    if (n >= kLoopStartSample) {
      y[n] = steady;
    } else {
      const double w = CosineRamp(kBlendFrom, kLoopStartSample, static_cast<double>(n));
      y[n] = (1 - w) * sim[n] + w * steady;
    }
  }
  return Finish(std::move(y), r.peak, 0.015, 0.3);
}

}  // namespace

Samples MakeIdling() {
  // Cranking: the starter spins the engine up to about 650 rpm, each compression slows it, and the
  // spark, switched on after a moment, catches at the next top dead centre. The revs flare, then
  // settle to 1,200 rpm.
  struct Start {
    bool caught = false;
    double caughtAt = 0;
    double revsAtCatch = 0;
    double lastRevs = 0;
    double starterAtCatch = 0;
  };
  auto start = std::make_shared<Start>();
  EngineRecording r{28.0, 0.0, 0x1D1E5EEDull, 1, 0.55, 0.45,
                    [start](double t, const EngineVoice& v) {
    Start& s = *start;
    EngineControls c;
    if (!s.caught && v.FiredLastSample()) {
      s.caught = true;
      s.caughtAt = t;
      s.revsAtCatch = s.lastRevs;
      s.starterAtCatch = SmoothStep(0.02, 0.07, t);
    }
    if (!s.caught) {
      const double spin = t > 0.03 ? 11.0 * (1.0 - std::exp(-(t - 0.03) / 0.05)) : 0.0;
      c.revsPerSecond = spin * (1.0 - 0.6 * v.CompressionLoad());
      c.load = 0.6;
      c.ignition = t >= 0.30;
      c.starterLevel = SmoothStep(0.02, 0.07, t);
      c.starterRevsPerSecond = 14.0 * c.revsPerSecond;
    } else {
      const double d = t - s.caughtAt;
      if (d < 0.08) {
        c.revsPerSecond = s.revsAtCatch + (31.0 - s.revsAtCatch) * SmoothStep(0.0, 0.08, d);
      } else if (d < 0.22) {
        c.revsPerSecond = 31.0 + (21.5 - 31.0) * SmoothStep(0.08, 0.22, d);
      } else {
        c.revsPerSecond = 21.5 + (20.0 - 21.5) * SmoothStep(0.22, 0.36, d);
      }
      c.load = 0.25 + 0.55 * (1.0 - SmoothStep(0.0, 0.3, d));
      // The starter's freewheel lets go; the armature runs down on its own.
      c.starterLevel = s.starterAtCatch * (1.0 - SmoothStep(0.01, 0.12, d));
      c.starterRevsPerSecond = 14.0 * s.revsAtCatch * std::exp(-d / 0.08);
    }
    s.lastRevs = c.revsPerSecond;
    return c;
  }};
  return RenderEngine(r);
}

Samples MakeRunning1() {
  // Picks up from idle: the throttle opens and the revs climb to 3,600 rpm (30 firings a second).
  EngineRecording r{15.0, 0.5, 0x3600ABCDull, 3, 0.0, 0.55, [](double t, const EngineVoice&) {
    EngineControls c;
    c.revsPerSecond = 20.0 + 40.0 * EaseOut((t - 0.08) / 0.62);
    c.load = 0.25 + 0.75 * SmoothStep(0.04, 0.12, t) - 0.3 * SmoothStep(0.45, 0.75, t);
    return c;
  }};
  return RenderEngine(r);
}

Samples MakeRunning2() {
  // Picks up where running1 loops and climbs to 6,000 rpm (50 firings a second).
  EngineRecording r{9.0, 0.5, 0x6000F00Dull, 5, 0.0, 0.62, [](double t, const EngineVoice&) {
    EngineControls c;
    c.revsPerSecond = 60.0 + 40.0 * EaseOut((t - 0.06) / 0.62);
    c.load = 0.7 + 0.3 * SmoothStep(0.03, 0.10, t) - 0.15 * SmoothStep(0.45, 0.75, t);
    return c;
  }};
  return RenderEngine(r);
}

std::vector<Sound> MakeAllSounds() {
  std::vector<Sound> all;
  all.push_back({"idling.wav", MakeIdling()});
  all.push_back({"running1.wav", MakeRunning1()});
  all.push_back({"running2.wav", MakeRunning2()});
  all.push_back({"winker2.wav", MakeWinker()});
  all.push_back({"break2.wav", MakeCrash()});
  all.push_back({"horn2.wav", MakeHorn()});
  return all;
}

}  // namespace torvelin::soundgen
