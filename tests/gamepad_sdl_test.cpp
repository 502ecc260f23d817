// A whole drive with a gamepad alone: SDL's virtual joystick stands in for a pad (no hardware
// needed), read through the program's own SDL layer, its presses sent to a headless form's key
// handler the way the program sends them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "controls/gamepad.h"
#include "shell/input/sdl_gamepad.h"
#include "support/form_fixture.h"

namespace {

// A game controller plugged in: all standard axes and buttons, SDL's own layout.
class TVirtualPad {
 public:
  TVirtualPad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Virtual pad";
    index_ = SDL_JoystickAttachVirtualEx(&desc);
    if (index_ >= 0) joystick_ = SDL_JoystickOpen(index_);
    // Triggers at rest.
    Trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
    Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
  }
  ~TVirtualPad() { Unplug(); }

  bool Plugged() const { return joystick_ != nullptr; }
  void Unplug() {
    if (!joystick_) return;
    SDL_JoystickClose(joystick_);
    SDL_JoystickDetachVirtual(index_);
    joystick_ = nullptr;
  }
  // 0 at rest, 1 fully pulled. A trigger on a virtual joystick spans the axis's whole range.
  void Trigger(SDL_GameControllerAxis axis, double travel) {
    if (joystick_)
      SDL_JoystickSetVirtualAxis(joystick_, axis,
                                 static_cast<Sint16>(std::lround(-32768 + travel * 65535)));
  }
  void Stick(double x) {
    if (joystick_)
      SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX,
                                 static_cast<Sint16>(std::lround(x < 0 ? x * 32768 : x * 32767)));
  }
  void Button(SDL_GameControllerButton button, bool down) {
    if (joystick_) SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
  }

 private:
  int index_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

class GamepadDrive : public FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    std::string why;
    ASSERT_TRUE(pads.Ready(&why)) << "SDL's game-controller layer: " << why;
  }

  // 30 ms of riding, as the program polls the pad; every third or fourth poll brings a tick.
  void Poll() {
    TPadState state;
    bool changed = false;
    present = pads.Read(&state, &changed);
    if (changed) mapper.Reset();
    if (present) {
      last = state;
      for (const TKeyPress& p :
           mapper.Poll(state, {form->giAcceleration, form->giBrake, form->giHandle}))
        form->FormKeyDown(p.code, p.character);
    }
    elapsedMs += 30;
    if (elapsedMs >= 100) {
      elapsedMs -= 100;
      if (form->tickTimer.Enabled) Tick();
    }
  }
  void Ride(double seconds) {
    for (int i = 0; i < seconds * 1000 / 30; ++i) Poll();
  }
  void Press(SDL_GameControllerButton button) {
    pad.Button(button, true);
    Poll();
    pad.Button(button, false);
    Poll();
  }

  TSdlGamepads pads;  // before the pad: SDL is started by it
  TVirtualPad pad;
  TPadMapper mapper;
  TPadState last;
  bool present = false;
  int elapsedMs = 0;
};

TEST_F(GamepadDrive, ARideFromEngineStartToEngineStopWithThePadAlone) {
  ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
  Poll();
  ASSERT_TRUE(present) << "the virtual pad is not seen as a game controller";
  EXPECT_NEAR(last.throttle, 0, 0.01) << "triggers at rest";
  EXPECT_NEAR(last.steer, 0, 0.01);

  Press(SDL_CONTROLLER_BUTTON_BACK);
  EXPECT_TRUE(form->gbSound);

  // Brake, engine, brake released.
  pad.Trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1);
  Ride(0.3);
  EXPECT_EQ(form->giBrake, 3);
  Press(SDL_CONTROLLER_BUTTON_A);
  ASSERT_TRUE(form->gbIgnition);
  pad.Trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
  Ride(0.3);
  EXPECT_EQ(form->giBrake, 0);

  // Full throttle: the scooter moves.
  pad.Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1);
  Ride(3);
  EXPECT_EQ(form->giAcceleration, 6);
  EXPECT_GT(form->gdAcceleration, 0.3);

  // Signal, steer a little right and back, signal off, horn, camera.
  Press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  EXPECT_TRUE(form->gbWinkerR);
  pad.Stick(0.3);
  Ride(0.5);
  EXPECT_GT(form->giHandle, 35);
  pad.Stick(0);
  Ride(0.5);
  EXPECT_EQ(form->giHandle, 35);
  Press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  EXPECT_FALSE(form->gbWinkerR);
  Press(SDL_CONTROLLER_BUTTON_B);
  EXPECT_TRUE(form->hornPlayer.Playing()) << "horn";
  Press(SDL_CONTROLLER_BUTTON_Y);
  EXPECT_TRUE(form->gbFrontView);

  // Throttle closed, brake: the scooter stops, and the engine is stopped.
  pad.Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
  pad.Trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1);
  for (int i = 0; i < 1000 && form->gdAcceleration > 0; ++i) Poll();
  EXPECT_EQ(form->gdAcceleration, 0);
  Press(SDL_CONTROLLER_BUTTON_A);
  EXPECT_FALSE(form->gbIgnition);
}

TEST_F(GamepadDrive, APadUnpluggedAndPluggedInAgainGoesOnWhereTheRideStands) {
  ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
  StartEngine();
  Poll();
  pad.Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.5);
  Ride(0.5);
  EXPECT_EQ(form->giAcceleration, 3);

  pad.Unplug();
  Poll();
  EXPECT_FALSE(present);
  Ride(0.5);
  EXPECT_EQ(form->giAcceleration, 3) << "levers stay where they were when the pad went";

  // Plugged in again with the trigger already held fully: taken as it is, not as a pull.
  TVirtualPad again;
  ASSERT_TRUE(again.Plugged()) << SDL_GetError();
  again.Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1);
  Ride(0.3);
  EXPECT_TRUE(present);
  EXPECT_EQ(form->giAcceleration, 3);
  // Released: now it acts.
  again.Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
  Ride(0.5);
  EXPECT_EQ(form->giAcceleration, 0);
}

}  // namespace
