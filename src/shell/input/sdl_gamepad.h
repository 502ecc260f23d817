// Gamepads through SDL's game-controller layer, which knows the button layout of most pads by
// name. Only that part of SDL: no window, no sound, no events of its own; the program polls it
// from its own event loop. The first pad plugged in is the one read; plugging and unplugging while
// riding works.
#pragma once

#include <string>

#include "controls/gamepad.h"

class TSdlGamepads {
 public:
  TSdlGamepads();
  ~TSdlGamepads();
  TSdlGamepads(const TSdlGamepads&) = delete;
  TSdlGamepads& operator=(const TSdlGamepads&) = delete;

  // False (with the reason) when SDL's game-controller layer cannot start; the keyboard still works.
  bool Ready(std::string* why = nullptr) const;
  // Looks for pads plugged in or out and reads the one in use. False when none is plugged in.
  // `changed` tells that the pad in use is another than at the last call (or gone).
  bool Read(TPadState* state, bool* changed);

 private:
  struct Impl;
  Impl* impl_;
};
