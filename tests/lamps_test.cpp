// Brake lamp, turn-signal blinking, engine sound choice and loops, and the relay click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>

#include "controls/key_codes.h"
#include "support/form_fixture.h"

namespace {

// Sets up the form's state directly or through key presses, moves it on by ticks or by a direct
// call to one sound routine, and then reads back which lamp pictures are visible and which players
// run, and where. The lamp tests share one blink counter that decides when a phase ends, so the
// number of ticks already run matters in them. The sound tests hang on the speed left in
// gdAcceleration, which must be set before the call that judges it. Positions and durations are
// compared as exact numbers, down to one media unit at the loop edges.
constexpr int64_t kSecond = 10'000'000;  // media time is counted in 100 ns

class LampsTest : public FormFixture {
 protected:
  // A running engine without the key handler: the tick only needs the flag and the timer.
  void EngineRunning() {
    form->gbIgnition = true;
    form->tickTimer.Enabled = true;
  }
  // What the 's' and 'x' keys leave behind for the tick: the flags, and the arrow of the chosen
  // side lit at once while the other one goes dark.
  void SignalLeftOn() {
    form->gbWinkerL = true;
    form->gbWinkerR = false;
    form->turnIndicatorLeft.Visible = true;
    form->turnIndicatorRight.Visible = false;
  }
  void SignalRightOn() {
    form->gbWinkerR = true;
    form->gbWinkerL = false;
    form->turnIndicatorRight.Visible = true;
    form->turnIndicatorLeft.Visible = false;
  }
  // A lamp is a pair of pictures, lit and dark, and these helpers ask for both halves of the swap.
  // A pair with both pictures showing, or neither, is therefore neither lit nor dark, so a false
  // result here does not mean the lamp is dark; ask LeftLampDark for that.
  bool LeftLampLit() const {
    return form->turnLampLeftLit.Visible && !form->turnLampLeftDark.Visible;
  }
  bool RightLampLit() const {
    return form->turnLampRightLit.Visible && !form->turnLampRightDark.Visible;
  }
  bool LeftLampDark() const {
    return !form->turnLampLeftLit.Visible && form->turnLampLeftDark.Visible;
  }
  bool RightLampDark() const {
    return !form->turnLampRightLit.Visible && form->turnLampRightDark.Visible;
  }
};

// ---- brake lamp -------------------------------------------------------------------------------

TEST_F(LampsTest, BrakeLampLightsFromLevelOneAndTheTailLampReturnsAtZero) {
  EngineRunning();
  form->rearLampDark.Visible = false;  // as the engine start leaves the dark rear lamp
  // The order covers the three braking levels going up, a release from 3, and then a jump straight
  // to 2 and back, so the lamps are seen to switch on and off more than once and without passing
  // through level 1.
  for (int brake : {1, 2, 3, 0, 2, 0}) {
    form->giBrake = brake;
    ASSERT_TRUE(Tick());
    EXPECT_EQ(form->brakeLampLit.Visible, brake >= 1)
        << "brake " << brake << ": brake lamp must be lit exactly from level 1";
    EXPECT_EQ(form->tailLampLit.Visible, brake == 0)
        << "brake " << brake << ": tail lamp must show only with the brake released";
    EXPECT_FALSE(form->rearLampDark.Visible) << "the tick must never touch the dark rear lamp";
  }
}

// ---- turn signals -----------------------------------------------------------------------------

struct BlinkStep {
  // Ticks are counted from 1, and the other fields are what the form must show once that tick has
  // run.
  int tick;
  int count;        // giWinkerCount after the tick
  bool leftArrow;   // turnIndicatorLeft
  bool rightArrow;  // turnIndicatorRight
  bool leftLamp;    // turnLampLeftLit lit (turnLampLeftDark hidden)
  bool rightLamp;   // turnLampRightLit lit (turnLampRightDark hidden)
};

// Right signal on with the counter at 0; after tick 12 the left key takes over.
constexpr BlinkStep kBlinkSequence[] = {
    {1, 1, false, true, false, false},
    {2, 2, false, true, false, false},
    {3, 3, false, true, false, false},
    {4, 4, false, true, false, false},
    // end of the first (lit) phase of the arrow: the lamp model was dark all along
    {5, 0, false, false, false, false},
    {6, 1, false, false, false, false},
    {7, 2, false, false, false, false},
    {8, 3, false, false, false, false},
    {9, 4, false, false, false, false},
    // end of a dark phase: arrow and lamp light together
    {10, 0, false, true, false, true},
    {11, 1, false, true, false, true},
    {12, 2, false, true, false, true},
    // the left signal carries on with the shared counter; the right lamp stays lit
    {13, 3, true, false, false, true},
    {14, 4, true, false, false, true},
    {15, 0, false, false, false, true},
    {16, 1, false, false, false, true},
    {17, 2, false, false, false, true},
    {18, 3, false, false, false, true},
    {19, 4, false, false, false, true},
    // only the end of the left signal's first dark phase puts the right lamp out
    {20, 0, true, false, true, false},
};

// The counter rises by one a tick, and the fifth tick sets it back to 0 and flips the phase. The
// key lights the arrow but not the lamp, so in ticks 1 to 4 the arrow is lit alone; tick 5 darkens
// it, and tick 10 lights both. From there arrow and lamp agree until the side changes.
TEST_F(LampsTest, TurnSignalsBlinkInFiveTickPhasesAcrossASwitchFromRightToLeft) {
  EngineRunning();
  SignalRightOn();
  for (const BlinkStep& s : kBlinkSequence) {
    // The switch comes before the tick, so step 13 is the first one run with the left flags. The
    // counter stood at 2 and goes on to 3, which leaves the left arrow a short first phase of two
    // ticks before it goes dark at tick 15.
    if (s.tick == 13) SignalLeftOn();
    ASSERT_TRUE(Tick());
    const std::string at = "after tick " + std::to_string(s.tick);
    EXPECT_EQ(form->giWinkerCount, s.count)
        << at << ": one shared counter, reset only at a phase end";
    EXPECT_EQ(form->turnIndicatorLeft.Visible, s.leftArrow) << at << ": left arrow";
    EXPECT_EQ(form->turnIndicatorRight.Visible, s.rightArrow) << at << ": right arrow";
    // The expected state picks the helper, so a half-switched pair fails whether the step wants
    // the lamp lit or dark. Comparing LeftLampLit with the flag would let such a pair pass as
    // dark.
    EXPECT_EQ(s.leftLamp ? LeftLampLit() : LeftLampDark(), true)
        << at << ": left lamp model should be " << (s.leftLamp ? "lit" : "dark")
        << " (the model changes only at the end of a phase)";
    EXPECT_EQ(s.rightLamp ? RightLampLit() : RightLampDark(), true)
        << at << ": right lamp model should be " << (s.rightLamp ? "lit" : "dark");
  }
}

TEST_F(LampsTest, OneBlinkCycleLastsTenTicksOnTheLampModel) {
  EngineRunning();
  SignalLeftOn();
  Ticks(10);  // the first lit phase of the arrow, then a dark one: lamp just lit
  ASSERT_TRUE(LeftLampLit()) << "lamp model should light at the end of the first dark phase";
  int litTicks = 0;
  // The loop begins with the lamp just lit and the counter at 0. Rounds 0 to 3 are lit, 4 to 8
  // dark, 9 to 13 lit, 14 to 18 dark and 19 lit, which gives 4 + 5 + 1 = 10 lit ticks over two
  // full cycles.
  for (int i = 0; i < 20; ++i) {
    Tick();
    litTicks += LeftLampLit() ? 1 : 0;
    EXPECT_EQ(form->turnIndicatorLeft.Visible, LeftLampLit())
        << "tick " << i << ": after the first phase the arrow and the lamp blink together";
  }
  EXPECT_EQ(litTicks, 10) << "lit and dark should take 5 ticks each (1 Hz)";
}

TEST_F(LampsTest, WithNoSignalBothLampsGoDarkWhateverPhaseTheyWereIn) {
  EngineRunning();
  form->turnLampLeftDark.Visible = false;
  form->turnLampLeftLit.Visible = true;
  form->turnLampRightDark.Visible = false;
  form->turnLampRightLit.Visible = true;
  // A value in the middle of a phase separates the two causes: a counter still running would go to
  // 4, and the lamps would wait for the phase end. Staying at 3 with both lamps dark shows that
  // the missing signal alone put them out.
  form->giWinkerCount = 3;
  ASSERT_TRUE(Tick());
  EXPECT_TRUE(LeftLampDark()) << "no signal must put the left lamp dark at once";
  EXPECT_TRUE(RightLampDark()) << "no signal must put the right lamp dark at once";
  EXPECT_EQ(form->giWinkerCount, 3) << "the counter is reset only at the end of a blink phase";
}

TEST_F(LampsTest, SignalKeyBlinksScooterAndPanelAtOneHertzWithTheRelayClick) {
  StartEngine();
  Char('v');
  Char('s');
  ASSERT_TRUE(form->turnIndicatorLeft.Visible) << "the key handler should light the arrow at once";
  Ticks(10);
  ASSERT_TRUE(LeftLampLit()) << "the lamp model should light at the end of the first dark phase";
  for (int tick = 1; tick <= 40; ++tick) {
    Tick();
    // The lamp was lit by the last of the ten ticks before the loop, so four lit ticks remain of
    // that phase. Tick 4 gives 3 and is lit, tick 5 gives 4 and is dark, tick 10 gives 9 and is
    // lit again.
    const bool lit = (tick - 1) % 10 < 4 || (tick - 1) % 10 == 9;  // lit ticks 1-4, 10, 11-14, ...
    EXPECT_EQ(LeftLampLit(), lit) << "tick " << tick << ": 5 ticks lit, 5 dark";
    EXPECT_EQ(form->turnIndicatorLeft.Visible, lit)
        << "tick " << tick << ": the arrow blinks with the lamp";
    EXPECT_TRUE(form->winkerPlayer.Playing())
        << "tick " << tick << ": the relay click should repeat while the signal is on";
  }
  // Tick 40 has just lit the lamp, since 39 % 10 is 9. The key thus switches the signal off at the
  // start of a lit phase, and the dark lamp one tick later cannot come from an ordinary phase end.
  Char('s');
  ASSERT_TRUE(Tick());
  EXPECT_TRUE(LeftLampDark())
      << "switching the signal off should put the lamp out on the next tick";
  EXPECT_FALSE(form->winkerPlayer.Playing()) << "the tick must not restart a click the key stopped";
}

// ---- engine sound -----------------------------------------------------------------------------

class EngineSoundTest : public LampsTest {
 protected:
  // Takes 1, 2 or 3, with no range check. The array is built from the form on each call, so it
  // follows the form in use at that moment.
  TMediaPlayer& Player(int n) {
    TMediaPlayer* players[] = {&form->idlingPlayer, &form->running1Player, &form->running2Player};
    return *players[n - 1];
  }
  // Which engine players play, as "123" digits ("" for none).
  std::string PlayingEngines() {
    // The digits go in by rising player number, so two sounds at once show up as a string such as
    // "23" and fail a comparison with a single digit.
    std::string playing;
    for (int n = 1; n <= 3; ++n)
      if (Player(n).Playing()) playing += std::to_string(n);
    return playing;
  }
  // Sets the state alone and starts no player. A sound begins when UpdateEngineSound or a tick
  // next looks at these fields.
  void SoundOn(double speed) {
    form->gbIgnition = true;
    form->gbSound = true;
    form->gdAcceleration = speed;
  }
};

// The limits are 27.1, 14.1 and 8.1 seconds. They must be exceeded, not just met, because the
// rewind cases place a player one unit past the window, at 271'000'001 for idling.
TEST_F(EngineSoundTest, RecordingsRunPastTheirLoopWindows) {
  // Without this every window test below would clamp at the end of a short file.
  EXPECT_GT(form->idlingPlayer.Duration(), 271'000'000) << "sound/idling.wav too short";
  EXPECT_GT(form->running1Player.Duration(), 141'000'000) << "sound/running1.wav too short";
  EXPECT_GT(form->running2Player.Duration(), 81'000'000) << "sound/running2.wav too short";
}

struct SoundChoice {
  const char* why;
  double speed;
  bool ignition;
  const char* playing;
};

// The test library finds this overload by the argument's type and prints the reason for a case
// instead of its raw bytes.
void PrintTo(const SoundChoice& c, std::ostream* os) { *os << c.why; }

class EngineSoundChoice : public EngineSoundTest,
                          public ::testing::WithParamInterface<SoundChoice> {};

TEST_P(EngineSoundChoice, FollowsThePreviousTicksSpeed) {
  const SoundChoice& c = GetParam();
  SoundOn(c.speed);
  // Must follow SoundOn, which switches the ignition on and would undo the engine-off case.
  form->gbIgnition = c.ignition;
  form->UpdateEngineSound();
  EXPECT_EQ(PlayingEngines(), c.playing) << c.why << " (speed " << c.speed << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, EngineSoundChoice,
    ::testing::Values(SoundChoice{"standing with the engine on idles", 0, true, "1"},
                      SoundChoice{"standing with the engine off is silent", 0, false, ""},
                      SoundChoice{"any speed above 0 is running1", 0.0001, true, "2"},
                      SoundChoice{"0.45 still belongs to running1", 0.45, true, "2"},
                      SoundChoice{"the gap between the bounds starts nothing", 0.455, true, ""},
                      SoundChoice{"0.46 is running2", 0.46, true, "3"},
                      SoundChoice{"top speed is running2", 1.8, true, "3"}),
    [](const ::testing::TestParamInfo<SoundChoice>& info) {
      // Test names may hold only letters, digits and underscores, so the index stands in for the
      // reason, which contains spaces.
      return "Case" + std::to_string(info.index);
    });

TEST_F(EngineSoundTest, InTheGapBetweenTheBoundsWhateverPlaysGoesOn) {
  for (double before : {0.45, 0.46}) {
    Create("0");
    SoundOn(before);
    form->UpdateEngineSound();
    // Starting from 0.45 this is "2" and from 0.46 it is "3". Keeping what was heard lets one
    // comparison check both sides of the gap.
    const std::string chosen = PlayingEngines();
    form->gdAcceleration = 0.455;
    form->UpdateEngineSound();
    EXPECT_EQ(PlayingEngines(), chosen)
        << "from speed " << before << ", 0.455 must neither start nor stop an engine sound";
  }
}

TEST_F(EngineSoundTest, RidingUpThroughTheSpeedsHandsOverFromSoundToSound) {
  // Here 0.455 expects "2" because running1 is already playing when the speed enters the gap,
  // whereas the same speed from silence starts nothing. The steps down, 1.8 to 0.3 and then to 0,
  // check the handover in the other direction.
  const struct {
    double speed;
    const char* playing;
  } ride[] = {{0, "1"},    {0.1, "2"}, {0.45, "2"}, {0.455, "2"},
              {0.46, "3"}, {1.8, "3"}, {0.3, "2"},  {0, "1"}};
  SoundOn(0);
  for (const auto& step : ride) {
    form->gdAcceleration = step.speed;
    form->UpdateEngineSound();
    platform->Media.Advance(kSecond / 10);
    EXPECT_EQ(PlayingEngines(), step.playing)
        << "at speed " << step.speed << " exactly one engine sound should play";
  }
}

TEST_F(EngineSoundTest, FullThrottleFromStandstillGoesIdlingRunning1Running2) {
  StartEngine();
  Char('v');
  ASSERT_TRUE(Tick());
  ASSERT_EQ(PlayingEngines(), "1") << "standing with sound on should idle";
  for (int i = 0; i < 6; ++i) Key(vkUp);
  std::string order = "1";
  bool heldThroughTheGap = false;
  for (int tick = 0; tick < 30; ++tick) {
    // Read before the tick, because the tick may change the speed after the sound has been chosen;
    // reading it afterwards would pair the sound with the wrong speed.
    const double seen = form->gdAcceleration;  // the speed the sound phase will judge by
    ASSERT_TRUE(Tick());
    const std::string now = PlayingEngines();
    ASSERT_EQ(now.size(), 1u) << "speed " << seen << ": exactly one engine sound should play";
    // Compares with the last digit noted and appends only a change. A ride that fell back to
    // running1 would leave "1232" and fail the check below.
    if (now != order.substr(order.size() - 1)) order += now;
    // Stays false if no tick sees a speed inside the gap, so the test also fails when the
    // acceleration steps over it and the case goes untested.
    if (seen > 0.45 && seen < 0.46) heldThroughTheGap = now == "2";
  }
  EXPECT_EQ(order, "123") << "riding up should go idling, running1, running2, never back";
  EXPECT_TRUE(heldThroughTheGap)
      << "the tick that sees 0.455 should keep running1 (throttle 6 passes through the gap)";
}

TEST_F(EngineSoundTest, SoundOffStopsAllThreeEveryTickAndStartsNone) {
  SoundOn(0);
  for (int n = 1; n <= 3; ++n) Player(n).Play();  // as if left playing by some earlier event
  form->gbSound = false;
  // The first round has three playing sounds to stop. The later ones change the speed to the
  // ranges of running1 and running2 and check that neither starts while sound is off.
  for (double speed : {0.0, 0.3, 1.0}) {
    form->gdAcceleration = speed;
    form->UpdateEngineSound();
    EXPECT_EQ(PlayingEngines(), "") << "with sound off nothing may play, speed " << speed;
  }
}

// The speed must be one that selects the given player, or the routine would work on another one. A
// negative position stands for the end of the recording, whose length is known only once the file
// is loaded.
struct RewindCase {
  int player;
  double speed;
  int64_t position;
  int64_t expected;
};

void PrintTo(const RewindCase& c, std::ostream* os) {
  *os << "MediaPlayer" << c.player << " at " << c.position;
}

class EngineSoundRewind : public EngineSoundTest,
                          public ::testing::WithParamInterface<RewindCase> {};

// From the window's first end on: inside it, as the tick on time finds it, and past it, or at the
// very end of the recording where a player stands silent, as a tick that came late finds it.
TEST_P(EngineSoundRewind, JumpsBackToOneSecondFromTheWindowOn) {
  const RewindCase& c = GetParam();
  SoundOn(c.speed);
  // -1: the end of the recording.
  const int64_t position = c.position < 0 ? Player(c.player).Duration() : c.position;
  // The player is placed before it has been started, so a single call has to choose it, start it
  // and rewind it. For player 2 at speed 0.2, 138'000'000 becomes 10'000'000, while 137'999'999
  // stays put.
  Player(c.player).SetCurrentTime(position);
  form->UpdateEngineSound();
  EXPECT_EQ(Player(c.player).CurrentTime(), c.expected)
      << "MediaPlayer" << c.player << " at " << position
      << ": the rewind should take every position from the window's first end on, and none "
         "before it";
  EXPECT_TRUE(Player(c.player).Playing()) << "a rewound sound must play on from 1.0 s";
}

// The windows begin at 26.9, 13.8 and 7.9 seconds. Each player is tried one unit before its
// window, at both edges, one unit past it and at the end of the recording, so a shifted bound or a
// wrong comparison fails a case of its own.
INSTANTIATE_TEST_SUITE_P(
    WindowEdges, EngineSoundRewind,
    ::testing::Values(
        RewindCase{1, 0, 268'999'999, 268'999'999}, RewindCase{1, 0, 269'000'000, kSecond},
        RewindCase{1, 0, 271'000'000, kSecond}, RewindCase{1, 0, 271'000'001, kSecond},
        RewindCase{1, 0, -1, kSecond}, RewindCase{2, 0.2, 137'999'999, 137'999'999},
        RewindCase{2, 0.2, 138'000'000, kSecond}, RewindCase{2, 0.2, 141'000'000, kSecond},
        RewindCase{2, 0.2, 141'000'001, kSecond}, RewindCase{2, 0.2, -1, kSecond},
        RewindCase{3, 1.0, 78'999'999, 78'999'999}, RewindCase{3, 1.0, 79'000'000, kSecond},
        RewindCase{3, 1.0, 81'000'000, kSecond}, RewindCase{3, 1.0, 81'000'001, kSecond},
        RewindCase{3, 1.0, -1, kSecond}),
    [](const ::testing::TestParamInfo<RewindCase>& info) {
      // A minus sign is not allowed in a test name, so -1 becomes "End", as in Player1AtEnd. The
      // position keeps the names of one player's cases apart.
      return "Player" + std::to_string(info.param.player) + "At" +
             (info.param.position < 0 ? std::string("End") : std::to_string(info.param.position));
    });

TEST_F(EngineSoundTest, IdlingLoopsWithoutEverRunningOut) {
  EngineRunning();
  SoundOn(0);
  int64_t furthest = 0;
  int rewinds = 0;
  int64_t before = 0;
  for (int tick = 1; tick <= 600; ++tick) {  // a minute standing
    ASSERT_TRUE(Tick());
    const int64_t now = form->idlingPlayer.CurrentTime();
    // Playback moves forward, so a position lower than the one before reveals a rewind.
    if (now < before) {
      ++rewinds;
      EXPECT_EQ(now, kSecond) << "tick " << tick << ": the loop should restart at 1.0 s";
      EXPECT_EQ(before, 268'000'000)
          << "tick " << tick << ": the jump should come at the first tick inside 26.9..27.1 s";
    }
    before = now;
    furthest = std::max(furthest, now);
    ASSERT_TRUE(form->idlingPlayer.Playing()) << "tick " << tick << ": idling fell silent";
  }
  EXPECT_LE(furthest, 271'000'000) << "idling should never get past its window";
  // The first tick starts the sound at 0 and each later one finds it 0.1 s further, so tick 270
  // meets 26.9 s and jumps to 1.0 s. The next 25.9 s take 259 ticks, up to 529. A third jump would
  // come at 788, past the end of the loop.
  EXPECT_EQ(rewinds, 2) << "a minute of idling should jump back twice, at ticks 270 and 529";
}

TEST_F(EngineSoundTest, Label8ShowsTheRunning2PositionOnlyWhileRunning2IsChosen) {
  SoundOn(1.0);
  form->running2Player.SetCurrentTime(12'345'678);
  form->UpdateEngineSound();
  EXPECT_EQ(form->readoutRunning2Position.Text, "12345678")
      << "Label8 should show MediaPlayer3's position in 100 ns";
  // 8.0 s lies inside running2's window, so this call rewinds. The text must then read 10000000,
  // which shows that the label is written after the jump and not before it.
  form->running2Player.SetCurrentTime(80'000'000);
  form->UpdateEngineSound();
  EXPECT_EQ(form->readoutRunning2Position.Text, "10000000")
      << "Label8 should show the position after the rewind";
  form->gdAcceleration = 0.3;
  form->UpdateEngineSound();
  EXPECT_EQ(form->readoutRunning2Position.Text, "10000000")
      << "Label8 is written only while running2 is chosen";
}

// ---- relay click ------------------------------------------------------------------------------

TEST_F(EngineSoundTest, RelayClickStartsAgainWhenItHasPlayedOut) {
  TMediaPlayer& click = form->winkerPlayer;
  const int64_t length = click.Duration();
  ASSERT_GT(length, 0) << "sound/winker2.wav missing or empty";
  click.Play();
  // One unit, 100 ns, before the end is the latest position that must be left alone.
  click.SetCurrentTime(length - 1);
  form->RewindWinkerSound();
  EXPECT_EQ(click.CurrentTime(), length - 1) << "only a click that has reached its end rewinds";
  // A second is far longer than the one unit left, so the click runs out, and its position stops
  // at the length instead of going beyond it.
  platform->Media.Advance(kSecond);  // runs out and stays at the end
  ASSERT_EQ(click.CurrentTime(), length);
  form->RewindWinkerSound();
  EXPECT_EQ(click.CurrentTime(), 0) << "a click at its end should be sent back to 0";
  EXPECT_TRUE(click.Playing()) << "a rewound click should play on, so the relay keeps ticking";
}

TEST_F(EngineSoundTest, RelayClickRewindRunsEveryTickAlsoWithSoundOff) {
  EngineRunning();
  form->gbSound = false;
  // Puts the click at its end without playing it, so the tick has a position to reset but no sound
  // to keep going. This separates moving the position from starting the player.
  form->winkerPlayer.SetCurrentTime(form->winkerPlayer.Duration());
  ASSERT_TRUE(Tick());
  EXPECT_EQ(form->winkerPlayer.CurrentTime(), 0)
      << "the tick should rewind the click whatever the state";
  EXPECT_FALSE(form->winkerPlayer.Playing()) << "rewinding must not start a stopped click";
}

}  // namespace
