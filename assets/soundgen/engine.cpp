// The engine: a small single-cylinder four-stroke (50-125 cc, belt-driven CVT) that fires once every
// second crank revolution. Each firing rattles the head and, when the exhaust valve opens, sends a
// pressure pulse down the exhaust; the header pipe (a delay line with an open-end reflection) and the
// muffler's chambers (a few resonances) colour it into the familiar note, and the gas itself adds a
// burst of rushing noise over a steady flow hiss. The intake stroke draws air through the airbox,
// valves seat with a tick, the cam chain rattles, the cooling fan and the belt whir, and, at start-up,
// the starter motor turns it all over.
//
// No two cycles are alike: every firing burns a little earlier or later and stronger or weaker than
// the last, a strong one speeds the crank up for the next cycle, the crank slows on each compression,
// and the revs wander slowly by about a percent around what the throttle asks for. The engine is
// simulated straight through the whole file; the simulator loops each recording by jumping from a
// window near its end back to 1.0 s with a short crossfade, so from 1.0 s to the end the sound only
// has to stay the same engine at the same level (stationary), never to repeat itself.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "soundgen/dsp.h"
#include "soundgen/sounds.h"

namespace torvelin::soundgen {

namespace {

constexpr double kDt = 1.0 / kSampleRate;

// What drives the engine at one sample.
struct EngineControls {
  double revsPerSecond = 0;         // crankshaft, as the throttle and the CVT hold it
  double load = 0;                  // 0 (closed throttle) .. 1 (wide open): strength of a firing
  bool ignition = true;             // off while the starter turns the engine over before it catches
  double starterLevel = 0;          // how loud the starter motor is
  double starterRevsPerSecond = 0;  // starter armature speed
  double whinePerRev = 0;  // final-drive gear whine, cycles per crank revolution (0: wheel stands)
};

class EngineVoice {
 public:
  explicit EngineVoice(uint64_t seed)
      : chance_(seed),
        gasNoise_(seed + 1),
        mechanicalNoise_(seed + 2),
        airNoise_(seed + 3),
        fanNoise_(seed + 4),
        brushNoise_(seed + 5),
        revWander_(seed + 6, 0.008, 0.45),
        whineWander_(seed + 7, 0.25, 0.3),
        header_(kHeaderDelay, 0.0) {}

  // Crankshaft position in revolutions; the engine fires when it passes a multiple of 2.
  void SetCrankRevolutions(double revs) { crank_ = revs; }
  bool FiredLastSample() const { return fired_; }

  // 0 away from top dead centre, rising to 1 at the end of the compression stroke: how hard the
  // piston pushes back against a starter.
  double CompressionLoad() const {
    const double d =
        Cycle() >= 1.0 ? Cycle() - 2.0 : Cycle();  // revolutions from firing TDC, signed
    const double width = d < 0 ? 0.16 : 0.05;
    return std::exp(-(d / width) * (d / width));
  }

