// The keyboard: the only input of the ride. Each press changes the driving state and gives its
// feedback at once; the scooter itself moves only on the next tick.
#include "controls/key_handler.h"

#include "app/form.h"
#include "app/phases/camera_keys.h"
#include "controls/key_codes.h"
#include "sim/speed.h"
#include "sim/steering.h"

namespace {

// Both flags come from the same two arguments, so at most one signal is on: right on gives
// gbWinkerL false and gbWinkerR true, and the left indicator is hidden.
void SwitchTurnSignal(TForm1& f, bool left, bool on) {
  f.gbWinkerL = left && on;
  f.gbWinkerR = !left && on;
  (left ? f.turnIndicatorLeft : f.turnIndicatorRight).Visible = on;
  (left ? f.turnIndicatorRight : f.turnIndicatorLeft).Visible = false;
  f.statusLine.Text = f.Msg(left ? (on ? TMsg::LeftSignalOn : TMsg::LeftSignalOff)
                                 : (on ? TMsg::RightSignalOn : TMsg::RightSignalOff));
  if (on) {
    if (f.gbSound) f.winkerPlayer.Play();
  } else {
    // Stops whatever gbSound says, so a signal begun with sound on still falls silent; the rewind
    // makes the next Play begin at the start.
    f.winkerPlayer.Stop();
    f.winkerPlayer.SetCurrentTime(0);
  }
}

// One step of the handlebar, -1 to the left, +1 to the right, where the lean allows it; any
// press ends the turn's radius as the tick had it.
void Steer(TForm1& f, int step) {
  f.gdTurnRadius = 0;
  if (step < 0 ? f.giHandle <= kHandleLeftmost : f.giHandle >= kHandleRightmost) return;
  if (SteeringStepAllowed(f.MissionMode, f.giRequiredLean, f.giMaxLean, step)) f.giHandle += step;
  f.statusLine.Text = f.Msg(step < 0 ? TMsg::SteerLeft : TMsg::SteerRight);
}

// The throttle one step up lets go of the brake.
void OpenThrottle(TForm1& f) {
  if (f.giAcceleration >= kTopThrottle) return;
  ++f.giAcceleration;
  f.giBrake = 0;
  f.statusLine.Text = f.Msg(TMsg::ThrottleUp);
}

void CloseThrottle(TForm1& f) {
  if (f.giAcceleration <= 0) return;
  --f.giAcceleration;
  f.statusLine.Text = f.Msg(TMsg::ThrottleDown);
}

// The brake one step harder shuts the throttle.
void Brake(TForm1& f) {
  if (f.giBrake >= kFullBrake) return;
  ++f.giBrake;
  f.giAcceleration = 0;
  f.statusLine.Text = f.Msg(TMsg::BrakeUp);
}

void EaseBrake(TForm1& f) {
  if (f.giBrake <= 0) return;
  --f.giBrake;
  f.statusLine.Text = f.Msg(TMsg::BrakeDown);
}

// What the status line says of the camera a camera key turned to.
TMsg CameraMessage(TCameraMode mode) {
  switch (mode) {
    case TCameraMode::RiderEyes:
      return TMsg::LineOfSightCamera;
    case TCameraMode::MirrorLeft:
      return TMsg::LeftSideMirror;
    case TCameraMode::MirrorRight:
      return TMsg::RightSideMirror;
    case TCameraMode::Behind:
      break;
  }
  return TMsg::StandardCamera;
}

// The engine starts only with the brake held; the drive's mission is the one chosen then.
void StartEngine(TForm1& f) {
  if (f.giBrake < 1) {
    f.statusLine.Text = f.Msg(TMsg::BrakeAtEngineStart);
    return;
  }
  f.tickTimer.Enabled = true;
  f.ignitionKey.RotationAngle = 210;
  f.startScreen.Visible = false;
  f.statusLine.Text = f.Msg(TMsg::EngineStart);
  f.headlightIndicator.LoadFromResource(f.Platform().Resources, "PngImage_light_l");
  f.gbIgnition = true;
  f.rearLampDark.Visible = false;
  f.tailLampLit.Visible = true;
  f.brakeLampLit.Visible = false;
  f.MissionMode = MissionOf(f.missionTestDrive.IsChecked, f.missionRealDrive.IsChecked);
}

void StopEngine(TForm1& f) {
  f.tickTimer.Enabled = false;
  StopSystemSound();
  f.gbIgnition = false;
  f.rearLampDark.Visible = true;
  f.tailLampLit.Visible = false;
  f.brakeLampLit.Visible = false;
  f.ignitionKey.RotationAngle = 90;
  f.statusLine.Text = f.Msg(TMsg::EngineStopPrompt);
  f.idlingPlayer.Stop();
  f.running1Player.Stop();
  f.running2Player.Stop();
}

void SwitchHighBeam(TForm1& f, bool high) {
  f.gbHeadLightH = high;
  f.headlightIndicator.LoadFromResource(f.Platform().Resources,
                                        high ? "PngImage_light_h" : "PngImage_light_l");
  f.statusLine.Text = f.Msg(high ? TMsg::HighBeam : TMsg::LowBeam);
}

// With the engine off, every lamp of the panel lit, and the key turned to show it.
void SwitchLampTest(TForm1& f, bool on) {
  f.gbLightTest = on;
  f.headlightIndicator.LoadFromResource(f.Platform().Resources,
                                        on ? "PngImage_light_h" : "PngImage_light_l");
  f.speedWarningLamp.LoadFromResource(f.Platform().Resources,
                                      on ? "PngImage_speed_h" : "PngImage_speed_l");
  f.ignitionKey.RotationAngle = on ? 180 : 90;
  f.statusLine.Text = f.Msg(on ? TMsg::LampTestOn : TMsg::LampTestOff);
}

void SwitchSound(TForm1& f, bool on) {
  f.gbSound = on;
  f.statusLine.Text = f.Msg(on ? TMsg::SoundOn : TMsg::SoundOff);
}

void SoundHorn(TForm1& f) {
  f.hornPlayer.Play();
  f.statusLine.Text = f.Msg(TMsg::Horn);
  // A press during the horn sounds it again from the start.
  f.hornPlayer.SetCurrentTime(0);
}

}  // namespace

