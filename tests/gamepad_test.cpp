// The gamepad's arithmetic and its walk of the levers, against the real key handler of a headless
// form: the pad can only do what keys can do.
#include "controls/key_codes.h"
#include "controls/gamepad.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/form_fixture.h"

namespace {

// A trigger moved through a run of positions, from level 0: the level after each.
std::vector<int> Levels(const std::vector<double>& travel, int levels) {
  std::vector<int> out;
  int level = 0;
  for (const double t : travel) out.push_back(level = LeverLevel(t, level, levels));
  return out;
}

TEST(LeverLevel, TravelMapsToLevelsWithAMarginAgainstFlicker) {
  const struct {
    const char* what;
    int levels;
    std::vector<double> travel;
    std::vector<int> expected;
  } cases[] = {
      // Borders of the brake (3 levels) at 0.25, 0.5, 0.75; a level is entered 0.05 past them.
      {"brake pressed in steps", 3, {0.0, 0.29, 0.31, 0.56, 0.81, 1.0}, {0, 0, 1, 2, 3, 3}},
      {"brake released in steps", 3, {1.0, 0.71, 0.69, 0.44, 0.19, 0.0}, {3, 3, 2, 1, 0, 0}},
      {"brake jittering around a border", 3, {0.31, 0.24, 0.27, 0.22, 0.26}, {1, 1, 1, 1, 1}},
      {"a jump across all levels", 3, {1.0, 0.0, 0.9, 0.1}, {3, 0, 3, 0}},
      // The throttle (6 levels): borders at k/7.
      {"throttle full and closed", 6, {1.0, 0.0}, {6, 0}},
      {"throttle jittering near 3/7", 6, {0.5, 0.40, 0.47, 0.39, 0.48}, {3, 3, 3, 3, 3}},
      {"throttle out of range", 6, {-0.5, 1.5}, {0, 6}},
  };
  for (const auto& c : cases) EXPECT_EQ(Levels(c.travel, c.levels), c.expected) << c.what;
}

TEST(SteeringTarget, StickMapsToTheHandleWithADeadZone) {
  const struct {
    double stick;
    int current;
    int expected;
  } cases[] = {
      {0.0, 35, 35},    {0.1, 35, 35},   {-0.14, 35, 35},  // the dead zone is straight ahead
      {1.0, 35, 80},    {-1.0, 35, 0},                     // the ends of the stick: the handle's
      {0.575, 35, 58},                                     // half way: 35 + 22.5 steps
      {-0.575, 35, 18},                                    // half way left: 35 - 17.5 steps
      {0.575, 58, 58},  {0.596, 58, 58},                   // jitter within the margin (58.6)
      {0.62, 58, 60},                                      // beyond it
  };
  for (const auto& c : cases)
    EXPECT_EQ(SteeringTarget(c.stick, c.current), c.expected)
        << "stick " << c.stick << " from " << c.current;
}

class PadMapperTest : public FormFixture {
 protected:
  // One poll: the presses go to the form's key handler, as the program sends them.
  std::vector<TKeyPress> Poll(const TPadState& pad, bool act = true) {
    const auto presses =
        mapper.Poll(pad, {form->giAcceleration, form->giBrake, form->giHandle}, act);
    for (const TKeyPress& p : presses) form->FormKeyDown(p.code, p.character);
    return presses;
  }
  void PollUntilQuiet(const TPadState& pad) {
    for (int i = 0; i < 100 && !Poll(pad).empty(); ++i) {}
  }

