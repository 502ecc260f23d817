// Small signal-processing pieces shared by the synthesisers: a seeded noise source, biquad filters,
// decaying resonators and a few envelope shapes. Everything here is deterministic: the same build
// writes the same sounds, sample for sample.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

namespace torvelin::soundgen {

inline constexpr int kSampleRate = 44100;
inline constexpr double kPi = std::numbers::pi;

// splitmix64: tiny, fast, and fully specified, unlike the distributions of <random>, whose output
// may differ between standard libraries.
class Noise {
 public:
  explicit Noise(uint64_t seed) : state_(seed) {}
  uint64_t NextBits() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  double Uniform() { return static_cast<double>(NextBits() >> 11) * 0x1.0p-53; }
  // Uniform in [-1, 1).
  double Bipolar() { return 2.0 * Uniform() - 1.0; }
  double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
  // Bell-shaped, mean 0, spread 1: the sum of four uniforms. Bounded at about +-3.5, so one unlucky
  // draw can never produce a wild value (a firing three times too strong, a negative delay).
  double Gaussian() { return (Bipolar() + Bipolar() + Bipolar() + Bipolar()) * 0.8660254037844386; }

 private:
  uint64_t state_;
};

// Direct form I biquad with the usual audio-cookbook designs.
class Biquad {
 public:
  static Biquad LowPass(double freq, double q) { return Design(freq, q, Kind::kLowPass); }
  static Biquad HighPass(double freq, double q) { return Design(freq, q, Kind::kHighPass); }
  // Band pass with 0 dB at its centre, so resonances of different Q mix at comparable levels.
  static Biquad BandPass(double freq, double q) { return Design(freq, q, Kind::kBandPass); }

  double Process(double x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  enum class Kind { kLowPass, kHighPass, kBandPass };
  static Biquad Design(double freq, double q, Kind kind) {
    const double w = 2.0 * kPi * freq / kSampleRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    double b0 = 0, b1 = 0, b2 = 0;
    switch (kind) {
      case Kind::kLowPass:
        b0 = (1 - c) / 2;
        b1 = 1 - c;
        b2 = (1 - c) / 2;
        break;
      case Kind::kHighPass:
        b0 = (1 + c) / 2;
        b1 = -(1 + c);
        b2 = (1 + c) / 2;
        break;
      case Kind::kBandPass:
        b0 = alpha;
        b1 = 0;
        b2 = -alpha;
        break;
    }
    const double a0 = 1 + alpha;
    Biquad f;
    f.b0_ = b0 / a0;
    f.b1_ = b1 / a0;
    f.b2_ = b2 / a0;
    f.a1_ = -2 * c / a0;
    f.a2_ = (1 - alpha) / a0;
    return f;
  }
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// A struck mode: a sine that rings down with the given time constant once Strike() excites it.
// Two-pole recursive form, so thousands of strikes cost nothing.
class Resonator {
 public:
  Resonator(double freq, double decaySeconds) {
    const double r = std::exp(-1.0 / (decaySeconds * kSampleRate));
    const double w = 2.0 * kPi * freq / kSampleRate;
    a1_ = 2 * r * std::cos(w);
    a2_ = -r * r;
    gain_ = std::sin(w);
  }
  void Strike(double amount) { pending_ += amount; }
  double Process() {
    const double y = a1_ * y1_ + a2_ * y2_ + gain_ * pending_;
    pending_ = 0;
    y2_ = y1_;
    y1_ = y;
    return y;
  }
  // Feeds a continuous excitation (filtered noise, a pulse) instead of single strikes.
  double Process(double x) {
    pending_ += x;
    return Process();
  }

 private:
  double a1_, a2_, gain_;
  double y1_ = 0, y2_ = 0, pending_ = 0;
};

// A value that drifts slowly and at random around 0, like the revs of an engine held on a fixed
// throttle: white noise through two one-pole low passes of time constant tauSeconds, scaled so the
// result has the given spread (standard deviation). Starts already wandering, not from rest.
class Wander {
 public:
  Wander(uint64_t seed, double spread, double tauSeconds) : noise_(seed) {
    const double a = 1.0 - std::exp(-1.0 / (tauSeconds * kSampleRate));
    a_ = a;
    // Variance of the two cascaded poles for unit white input: sum of (a^2 (n+1) p^n)^2.
    const double p2 = (1 - a) * (1 - a);
    const double gain = a * a * a * a * (1 + p2) / ((1 - p2) * (1 - p2) * (1 - p2));
    scale_ = spread / std::sqrt(gain);
    for (long i = 0; i < static_cast<long>(6 * tauSeconds * kSampleRate); ++i) Next();
  }
  double Next() {
    y1_ += a_ * (noise_.Gaussian() - y1_);
    y2_ += a_ * (y1_ - y2_);
    return scale_ * y2_;
  }

 private:
  Noise noise_;
  double a_ = 0, scale_ = 0, y1_ = 0, y2_ = 0;
};

// 0 at a, 1 at b, smooth (zero slope) at both ends; clamps outside.
inline double SmoothStep(double a, double b, double x) {
  if (x <= a) return 0.0;
  if (x >= b) return 1.0;
  const double t = (x - a) / (b - a);
  return t * t * (3 - 2 * t);
}

// Raised-cosine ramp, used for fades: 0 at a, 1 at b.
inline double CosineRamp(double a, double b, double x) {
  if (x <= a) return 0.0;
  if (x >= b) return 1.0;
  return 0.5 - 0.5 * std::cos(kPi * (x - a) / (b - a));
}

}  // namespace torvelin::soundgen
