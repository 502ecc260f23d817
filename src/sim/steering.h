// Steering, lean and fall. A two-wheeler in a steady turn leans by atan(v^2 / (r g)), and the
// tyres (friction 0.8) hold no radius tighter than v^2 / (0.8 g). Angles go through the program's
// own pi (3.14), passed in, so that every conversion agrees with the others.
#pragma once

#include <optional>

// The handle's positions: from full left to full right, one a step of the steering keys.
inline constexpr int kHandleLeftmost = 0;
inline constexpr int kHandleStraight = 35;
inline constexpr int kHandleRightmost = 80;

// The tightest radius the tyres hold at this speed, in metres; 0.01 at a crawl (up to 0.1 m).
double MinTurnRadius(double speed);
// The lean at that tightest radius, in degrees before truncation: the limit of the lean.
double LeanLimitDegrees(double speed, double minTurnRadius, double pi);
// The radius the handle steers at this speed (the handle 0..80, 35 straight ahead, not 35).
double TurnRadius(double speed, int handle, double pi);
// The lean a turn of this radius needs, floored to whole degrees; 0 for no turn (radius 0).
int RequiredLean(double speed, double turnRadius, double pi);

// What the tick does with a lean beyond the limit: the Real Drive (mission 1 or more) falls, the
// Test Drive holds the lean at the limit. A limit of 0 (at a standstill) or no lean leaves it.
enum class TLeanOutcome { Keep, Clamp, Fall };
TLeanOutcome JudgeLean(int requiredLean, int maxLean, int mission);
// The lean the outcome leaves: 80 degrees to the lean's side after a fall, the limit to its side
// when clamped.
int LeanAfter(TLeanOutcome outcome, int requiredLean, int maxLean);

// The body's heading changes a little more each tick for as long as it stays rolled at one of the
// steps of the table; a roll to the left side (330 down to 290) needs the throttle open, every
// other the scooter moving. Nothing when the roll is at no step or the condition fails.
std::optional<float> ExtraHeadingChange(float roll, int throttle, double speed);
