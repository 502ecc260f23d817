// `torvelin --replay FILE`: the replay viewer as a program of its own, with its own window,
// sound and core.
#pragma once

#include <string>

struct TOptions;

// The whole replay program: returns the exit status (2 for a file that cannot be replayed).
int RunReplay(const TOptions& options, const std::string& soundBase);
