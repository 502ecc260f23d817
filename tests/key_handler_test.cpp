/*
 * Drives the form's key handler and checks what a press changes: the status line, the flags, the
 * pictures, the players and the dialogs. A table covers single presses: for each row a fresh form
 * is brought into a state, one key is pressed, and the status text and a check of the form are
 * compared. Where a press must do nothing, snapshots from before and after it have to match. The
 * tests after the table cover what takes several presses, such as stopping and restarting the
 * engine or changing the language. Most states are set directly in the form's fields, so few ticks
 * are needed.
 */
#include <gtest/gtest.h>

#include <functional>

#include "controls/key_codes.h"
#include "support/form_fixture.h"
#include "support/snapshot.h"

namespace {

class KeyHandler : public FormFixture {
 protected:
  // Goes straight to the handler. Special keys come as a code with character 0, and characters
  // come with code 0.
  void Press(int code, char32_t ch) { form->FormKeyDown(code, ch); }
};

// state x key -> status text; the state changes are checked by `check`.
struct DispatchCase {
  const char* why;
  // Runs on a fresh form before the snapshot is taken, so whatever it presses or writes belongs to
  // the state before.
  std::function<void(TForm1&)> setup;
  int code;
  char32_t ch;
  const char* status;  // nullptr: the press must change nothing at all
  // Asked in every row, also where nothing may change; those rows pass Always.
  std::function<bool(TForm1&)> check;
};

void Running(TForm1& f) {
  // The start is refused without the brake. One step stays on afterwards, so a case that brakes
  // from here ends at 2, and the mission is the form's default, the Test Drive.
  f.giBrake = 1;
  f.FormKeyDown(0, U'i');
}
// Riding at a speed whose lean limit the tick has already worked out.
void Moving(TForm1& f) {
  Running(f);
  // Steering needs a speed above 0, and this same speed blocks the 'i' key.
  f.gdAcceleration = 0.5;
  // Set by hand because no tick runs here; at 0 the limit would refuse the steering in a Test
  // Drive.
  f.giMaxLean = 36;
}
auto Always = [](TForm1&) { return true; };
// Sound on and the signal `key` switches on, its relay click caught halfway through.
void ClickingHalfway(TForm1& f, char32_t key) {
  // The sound has to be on before the signal key is pressed, or there would be no click to catch.
  f.gbSound = true;
  f.FormKeyDown(0, key);
  // Halfway, so that a player merely stopped where it was can be told from one also sent back to
  // 0.
  f.winkerPlayer.SetCurrentTime(f.winkerPlayer.Duration() / 2);
}
bool ClickStoppedAtZero(TForm1& f) {
  return !f.winkerPlayer.Playing() && f.winkerPlayer.CurrentTime() == 0;
}
// Sound on and the horn sounded, now at `position`.
void HornAt(TForm1& f, int64_t position) {
  f.gbSound = true;
  f.FormKeyDown(0, U'h');
  // The full duration stands for a horn that has played out, half of it for one still sounding.
  f.hornPlayer.SetCurrentTime(position);
}
bool HornFromTheStart(TForm1& f) {
  return f.hornPlayer.Playing() && f.hornPlayer.CurrentTime() == 0;
}

// Each row gives the reason, the setup, the key code, the character, the expected status and the
// check. Rows with nullptr rely on the snapshot instead of naming what must stay as it was.
const DispatchCase kCases[] = {
    {"engine start without brake is refused with a message", [](TForm1&) {}, 0, U'i',
     "Please brake at engine start",
     [](TForm1& f) { return !f.gbIgnition && !f.tickTimer.Enabled; }},
    {"engine start with the brake", [](TForm1& f) { f.giBrake = 1; }, 0, U'i', "Engine start...",
     [](TForm1& f) {
       // The ignition key's angle follows the state: 90 when off, 180 in the lamp test and 210
       // with the engine running.
       return f.gbIgnition && f.tickTimer.Enabled && !f.startScreen.Visible &&
              f.ignitionKey.RotationAngle == 210 && f.tailLampLit.Visible &&
              !f.rearLampDark.Visible && f.MissionMode == 0;
     }},
    {"capital I does nothing", [](TForm1& f) { f.giBrake = 1; }, 0, U'I', nullptr, Always},
    {"i while moving does nothing", Moving, 0, U'i', nullptr, Always},
    {"engine stop at standstill", Running, 0, U'i', "Please press the 'i' key to start the engine",
     [](TForm1& f) {
       return !f.gbIgnition && !f.tickTimer.Enabled && f.rearLampDark.Visible &&
              !f.tailLampLit.Visible && f.ignitionKey.RotationAngle == 90;
     }},
    {"left arrow at standstill does nothing", Running, vkLeft, 0, nullptr, Always},
    {"left arrow while moving steers", Moving, vkLeft, 0, "Left steering wheel operation",
     [](TForm1& f) { return f.giHandle == 34 && f.gdTurnRadius == 0; }},
    {"right arrow while moving steers", Moving, vkRight, 0, "Right steering wheel operation",
     [](TForm1& f) { return f.giHandle == 36; }},
    {"left arrow at the end stop writes no status",
     [](TForm1& f) {
       Moving(f);
       f.giHandle = 0;
       // A marker text: expecting it again proves that the press wrote nothing, while a refusal at
       // the lean limit further down does write its status.
       f.statusLine.Text = "before";
     },
     vkLeft, 0, "before", [](TForm1& f) { return f.giHandle == 0; }},
    {"right arrow at the end stop writes no status",
     [](TForm1& f) {
       Moving(f);
       // The handlebar runs from 0 to 80 with 35 as straight ahead, so there is more room to the
       // right than to the left.
       f.giHandle = 80;
       f.statusLine.Text = "before";
     },
     vkRight, 0, "before", [](TForm1& f) { return f.giHandle == 80; }},
    {"test drive at the lean limit in a left turn refuses a step further left",
     [](TForm1& f) {
       Moving(f);
       f.giHandle = 30;
       // The lean the turn needs equals the largest allowed, and at 30 the handlebar is left of
       // straight ahead. One more step left would need more lean, so it is refused.
       f.giRequiredLean = 36;
       f.giMaxLean = 36;
     },
     vkLeft, 0, "Left steering wheel operation", [](TForm1& f) { return f.giHandle == 30; }},
    {"...but takes a step back out of the turn",
     [](TForm1& f) {
       Moving(f);
       // The same limit is reached here, but a step right leads out of the left turn and is taken:
       // 30 becomes 31.
       f.giHandle = 30;
       f.giRequiredLean = 36;
       f.giMaxLean = 36;
     },
     vkRight, 0, "Right steering wheel operation", [](TForm1& f) { return f.giHandle == 31; }},
    {"test drive right after moving off: no lean limit yet, steering refused",
     [](TForm1& f) {
       Moving(f);
       // The needed lean is still 0 here as well, and reaching a limit of 0 is enough for a
       // refusal. The handlebar stays at 35.
       f.giMaxLean = 0;
     },
     vkRight, 0, "Right steering wheel operation", [](TForm1& f) { return f.giHandle == 35; }},
    {"real drive steers past the limit",
     [](TForm1& f) {
       Moving(f);
       // Set after the engine start, which reads the mission and would overwrite it.
       f.MissionMode = 1;
       f.giHandle = 30;
       f.giRequiredLean = 36;
       f.giMaxLean = 36;
     },
     vkLeft, 0, "Left steering wheel operation", [](TForm1& f) { return f.giHandle == 29; }},
    {"throttle up releases the brake", Running, vkUp, 0, "Accelerator(＋)",
     [](TForm1& f) { return f.giAcceleration == 1 && f.giBrake == 0; }},
    {"throttle up at 6 does nothing",
     [](TForm1& f) {
       Running(f);
       f.giAcceleration = 6;
     },
     vkUp, 0, nullptr, Always},
    {"throttle down at 0 does nothing", Running, vkDown, 0, nullptr, Always},
    {"throttle down keeps the brake",
     [](TForm1& f) {
       Running(f);
       f.giAcceleration = 3;
       // Differs from opening the throttle, which takes the brake off: closing it leaves both
       // brake steps on.
       f.giBrake = 2;
     },
     vkDown, 0, "Accelerator(－)",
     [](TForm1& f) { return f.giAcceleration == 2 && f.giBrake == 2; }},
    {"throttle with the engine off does nothing", [](TForm1&) {}, vkUp, 0, nullptr, Always},
    {"brake up closes the throttle",
     [](TForm1& f) {
       Running(f);
       // One brake step is already on from the start, so the press gives 2 and throws the open
       // throttle back to 0.
       f.giAcceleration = 4;
     },
     0, U'a', "Brake(＋)", [](TForm1& f) { return f.giBrake == 2 && f.giAcceleration == 0; }},
    {"brake up at 3 does nothing", [](TForm1& f) { f.giBrake = 3; }, 0, U'a', nullptr, Always},
    {"brake down at 0 does nothing", [](TForm1&) {}, 0, U'z', nullptr, Always},
    {"brake down keeps the throttle",
     [](TForm1& f) {
       // The engine is off in this row: unlike the throttle, the brake works without it.
       f.giBrake = 2;
       f.giAcceleration = 1;
     },
     0, U'z', "Brake(－)", [](TForm1& f) { return f.giBrake == 1 && f.giAcceleration == 1; }},
    {"line-of-sight camera", Running, 0, U'c', "Line of sight camera",
     [](TForm1& f) {
       return f.gbFrontView && !f.mirrorMask.Visible && f.mirrorSideStrip.Position.X == -100 &&
              f.viewport.Position.X == 100;
     }},
    {"c again gives the standard camera",
     [](TForm1& f) {
       Running(f);
       f.FormKeyDown(0, U'c');
     },
     0, U'c', "Standard camera", [](TForm1& f) { return !f.gbFrontView; }},
    {"c from a mirror view goes to line of sight",
     [](TForm1& f) {
       Running(f);
       // A mirror view has its own flag and mask, and the camera key must clear both and not
       // merely switch the front view.
       f.FormKeyDown(0, U'1');
     },
     0, U'c', "Line of sight camera",
     [](TForm1& f) { return f.gbFrontView && !f.gbSideViewL && !f.mirrorMask.Visible; }},
    {"left mirror view", Running, 0, U'1', "Left Side mirror",
     [](TForm1& f) {
       return f.gbSideViewL && !f.gbSideViewR && f.mirrorMask.Visible &&
              f.mirrorMask.Bitmap == "PngImage_mask_l" && f.viewport.Position.X == -200 &&
              f.viewport.Width == 600 && f.mirrorSideStrip.Position.X == 0 &&
              f.mirrorSideStrip.Bitmap == "PngImage_mask_l2";
     }},
    {"right mirror view from the left one",
     [](TForm1& f) {
       Running(f);
       // The left view comes first so that the check can see its flag cleared and its strip moved
       // from 0 to 700.
       f.FormKeyDown(0, U'1');
     },
     0, U'2', "Right Side mirror",
     [](TForm1& f) {
       return f.gbSideViewR && !f.gbSideViewL && f.mirrorMask.Bitmap == "PngImage_mask_r" &&
              f.viewport.Position.X == 400 && f.mirrorSideStrip.Position.X == 700;
     }},
    {"camera keys with the engine off do nothing", [](TForm1&) {}, 0, U'1', nullptr, Always},
    {"high beam", Running, 0, U'l', "Light up",
     [](TForm1& f) { return f.gbHeadLightH && f.headlightIndicator.Bitmap == "PngImage_light_h"; }},
    {"low beam",
     [](TForm1& f) {
       Running(f);
       f.FormKeyDown(0, U'l');
     },
     0, U'l', "Light downward",
     [](TForm1& f) {
       return !f.gbHeadLightH && f.headlightIndicator.Bitmap == "PngImage_light_l";
     }},
    {"lamp test on with the engine off", [](TForm1&) {}, 0, U't', "Warning light ON During testing",
     [](TForm1& f) {
       // The lamp test borrows the high beam picture, though the beam flag itself is not part of
       // this check.
       return f.gbLightTest && f.headlightIndicator.Bitmap == "PngImage_light_h" &&
              f.speedWarningLamp.Bitmap == "PngImage_speed_h" && f.ignitionKey.RotationAngle == 180;
     }},
    {"lamp test off", [](TForm1& f) { f.FormKeyDown(0, U't'); }, 0, U't',
     "Warning light ON Test end",
     [](TForm1& f) {
       return !f.gbLightTest && f.speedWarningLamp.Bitmap == "PngImage_speed_l" &&
              f.ignitionKey.RotationAngle == 90;
     }},
    {"lamp test with the engine running does nothing", Running, 0, U't', nullptr, Always},
    {"left signal on", Running, 0, U's', "Left turn signal ON",
     [](TForm1& f) {
       return f.gbWinkerL && f.turnIndicatorLeft.Visible && !f.turnIndicatorRight.Visible;
     }},
    {"s while the right signal blinks switches sides in one press",
     [](TForm1& f) {
       Running(f);
       // The other side is already blinking. One press has to clear that flag and set the new one,
       // so the two signals are not on together.
       f.FormKeyDown(0, U'x');
     },
     0, U's', "Left turn signal ON",
     [](TForm1& f) {
       return f.gbWinkerL && !f.gbWinkerR && f.turnIndicatorLeft.Visible &&
              !f.turnIndicatorRight.Visible;
     }},
    // The click is caught halfway through: switching off must stop it and send it back to 0.
    {"left signal off",
     [](TForm1& f) {
       Running(f);
       ClickingHalfway(f, U's');
     },
     0, U's', "Left turn signal OFF",
     [](TForm1& f) {
       // Both the lamp and the click belong to switching off, so the check asks for the player to
       // be stopped and back at 0.
       return !f.gbWinkerL && !f.turnIndicatorLeft.Visible && !f.turnIndicatorRight.Visible &&
              ClickStoppedAtZero(f);
     }},
    {"right signal on", Running, 0, U'x', "Right turn signal ON",
     [](TForm1& f) {
       return f.gbWinkerR && f.turnIndicatorRight.Visible && !f.turnIndicatorLeft.Visible;
     }},
    {"right signal off",
     [](TForm1& f) {
       Running(f);
       ClickingHalfway(f, U'x');
     },
     0, U'x', "Right turn signal OFF",
     [](TForm1& f) {
       return !f.gbWinkerR && !f.turnIndicatorRight.Visible && ClickStoppedAtZero(f);
     }},
    {"sound on works with the engine off", [](TForm1&) {}, 0, U'v', "Sound ON",
     [](TForm1& f) { return f.gbSound; }},
    {"sound off", [](TForm1& f) { f.gbSound = true; }, 0, U'v', "Sound OFF",
     [](TForm1& f) { return !f.gbSound; }},
    {"horn with the sound off does nothing", Running, 0, U'h', nullptr, Always},
    // The horn is caught halfway through, or after it has played out: either way a press
    // sounds it from the beginning.
    {"horn pressed while it sounds starts it again",
     [](TForm1& f) {
       Running(f);
       HornAt(f, f.hornPlayer.Duration() / 2);
     },
     0, U'h', "Horn", HornFromTheStart},
    {"horn pressed after it has played out sounds again",
     [](TForm1& f) {
       Running(f);
       // At the very end of the sound, playing on without going back to 0 would be silent.
       HornAt(f, f.hornPlayer.Duration());
     },
     0, U'h', "Horn", HornFromTheStart},
    {"an unknown key does nothing", Running, 0, U'w', nullptr, Always},
    {"a function key other than F1/F2 does nothing", Running, 114, 0, nullptr, Always},
};

TEST_F(KeyHandler, DispatchTable) {
  for (const DispatchCase& c : kCases) {
    Create("0");
    c.setup(*form);
    // Taken after the setup, so a difference can come from the one press only.
    const std::string before = Snapshot(*form);
    const std::string statusBefore = form->statusLine.Text;
    Press(c.code, c.ch);
    if (c.status == nullptr) {
      // The snapshot covers the form's state, and the status line is compared separately.
      EXPECT_EQ(Snapshot(*form), before) << c.why << ": the press must change nothing at all";
      EXPECT_EQ(form->statusLine.Text, statusBefore) << c.why;
    } else {
      EXPECT_EQ(form->statusLine.Text, c.status) << c.why;
    }
    EXPECT_TRUE(c.check(*form)) << c.why;
    // No row uses a key that opens a dialog, so one shown here is a mistake in the dispatch.
    EXPECT_TRUE(platform->Dialogs.Shown.empty()) << c.why << ": no dialog expected";
  }
}

TEST_F(KeyHandler, StatusTextsFollowTheLanguageOfTheMoment) {
  Create("1");
  Char('a');
  EXPECT_EQ(form->statusLine.Text, "ブレーキ(＋)");
  // The text is read at each press, so the same key answers in English right after the switch to
  // "0".
  form->languageSwitch.Text = "0";  // nothing caches the choice
  Char('a');
  EXPECT_EQ(form->statusLine.Text, "Brake(＋)");
}

TEST_F(KeyHandler, EngineStartAndStopCycle) {
  Char('i');
  EXPECT_FALSE(form->gbIgnition);
  // Pressed once for the whole cycle: the brake stays on through the stop, so the second start
  // needs no further press.
  Char('a');
  Char('i');
  ASSERT_TRUE(form->gbIgnition);
  form->missionRealDrive.IsChecked = true;  // the mission is read at every engine start
  form->missionTestDrive.IsChecked = false;
  // This press stops the engine; the mission just chosen takes effect only with the next start.
  Char('i');
  EXPECT_FALSE(form->gbIgnition);
  EXPECT_FALSE(form->startScreen.Visible) << "the start screen never comes back";
  Char('i');
  EXPECT_TRUE(form->gbIgnition);
  EXPECT_EQ(form->MissionMode, 1);
}

TEST_F(KeyHandler, EngineStopSilencesTheEnginePlayers) {
  form->gbSound = true;
  Char('a');
  Char('i');
  ASSERT_TRUE(Tick());
  // Started by hand so that there is certainly a sounding player for the stop to silence.
  form->idlingPlayer.Play();
  Char('i');
  EXPECT_FALSE(form->idlingPlayer.Playing());
  EXPECT_FALSE(form->running1Player.Playing());
  EXPECT_FALSE(form->running2Player.Playing());
}

TEST_F(KeyHandler, LampTestSurvivesAnEngineStartAndEndsAfterTheNextStop) {
  // The test is begun while the engine is off, since 't' does nothing once it runs.
  Char('t');
  Char('a');
  Char('i');
  EXPECT_TRUE(form->gbLightTest);
  EXPECT_EQ(form->headlightIndicator.Bitmap, "PngImage_light_l")
      << "engine start shows the low beam";
  // The flag has lasted through the start. After this stop, 't' works again and ends the old test,
  // not begins a new one.
  Char('i');
  Char('t');
  EXPECT_EQ(form->statusLine.Text, "Warning light ON Test end");
}

TEST_F(KeyHandler, HighBeamFlagSurvivesARestartWhileThePictureShowsLowBeam) {
  Char('a');
  Char('i');
  Char('l');
  // The first of these presses stops the engine and the second starts it. The start puts the low
  // beam picture back but leaves the flag, so the two disagree until the next press of 'l'.
  Char('i');
  Char('i');
  EXPECT_TRUE(form->gbHeadLightH);
  EXPECT_EQ(form->headlightIndicator.Bitmap, "PngImage_light_l");
}

TEST_F(KeyHandler, DialogsWorkInEveryStateAndQuitOnlyOnYes) {
  Key(vkF1);
  Key(vkF2);
  Char('q');
  ASSERT_EQ(platform->Dialogs.Shown.size(), 3u);
  EXPECT_EQ(platform->Dialogs.Shown[0], JoinLines(KeyListLines(true)));
  EXPECT_EQ(platform->Dialogs.Shown[1], JoinLines(VersionLines(true)));
  EXPECT_EQ(platform->Dialogs.Shown[2], "Do you want to quit?");
  // With no answer queued, the question counts as answered with No, so the first 'q' leaves the
  // program running.
  EXPECT_FALSE(platform->Application.Terminated) << "No does nothing";
  // Queued before the second 'q', which takes it as its Yes.
  platform->Dialogs.Answers.push_back(true);
  Char('q');
  EXPECT_TRUE(platform->Application.Terminated);
  // Still the text from the form's creation, with a capital 'I'; the one written after an engine
  // stop has a small 'i'.
  EXPECT_EQ(form->statusLine.Text, "Please press the 'I' key to start the engine")
      << "dialogs write no status";
}

TEST_F(KeyHandler, JapaneseDialogTexts) {
  Create("1");
  Key(vkF1);
  Char('q');
  // False asks for the Japanese lines, matching the form created with "1".
  EXPECT_EQ(platform->Dialogs.Shown[0], JoinLines(KeyListLines(false)));
  EXPECT_EQ(platform->Dialogs.Shown[1], "終了しますか？");
}

TEST_F(KeyHandler, AStoppedDriveCanBeEndedOnlyAtZeroSpeed) {
  Char('a');
  Char('i');
  // Set by hand, as no tick runs in this test to build up or lose speed.
  form->gdAcceleration = 0.7;
  form->Stop_Drive();
  Char('i');
  EXPECT_TRUE(form->gbIgnition) << "moving: the engine cannot be stopped";
  // Nothing but the speed changes between the two presses, so the speed alone decides whether the
  // engine may stop.
  form->gdAcceleration = 0;
  Char('i');
  EXPECT_FALSE(form->gbIgnition);
}

}  // namespace
