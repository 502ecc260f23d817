// A hazard's points, from the time between the moment the rider could first see it and the first
// input that slowed the scooter, in bands drawn from measured brake reactions of drivers: about
// 0.7-0.75 s to an expected event, 1.25 s to an unexpected one, 1.5 s to a surprise. A reaction
// within 0.75 s earns 5 points, 1.0 s 4, 1.25 s 3 (a pass), 1.5 s 2, a later one with no contact 1;
// none, or contact, 0.
#pragma once

#include <cstdint>
#include <optional>

#include "sim/road.h"

inline constexpr int kMostPoints = 5;
// The upper ends of the bands for 5, 4, 3 and 2 points, in milliseconds; each end is in its band.
inline constexpr std::int64_t kReactionBandsMs[4] = {750, 1000, 1250, 1500};
// What an expected event takes a driver to brake for, held up to the rider in the debrief.
inline constexpr std::int64_t kExpectedReactionMs = 750;
// How far ahead the braking window is looked for: a minute of riding on.
inline constexpr int kMostWindowTicks = 600;

// The distance full braking covers from `speed` (units a tick) to a standstill, tick by tick as
// the ride's speed rule slows it on a road of that grip.
double FullBrakingDistance(double speed, const TRoadGrip& grip = {});

// The last tick after a moment (0: that moment's own tick boundary) at which full braking still
// stops within `clearance` units, the levers staying as they are until then: the throttle at
// `throttle`, the brake at `brake`, from `speed`, on a road of that grip (a wet road's window is
// shorter, so that the verdict asks of the rider what that road allows). None when even braking
// at once runs past it.
std::optional<int> LastTickToBrake(double speed, int throttle, int brake, double clearance,
                                   int most = kMostWindowTicks, const TRoadGrip& grip = {});

// The points of a reaction `reactionMs` after the hazard could be seen.
int ReactionPoints(std::optional<std::int64_t> reactionMs, bool contact);
