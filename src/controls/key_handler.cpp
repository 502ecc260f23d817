// The keyboard: the only input of the ride. Each press changes the driving state and gives its
// feedback at once; the scooter itself moves only on the next tick.
#include "app/form.h"

namespace {

// Whether a steering step may move further, in a Test Drive held back by the lean limit.
// `outOfTurnSign` is the sign of the required lean that this step leads out of.
bool SteeringStepAllowed(int missionMode, int requiredLean, int maxLean, int outOfTurnSign) {
  if (missionMode >= 1) return true;
  const int lean = requiredLean < 0 ? -requiredLean : requiredLean;
  if (lean < maxLean) return true;
  return lean == maxLean && requiredLean * outOfTurnSign > 0;
}

// Turning one side on turns the other off in the same press; the blinking itself and the repeated
// relay click belong to the tick.
void SwitchTurnSignal(TForm1& f, bool left, bool on) {
  f.gbWinkerL = left && on;
  f.gbWinkerR = !left && on;
  (left ? f.Image2 : f.Image3).Visible = on;
  (left ? f.Image3 : f.Image2).Visible = false;
  f.Label1.Text = f.Msg(left ? (on ? TMsg::LeftSignalOn : TMsg::LeftSignalOff)
                             : (on ? TMsg::RightSignalOn : TMsg::RightSignalOff));
  if (on) {
    if (f.gbSound) f.MediaPlayer4.Play();
  } else {
    f.MediaPlayer4.Stop();
    f.MediaPlayer4.SetCurrentTime(0);
  }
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
    if (giHandle <= 0) return;
    if (SteeringStepAllowed(MissionMode, giRequiredLean, giMaxLean, -1)) --giHandle;
    Label1.Text = Msg(TMsg::SteerLeft);
  } else if (right && gbIgnition && gdAcceleration > 0) {
    gdTurnRadius = 0;
    if (giHandle >= 80) return;
    if (SteeringStepAllowed(MissionMode, giRequiredLean, giMaxLean, +1)) ++giHandle;
    Label1.Text = Msg(TMsg::SteerRight);
  } else if (up && gbIgnition) {
    if (giAcceleration >= 6) return;
    ++giAcceleration;
    giBrake = 0;
    Label1.Text = Msg(TMsg::ThrottleUp);
  } else if (down && gbIgnition) {
    if (giAcceleration <= 0) return;
    --giAcceleration;
    Label1.Text = Msg(TMsg::ThrottleDown);
  } else if (c == U'c' && gbIgnition && !gbFrontView) {
    gbFrontView = true;
    gbSideViewR = false;
    gbSideViewL = false;
    Image1.Visible = false;
    Label1.Text = Msg(TMsg::LineOfSightCamera);
    Image4.Position.X = -100;
    Viewport3D1.Position.X = 100;
  } else if (c == U'c' && gbIgnition && gbFrontView) {
    gbFrontView = false;
    gbSideViewR = false;
    gbSideViewL = false;
    Image1.Visible = false;
    Label1.Text = Msg(TMsg::StandardCamera);
    Image4.Position.X = -100;
    Viewport3D1.Position.X = 100;
  } else if (c == U'1' && gbIgnition) {
    gbFrontView = false;
    gbSideViewL = true;
    gbSideViewR = false;
    Image1.Visible = true;
    Viewport3D1.Position.X = -200;
    Viewport3D1.Width = 600;
    Image1.LoadFromResource(platform_.Resources, "PngImage_mask_l");
    Image4.Position.X = 0;
    Image4.LoadFromResource(platform_.Resources, "PngImage_mask_l2");
    Label1.Text = Msg(TMsg::LeftSideMirror);
  } else if (c == U'2' && gbIgnition) {
    gbFrontView = false;
    gbSideViewR = true;
    gbSideViewL = false;
    Image1.Visible = true;
    Viewport3D1.Position.X = 400;
    Image1.LoadFromResource(platform_.Resources, "PngImage_mask_r");
    Image4.Position.X = 700;
    Image4.LoadFromResource(platform_.Resources, "PngImage_mask_l2");
    Label1.Text = Msg(TMsg::RightSideMirror);
  } else if (c == U'i' && !gbIgnition) {
    if (giBrake < 1) {
      Label1.Text = Msg(TMsg::BrakeAtEngineStart);
      return;
    }
    Timer1.Enabled = true;
    Line4.RotationAngle = 210;
    Layer3D1.Visible = false;
    Label1.Text = Msg(TMsg::EngineStart);
    Image8.LoadFromResource(platform_.Resources, "PngImage_light_l");
    gbIgnition = true;
    Model3D19.Visible = false;
    Model3D20.Visible = true;
    Model3D21.Visible = false;
    MissionMode = RadioButton1.IsChecked ? 0 : RadioButton2.IsChecked ? 1 : 2;
  } else if (c == U'i' && gbIgnition && gdAcceleration == 0) {
    Timer1.Enabled = false;
    StopSystemSound();
    gbIgnition = false;
    Model3D19.Visible = true;
    Model3D20.Visible = false;
    Model3D21.Visible = false;
    Line4.RotationAngle = 90;
    Label1.Text = Msg(TMsg::EngineStopPrompt);
    MediaPlayer1.Stop();
    MediaPlayer2.Stop();
    MediaPlayer3.Stop();
  } else if (c == U'a') {
    if (giBrake >= 3) return;
    ++giBrake;
    giAcceleration = 0;
    Label1.Text = Msg(TMsg::BrakeUp);
  } else if (c == U'z') {
    if (giBrake <= 0) return;
    --giBrake;
    Label1.Text = Msg(TMsg::BrakeDown);
  } else if (c == U'l' && gbIgnition && !gbHeadLightH) {
    gbHeadLightH = true;
    Image8.LoadFromResource(platform_.Resources, "PngImage_light_h");
    Label1.Text = Msg(TMsg::HighBeam);
  } else if (c == U'l' && gbIgnition && gbHeadLightH) {
    gbHeadLightH = false;
    Image8.LoadFromResource(platform_.Resources, "PngImage_light_l");
    Label1.Text = Msg(TMsg::LowBeam);
  } else if (c == U't' && !gbIgnition && !gbLightTest) {
    gbLightTest = true;
    Image8.LoadFromResource(platform_.Resources, "PngImage_light_h");
    Image9.LoadFromResource(platform_.Resources, "PngImage_speed_h");
    Line4.RotationAngle = 180;
    Label1.Text = Msg(TMsg::LampTestOn);
  } else if (c == U't' && !gbIgnition && gbLightTest) {
    gbLightTest = false;
    Image8.LoadFromResource(platform_.Resources, "PngImage_light_l");
    Image9.LoadFromResource(platform_.Resources, "PngImage_speed_l");
    Line4.RotationAngle = 90;
    Label1.Text = Msg(TMsg::LampTestOff);
  } else if (c == U's' && gbIgnition) {
    SwitchTurnSignal(*this, /*left=*/true, /*on=*/!gbWinkerL);
  } else if (c == U'x' && gbIgnition) {
    SwitchTurnSignal(*this, /*left=*/false, /*on=*/!gbWinkerR);
  } else if (c == U'v' && !gbSound) {
    gbSound = true;
    Label1.Text = Msg(TMsg::SoundOn);
  } else if (c == U'h' && gbIgnition && gbSound) {
    MediaPlayer6.Play();
    Label1.Text = Msg(TMsg::Horn);
    // A press during the horn sounds it again from the start.
    MediaPlayer6.SetCurrentTime(0);
  } else if (f1) {
    platform_.Dialogs.ShowMessage(JoinLines(KeyListLines(English())));
  } else if (c == U'v' && gbSound) {
    gbSound = false;
    Label1.Text = Msg(TMsg::SoundOff);
  } else if (c == U'q') {
    if (platform_.Dialogs.ConfirmYesNo(Msg(TMsg::QuitQuestion))) platform_.Application.Terminate();
  } else if (f2) {
    platform_.Dialogs.ShowMessage(JoinLines(VersionLines(English())));
  }
}
