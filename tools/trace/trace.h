// Scripted drives: reads commands, one per line, drives a headless form and prints JSON.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

struct TTraceOptions {
  std::optional<std::string> text1;  // text of Text1 before the form is created
  long long maxCount = 100'000'000;  // the largest COUNT a key or tick line may ask for
};

// Runs a whole script. Returns the exit status: 0 on success, 1 when the form cannot be created
// (a missing sound file), 2 at the first bad line (its number is named on `err`).
int RunTrace(std::istream& in, std::ostream& out, std::ostream& err, const TTraceOptions& options);