  TPadMapper mapper;
};

TEST_F(PadMapperTest, WhatIsHeldWhenThePadComesIsNotAPress) {
  TPadState pad;
  pad[TPadButton::B] = true;
  pad.brake = 1;
  pad.steer = 1;
  EXPECT_TRUE(Poll(pad).empty());
  EXPECT_TRUE(Poll(pad).empty()) << "a held button fires only when pressed again";
  EXPECT_EQ(form->giBrake, 0);

  // After a Reset (a pad plugged in) the same.
  mapper.Reset();
  pad[TPadButton::A] = true;
  EXPECT_TRUE(Poll(pad).empty());
}

TEST_F(PadMapperTest, AButtonPressesItsKeyOncePerPress) {
  TPadState pad;
  Poll(pad);
  const struct {
    TPadButton button;
    TKeyPress key;
  } buttons[] = {
      {TPadButton::A, {0, U'i'}},
      {TPadButton::B, {0, U'h'}},
      {TPadButton::X, {0, U'l'}},
      {TPadButton::Y, {0, U'c'}},
      {TPadButton::LeftShoulder, {0, U's'}},
      {TPadButton::RightShoulder, {0, U'x'}},
      {TPadButton::DpadLeft, {0, U'1'}},
      {TPadButton::DpadRight, {0, U'2'}},
      {TPadButton::DpadUp, {0, U't'}},
      {TPadButton::DpadDown, {kMissionKeyCode, 0}},
      {TPadButton::Back, {0, U'v'}},
      {TPadButton::Start, {kPauseKeyCode, 0}},
  };
  for (const auto& b : buttons) {
    TPadState down;
    down[b.button] = true;
    EXPECT_EQ(mapper.Poll(down, {}), (std::vector<TKeyPress>{b.key}));
    EXPECT_TRUE(mapper.Poll(down, {}).empty()) << "held";
    EXPECT_TRUE(mapper.Poll(TPadState{}, {}).empty()) << "released";
  }
}

TEST_F(PadMapperTest, AButtonPressesWhatTheRiderGaveIt) {
  TButtonPresses presses = DefaultButtonPresses();
  presses[static_cast<size_t>(TPadButton::A)] = {vkF1, 0};
  mapper.SetButtonPresses(presses);
  TPadState pad;
  mapper.Poll(pad, {});
  pad[TPadButton::A] = true;
  EXPECT_EQ(mapper.Poll(pad, {}), (std::vector<TKeyPress>{{vkF1, 0}}));
}

TEST_F(PadMapperTest, TriggersWalkTheLeversOneStepAPollAndStopThere) {
  TPadState pad;
  Poll(pad);
  pad.brake = 1;
  EXPECT_EQ(Poll(pad), (std::vector<TKeyPress>{{0, U'a'}}));
  PollUntilQuiet(pad);
  EXPECT_EQ(form->giBrake, 3);
  pad[TPadButton::A] = true;
  Poll(pad);
  ASSERT_TRUE(form->gbIgnition) << "engine started with the brake trigger held";
  pad[TPadButton::A] = false;
  pad.brake = 0;
  PollUntilQuiet(pad);
  EXPECT_EQ(form->giBrake, 0);

  pad.throttle = 0.5;  // level 3 of 6
  EXPECT_EQ(Poll(pad), (std::vector<TKeyPress>{{vkUp, 0}}));
  EXPECT_EQ(form->giAcceleration, 1) << "one step a poll";
  PollUntilQuiet(pad);
  EXPECT_EQ(form->giAcceleration, 3);
  EXPECT_TRUE(Poll(pad).empty());
}

TEST_F(PadMapperTest, AnIdlePadLeavesTheKeyboardAlone) {
  TPadState pad;
  Poll(pad);
  // The pad used and let go: each walk ends where the pad left its lever.
  pad.brake = 1;
  PollUntilQuiet(pad);
  pad.brake = 0;
  PollUntilQuiet(pad);
  Char('a');
  Char('i');
  Char('z');
  pad.throttle = 0.3;
  PollUntilQuiet(pad);
  Ticks(5);
  pad.steer = 0.3;
  PollUntilQuiet(pad);
  pad.steer = 0;
  pad.throttle = 0;
  PollUntilQuiet(pad);
  ASSERT_EQ(form->giAcceleration, 0);
  ASSERT_EQ(form->giHandle, 35);
  // Then the keyboard moves every lever; the pad, untouched, does not move them back.
  Key(vkUp);
  Key(vkUp);
  Ticks(5);
  Key(vkRight);
  Char('a');
  Char('a');
  EXPECT_TRUE(Poll(pad).empty());
  EXPECT_EQ(form->giBrake, 2);
  EXPECT_EQ(form->giHandle, 36);
  Key(vkUp);
  Key(vkUp);
  EXPECT_TRUE(Poll(pad).empty());
  EXPECT_EQ(form->giAcceleration, 2);
}

TEST_F(PadMapperTest, TheBrakeTriggerWinsOverTheThrottleTrigger) {
  StartEngine();
  TPadState pad;
  Poll(pad);
  pad.throttle = 1;
  pad.brake = 0.3;  // level 1
  PollUntilQuiet(pad);
  EXPECT_EQ(form->giBrake, 1);
  EXPECT_EQ(form->giAcceleration, 0) << "the throttle waits while the brake is held";
  pad.brake = 0;
  PollUntilQuiet(pad);
  EXPECT_EQ(form->giBrake, 0);
  EXPECT_EQ(form->giAcceleration, 6);
}

TEST_F(PadMapperTest, SteeringWalksThroughTheKeysRulesAndItsRefusals) {
  StartEngine();
  TPadState pad;
  Poll(pad);
  // At a standstill the arrow keys do nothing: the stick waits, and steers once moving.
  pad.steer = 1;
  for (int i = 0; i < 3; ++i) Poll(pad);
  EXPECT_EQ(form->giHandle, 35);
  pad.throttle = 0.3;
  PollUntilQuiet(pad);  // the throttle is there; the handle cannot move yet
  Ticks(10);
  ASSERT_GT(form->gdAcceleration, 0);
  // A Test Drive holds the handle at the lean limit: the pad is refused as a key would be.
  for (int i = 0; i < 60; ++i) {
    Poll(pad);
    Tick();
  }
  EXPECT_GT(form->giHandle, 35);
  EXPECT_LT(form->giHandle, 80) << "past the lean limit of a Test Drive";
  // Back to straight when the stick is let go.
  pad.steer = 0;
  PollUntilQuiet(pad);
  EXPECT_EQ(form->giHandle, 35);
}

TEST_F(PadMapperTest, WatchingOnlyFiresNothingAfterwards) {
  TPadState pad;
  Poll(pad);
  pad[TPadButton::Back] = true;
  pad.brake = 1;
  EXPECT_TRUE(Poll(pad, /*act=*/false).empty());
  EXPECT_TRUE(Poll(pad).empty()) << "what happened while a box was open is not replayed";
  EXPECT_FALSE(form->gbSound);
  EXPECT_EQ(form->giBrake, 0);
}

}  // namespace
