// The window description: where every component sits and how it looks before any code runs.
// The simulation leans on these numbers (collision boxes, the spacing of the street, the start
// pose of the camera), so they are kept exactly as laid out.
#include "app/form.h"
#include "world/kei_car.h"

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

// Screen: the view, the mirror strip and mask, the status line and the panel.
void LayoutScreen(TForm1& f) {
  Place(f.viewport, 100, 0, 600, 450);
  Place(f.mirrorSideStrip, 0, 0, 100, 450);
  Place(f.mirrorMask, 100, 0, 600, 450);
  Place(f.statusLine, 104, 456, 400, 17);
  Place(f.turnIndicatorLeft, 24, 16, 50, 50, false);
  Place(f.turnIndicatorRight, 728, 16, 50, 50, false);
  Place(f.roadConditionPicture, 728, 80, 50, 50);
  Place(f.crashPicture, 728, 144, 50, 50, false);
  Place(f.languageSwitch, 728, 200, 50, 25, false);
  f.languageSwitch.Text = "1";
  TLabel* upper[] = {&f.readoutHandle, &f.readoutRoll, &f.readoutRunning2Position,
                     &f.readoutUnused};
  for (int i = 0; i < 4; ++i) Place(*upper[i], 704, 232.0f + 16 * i, 120, 17, false);
  TLabel* lower[] = {&f.readoutLeanLimit, &f.readoutMinTurnRadius, &f.readoutTurnRadius,
                     &f.readoutRequiredLean};
  for (int i = 0; i < 4; ++i) Place(*lower[i], 704, 312.0f + 16 * i, 120, 17, false);
  Place(f.speedWarningLamp, 64, 480, 100, 100);
  Place(f.headlightIndicator, 176, 480, 100, 100);
  Place(f.rollDisc, 288, 480, 100, 100);
  Place(f.speedometerDial, 400, 480, 100, 100);
  Place(f.compassCard, 512, 480, 100, 100);
  Place(f.ignitionPlate, 624, 480, 100, 100);
}

// Needles: angle 0 points left, angles grow clockwise.
void LayoutNeedles(TForm1& f) {
  Place(f.compassHeadingMark, 530, 528, 60, 50);
  f.compassHeadingMark.RotationAngle = 90;
  Place(f.rollUprightMark, 306, 528, 60, 100);
  f.rollUprightMark.RotationAngle = 90;
  Place(f.ignitionKey, 642, 528, 60, 50);
  f.ignitionKey.RotationAngle = 90;
  Place(f.speedNeedle, 409, 528, 80, 50);
  f.speedNeedle.RotationAngle = 0;
  Place(f.leverNeedle, 430, 546, 40, 50);
  f.leverNeedle.RotationAngle = 270;
}

// Start screen, centred on the view; its children sit relative to it.
void LayoutStartScreen(TForm1& f) {
  f.startScreen.Position = {300, 225, 0};
  f.startScreen.Width = 600;
  f.startScreen.Height = 450;
  f.startScreen.Visible = true;
  Place(f.logoPicture, 0, 50, 50, 50);
  f.logoPicture.BitmapScale = 2;
  Place(f.titleLine, 100, 80, 500, 40);
  f.titleLine.FontSize = 28;
  Place(f.missionGroup, 184, 160, 249, 129);
  f.missionGroup.Text = "Mission";
  Place(f.missionTestDrive, 32, 24, 200, 19);
  Place(f.missionRealDrive, 32, 48, 200, 19);
  Place(f.missionThird, 32, 72, 200, 19);
  f.missionTestDrive.IsChecked = true;
  f.missionThird.Enabled = false;
  for (TRadioButton* r : {&f.missionTestDrive, &f.missionRealDrive, &f.missionThird})
    r->GroupName = "Mission";
  Place(f.manualLine, 190, 400, 300, 17);
  f.manualLine.Text = TextPair(TMsg::ManualLine).English;
  Place(f.copyrightLine, 220, 420, 200, 17);
  f.copyrightLine.Text = TextPair(TMsg::CopyrightLine).English;
}

// The scooter and its lamps share one placement so that the lamps sit on the body.
void LayoutScooter(TForm1& f) {
  Place(f.scooterBody, 0, -0.6f, -5, 0, 0, 0, 0.035f, 0.035f, 0.035f, 0.8f, 1.5f, 1.75f);
  for (TModel3D* lamp : f.LampModels())
    Place(*lamp, 0, -0.6f, -5, 0, 0, 0, 0.035f, 0.035f, 0.035f, 1, 1, 1);
  f.rearLampDark.Visible = false;
}

