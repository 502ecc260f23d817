// A gamepad as a second keyboard. Every button acts as a key does, through the same key handler;
// the triggers and the stick become a throttle level, a brake level and a steering position that
// the pad walks towards with the keys' own presses, one step at a time, so that every rule that
// refuses a key (no throttle without the engine, the lean limit of a Test Drive, no steering at a
// standstill) refuses the pad too.
//
// The pad only acts on what the rider does with it: a trigger moved to another level, the stick
// moved, a button pressed. A pad lying on the table does not hold the levers against the keyboard.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "controls/key_press.h"
#include "sim/speed.h"
#include "sim/steering.h"

// The buttons, by their place on the pad (SDL's game-controller layout: A at the bottom of the four).
enum class TPadButton {
  A,
  B,
  X,
  Y,
  LeftShoulder,
  RightShoulder,
  DpadLeft,
  DpadRight,
  DpadUp,
  DpadDown,
  Back,
  Start,
  Count
};
constexpr size_t kPadButtonCount = static_cast<size_t>(TPadButton::Count);

// The window's own keys, by virtual-key code: what the pad's pause and mission buttons press.
constexpr int kPauseKeyCode = 19;      // Pause
constexpr int kMissionKeyCode = 77;    // M
constexpr int kLessonsKeyCode = 117;   // F6
constexpr int kLearnersKeyCode = 118;  // F7

struct TPadState {
  double throttle = 0;  // right trigger's travel, 0 to 1
  double brake = 0;     // left trigger's travel, 0 to 1
  double steer = 0;     // left stick across: -1 full left, 1 full right
  std::array<bool, kPadButtonCount> buttons{};

  bool& operator[](TPadButton b) { return buttons[static_cast<size_t>(b)]; }
  bool operator[](TPadButton b) const { return buttons[static_cast<size_t>(b)]; }
};

// The ride's levers as they stand, read from the form before each poll.
struct TLevers {
  int throttle = 0;              // giAcceleration, 0 to kTopThrottle
  int brake = 0;                 // giBrake, 0 to kFullBrake
  int handle = kHandleStraight;  // giHandle, kHandleLeftmost to kHandleRightmost
};

// The lever level a trigger's travel stands for, from the level it stood at: the travel is cut
// into `levels` + 1 equal parts, and a level is left only a little past its border, so that a
// trigger held at a border (or a worn one that jitters) does not flicker between two levels.
int LeverLevel(double travel, int current, int levels);

// The handle position the stick stands for, from the position it stood for: straight within the
// dead zone in the middle, the handle's end at the stick's end (35 steps to
// the left, 45 to the right, as the handle turns), and a margin against jitter.
int SteeringTarget(double stick, int current);

using TButtonPresses = std::array<TKeyPress, kPadButtonCount>;
// What each button presses unless the rider chose otherwise: A engine, B horn, X beam, Y camera,
// the shoulders the turn signals, the d-pad's left and right the mirrors, up the lamp test, down
// the next mission, Back the sound and Start the pause.
const TButtonPresses& DefaultButtonPresses();

class TPadMapper {
 public:
  void SetButtonPresses(const TButtonPresses& presses) { buttonPresses_ = presses; }
  // The presses that this poll of the pad asks for, in order; `act` false only takes note of the
  // pad (while a dialog has the keyboard, say) so that nothing held then fires afterwards.
  std::vector<TKeyPress> Poll(const TPadState& pad, const TLevers& levers, bool act = true);
  // A pad plugged in or out: the next poll takes the pad as it is, without acting on it.
  void Reset() { seen_ = false; }

 private:
  TButtonPresses buttonPresses_ = DefaultButtonPresses();
  bool seen_ = false;
  TPadState last_;
  int throttleLevel_ = 0;
  int brakeLevel_ = 0;
  int steerTarget_ = kHandleStraight;
  // Walking a lever or the handle to where the pad moved it; done once it is there.
  bool throttleWalk_ = false;
  bool brakeWalk_ = false;
  bool steerWalk_ = false;
};
