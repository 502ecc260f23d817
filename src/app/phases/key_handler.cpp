// The keyboard: the only input of the ride. Each press changes the driving state and gives its
// feedback at once; the scooter itself moves only on the next tick.
#include "controls/key_handler.h"

#include "app/form.h"
#include "app/phases/camera_keys.h"
#include "controls/key_codes.h"
#include "sim/steering.h"

namespace {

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
    f.winkerPlayer.Stop();
    f.winkerPlayer.SetCurrentTime(0);
  }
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

}  // namespace

void TForm1::FormKeyDown(int Key, char32_t KeyChar) {
  // Arrows and function keys go by code; every other command by its exact, case-sensitive
  // character, so 'I' with Shift or Caps Lock does nothing.
  const bool left = Key == vkLeft, right = Key == vkRight, up = Key == vkUp, down = Key == vkDown;
  const bool f1 = Key == vkF1, f2 = Key == vkF2;
  const char32_t c = (Key == 0) ? KeyChar : 0;

  if (left && gbIgnition && gdAcceleration > 0) {
    gdTurnRadius = 0;
    if (giHandle <= kHandleLeftmost) return;
    if (SteeringStepAllowed(MissionMode, giRequiredLean, giMaxLean, -1)) --giHandle;
    statusLine.Text = Msg(TMsg::SteerLeft);
  } else if (right && gbIgnition && gdAcceleration > 0) {
    gdTurnRadius = 0;
    if (giHandle >= kHandleRightmost) return;
    if (SteeringStepAllowed(MissionMode, giRequiredLean, giMaxLean, +1)) ++giHandle;
    statusLine.Text = Msg(TMsg::SteerRight);
  } else if (up && gbIgnition) {
    if (giAcceleration >= 6) return;
    ++giAcceleration;
    giBrake = 0;
    statusLine.Text = Msg(TMsg::ThrottleUp);
  } else if (down && gbIgnition) {
    if (giAcceleration <= 0) return;
    --giAcceleration;
    statusLine.Text = Msg(TMsg::ThrottleDown);
  } else if (const std::optional<TCameraMode> camera = CameraForKey(c, CameraMode());
             camera && gbIgnition) {
    ShowCamera(*this, *camera);
    statusLine.Text = Msg(CameraMessage(*camera));
  } else if (c == U'i' && !gbIgnition) {
    if (giBrake < 1) {
      statusLine.Text = Msg(TMsg::BrakeAtEngineStart);
      return;
    }
    tickTimer.Enabled = true;
    ignitionKey.RotationAngle = 210;
    startScreen.Visible = false;
    statusLine.Text = Msg(TMsg::EngineStart);
    headlightIndicator.LoadFromResource(platform_.Resources, "PngImage_light_l");
    gbIgnition = true;
    rearLampDark.Visible = false;
    tailLampLit.Visible = true;
    brakeLampLit.Visible = false;
    MissionMode = MissionOf(missionTestDrive.IsChecked, missionRealDrive.IsChecked);
  } else if (c == U'i' && gbIgnition && gdAcceleration == 0) {
    tickTimer.Enabled = false;
    StopSystemSound();
    gbIgnition = false;
    rearLampDark.Visible = true;
    tailLampLit.Visible = false;
    brakeLampLit.Visible = false;
    ignitionKey.RotationAngle = 90;
    statusLine.Text = Msg(TMsg::EngineStopPrompt);
    idlingPlayer.Stop();
    running1Player.Stop();
    running2Player.Stop();
  } else if (c == U'a') {
    if (giBrake >= 3) return;
    ++giBrake;
    giAcceleration = 0;
    statusLine.Text = Msg(TMsg::BrakeUp);
  } else if (c == U'z') {
    if (giBrake <= 0) return;
    --giBrake;
    statusLine.Text = Msg(TMsg::BrakeDown);
  } else if (c == U'l' && gbIgnition && !gbHeadLightH) {
    gbHeadLightH = true;
    headlightIndicator.LoadFromResource(platform_.Resources, "PngImage_light_h");
    statusLine.Text = Msg(TMsg::HighBeam);
  } else if (c == U'l' && gbIgnition && gbHeadLightH) {
    gbHeadLightH = false;
    headlightIndicator.LoadFromResource(platform_.Resources, "PngImage_light_l");
    statusLine.Text = Msg(TMsg::LowBeam);
  } else if (c == U't' && !gbIgnition && !gbLightTest) {
    gbLightTest = true;
    headlightIndicator.LoadFromResource(platform_.Resources, "PngImage_light_h");
    speedWarningLamp.LoadFromResource(platform_.Resources, "PngImage_speed_h");
    ignitionKey.RotationAngle = 180;
    statusLine.Text = Msg(TMsg::LampTestOn);
  } else if (c == U't' && !gbIgnition && gbLightTest) {
    gbLightTest = false;
    headlightIndicator.LoadFromResource(platform_.Resources, "PngImage_light_l");
    speedWarningLamp.LoadFromResource(platform_.Resources, "PngImage_speed_l");
    ignitionKey.RotationAngle = 90;
    statusLine.Text = Msg(TMsg::LampTestOff);
  } else if (c == U's' && gbIgnition) {
    SwitchTurnSignal(*this, /*left=*/true, /*on=*/!gbWinkerL);
  } else if (c == U'x' && gbIgnition) {
    SwitchTurnSignal(*this, /*left=*/false, /*on=*/!gbWinkerR);
  } else if (c == U'v' && !gbSound) {
    gbSound = true;
    statusLine.Text = Msg(TMsg::SoundOn);
  } else if (c == U'h' && gbIgnition && gbSound) {
    hornPlayer.Play();
    statusLine.Text = Msg(TMsg::Horn);
    // A press during the horn sounds it again from the start.
    hornPlayer.SetCurrentTime(0);
  } else if (f1) {
    platform_.Dialogs.ShowMessage(JoinLines(KeyListLines(English())));
  } else if (c == U'v' && gbSound) {
    gbSound = false;
    statusLine.Text = Msg(TMsg::SoundOff);
  } else if (c == U'q') {
    if (platform_.Dialogs.ConfirmYesNo(Msg(TMsg::QuitQuestion))) platform_.Application.Terminate();
  } else if (f2) {
    platform_.Dialogs.ShowMessage(JoinLines(VersionLines(English())));
  }
}
