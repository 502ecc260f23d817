#include "audio/engine_pitch.h"

#include <algorithm>

namespace {
// Rises of the playback rate over each band: small enough that the recording still sounds like
// itself, large enough to be heard.
constexpr double kRunning1Rise = 0.04;
constexpr double kRunning2Rise = 0.06;
constexpr double kRunning1Top = 0.45;
constexpr double kRunning2Bottom = 0.46;
constexpr double kTopSpeed = 1.8;

double Along(double speed, double bottom, double top) {
  return std::clamp((speed - bottom) / (top - bottom), 0.0, 1.0);
}
}  // namespace

double Running1Rate(double speed) { return 1.0 + kRunning1Rise * Along(speed, 0.0, kRunning1Top); }

double Running2Rate(double speed) {
  return 1.0 + kRunning2Rise * Along(speed, kRunning2Bottom, kTopSpeed);
}
