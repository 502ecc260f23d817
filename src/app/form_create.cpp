#include "app/form.h"

void TForm1::FormCreate() {
  Label10.Text = Msg(TMsg::Title);
  Caption = Msg(TMsg::Caption);
  RadioButton1.Text = Msg(TMsg::RadioTestDrive);
  RadioButton2.Text = Msg(TMsg::RadioRealDrive);
  RadioButton3.Text = Msg(TMsg::RadioThird);

  // A missing sound file stops start-up right here, at the player that refuses it.
  MediaPlayer1.SetFileName(gsSoundIdling);
  MediaPlayer2.SetFileName(gsSoundRunning1);
  MediaPlayer3.SetFileName(gsSoundRunning2);
  MediaPlayer4.SetFileName(gsSoundWinker);
  MediaPlayer5.SetFileName(gsSoundBrake);
  MediaPlayer6.SetFileName(gsSoundHorn);

  Image1.Visible = false;

  const TResources& res = platform_.Resources;
  Image9.LoadFromResource(res, "PngImage_speed_l");
  Image8.LoadFromResource(res, "PngImage_light_l");
  Image6.LoadFromResource(res, "PngImage_horizontal");
  Image10.LoadFromResource(res, "PngImage_speed");
  Image5.LoadFromResource(res, "PngImage_compass");
  Image7.LoadFromResource(res, "PngImage_ignition");
  Image2.LoadFromResource(res, "PngImage_winker_l");
  Image3.LoadFromResource(res, "PngImage_winker_r");
  Image11.LoadFromResource(res, "PngImage_Torvelin");
  Image12.LoadFromResource(res, "PngImage_road_condition");
  Image13.LoadFromResource(res, "PngImage_crush");

  Label1.Text = Msg(TMsg::FirstPrompt);

  // Engine off: rear lamp dark, both turn-signal lamps unlit.
  Model3D19.Visible = true;
  Model3D20.Visible = false;
  Model3D21.Visible = false;
  Model3D22.Visible = true;
  Model3D23.Visible = false;
  Model3D24.Visible = true;
  Model3D25.Visible = false;
}