// Street and scenery. Buildings: two rows 23.4 apart, each spaced 75 along Z.
void LayoutStreet(TForm1& f) {
  const float b = 0.035f;
  Place(f.building2, -11.7f, 0, -75, 0, 0, 0, b, b, b, 17.8f, 9.36f, 9.36f);
  Place(f.building3, 11.7f, 0, -125, 0, 0, 0, b, b, b, 17.8f, 9.36f, 9.36f);
  Place(f.building4, -11.7f, 0, 0, 0, 0, 0, b, b, b, 17.8f, 9.36f, 9.36f);
  Place(f.building5, 11.7f, 0, -50, 0, 0, 0, b, b, b, 17.8f, 9.36f, 9.36f);
  Place(f.building6, -11.7f, 0, 75, 0, 0, 0, b, b, b, 17.8f, 9.36f, 9.36f);
  Place(f.building7, 11.7f, 0, 25, 0, 0, 0, b, b, b, 17.8f, 9.36f, 9.36f);
  Place(f.building8, -11.7f, 0, 150, 0, 0, 0, b, b, b, 17.8f, 9.36f, 9.36f);
  Place(f.building9, 11.7f, 0, 100, 0, 0, 0, b, b, b, 17.8f, 9.36f, 9.36f);
  Place(f.mainRoad, 0, -0.01f, 0, 0, 0, 0, b, 0.0225f, 0.0225f, 3, 1, 500);
  Place(f.stopMarking, 0, -0.015f, -40, 270, 0, 0, b, 0.0225f, 0.0225f, 1, 1, 1);
  Place(f.crossStreet, 0, 0, -30, 0, 90, 0, b, 0.0225f, 0.0225f, 1, 1, 3);
  Place(f.skyBackdrop, 0, 0, 500, 90, 0, 0, 1, 1, 1, 1, 1, 1);
  Place(f.groundPlane, 0, 0.01f, 0, 0, 0, 0, 0.55f, 0.55f, 0.55f, 1, 1, 1);
  Place(f.farSceneryBehind, 0, 0, -500, 0, 0, 0, 0.02f, 0.02f, 0.02f, 1, 1, 1);
  Place(f.farSceneryAhead, 0, 0, 450, 0, 0, 0, 0.02f, 0.02f, 0.02f, 1, 1, 1);
  Place(f.farForest, 500, 0, 0, 0, 90, 0, 0.02f, 0.02f, 0.02f, 1, 1, 1);
  Place(f.farHills, -450, 0, 0, 0, 90, 0, 0.02f, 0.02f, 0.02f, 1, 1, 1);
  // Trees on a line across the scene, 50 apart.
  Place(f.conifer1, 25, 0, -9, 0, 0, 0, 0.02f, 0.02f, 0.02f, 1, 1, 1);
  Place(f.conifer2, -75, 0, -9, 0, 0, 0, 0.02f, 0.02f, 0.02f, 1, 1, 1);
  Place(f.broadleaf1, 75, 0, -9, 0, 0, 0, 0.02f, 0.02f, 0.02f, 1, 1, 1);
  Place(f.broadleaf2, -25, 0, -9, 0, 0, 0, 0.02f, 0.02f, 0.02f, 1, 1, 1);
  Place(f.cloud1, -20, -160, 450, 90, 0, 0, 0.1f, 0.1f, 0.1f, 1, 1, 1);
  Place(f.cloud2, 450, -150, -40, 180, 90, 90, 0.1f, 0.1f, 0.1f, 1, 1, 1);
  Place(f.cloud3, -30, -165, -500, 270, 0, 0, 0.12f, 0.12f, 0.12f, 1, 1, 1);
  Place(f.cloud4, 0, -160, 60, 180, 0, 180, 0.14f, 0.14f, 0.14f, 1, 1, 1);
  Place(f.keiCar, 0, kKeiCarOriginY, 40, 0, 0, 0, b, b, b, static_cast<float>(kKeiCarWidth),
        static_cast<float>(kKeiCarHeight), static_cast<float>(kKeiCarLength));
  // Kept in the scene but never shown.
  Place(f.policeman, 5, -5, 0, 0, 0, 0, b, b, b, 1, 1, 1, false);
  Place(f.wireBox1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, false);
  Place(f.wireBox2, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, false);
}

// Lights and camera.
void LayoutLightsAndCamera(TForm1& f) {
  f.sunLight.LightType = TLightType::Directional;
  f.sunLight.Color = 0xFFD3D3D3;  // light gray
  f.sunLight.Position = {0, -100, 0};
  f.headlightBeam.LightType = TLightType::Spot;
  f.headlightBeam.Color = 0xFFFFFFE0;  // light yellow
  f.headlightBeam.Position = {0, -0.6f, -4};
  f.headlightBeam.RotationAngle.Init(354, 0, 0);
  f.headlightBeam.SpotCutOff = 60;
  f.headlightBeam.SpotExponent = 75;
  f.fillLight.LightType = TLightType::Directional;
  f.fillLight.Color = 0xFFD3D3D3;
  f.fillLight.Position = {0, -1, 2};
  f.fillLight.RotationAngle.Init(270, 0, 0);
  f.viewCamera.Position = {0, -6.8f, -20};
  f.viewCamera.RotationAngle.Init(340, 0, 0);
}

}  // namespace

void TForm1::Layout() {
  LayoutScreen(*this);
  LayoutNeedles(*this);
  LayoutStartScreen(*this);
  LayoutScooter(*this);
  LayoutStreet(*this);
  LayoutLightsAndCamera(*this);
  // A tick every 100 ms, once the key handler starts the engine.
  tickTimer.Interval = 100;
  tickTimer.Enabled = false;
}