  double Step(long n, const EngineControls& c) {
    // The crank: what the throttle asks for, the slow wander around it, the cycle-long kick of the
    // last firing, and the speed-up on the power stroke against the slow-down on compression (a
    // single has one light flywheel; the swing is largest at idle).
    const double swing = c.ignition ? std::min(0.05, 1.1 / std::max(c.revsPerSecond, 1.0)) : 0.0;
    const double rps = c.revsPerSecond * (1.0 + revWander_.Next()) * cycleSpeed_ *
                       (1.0 + swing * std::sin(kPi * Cycle()));
    const double before = crank_;
    crank_ += rps * kDt;
    fired_ = false;
    CrossingEvents(n, before, c, rps);

    const double t = static_cast<double>(n);
    double pressure = 0;
    double swell = 0;
    double rush = 0;
    for (Pulse& p : pulses_) {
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

    // Header pipe: the pulse runs to the open end, a part reflects back inverted, loses its top
    // end on the way, and meets the next part of the pulse. Odd harmonics of about 95 Hz.
    const double returning = header_[headerPos_];
    headerLoss_ = 0.4 * headerLoss_ + 0.6 * returning;
    const double pipe = pressure - 0.62 * headerLoss_;
    header_[headerPos_] = pipe;
    headerPos_ = (headerPos_ + 1) % kHeaderDelay;

    // The muffler: its big volume booms with the swell, its chambers ring with the sharp pulse, and
    // gas streams out of the tailpipe all the time, in a burst after each pulse.
    const double boom = 0.9 * can_.Process(swell) + 0.3 * body_.Process(swell);
    const double chambers = 1.0 * chamber1_.Process(pipe) + 0.75 * chamber2_.Process(pipe) +
                            0.45 * chamber3_.Process(pipe) + 0.22 * chamber4_.Process(pipe);
    const double flow = 0.4 * (0.45 + 0.25 * c.load) * std::sqrt(c.revsPerSecond / 60.0);
    const double gas = hiss_.Process((rush + flow) * gasNoise_.Bipolar());

    // Intake: the piston draws air through the airbox while the intake valve is open; the box
    // booms at its own note, and air hisses past the throttle (a whistle when nearly shut).
    const double stroke = Cycle();
    double suction = 0;
    if (stroke > 0.95 && stroke < 1.65) {
      const double s = std::sin(kPi * (stroke - 0.95) / 0.7);
      suction = intakeStrength_ * s * s;
    }
    const double air = airNoise_.Bipolar() * (0.15 + suction);
    const double intake = airbox_.Process() + (0.3 * (1.0 - c.load) * whistle_.Process(air) +
                                               0.25 * c.load * roar_.Process(air)) *
                                                  std::sqrt(c.revsPerSecond / 30.0);

    // Valve gear, piston and cam chain: a rattle that swells once per revolution, ticks of the
    // valves seating, the piston rocking across at each top dead centre, and the head ringing when
    // the charge burns.
    const double perRev = 0.6 + 0.4 * std::cos(2 * kPi * crank_);
    const double rattle = rattleBand_.Process(mechanicalNoise_.Bipolar() * perRev) * 0.2 *
                          (0.5 + c.revsPerSecond / 100.0);
    const double ticks = tick1_.Process() + 0.6 * tick2_.Process() + slap_.Process();
    const double clatter = head1_.Process() + 0.7 * head2_.Process() + 0.4 * head3_.Process();
    // The engine shaking on its mounts: a low rumble that follows the firing.
    const double rumble = 0.35 * (0.6 + 0.4 * c.revsPerSecond / 60.0) *
                          rumbleBand_.Process(mechanicalNoise_.Bipolar()) *
                          (0.7 + 0.3 * std::cos(kPi * stroke));

    // The cooling fan on the crank and the drive belt: a whoosh with a faint blade tone, and,
    // once the wheel turns, the whine of the final-drive gears.
    const double fanLevel = std::pow(c.revsPerSecond / 60.0, 1.2);
    double fan = fanLevel * (0.15 * fanBand_.Process(fanNoise_.Bipolar()) +
                             0.004 * std::sin(2 * kPi * kFanBlades * crank_));
    fan += 0.08 * (c.revsPerSecond / 60.0) * beltBand_.Process(fanNoise_.Bipolar());
    double whine = 0;
    if (c.whinePerRev > 0) {
      whinePhase_ += c.whinePerRev * rps * kDt;
      whinePhase_ -= std::floor(whinePhase_);
      whine = 0.006 * (1.0 + whineWander_.Next()) *
              (std::sin(2 * kPi * whinePhase_) + 0.3 * std::sin(4 * kPi * whinePhase_));
    }

    // Starter motor: a buzzing armature with a commutator whine and brush hiss, labouring (louder)
    // as the piston comes up on compression.
    double starter = 0;
    if (c.starterLevel > 0) {
      starterPhase_ += c.starterRevsPerSecond * kDt;
      starterPhase_ -= std::floor(starterPhase_);
      double buzz = 0;
      for (int h = 1; h <= 8; ++h)
        buzz += std::sin(2 * kPi * h * starterPhase_) * (h % 2 ? 1.0 : 0.55) / h;
      buzz += 0.35 * std::sin(2 * kPi * 10 * starterPhase_);  // commutator
      const double brushes = brushBand_.Process(brushNoise_.Bipolar());
      starter = c.starterLevel * (0.55 + 0.45 * CompressionLoad()) * (0.22 * buzz + 0.12 * brushes);
    }
    starter = starterTone_.Process(starter);

    const double mix = 0.35 * pipe + chambers + boom + gas + intake + rattle + ticks + clatter +
                       rumble + fan + whine + starter;
    return dcBlock_.Process(tone_.Process(mix));
  }

 private:
  struct Pulse {
    double start;  // sample time of the exhaust valve opening, with its fraction
    double amplitude;
    double width;       // samples to the pressure peak
    double noise;       // strength of the gas rush
    double noiseDecay;  // samples
  };

  static constexpr int kHeaderDelay = 231;  // round trip of about 0.9 m of pipe
  static constexpr int kFanBlades = 11;

  // Where in the four-stroke cycle the crank is: 0 at the firing top dead centre, 1 at the top
  // dead centre between exhaust and intake, up to 2.
  double Cycle() const {
    const double c = std::fmod(crank_, 2.0);
    return c < 0 ? c + 2.0 : c;
  }

  // Finds where the crank passed the points of the cycle that make a sound during this sample, at
  // sub-sample precision, so a firing's timing does not snap to the sample grid.
  void CrossingEvents(long n, double before, const EngineControls& c, double rps) {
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
    crossings(0.0, [&](double when) { Fire(when, c, rps); });
    // Piston slap at both top dead centres; the exhaust valve seats at the end of the exhaust
    // stroke, the intake valve early in compression.
    crossings(0.02, [&](double) { slap_.Strike(0.02 * (1.0 + 0.2 * chance_.Gaussian())); });
    crossings(1.0, [&](double) { slap_.Strike(0.012 * (1.0 + 0.2 * chance_.Gaussian())); });
    crossings(1.05, [&](double) { tick1_.Strike(0.045 * (1.0 + 0.2 * chance_.Gaussian())); });
    crossings(1.6, [&](double) {
      tick2_.Strike(0.04 * (1.0 + 0.2 * chance_.Gaussian()));
      // The column of air in the intake, stopped short, bangs the airbox.
      airbox_.Strike(0.06 * (0.3 + 0.7 * c.load) * intakeStrength_ * std::sqrt(rps / 30.0));
    });
  }

  void Fire(double when, const EngineControls& c, double rps) {
    rps = std::max(rps, 5.0);
    const double samplesPerRev = kSampleRate / rps;
    const double scale = std::sqrt(20.0 / rps);  // faster engine, shorter blow-down
    Pulse p{};
    intakeStrength_ = std::max(0.3, 1.0 + 0.1 * chance_.Gaussian());
    if (c.ignition) {
      // Each charge burns a little differently: at idle (a thin, diluted charge) more so than on
      // open throttle. A weak burn leaves fresh mixture and less exhaust gas behind, so the next
      // few tend to burn stronger: the variation swings from cycle to cycle but evens out over a
      // handful, rather than drifting (each draw, less most of the mean of the last four). A late
      // burn leaves the pulse late; a strong one kicks the crank along for the next cycle.
      const double draw = chance_.Gaussian();
      double recent = 0;
      for (double d : lastDraws_) recent += d / lastDraws_.size();
      std::rotate(lastDraws_.rbegin(), lastDraws_.rbegin() + 1, lastDraws_.rend());
      lastDraws_[0] = draw;
      const double strength =
          std::max(0.5, 1.0 + (0.11 - 0.05 * c.load) * (draw - 0.8 * recent) / std::sqrt(1.16));
      const double late = std::max(0.0, 0.03 + 0.025 * chance_.Gaussian()) * 2.0 * samplesPerRev;
      cycleSpeed_ = 1.0 + 0.25 * (strength - 1.0) * std::min(1.0, 30.0 / rps);
      p.start =
          when + late + 0.35 * samplesPerRev;  // the exhaust valve opens late in the power stroke
      p.amplitude = (0.5 + 0.7 * c.load) * strength;
      p.width = 0.0008 * scale * kSampleRate * std::max(0.6, 1.0 + 0.08 * chance_.Gaussian());
      p.noise = (0.17 + 0.15 * c.load) * strength * std::max(0.5, 1.0 + 0.1 * chance_.Gaussian());
      p.noiseDecay = 0.02 * scale * kSampleRate;
      const double knock = 0.06 * strength * strength * (0.4 + 0.6 * c.load);
      head1_.Strike(knock);
      head2_.Strike(knock * (1.0 + 0.3 * chance_.Gaussian()));
      head3_.Strike(knock * (1.0 + 0.3 * chance_.Gaussian()));
      fired_ = true;
    } else {
      // Turned over without a spark: only the squeezed charge puffs out.
      cycleSpeed_ = 1.0;
      p.start = when + 0.35 * samplesPerRev;
      p.amplitude = 0.08;
      p.width = 0.002 * kSampleRate;
      p.noise = 0.04;
      p.noiseDecay = 0.006 * kSampleRate;
    }
    pulses_.push_back(p);
  }

  Noise chance_, gasNoise_, mechanicalNoise_, airNoise_, fanNoise_, brushNoise_;
  Wander revWander_, whineWander_;
  double crank_ = 0;
  double cycleSpeed_ = 1.0;
  double intakeStrength_ = 1.0;
  std::array<double, 4> lastDraws_{};
  bool fired_ = false;
  std::vector<Pulse> pulses_;
  std::vector<double> header_;
  int headerPos_ = 0;
  double headerLoss_ = 0;
  double starterPhase_ = 0;
  double whinePhase_ = 0;
  Biquad can_ = Biquad::BandPass(72, 6.0);
  Biquad chamber1_ = Biquad::BandPass(118, 4.0);
  Biquad chamber2_ = Biquad::BandPass(262, 3.0);
  Biquad chamber3_ = Biquad::BandPass(540, 4.0);
  Biquad chamber4_ = Biquad::BandPass(1180, 3.0);
  Biquad body_ = Biquad::LowPass(140, 0.8);
  Biquad hiss_ = Biquad::BandPass(1700, 0.7);
  Biquad whistle_ = Biquad::BandPass(2700, 2.5);
  Biquad roar_ = Biquad::BandPass(650, 1.0);
  Biquad rattleBand_ = Biquad::BandPass(2300, 1.2);
  Biquad rumbleBand_ = Biquad::LowPass(220, 0.7);
  Biquad fanBand_ = Biquad::BandPass(1400, 0.6);
  Biquad beltBand_ = Biquad::BandPass(550, 0.9);
  Biquad brushBand_ = Biquad::BandPass(3000, 0.8);
  Biquad starterTone_ = Biquad::LowPass(4000, 0.7);
  Biquad tone_ = Biquad::LowPass(6500, 0.7);
  Biquad dcBlock_ = Biquad::HighPass(22, 0.7);
  Resonator tick1_{3300, 0.0015};
  Resonator tick2_{5100, 0.0009};
  Resonator slap_{1250, 0.0025};
  Resonator airbox_{165, 0.02};
  Resonator head1_{1850, 0.004};
  Resonator head2_{2900, 0.0025};
  Resonator head3_{4300, 0.0015};
};

// A recording: the script of the controls over time and how it is finished.
struct EngineRecording {
  double seconds;  // file length
  double warmUp;   // simulated before the file starts, so a file can begin mid-idle
  uint64_t seed;
  double startRevolutions;
  double loopRms;  // of full scale, over the loop part
  std::function<EngineControls(double t, const EngineVoice& voice)> controls;
};

// Eases out: quick at first, arriving without a jolt.
double EaseOut(double x) {
  x = std::clamp(x, 0.0, 1.0);
  return 1.0 - (1.0 - x) * (1.0 - x) * (1.0 - x);
}

constexpr double kKnee = 0.55;     // of full scale: above it the peaks are rounded off
constexpr double kCeiling = 0.88;  // of full scale: no sample gets past it

// Shared finishing: DC taken out over the loop, the loop part set to its level, the rare tall peak
// rounded off below the ceiling (a little grit, and never a clip), short fades at both ends, 16 bits.
Samples Finish(std::vector<double> y, double loopRms) {
  const long total = static_cast<long>(y.size());
  double mean = 0, power = 0;
  for (long n = kLoopStartSample; n < total; ++n) mean += y[n];
  mean /= static_cast<double>(total - kLoopStartSample);
  for (double& v : y) v -= mean;
  for (long n = kLoopStartSample; n < total; ++n) power += y[n] * y[n];
  const double gain =
      loopRms / std::sqrt(power / static_cast<double>(total - kLoopStartSample) + 1e-30);

  const double seconds = static_cast<double>(total) / kSampleRate;
  Samples out(y.size());
  for (long n = 0; n < total; ++n) {
    double v = gain * y[n];
    if (std::abs(v) > kKnee)
      v = std::copysign(
          kKnee + (kCeiling - kKnee) * std::tanh((std::abs(v) - kKnee) / (kCeiling - kKnee)), v);
    const double t = static_cast<double>(n) / kSampleRate;
    const double fade = CosineRamp(0.0, 0.015, t) * (1.0 - CosineRamp(seconds - 0.1, seconds, t));
    out[n] = static_cast<int16_t>(std::lround(32767.0 * fade * v));
  }
  return out;
}

Samples RenderEngine(const EngineRecording& r) {
  EngineVoice voice(r.seed);
  voice.SetCrankRevolutions(r.startRevolutions);
  const long total = std::lround(r.seconds * kSampleRate);
  std::vector<double> y(total);
  for (long n = -std::lround(r.warmUp * kSampleRate); n < total; ++n) {
    const double v = voice.Step(n, r.controls(static_cast<double>(n) / kSampleRate, voice));
    if (n >= 0) y[n] = v;
  }
  return Finish(std::move(y), r.loopRms);
}

// Steady revs of the three recordings.
constexpr double kIdleRps = 21.67;      // 1,300 rpm
constexpr double kRunning1Rps = 58.33;  // 3,500 rpm
constexpr double kRunning2Rps = 100.0;  // 6,000 rpm

}  // namespace

Samples MakeIdling() {
  // Cranking: the starter spins the engine up to about 650 rpm, each compression slows it, and the
  // spark, switched on after a moment, catches at the next top dead centre. The revs flare, then
  // settle to idle well before the loop begins at 1.0 s.
  struct Start {
    bool caught = false;
    double caughtAt = 0;
    double revsAtCatch = 0;
    double lastRevs = 0;
    double starterAtCatch = 0;
  };
  auto start = std::make_shared<Start>();
  EngineRecording r{
      28.0, 0.0, 0x1D1E5EEDull, 0.55, 0.10, [start](double t, const EngineVoice& v) {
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
            c.revsPerSecond = 31.0 + (22.5 - 31.0) * SmoothStep(0.08, 0.22, d);
          } else {
            c.revsPerSecond = 22.5 + (kIdleRps - 22.5) * SmoothStep(0.22, 0.36, d);
          }
          c.load = 0.25 + 0.55 * (1.0 - SmoothStep(0.0, 0.3, d));
          // The starter's freewheel lets go; the armature runs down on its own.
          c.starterLevel = s.starterAtCatch * (1.0 - SmoothStep(0.01, 0.12, d));
          c.starterRevsPerSecond = 14.0 * s.revsAtCatch * std::exp(-d / 0.08);
        }
        s.lastRevs = c.revsPerSecond;
        return c;
      }};
  Samples out = RenderEngine(r);
  if (!start->caught || start->caughtAt > 0.6)
    throw std::logic_error("idling: the engine did not catch in time to settle");
  return out;
}