void TForm1::FormKeyDown(int Key, char32_t KeyChar) {
  // Arrows and function keys go by code; every other command by its exact, case-sensitive
  // character, so 'I' with Shift or Caps Lock does nothing.
  const bool left = Key == vkLeft, right = Key == vkRight, up = Key == vkUp, down = Key == vkDown;
  const bool f1 = Key == vkF1, f2 = Key == vkF2;
  const char32_t c = (Key == 0) ? KeyChar : 0;

  if (left && gbIgnition && gdAcceleration > 0) {
    Steer(*this, -1);
  } else if (right && gbIgnition && gdAcceleration > 0) {
    Steer(*this, +1);
  } else if (up && gbIgnition) {
    OpenThrottle(*this);
  } else if (down && gbIgnition) {
    CloseThrottle(*this);
  } else if (const std::optional<TCameraMode> camera = CameraForKey(c, CameraMode());
             camera && gbIgnition) {
    ShowCamera(*this, *camera);
    statusLine.Text = Msg(CameraMessage(*camera));
  } else if (c == U'i' && !gbIgnition) {
    StartEngine(*this);
  } else if (c == U'i' && gbIgnition && gdAcceleration == 0) {
    StopEngine(*this);
  } else if (c == U'a') {
    Brake(*this);
  } else if (c == U'z') {
    EaseBrake(*this);
  } else if (c == U'l' && gbIgnition) {
    SwitchHighBeam(*this, /*high=*/!gbHeadLightH);
  } else if (c == U't' && !gbIgnition) {
    SwitchLampTest(*this, /*on=*/!gbLightTest);
  } else if (c == U's' && gbIgnition) {
    SwitchTurnSignal(*this, /*left=*/true, /*on=*/!gbWinkerL);
  } else if (c == U'x' && gbIgnition) {
    SwitchTurnSignal(*this, /*left=*/false, /*on=*/!gbWinkerR);
  } else if (c == U'v' && !gbSound) {
    SwitchSound(*this, /*on=*/true);
  } else if (c == U'h' && gbIgnition && gbSound) {
    SoundHorn(*this);
  } else if (f1) {
    platform_.Dialogs.ShowMessage(JoinLines(KeyListLines(English(), rideKeyNames)));
  } else if (c == U'v' && gbSound) {
    SwitchSound(*this, /*on=*/false);
  } else if (c == U'q') {
    if (platform_.Dialogs.ConfirmYesNo(Msg(TMsg::QuitQuestion))) platform_.Application.Terminate();
  } else if (f2) {
    platform_.Dialogs.ShowMessage(JoinLines(VersionLines(English())));
  }
}
