#include "controls/gamepad.h"

#include <algorithm>
#include <cmath>

#include "controls/key_codes.h"

namespace {

// How far past a border a trigger must go to change the level: a twentieth of the travel.
constexpr double kLeverMargin = 0.05;
// The stick's middle that counts as straight, and how far (in handle steps) past the middle of a
// step it must go to change the target.
constexpr double kStickDeadZone = 0.15;
constexpr double kSteerMargin = 0.75;

}  // namespace

const TButtonPresses& DefaultButtonPresses() {
  static const TButtonPresses presses = {{
      {0, U'i'},
      {0, U'h'},
      {0, U'l'},
      {0, U'c'},  // A, B, X, Y
      {0, U's'},
      {0, U'x'},  // shoulders
      {0, U'1'},
      {0, U'2'},
      {0, U't'},
      {kMissionKeyCode, 0},  // d-pad left, right, up, down
      {0, U'v'},
      {kPauseKeyCode, 0},  // Back, Start
  }};
  return presses;
}

int LeverLevel(double travel, int current, int levels) {
  travel = std::clamp(travel, 0.0, 1.0);
  int level = std::clamp(current, 0, levels);
  // Level k begins at k / (levels + 1) of the travel.
  auto border = [levels](int k) { return static_cast<double>(k) / (levels + 1); };
  while (level < levels && travel >= border(level + 1) + kLeverMargin) ++level;
  while (level > 0 && travel < border(level) - kLeverMargin) --level;
  return level;
}

int SteeringTarget(double stick, int current) {
  stick = std::clamp(stick, -1.0, 1.0);
  const double beyond = std::max(0.0, std::abs(stick) - kStickDeadZone) / (1.0 - kStickDeadZone);
  const double reach =
      stick < 0 ? kHandleStraight - kHandleLeftmost : kHandleRightmost - kHandleStraight;
  const double position = kHandleStraight + std::copysign(beyond * reach, stick);
  if (std::abs(position - current) <= kSteerMargin) return current;
  return static_cast<int>(std::lround(position));
}

std::vector<TKeyPress> TPadMapper::Poll(const TPadState& pad, const TLevers& levers, bool act) {
  std::vector<TKeyPress> presses;
  const int throttle = LeverLevel(pad.throttle, throttleLevel_, kTopThrottle);
  const int brake = LeverLevel(pad.brake, brakeLevel_, kFullBrake);
  const int steer = SteeringTarget(pad.steer, steerTarget_);
  if (!seen_ || !act) {
    // Taken as it is: what is held now is where the pad stands, not something the rider did.
    seen_ = true;
    last_ = pad;
    throttleLevel_ = throttle;
    brakeLevel_ = brake;
    steerTarget_ = steer;
    throttleWalk_ = brakeWalk_ = steerWalk_ = false;
    return presses;
  }

  for (size_t b = 0; b < pad.buttons.size(); ++b)
    if (pad.buttons[b] && !last_.buttons[b]) presses.push_back(buttonPresses_[b]);
  last_ = pad;

  if (throttle != throttleLevel_) throttleWalk_ = true;
  if (brake != brakeLevel_) brakeWalk_ = true;
  if (steer != steerTarget_) steerWalk_ = true;
  throttleLevel_ = throttle;
  brakeLevel_ = brake;
  steerTarget_ = steer;

  // The brake first and alone: a throttle step releases the brake and a brake step closes the
  // throttle, so the two walking at once would undo each other.
  if (brakeWalk_) {
    if (levers.brake < brakeLevel_) {
      presses.push_back({0, U'a'});
    } else if (levers.brake > brakeLevel_) {
      presses.push_back({0, U'z'});
    } else {
      brakeWalk_ = false;
    }
  }
  if (throttleWalk_ && brakeLevel_ == 0) {
    if (levers.throttle < throttleLevel_) {
      presses.push_back({vkUp, 0});
    } else if (levers.throttle > throttleLevel_) {
      presses.push_back({vkDown, 0});
    } else {
      throttleWalk_ = false;
    }
  }
  if (steerWalk_) {
    if (levers.handle < steerTarget_) {
      presses.push_back({vkRight, 0});
    } else if (levers.handle > steerTarget_) {
      presses.push_back({vkLeft, 0});
    } else {
      steerWalk_ = false;
    }
  }
  return presses;
}