Samples MakeRunning1() {
  // Pulls away from idle: the throttle opens, the clutch bites, and the revs climb to 3,500 rpm,
  // where the variator holds them.
  EngineRecording r{
      15.0, 0.5, 0x3600ABCDull, 0.0, 0.155, [](double t, const EngineVoice&) {
        EngineControls c;
        c.revsPerSecond = kIdleRps + (kRunning1Rps - kIdleRps) * EaseOut((t - 0.08) / 0.62);
        c.load = 0.25 + 0.75 * SmoothStep(0.04, 0.12, t) - 0.3 * SmoothStep(0.45, 0.75, t);
        c.whinePerRev = 5.0 * SmoothStep(0.1, 0.7, t);
        return c;
      }};
  return RenderEngine(r);
}

Samples MakeRunning2() {
  // Picks up where running1 holds and climbs to 6,000 rpm, the variator shifting up as it goes.
  EngineRecording r{
      9.0, 0.5, 0x6000F00Dull, 0.0, 0.21, [](double t, const EngineVoice&) {
        EngineControls c;
        c.revsPerSecond = kRunning1Rps + (kRunning2Rps - kRunning1Rps) * EaseOut((t - 0.06) / 0.62);
        c.load = 0.7 + 0.3 * SmoothStep(0.03, 0.10, t) - 0.15 * SmoothStep(0.45, 0.75, t);
        c.whinePerRev = 5.0 + 6.0 * SmoothStep(0.06, 0.7, t);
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
