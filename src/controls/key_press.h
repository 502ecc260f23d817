// One press for the form's key handler, as the keyboard gives it: a virtual-key code for the
// arrows and F1/F2 (TKeyCode), otherwise code 0 and the character typed. The window's keys and
// the gamepad's buttons both come as these.
#pragma once

#include "controls/key_codes.h"

struct TKeyPress {
  int code = 0;
  char32_t character = 0;
  bool operator==(const TKeyPress&) const = default;
};
