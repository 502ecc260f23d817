/*
 * The tick's speed and instrument rules, each computed from its arguments alone; NextSpeed indexes
 * its tables unchecked, so callers must keep both levels in range.
 */
#include "sim/speed.h"

double NextSpeed(double speed, int throttle, int brake, const TRoadGrip& grip) {
  const double target = 0.1 * kTargetSpeed[throttle];
  const double step = 0.1 * kAccelStep[throttle];
  const double dryLoss = 0.01 + kBrakeDecel[brake];
  const double loss = brake > 0 ? dryLoss * grip.brake : dryLoss;
  const double v = speed;
  // The brake counts only above the target: at 1.0 with throttle 6 (target 1.8) the speed still
  // climbs to 1.035, whatever the brake.
  if (v + step <= target) return v + step;
  if (target > v) return target;  // the full step would overshoot
  if (target < v) return v - loss >= 0 ? v - loss : 0;
  return v;
}

float SpeedometerAngle(double speed) {
  return static_cast<float>(speed * 0.5555555555555556 * 180);
}

bool SpeedWarningLit(float needleAngle) { return !(needleAngle < kSpeedWarningAngle); }

std::optional<float> LeverNeedleAngle(int brake, int throttle) {
  if (brake == 0 && throttle == 0) return 270;
  if (brake >= 1 && brake <= kFullBrake) return static_cast<float>(270 + 30 * brake);
  if (throttle >= 1 && throttle <= kTopThrottle) return static_cast<float>(270 - 15 * throttle);
  return std::nullopt;
}
