// The units the rules are written in, and their conversions. The scene measures in units of
// 0.926 m and its clock in ticks of 100 ms; a speed is units a tick, 1.8 of them 60 km/h. Whatever
// speaks in metres, seconds, km/h or m/s² (a lesson file, the ride report) converts through the
// functions below, and nowhere else.
#pragma once

#include <numbers>

inline constexpr double kMetresPerUnit = 0.926;
inline constexpr double kTicksPerSecond = 10;
inline constexpr double UnitsFromMetres(double metres) { return metres / kMetresPerUnit; }
inline constexpr double MetresFromUnits(double units) { return units * kMetresPerUnit; }
inline constexpr double SecondsFromTicks(double ticks) { return ticks / kTicksPerSecond; }
// 1.8 units a tick is 60 km/h.
inline constexpr double UnitsPerTickFromKmh(double kmh) { return kmh * (1.8 / 60); }
inline constexpr double KmhFromUnitsPerTick(double speed) { return speed * (60.0 / 1.8); }
// Headings are degrees, 0 along +Z and 90 toward +X.
inline constexpr double kRadiansPerDegree = std::numbers::pi / 180;
// A change of speed per second squared, as units a tick per tick.
inline constexpr double UnitsPerTickSquaredFromMps2(double mps2) {
  return mps2 / (kTicksPerSecond * kTicksPerSecond) / kMetresPerUnit;
}
