// The one real sound output: the mixer's stream to the desktop's sound server, opened at start-up
// so that the first sound of a ride is not held up by the device starting.
//
// Without a server or device the ride goes on silently, with one line on standard error; the
// players' clocks keep running (a horn still ends, the click still repeats). A server that goes
// away mid-ride is left the same way, and every two seconds the output tries again, so sound comes
// back when a server does.
#pragma once

#include <memory>
#include <string>

#include "audio/mixer.h"

class TAudioOutput {
 public:
  explicit TAudioOutput(TMixer& mixer);
  // Stops the output; the mixer is not touched afterwards.
  ~TAudioOutput();
  TAudioOutput(const TAudioOutput&) = delete;
  TAudioOutput& operator=(const TAudioOutput&) = delete;

  // Opens the output and keeps it going from a thread of its own.
  void Start();
  // One line for the end of the program: the device, buffer, mixing time and late buffers.
  std::string StatsLine() const;
  // Whether a sound server takes the stream now (false before it is first opened, and while the
  // ride goes on silently without one).
  bool Playing() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
