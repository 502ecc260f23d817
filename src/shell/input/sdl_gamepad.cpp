#include "shell/input/sdl_gamepad.h"

#include <SDL.h>

#include <algorithm>
#include <iterator>

namespace {

double Trigger(SDL_GameController* pad, SDL_GameControllerAxis axis) {
  return std::clamp(SDL_GameControllerGetAxis(pad, axis) / 32767.0, 0.0, 1.0);
}

double Stick(SDL_GameController* pad, SDL_GameControllerAxis axis) {
  const int value = SDL_GameControllerGetAxis(pad, axis);
  return std::clamp(value / (value < 0 ? 32768.0 : 32767.0), -1.0, 1.0);
}

}  // namespace

struct TSdlGamepads::Impl {
  bool ready = false;
  std::string why;
  SDL_GameController* pad = nullptr;
  SDL_JoystickID id = -1;

  void Close() {
    if (pad) SDL_GameControllerClose(pad);
    pad = nullptr;
    id = -1;
  }

  // The first game controller among the joysticks plugged in, if any.
  void OpenFirst() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (!SDL_IsGameController(i)) continue;
      pad = SDL_GameControllerOpen(i);
      if (!pad) continue;
      id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
      return;
    }
  }
};

TSdlGamepads::TSdlGamepads() : impl_(new Impl) {
  // The program's window is Qt's: SDL must read the pads whether or not it thinks it has focus.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
    impl_->ready = true;
  } else {
    impl_->why = SDL_GetError();
  }
}

TSdlGamepads::~TSdlGamepads() {
  if (impl_->ready) {
    impl_->Close();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
  delete impl_;
}

bool TSdlGamepads::Ready(std::string* why) const {
  if (why) *why = impl_->why;
  return impl_->ready;
}

bool TSdlGamepads::Read(TPadState* state, bool* changed) {
  *changed = false;
  if (!impl_->ready) return false;
  // Updates the joysticks and notices pads plugged in or out; their events are not wanted.
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  if (impl_->pad && !SDL_GameControllerGetAttached(impl_->pad)) {
    impl_->Close();
    *changed = true;
  }
  if (!impl_->pad) {
    impl_->OpenFirst();
    if (impl_->pad) {
      *changed = true;
      // A pad just opened reports what it holds only from its next update.
      SDL_GameControllerUpdate();
    }
  }
  SDL_GameController* pad = impl_->pad;
  if (!pad) return false;
  state->throttle = Trigger(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
  state->brake = Trigger(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
  state->steer = Stick(pad, SDL_CONTROLLER_AXIS_LEFTX);
  auto button = [pad](SDL_GameControllerButton b) {
    return SDL_GameControllerGetButton(pad, b) != 0;
  };
  const SDL_GameControllerButton buttons[] = {
      SDL_CONTROLLER_BUTTON_A,
      SDL_CONTROLLER_BUTTON_B,
      SDL_CONTROLLER_BUTTON_X,
      SDL_CONTROLLER_BUTTON_Y,
      SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
      SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
      SDL_CONTROLLER_BUTTON_DPAD_LEFT,
      SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
      SDL_CONTROLLER_BUTTON_DPAD_UP,
      SDL_CONTROLLER_BUTTON_DPAD_DOWN,
      SDL_CONTROLLER_BUTTON_BACK,
      SDL_CONTROLLER_BUTTON_START,
  };
  static_assert(std::size(buttons) == kPadButtonCount);
  for (size_t i = 0; i < kPadButtonCount; ++i) state->buttons[i] = button(buttons[i]);
  return true;
}
