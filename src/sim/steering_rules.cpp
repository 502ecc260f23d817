/*
 * Works out a tick's turn from speed and handle. The tightest radius gives the lean limit and the
 * steered radius the required lean; JudgeLean compares the two and LeanAfter turns its verdict
 * into the lean to ride with. No state is kept, so each result must be handed on to the next
 * function.
 */
#include "sim/steering.h"
#include "sim/mission.h"

#include <cmath>

namespace {
constexpr double kSpeedFactor = 0.5555555555555556;    // scene units per tick -> km/h / 60
constexpr double kInvFrictionG = 0.12755102040816324;  // 1 / (0.8 x 9.8)
constexpr double kGravity = 9.8;

double MetresPerSecond(double v) { return v * kSpeedFactor * 60 * 1000 * 0.0002777777777777778; }
double LeanSpeed(double v) { return v * kSpeedFactor * 16; }
}  // namespace

double MinTurnRadius(double speed) {
  const double vm = MetresPerSecond(speed);
  const double r = vm * vm * kInvFrictionG;
  // The floor keeps the radius above zero, since LeanLimitDegrees divides by it; at speed 0 the
  // limit then comes out as 0.
  return r <= 0.1 ? 0.01 : r;
}

double LeanLimitDegrees(double speed, double minTurnRadius, double pi) {
  const double vl = LeanSpeed(speed);
  return std::atan(vl * vl / (minTurnRadius * kGravity)) * 180 / pi;
}

double TurnRadius(double speed, int handle, double pi) {
  const double vl = LeanSpeed(speed);
  const int d = kHandleStraight - handle;
  // Handle 25 gives 36 and handle 80 gives -8; straight ahead would divide by zero. The sign
  // passes through the radius to the lean.
  const int q = 360 / d;  // whole-number division, truncated towards zero
  return vl * 0.1 * q / pi;
}

int RequiredLean(double speed, double turnRadius, double pi) {
  if (turnRadius == 0) return 0;
  const double vl = LeanSpeed(speed);
  const double y = std::atan(vl * vl / (turnRadius * kGravity)) * 180 / pi;
  // Floor rounds towards minus infinity, so 10.5 becomes 10 but -10.5 becomes -11.
  return static_cast<int>(std::floor(y));
}

TLeanOutcome JudgeLean(int requiredLean, int maxLean, int mission) {
  const int lean = requiredLean < 0 ? -requiredLean : requiredLean;
  const int limit = maxLean;
  if (lean > limit && lean != 0 && limit != 0 && RealDriveRules(mission)) return TLeanOutcome::Fall;
  if (lean >= limit && lean != 0 && limit != 0 && TestDriveRules(mission))
    return TLeanOutcome::Clamp;
  return TLeanOutcome::Keep;
}

int LeanAfter(TLeanOutcome outcome, int requiredLean, int maxLean) {
  switch (outcome) {
    case TLeanOutcome::Fall:
      return requiredLean > 0 ? 80 : -80;
    case TLeanOutcome::Clamp:
      return requiredLean < 0 ? -maxLean : maxLean;
    case TLeanOutcome::Keep:
      break;
  }
  return requiredLean;
}

std::optional<float> ExtraHeadingChange(float roll, int throttle, double speed) {
  struct Row {
    float roll;
    bool needsThrottle;  // otherwise it needs the scooter to move
    float change;
  };
  static constexpr Row kRows[] = {
      {10, false, 1},   {20, false, 2},   {30, false, 3},  {40, false, 4},
      {50, false, 5},   {60, false, 6},   {65, false, 7},  {70, false, 8},
      {350, false, -1}, {340, false, -2}, {330, true, -3}, {320, true, -4},
      {310, true, -5},  {300, true, -6},  {295, true, -7}, {290, true, -8}};
  for (const Row& row : kRows) {
    // The match is exact: a roll of 15 finds no row and adds no heading.
    if (roll != row.roll) continue;
    const bool holds = row.needsThrottle ? throttle >= 1 : speed > 0;
    if (!holds) continue;
    return row.change;
  }
  return std::nullopt;
}
