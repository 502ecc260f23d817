// A hazard's points. The scoring window runs from the onset to the last moment at which full
// braking (brake 3, by the ride's own speed rule) would still stop the scooter short of the
// conflict point; a reaction in its first fifth earns 5 points, one fewer each fifth after, 1 in
// the last; no reaction, a later one, or contact earns none.
#pragma once

#include <cstdint>
#include <optional>

inline constexpr int kMostPoints = 5;
// How far ahead the window is looked for: a minute of riding on.
inline constexpr int kMostWindowTicks = 600;

// The distance full braking covers from `speed` (units a tick) to a standstill, tick by tick as
// the ride's speed rule slows it.
double FullBrakingDistance(double speed);

// The last tick after the onset (0: the onset's own tick boundary) at which full braking still
// stops within `clearance` units, the levers staying as they are until then: the throttle at
// `throttle`, the brake at `brake`, from `speed`. None when even braking at once runs past it.
std::optional<int> LastTickToBrake(double speed, int throttle, int brake, double clearance,
                                   int most = kMostWindowTicks);

// The points of a reaction `reactionMs` after the onset in a window of `windowMs` (none when the
// window is empty). A reaction at the window's very end still earns its last fifth.
int ReactionPoints(std::optional<std::int64_t> reactionMs, std::optional<std::int64_t> windowMs,
                   bool contact);
