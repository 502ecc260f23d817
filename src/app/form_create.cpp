/*
 * Sets the texts, sounds and pictures the ride starts with, then the engine-off look of the
 * scooter's lamps. RestartForm runs it again on the same form after copying a new window's values
 * in, so it has to stay repeatable. Sounds come before pictures, so a refused sound file leaves
 * the pictures, the prompt and the lamps unset.
 */
#include "app/form.h"

void TForm1::FormCreate() {
  titleLine.Text = Msg(TMsg::Title);
  Caption = Msg(TMsg::Caption);
  missionTestDrive.Text = Msg(TMsg::RadioTestDrive);
  missionRealDrive.Text = Msg(TMsg::RadioRealDrive);
  missionThird.Text = Msg(TMsg::RadioThird);

  // A missing sound file stops start-up right here, at the player that refuses it.
  idlingPlayer.SetFileName(gsSoundIdling);
  running1Player.SetFileName(gsSoundRunning1);
  running2Player.SetFileName(gsSoundRunning2);
  winkerPlayer.SetFileName(gsSoundWinker);
  // The path named for the brake is the one ShowCollision sounds.
  crashPlayer.SetFileName(gsSoundBrake);
  hornPlayer.SetFileName(gsSoundHorn);

  // Layout leaves the mask showing over the view; the mirror keys bring it back.
  mirrorMask.Visible = false;

  const TResources& res = platform_.Resources;
  speedWarningLamp.LoadFromResource(res, "PngImage_speed_l");
  headlightIndicator.LoadFromResource(res, "PngImage_light_l");
  rollDisc.LoadFromResource(res, "PngImage_horizontal");
  speedometerDial.LoadFromResource(res, "PngImage_speed");
  compassCard.LoadFromResource(res, "PngImage_compass");
  ignitionPlate.LoadFromResource(res, "PngImage_ignition");
  turnIndicatorLeft.LoadFromResource(res, "PngImage_winker_l");
  turnIndicatorRight.LoadFromResource(res, "PngImage_winker_r");
  logoPicture.LoadFromResource(res, "PngImage_Torvelin");
  roadConditionPicture.LoadFromResource(res, "PngImage_road_condition");
  crashPicture.LoadFromResource(res, "PngImage_crush");

  statusLine.Text = Msg(TMsg::FirstPrompt);

  // Engine off: rear lamp dark, both turn-signal lamps unlit.
  rearLampDark.Visible = true;
  tailLampLit.Visible = false;
  brakeLampLit.Visible = false;
  turnLampLeftDark.Visible = true;
  turnLampLeftLit.Visible = false;
  turnLampRightDark.Visible = true;
  turnLampRightLit.Visible = false;
}
