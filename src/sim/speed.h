// The speed and what shows it: the levers set a target speed, the speed climbs towards it a step
// a tick or falls by the brake's loss, and the speedometer turns 3 degrees a km/h.
// Speeds are scene units per tick: 1.8 is 60 km/h.
#pragma once

#include <iterator>
#include <optional>

#include "sim/road.h"

// The throttle's target speed and climb per tick, and the brake's loss on top of the rolling loss,
// by lever level (tenths of a unit a tick for the throttle's two tables).
inline constexpr double kTargetSpeed[7] = {0, 3, 6, 9, 12, 15, 18};
inline constexpr double kAccelStep[7] = {0, 0.1, 0.15, 0.2, 0.25, 0.3, 0.35};
inline constexpr double kBrakeDecel[4] = {0, 0.02, 0.03, 0.04};
static_assert(std::size(kAccelStep) == std::size(kTargetSpeed));

// The levers' top levels, the keys', the pad's and full braking's alike: a level for each row of
// the tables past closed.
inline constexpr int kTopThrottle = static_cast<int>(std::size(kTargetSpeed)) - 1;
inline constexpr int kFullBrake = static_cast<int>(std::size(kBrakeDecel)) - 1;

// The speed after one tick with the throttle at level 0..kTopThrottle and the brake at
// 0..kFullBrake, on a road of that grip: with the brake on, the whole loss a tick (the rolling
// loss with the brake's) is the grip's share of the dry road's, as the stopping-distance tables
// give a braking vehicle's whole retardation; coasting loses what it loses on any road.
double NextSpeed(double speed, int throttle, int brake, const TRoadGrip& grip = {});

// The speedometer needle's angle in degrees: 180 at 60 km/h.
float SpeedometerAngle(double speed);
// What the needle's angle reads as: 3 degrees a km/h.
inline constexpr double kNeedleDegreesPerKmh = 3;
// The speed-warning lamp lights from 114 degrees on the needle: 38 km/h.
inline constexpr float kSpeedWarningAngle = 114;
bool SpeedWarningLit(float needleAngle);

// The lever needle shared by throttle and brake: up from 270 by 30 a brake level, down by 15 a
// throttle level, the brake first; nothing for a combination no row covers (the needle stays).
std::optional<float> LeverNeedleAngle(int brake, int throttle);
