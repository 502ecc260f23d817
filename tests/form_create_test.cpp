/*
 * Checks what FormCreate leaves behind: captions in the chosen language, lamps, pictures, start
 * values and sound files, and how creation breaks off when a file or picture is missing. Most
 * tests run on the shared fixture, where the language text is set before the form is created.
 * Those about the shipped defaults and about failures build the form themselves, because they need
 * its untouched state or a deliberately incomplete platform. The failure tests also pin the order
 * of the steps, with the sounds loaded before the mirror mask is hidden and the pictures assigned.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/form_fixture.h"
#include "support/wav_test_files.h"

namespace {

class FormCreateTest : public FormFixture {};

TEST_F(FormCreateTest, EnglishWhenText1IsZero) {
  Create("0");
  EXPECT_EQ(form->Caption, "Torvelin_V130E");
  EXPECT_EQ(form->titleLine.Text, "Torvelin Ver1.3.0");
  EXPECT_EQ(form->missionTestDrive.Text, "Test Drive");
  EXPECT_EQ(form->missionRealDrive.Text, "Real Drive (Ver1.0)");
  EXPECT_EQ(form->missionThird.Text, "");
  EXPECT_EQ(form->statusLine.Text, "Please press the 'I' key to start the engine");
}

TEST_F(FormCreateTest, JapaneseForAnyOtherText1) {
  // The text must be exactly "0" for English. The empty string and " 0" with its leading space
  // show that it is compared as text, neither trimmed nor read as a number.
  for (const char* text1 : {"1", "", " 0"}) {
    Create(text1);
    EXPECT_EQ(form->Caption, "Torvelin_V130J") << "Text1 '" << text1 << "'";
    EXPECT_EQ(form->missionTestDrive.Text, "テスト走行");
    EXPECT_EQ(form->missionRealDrive.Text, "本番走行 (Ver1.0)");
    EXPECT_EQ(form->statusLine.Text, "「i」キーを押してエンジン始動して下さい");
  }
}

TEST_F(FormCreateTest, LampsStartUnlitAndTheMirrorMaskHidden) {
  for (TModel3D* lamp : form->LampModels()) {
    // Lamps are told apart by address. The three dark models are the unlit look and must show,
    // while the other lamp models stay hidden until something lights them.
    const bool shouldShow = lamp == &form->rearLampDark || lamp == &form->turnLampLeftDark ||
                            lamp == &form->turnLampRightDark;
    EXPECT_EQ(lamp->Visible, shouldShow) << lamp->Name;
  }
  EXPECT_FALSE(form->mirrorMask.Visible);
}

TEST_F(FormCreateTest, ElevenPicturesGoIntoTheirImages) {
  const std::pair<TImage*, const char*> expected[] = {
      {&form->speedWarningLamp, "PngImage_speed_l"},
      {&form->headlightIndicator, "PngImage_light_l"},
      {&form->rollDisc, "PngImage_horizontal"},
      {&form->speedometerDial, "PngImage_speed"},
      {&form->compassCard, "PngImage_compass"},
      {&form->ignitionPlate, "PngImage_ignition"},
      {&form->turnIndicatorLeft, "PngImage_winker_l"},
      {&form->turnIndicatorRight, "PngImage_winker_r"},
      {&form->logoPicture, "PngImage_Torvelin"},
      {&form->roadConditionPicture, "PngImage_road_condition"},
      {&form->crashPicture, "PngImage_crush"}};
  for (const auto& [image, name] : expected) EXPECT_EQ(image->Bitmap, name) << image->Name;
  // These two images get no picture during creation, so an empty name is their correct state and
  // not an oversight in the list above.
  EXPECT_EQ(form->mirrorMask.Bitmap, "");
  EXPECT_EQ(form->mirrorSideStrip.Bitmap, "");
}

TEST_F(FormCreateTest, StartStateMatchesTheWindowDescription) {
  EXPECT_FALSE(form->tickTimer.Enabled);
  EXPECT_EQ(form->tickTimer.Interval, 100);
  EXPECT_TRUE(form->startScreen.Visible);
  EXPECT_TRUE(form->missionTestDrive.IsChecked);
  EXPECT_FALSE(form->missionThird.Enabled);
  EXPECT_FALSE(form->gbSound);
  EXPECT_EQ(form->giHandle, 35);
  const float needles[] = {form->compassHeadingMark.RotationAngle,
                           form->rollUprightMark.RotationAngle, form->ignitionKey.RotationAngle,
                           form->speedNeedle.RotationAngle, form->leverNeedle.RotationAngle};
  // Kept in the same order as the needles above, as the two arrays are matched by index. A failure
  // at index 0 is reported as "Line2", at index 4 as "Line6".
  const float expectedNeedles[] = {90, 90, 90, 0, 270};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(needles[i], expectedNeedles[i]) << "Line" << i + 2;
  EXPECT_FLOAT_EQ(form->viewCamera.Position.Z, -20);
  EXPECT_FLOAT_EQ(form->viewCamera.RotationAngle.X(), 340);
  EXPECT_FLOAT_EQ(form->keiCar.Depth, 3.4f);
  EXPECT_FALSE(form->policeman.Visible);
}

// The fixture writes languageSwitch before creating the form; this form is made as the window ships
// it.
TEST(FormAsShipped, Text1HoldsOneSoTheWindowStartsInJapanese) {
  // Declared before the form, so it is destroyed after it and the services handed to the form live
  // long enough.
  THeadlessPlatform platform;
  TForm1 form(platform.Platform(), BuildSoundPaths(GetCurrentDir()));
  EXPECT_EQ(form.languageSwitch.Text, "1") << "the window ships with Text1 \"1\"";
  form.FormCreate();
  EXPECT_EQ(form.languageSwitch.Text, "1") << "FormCreate must not change the language switch";
  EXPECT_EQ(form.Caption, "Torvelin_V130J") << "Text1 as shipped selects Japanese";
  EXPECT_FALSE(form.languageSwitch.Visible) << "the language switch is a hidden control";
}

TEST_F(FormCreateTest, NoTickRunsWhileTheTimerIsOff) {
  const float keiZ = form->keiCar.Position.Z;
  // Creation leaves the timer off, so Tick reports false and the kei car must not have moved at
  // all, hence the exact comparison.
  EXPECT_FALSE(Tick());
  EXPECT_EQ(form->keiCar.Position.Z, keiZ);
}

TEST(SoundPaths, AreBuiltFromTheCurrentFolder) {
  // The names are compared letter by letter, including "break2.wav" for the brake. Renaming a
  // sound file means changing it here as well.
  const TSoundPaths p = BuildSoundPaths("/home/rider");
  EXPECT_EQ(p.gsSoundIdling, "/home/rider/sound/idling.wav");
  EXPECT_EQ(p.gsSoundRunning1, "/home/rider/sound/running1.wav");
  EXPECT_EQ(p.gsSoundRunning2, "/home/rider/sound/running2.wav");
  EXPECT_EQ(p.gsSoundWinker, "/home/rider/sound/winker2.wav");
  EXPECT_EQ(p.gsSoundBrake, "/home/rider/sound/break2.wav");
  EXPECT_EQ(p.gsSoundHorn, "/home/rider/sound/horn2.wav");
}

TEST(FormCreateFailure, MissingSoundFileStopsAtThatPlayerNamingThePath) {
  namespace fs = std::filesystem;
  const TFreshFolder folder;
  // File() gives a path inside the fresh folder, and its parent is the folder itself, which then
  // plays the part of the current folder.
  const fs::path dir = fs::path(folder.File("sound")).parent_path();
  fs::create_directories(dir / "sound");
  // Copies just the first two sounds, so idling and running1 load and running2 is the first to
  // fail. The originals come from the "sound" folder under the working directory, so the test has
  // to be started from there.
  for (const char* f : {"idling.wav", "running1.wav"})
    fs::copy_file(fs::current_path() / "sound" / f, dir / "sound" / f);
  THeadlessPlatform platform;
  TForm1 form(platform.Platform(), BuildSoundPaths(dir.string()));
  try {
    form.FormCreate();
    FAIL() << "running2.wav is missing, creation must fail";
  } catch (const EFileNotFoundException& e) {
    EXPECT_NE(std::string(e.what()).find((dir / "sound" / "running2.wav").string()),
              std::string::npos)
        << e.what();
  }
  // A failed creation is not rolled back: the player before the failing one keeps its file, and
  // the failing one keeps an empty name.
  EXPECT_EQ(form.running1Player.FileName(), (dir / "sound" / "running1.wav").string());
  EXPECT_EQ(form.running2Player.FileName(), "");
  EXPECT_TRUE(form.mirrorMask.Visible) << "the steps after the failing player must not run";
  EXPECT_EQ(form.speedWarningLamp.Bitmap, "");
}

TEST(FormCreateFailure, MissingPictureResourceIsRefused) {
  THeadlessMedia media;
  THeadlessDialogs dialogs;
  THeadlessApplication app;
  // The sound paths are the real ones here, so creation gets past the players and fails at the
  // first picture not in this list. The headlight picture, assigned before that point, stays in
  // place.
  TResources fewer({"PngImage_speed_l", "PngImage_light_l"});
  TForm1 form(TPlatform{media, dialogs, app, fewer}, BuildSoundPaths(GetCurrentDir()));
  EXPECT_THROW(form.FormCreate(), EResNotFound);
  EXPECT_EQ(form.headlightIndicator.Bitmap, "PngImage_light_l");
}

}  // namespace
