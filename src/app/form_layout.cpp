// The window description: where every component sits and how it looks before any code runs.
// The simulation leans on these numbers (collision boxes, the spacing of the street, the start
// pose of the camera), so they are kept exactly as laid out.
#include "app/form.h"

namespace {
void Place(TControl& c, float x, float y, float w, float h, bool visible = true) {
  c.Position.X = x;
  c.Position.Y = y;
  c.Width = w;
  c.Height = h;
  c.Visible = visible;
}

void Place(TObject3D& o, float x, float y, float z, float rx, float ry, float rz, float sx,
           float sy, float sz, float w, float h, float d, bool visible = true) {
  o.Position = {x, y, z};
  o.RotationAngle.Init(rx, ry, rz);
  o.Scale = {sx, sy, sz};
  o.Width = w;
  o.Height = h;
  o.Depth = d;
  o.Visible = visible;
}
}  // namespace

void TForm1::Layout() {
  // Screen: the view, the mirror strip and mask, the status line and the panel.
  Place(Viewport3D1, 100, 0, 600, 450);
  Place(Image4, 0, 0, 100, 450);
  Place(Image1, 100, 0, 600, 450);
  Place(Label1, 104, 456, 400, 17);
  Place(Image2, 24, 16, 50, 50, false);
  Place(Image3, 728, 16, 50, 50, false);
  Place(Image12, 728, 80, 50, 50);
  Place(Image13, 728, 144, 50, 50, false);
  Place(Text1, 728, 200, 50, 25, false);
  Text1.Text = "1";
  TLabel* upper[] = {&Label6, &Label7, &Label8, &Label9};
  for (int i = 0; i < 4; ++i) Place(*upper[i], 704, 232.0f + 16 * i, 120, 17, false);
  TLabel* lower[] = {&Label2, &Label3, &Label4, &Label5};
  for (int i = 0; i < 4; ++i) Place(*lower[i], 704, 312.0f + 16 * i, 120, 17, false);
  Place(Image9, 64, 480, 100, 100);
  Place(Image8, 176, 480, 100, 100);
  Place(Image6, 288, 480, 100, 100);
  Place(Image10, 400, 480, 100, 100);
  Place(Image5, 512, 480, 100, 100);
  Place(Image7, 624, 480, 100, 100);

  // Needles: angle 0 points left, angles grow clockwise.
  Place(Line2, 530, 528, 60, 50);
  Line2.RotationAngle = 90;
  Place(Line3, 306, 528, 60, 100);
  Line3.RotationAngle = 90;
  Place(Line4, 642, 528, 60, 50);
  Line4.RotationAngle = 90;
  Place(Line5, 409, 528, 80, 50);
  Line5.RotationAngle = 0;
  Place(Line6, 430, 546, 40, 50);
  Line6.RotationAngle = 270;

  // Start screen, centred on the view; its children sit relative to it.
  Layer3D1.Position = {300, 225, 0};
  Layer3D1.Width = 600;
  Layer3D1.Height = 450;
  Layer3D1.Visible = true;
  Place(Image11, 0, 50, 50, 50);
  Image11.BitmapScale = 2;
  Place(Label10, 100, 80, 500, 40);
  Label10.FontSize = 28;
  Place(GroupBox1, 184, 160, 249, 129);
  GroupBox1.Text = "Mission";
  Place(RadioButton1, 32, 24, 200, 19);
  Place(RadioButton2, 32, 48, 200, 19);
  Place(RadioButton3, 32, 72, 200, 19);
  RadioButton1.IsChecked = true;
  RadioButton3.Enabled = false;
  for (TRadioButton* r : {&RadioButton1, &RadioButton2, &RadioButton3}) r->GroupName = "Mission";
  Place(Label12, 190, 400, 300, 17);
  Label12.Text = TextPair(TMsg::ManualLine).English;
  Place(Label11, 220, 420, 200, 17);
  Label11.Text = TextPair(TMsg::CopyrightLine).English;

  // The scooter and its lamps share one placement so that the lamps sit on the body.
  Place(Model3D1, 0, -0.6f, -5, 0, 0, 0, 0.035f, 0.035f, 0.035f, 0.8f, 1.5f, 1.75f);
  for (TModel3D* lamp : LampModels())
    Place(*lamp, 0, -0.6f, -5, 0, 0, 0, 0.035f, 0.035f, 0.035f, 1, 1, 1);
  Model3D19.Visible = false;

  // Street and scenery. Buildings: two rows 23.4 apart, each spaced 75 along Z.
  const float b = 0.035f;
  Place(Model3D2, -11.7f, 0, -75, 0, 0, 0, b, b, b, 17.8f, 9.36f, 9.36f);
  Place(Model3D3, 11.7f, 0, -125, 0, 0, 0, b, b, b, 17.8f, 9.36f, 9.36f);
  Place(Model3D4, -11.7f, 0, 0, 0, 0, 0, b, b, b, 17.8f, 9.36f, 9.36f);
  Place(Model3D5, 11.7f, 0, -50, 0, 0, 0, b, b, b, 17.8f, 9.36f, 9.36f);
  Place(Model3D6, -11.7f, 0, 75, 0, 0, 0, b, b, b, 17.8f, 9.36f, 9.36f);
  Place(Model3D7, 11.7f, 0, 25, 0, 0, 0, b, b, b, 17.8f, 9.36f, 9.36f);
  Place(Model3D8, -11.7f, 0, 150, 0, 0, 0, b, b, b, 17.8f, 9.36f, 9.36f);
  Place(Model3D9, 11.7f, 0, 100, 0, 0, 0, b, b, b, 17.8f, 9.36f, 9.36f);
  Place(Model3D10, 0, -0.01f, 0, 0, 0, 0, b, 0.0225f, 0.0225f, 3, 1, 500);
  Place(Model3D11, 0, -0.015f, -40, 270, 0, 0, b, 0.0225f, 0.0225f, 1, 1, 1);
  Place(Model3D12, 0, 0, -30, 0, 90, 0, b, 0.0225f, 0.0225f, 1, 1, 3);
  Place(Model3D13, 0, 0, 500, 90, 0, 0, 1, 1, 1, 1, 1, 1);
  Place(Model3D14, 0, 0.01f, 0, 0, 0, 0, 0.55f, 0.55f, 0.55f, 1, 1, 1);
  Place(Model3D15, 0, 0, -500, 0, 0, 0, 0.02f, 0.02f, 0.02f, 1, 1, 1);
  Place(Model3D16, 0, 0, 450, 0, 0, 0, 0.02f, 0.02f, 0.02f, 1, 1, 1);
  Place(Model3D17, 500, 0, 0, 0, 90, 0, 0.02f, 0.02f, 0.02f, 1, 1, 1);
  Place(Model3D18, -450, 0, 0, 0, 90, 0, 0.02f, 0.02f, 0.02f, 1, 1, 1);
  // Trees on a line across the scene, 50 apart.
  Place(Model3D_WS1, 25, 0, -9, 0, 0, 0, 0.02f, 0.02f, 0.02f, 1, 1, 1);
  Place(Model3D_WS2, -75, 0, -9, 0, 0, 0, 0.02f, 0.02f, 0.02f, 1, 1, 1);
  Place(Model3D_WK1, 75, 0, -9, 0, 0, 0, 0.02f, 0.02f, 0.02f, 1, 1, 1);
  Place(Model3D_WK2, -25, 0, -9, 0, 0, 0, 0.02f, 0.02f, 0.02f, 1, 1, 1);
  Place(Model3D_Cloud1, -20, -160, 450, 90, 0, 0, 0.1f, 0.1f, 0.1f, 1, 1, 1);
  Place(Model3D_Cloud2, 450, -150, -40, 180, 90, 90, 0.1f, 0.1f, 0.1f, 1, 1, 1);
  Place(Model3D_Cloud3, -30, -165, -500, 270, 0, 0, 0.12f, 0.12f, 0.12f, 1, 1, 1);
  Place(Model3D_Cloud4, 0, -160, 60, 180, 0, 180, 0.14f, 0.14f, 0.14f, 1, 1, 1);
  Place(Model3D_kei10, 0, -1.3f, 40, 0, 0, 0, b, b, b, 1.475f, 1.65f, 3.4f);
  // Kept in the scene but never shown.
  Place(Model3D_Policeman, 5, -5, 0, 0, 0, 0, b, b, b, 1, 1, 1, false);
  Place(StrokeCube1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, false);
  Place(StrokeCube2, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, false);

  // Lights and camera.
  Light1.LightType = TLightType::Directional;
  Light1.Color = 0xFFD3D3D3;  // light gray
  Light1.Position = {0, -100, 0};
  Light2.LightType = TLightType::Spot;
  Light2.Color = 0xFFFFFFE0;  // light yellow
  Light2.Position = {0, -0.6f, -4};
  Light2.RotationAngle.Init(354, 0, 0);
  Light2.SpotCutOff = 60;
  Light2.SpotExponent = 75;
  Light3.LightType = TLightType::Directional;
  Light3.Color = 0xFFD3D3D3;
  Light3.Position = {0, -1, 2};
  Light3.RotationAngle.Init(270, 0, 0);
  Camera1.Position = {0, -6.8f, -20};
  Camera1.RotationAngle.Init(340, 0, 0);

  Timer1.Interval = 100;
  Timer1.Enabled = false;
}
