// A lesson as one ride meets it: the lesson file with its variation drawn from a seed. The same
// seed always gives the same ride (a ride file keeps it, so a replay is exact); seed 0 is the
// lesson as written, each range at its middle, the one the trace tool rides when given none.
#pragma once

#include <cstdint>

#include "lesson/lesson.h"

// The seeds a ride draws from: 1 to kMostLessonSeed (0 is the fixed ride).
inline constexpr std::uint32_t kMostLessonSeed = 999999;

// The share of a range a seed draws for one of a lesson's ranges (`which` tells them apart),
// from 0 to 1; 0.5 for seed 0.
double SeedShare(std::uint32_t seed, std::uint32_t which);

// `lesson` with each of its ranges drawn for `seed`.
TLesson Varied(const TLesson& lesson, std::uint32_t seed);
