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
  Place(viewport, 100, 0, 600, 450);
  Place(mirrorSideStrip, 0, 0, 100, 450);
  Place(mirrorMask, 100, 0, 600, 450);
  Place(statusLine, 104, 456, 400, 17);
  Place(turnIndicatorLeft, 24, 16, 50, 50, false);
  Place(turnIndicatorRight, 728, 16, 50, 50, false);
  Place(roadConditionPicture, 728, 80, 50, 50);
  Place(crashPicture, 728, 144, 50, 50, false);
  Place(languageSwitch, 728, 200, 50, 25, false);
  languageSwitch.Text = "1";
  TLabel* upper[] = {&readoutHandle, &readoutRoll, &readoutRunning2Position, &readoutUnused};
  for (int i = 0; i < 4; ++i) Place(*upper[i], 704, 232.0f + 16 * i, 120, 17, false);
  TLabel* lower[] = {&readoutLeanLimit, &readoutMinTurnRadius, &readoutTurnRadius,
                     &readoutRequiredLean};
  for (int i = 0; i < 4; ++i) Place(*lower[i], 704, 312.0f + 16 * i, 120, 17, false);
  Place(speedWarningLamp, 64, 480, 100, 100);
  Place(headlightIndicator, 176, 480, 100, 100);
  Place(rollDisc, 288, 480, 100, 100);
  Place(speedometerDial, 400, 480, 100, 100);
  Place(compassCard, 512, 480, 100, 100);
  Place(ignitionPlate, 624, 480, 100, 100);

  // Needles: angle 0 points left, angles grow clockwise.
  Place(compassHeadingMark, 530, 528, 60, 50);
  compassHeadingMark.RotationAngle = 90;
  Place(rollUprightMark, 306, 528, 60, 100);
  rollUprightMark.RotationAngle = 90;
  Place(ignitionKey, 642, 528, 60, 50);
  ignitionKey.RotationAngle = 90;
  Place(speedNeedle, 409, 528, 80, 50);
  speedNeedle.RotationAngle = 0;
  Place(leverNeedle, 430, 546, 40, 50);
  leverNeedle.RotationAngle = 270;

  // Start screen, centred on the view; its children sit relative to it.
  startScreen.Position = {300, 225, 0};
  startScreen.Width = 600;
  startScreen.Height = 450;
  startScreen.Visible = true;
  Place(logoPicture, 0, 50, 50, 50);
  logoPicture.BitmapScale = 2;
  Place(titleLine, 100, 80, 500, 40);
  titleLine.FontSize = 28;
  Place(missionGroup, 184, 160, 249, 129);
  missionGroup.Text = "Mission";
  Place(missionTestDrive, 32, 24, 200, 19);
  Place(missionRealDrive, 32, 48, 200, 19);
  Place(missionThird, 32, 72, 200, 19);
  missionTestDrive.IsChecked = true;
  missionThird.Enabled = false;
  for (TRadioButton* r : {&missionTestDrive, &missionRealDrive, &missionThird})
    r->GroupName = "Mission";
  Place(manualLine, 190, 400, 300, 17);
  manualLine.Text = TextPair(TMsg::ManualLine).English;
  Place(copyrightLine, 220, 420, 200, 17);
  copyrightLine.Text = TextPair(TMsg::CopyrightLine).English;

  // The scooter and its lamps share one placement so that the lamps sit on the body.
  Place(scooterBody, 0, -0.6f, -5, 0, 0, 0, 0.035f, 0.035f, 0.035f, 0.8f, 1.5f, 1.75f);
  for (TModel3D* lamp : LampModels())
    Place(*lamp, 0, -0.6f, -5, 0, 0, 0, 0.035f, 0.035f, 0.035f, 1, 1, 1);
  rearLampDark.Visible = false;

  // Street and scenery. Buildings: two rows 23.4 apart, each spaced 75 along Z.
  const float b = 0.035f;
  Place(building2, -11.7f, 0, -75, 0, 0, 0, b, b, b, 17.8f, 9.36f, 9.36f);
  Place(building3, 11.7f, 0, -125, 0, 0, 0, b, b, b, 17.8f, 9.36f, 9.36f);
  Place(building4, -11.7f, 0, 0, 0, 0, 0, b, b, b, 17.8f, 9.36f, 9.36f);
  Place(building5, 11.7f, 0, -50, 0, 0, 0, b, b, b, 17.8f, 9.36f, 9.36f);
  Place(building6, -11.7f, 0, 75, 0, 0, 0, b, b, b, 17.8f, 9.36f, 9.36f);
  Place(building7, 11.7f, 0, 25, 0, 0, 0, b, b, b, 17.8f, 9.36f, 9.36f);
  Place(building8, -11.7f, 0, 150, 0, 0, 0, b, b, b, 17.8f, 9.36f, 9.36f);
  Place(building9, 11.7f, 0, 100, 0, 0, 0, b, b, b, 17.8f, 9.36f, 9.36f);
  Place(mainRoad, 0, -0.01f, 0, 0, 0, 0, b, 0.0225f, 0.0225f, 3, 1, 500);
  Place(stopMarking, 0, -0.015f, -40, 270, 0, 0, b, 0.0225f, 0.0225f, 1, 1, 1);
  Place(crossStreet, 0, 0, -30, 0, 90, 0, b, 0.0225f, 0.0225f, 1, 1, 3);
  Place(skyBackdrop, 0, 0, 500, 90, 0, 0, 1, 1, 1, 1, 1, 1);
  Place(groundPlane, 0, 0.01f, 0, 0, 0, 0, 0.55f, 0.55f, 0.55f, 1, 1, 1);
  Place(farSceneryBehind, 0, 0, -500, 0, 0, 0, 0.02f, 0.02f, 0.02f, 1, 1, 1);
  Place(farSceneryAhead, 0, 0, 450, 0, 0, 0, 0.02f, 0.02f, 0.02f, 1, 1, 1);
  Place(farForest, 500, 0, 0, 0, 90, 0, 0.02f, 0.02f, 0.02f, 1, 1, 1);
  Place(farHills, -450, 0, 0, 0, 90, 0, 0.02f, 0.02f, 0.02f, 1, 1, 1);
  // Trees on a line across the scene, 50 apart.
  Place(conifer1, 25, 0, -9, 0, 0, 0, 0.02f, 0.02f, 0.02f, 1, 1, 1);
  Place(conifer2, -75, 0, -9, 0, 0, 0, 0.02f, 0.02f, 0.02f, 1, 1, 1);
  Place(broadleaf1, 75, 0, -9, 0, 0, 0, 0.02f, 0.02f, 0.02f, 1, 1, 1);
  Place(broadleaf2, -25, 0, -9, 0, 0, 0, 0.02f, 0.02f, 0.02f, 1, 1, 1);
  Place(cloud1, -20, -160, 450, 90, 0, 0, 0.1f, 0.1f, 0.1f, 1, 1, 1);
  Place(cloud2, 450, -150, -40, 180, 90, 90, 0.1f, 0.1f, 0.1f, 1, 1, 1);
  Place(cloud3, -30, -165, -500, 270, 0, 0, 0.12f, 0.12f, 0.12f, 1, 1, 1);
  Place(cloud4, 0, -160, 60, 180, 0, 180, 0.14f, 0.14f, 0.14f, 1, 1, 1);
  Place(keiCar, 0, -1.3f, 40, 0, 0, 0, b, b, b, 1.475f, 1.65f, 3.4f);
  // Kept in the scene but never shown.
  Place(policeman, 5, -5, 0, 0, 0, 0, b, b, b, 1, 1, 1, false);
  Place(wireBox1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, false);
  Place(wireBox2, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, false);

  // Lights and camera.
  sunLight.LightType = TLightType::Directional;
  sunLight.Color = 0xFFD3D3D3;  // light gray
  sunLight.Position = {0, -100, 0};
  headlightBeam.LightType = TLightType::Spot;
  headlightBeam.Color = 0xFFFFFFE0;  // light yellow
  headlightBeam.Position = {0, -0.6f, -4};
  headlightBeam.RotationAngle.Init(354, 0, 0);
  headlightBeam.SpotCutOff = 60;
  headlightBeam.SpotExponent = 75;
  fillLight.LightType = TLightType::Directional;
  fillLight.Color = 0xFFD3D3D3;
  fillLight.Position = {0, -1, 2};
  fillLight.RotationAngle.Init(270, 0, 0);
  viewCamera.Position = {0, -6.8f, -20};
  viewCamera.RotationAngle.Init(340, 0, 0);

  tickTimer.Interval = 100;
  tickTimer.Enabled = false;
}
