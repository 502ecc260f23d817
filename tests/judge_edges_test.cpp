// The judge's limits, each ridden from both sides of its edge. The judge only reads the form, so
// these rows write the figures it reads straight into a headless form, tick by tick: the speed,
// the heading, the signals, and the stop marking moved by the world's own step (or nudged off
// it). The world itself stays where it started, so a row can put a speed, a turn or a signal
// exactly on an edge, which riding with the levers cannot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "report/judge.h"
#include "support/form_fixture.h"
#include "world/scenery.h"

namespace {

constexpr double kUnitsPerKmh = 1.8 / 60;  // the speed 1.8 is 60 km/h
constexpr float kScooterZ = -5;            // where the scooter stands along the main street

class JudgeEdges : public FormFixture {
 protected:
  // The engine started in a Test Drive, the signals as given, the marking far ahead.
  void Begin(bool leftOn = false, bool rightOn = false) {
    Create("0");
    judge = TDriveJudge();
    form->missionTestDrive.IsChecked = true;
    form->missionRealDrive.IsChecked = false;
    form->stopMarking.Position.Z = 1000;
    form->stopMarking.Position.X = 0;
    form->gbWinkerL = leftOn;
    form->gbWinkerR = rightOn;
    for (const char32_t c : {U'a', U'i', U'z'}) {
      Char(c);
      judge.Observe(*form, false);
    }
    ASSERT_TRUE(form->gbIgnition && form->tickTimer.Enabled);
    ASSERT_EQ(form->scooterBody.RotationAngle.Y(), 0);
  }
  // One tick as the judge sees it: the figures written, the marking carried by the world's step
  // (plus `nudgeX`, `nudgeZ`), the judge told. Returns the drive's tick.
  int Step(double speed, float heading, bool left = false, bool right = false, float nudgeX = 0,
           float nudgeZ = 0) {
    form->gdAcceleration = speed;
    form->scooterBody.RotationAngle.SetY(heading);
    form->gbWinkerL = left;
    form->gbWinkerR = right;
    const double a = heading * (1.0 / 180) * form->gdPi;
    form->stopMarking.Position.Z += static_cast<float>(-std::cos(a) * speed) + nudgeZ;
    form->stopMarking.Position.X += static_cast<float>(-std::sin(a) * speed) + nudgeX;
    judge.Observe(*form, true);
    return judge.Current()->ticks;
  }
  std::vector<TFinding> Findings(TRule rule) const {
    std::vector<TFinding> out;
    const std::optional<TDriveReport> report = judge.Report();
    for (const TFinding& f : report->findings)
      if (f.rule == rule) out.push_back(f);
    return out;
  }
  // The ticks of the findings of `rule`.
  std::vector<int> Ticks(TRule rule) const {
    std::vector<int> out;
    for (const TFinding& f : Findings(rule)) out.push_back(f.tick);
    return out;
  }
  std::string Json() const { return judge.Report()->Json(true); }

  TDriveJudge judge;
};

// The slowest speed that reads exactly 31 km/h and the next one above it, found from the judge's
// own unit.
double SpeedAt31() {
  double v = 31 * kUnitsPerKmh;
  while (v * (60.0 / 1.8) > 31) v = std::nextafter(v, 0.0);
  while (v * (60.0 / 1.8) < 31) v = std::nextafter(v, 2.0);
  return v;
}

TEST_F(JudgeEdges, SpeedingStartsAtTheFirstTickAbove31KmhAndNotAt31) {
  const double at31 = SpeedAt31();
  ASSERT_EQ(at31 * (60.0 / 1.8), 31) << "no speed reads exactly 31 km/h";
  const double above31 = std::nextafter(at31, 2.0);
  const struct {
    const char* name;
    std::vector<double> speeds;
    std::vector<int> ticks;  // of the speeding findings
    std::string text;        // of the first
  } cases[] = {
      {"31 km/h for 3 s", std::vector<double>(30, at31), {}, ""},
      {"just above 31 km/h, once", {0.9, above31, 0.9}, {2}, "top 31 km/h for 0.1 s"},
      {"30.97 km/h", std::vector<double>(30, 30.97 * kUnitsPerKmh), {}, ""},
      {"31.03 km/h from the third tick",
       {0.9, 0.9, 31.03 * kUnitsPerKmh, 0.9},
       {3},
       "top 31 km/h for 0.1 s"},
      {"a stretch up to 45 km/h, then down to 31 km/h",
       {0.9, 1.2, 1.35, 1.2, at31, 0.9},
       {2},
       "top 45 km/h for 0.3 s"},
      {"two stretches", {1.2, 1.2, at31, 1.2, 0.3}, {1, 4}, "top 40 km/h for 0.2 s"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Begin();
    for (const double v : c.speeds) Step(v, 0);
    EXPECT_EQ(Ticks(TRule::Speeding), c.ticks) << Json();
    if (!c.ticks.empty()) {
      const std::vector<TFinding> found = Findings(TRule::Speeding);
      ASSERT_FALSE(found.empty()) << "no speeding found: " << Json();
      EXPECT_EQ(found[0].detailsEnglish, c.text);
    }
  }
}

TEST_F(JudgeEdges, TheDrivesFiguresAddUpTickByTick) {
  Begin();
  // 30 km/h ahead, a standstill, 60 km/h to the right (heading 90 in the scene's degrees).
  Step(0.9, 0);
  Step(0.9, 0);
  Step(0, 0);
  Step(1.8, 90);
  const TDriveReport& d = *judge.Current();
  EXPECT_EQ(d.ticks, 4);
  EXPECT_DOUBLE_EQ(d.seconds, 0.4);
  EXPECT_NEAR(d.distanceMetres, 3.6 * 0.926, 1e-9);
  EXPECT_NEAR(d.topKmh, 60, 1e-9);
  EXPECT_NEAR(d.meanKmh, 30, 1e-9) << "3.6 units in 4 ticks";
  ASSERT_EQ(d.telemetry.size(), 4u);
  EXPECT_NEAR(d.telemetry[1].z, 1.8 * 0.926, 1e-9);
  EXPECT_NEAR(d.telemetry[1].x, 0, 1e-9);
  EXPECT_NEAR(d.telemetry[2].kmh, 0, 1e-9);
  EXPECT_NEAR(d.telemetry[3].x, 1.8 * 0.926, 1e-6);
  EXPECT_NEAR(d.telemetry[3].z, 1.8 * 0.926, 1e-6);
  EXPECT_EQ(d.telemetry[3].tick, 4);
}

TEST_F(JudgeEdges, AFullStopIsSpeedZeroWithinTheStopDistanceBeforeTheMarking) {
  // The marking is placed `ahead` units before the scooter while it stands (or creeps at
  // `standing`), then the scooter rides on at 0.5 a tick, which lands the marking exactly on it.
  const double within = kFullStopWithinUnits;
  const struct {
    const char* name;
    double standing;
    float ahead;
    int crossedAt;  // the tick of the crossing, counted from the first tick riding on
    int noStops;
  } cases[] = {
      {"stopped exactly the stop distance before", 0, static_cast<float>(within), 30, 0},
      {"stopped half a unit further back", 0, static_cast<float>(within + 0.5), 31, 1},
      {"stopped 1 unit before", 0, 1, 2, 0},
      {"crept at the slowest speed instead", 0.01, 1, 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Begin();
    for (int i = 0; i < 40; ++i) Step(0.5, 0);  // rode up, the marking far ahead
    Step(c.standing, 0);
    form->stopMarking.Position.Z = kScooterZ + c.ahead;
    const int riding = Step(c.standing, 0);
    for (int i = 0; i < c.crossedAt + 3; ++i) Step(0.5, 0);
    const std::vector<int> crossings = judge.Current()->crossings;
    EXPECT_EQ(crossings, std::vector<int>{riding + c.crossedAt}) << Json();
    const std::vector<int> noStops = Ticks(TRule::NoStop);
    ASSERT_EQ(noStops.size(), static_cast<size_t>(c.noStops)) << Json();
    if (c.noStops) {
      EXPECT_EQ(noStops[0], riding + c.crossedAt);
    }
  }
}

TEST_F(JudgeEdges, TheDriveBeganStandingSoTheStopDistanceCountsFromItsStart) {
  const struct {
    const char* name;
    float ahead;  // the marking before the scooter at the engine's start
    int noStops;
  } cases[] = {
      {"the stop distance ahead", static_cast<float>(kFullStopWithinUnits), 0},
      {"half a unit further", static_cast<float>(kFullStopWithinUnits + 0.5), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Begin();
    form->stopMarking.Position.Z = kScooterZ + c.ahead;
    int tick = 0;
    while (judge.Current()->crossings.empty() && tick < 40) tick = Step(0.5, 0);
    EXPECT_EQ(judge.Current()->crossings, std::vector<int>{static_cast<int>(c.ahead / 0.5)});
    EXPECT_EQ(Ticks(TRule::NoStop).size(), static_cast<size_t>(c.noStops)) << Json();
  }
}

TEST_F(JudgeEdges, AStretchsSecondsInBothLanguages) {
  // 6.0 s: a tenth of a second a tick, to the tenth.
  Begin();
  Step(0.9, 0);
  for (int i = 0; i < 60; ++i) Step(1.2, 0);
  Step(0.9, 0);
  const std::vector<TFinding> found = Findings(TRule::Speeding);
  ASSERT_EQ(found.size(), 1u) << Json();
  EXPECT_EQ(found[0].detailsEnglish, "top 40 km/h for 6.0 s");
  EXPECT_EQ(found[0].detailsJapanese, "最高 時速40km、6.0秒間");
}

TEST_F(JudgeEdges, AMarkingCountsOnlyOnTheMainStreetAndOnlyWhenTheWorldCarriedIt) {
  const struct {
    const char* name;
    float x;               // the marking's place across the street
    float nudgeX, nudgeZ;  // off the world's step, in the tick it comes under the scooter
    bool crossed;
  } cases[] = {
      {"on the centre line", 0, 0, 0, true},
      {"at the street's edge", 1.5f, 0, 0, true},
      {"just beyond the edge", 1.5078125f, 0, 0, false},
      {"at the other edge", -1.5f, 0, 0, true},
      {"just beyond the other edge", -1.5078125f, 0, 0, false},
      {"nudged 0.009 along", 0, 0, -0.009f, true},
      {"nudged 0.011 along: placed anew", 0, 0, -0.011f, false},
      {"nudged 0.009 across", 0, 0.009f, 0, true},
      {"nudged 0.011 across: placed anew", 0, -0.011f, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Begin();
    Step(0, 0);
    form->stopMarking.Position.Z = kScooterZ + 2.25f;
    form->stopMarking.Position.X = c.x;
    Step(0, 0);
    Step(1, 0);
    Step(1, 0);
    const int under = Step(0.5, 0, false, false, c.nudgeX, c.nudgeZ);  // 0.25 past the scooter
    Step(0.5, 0);
    EXPECT_EQ(judge.Current()->crossings, c.crossed ? std::vector<int>{under} : std::vector<int>{})
        << Json();
  }
  // Riding backwards over it counts as well.
  Begin();
  Step(0, 0);
  form->stopMarking.Position.Z = kScooterZ - 0.75f;
  Step(0, 180);
  const int back = Step(1, 180);
  EXPECT_EQ(judge.Current()->crossings, std::vector<int>{back});
  // And riding at 20 degrees to the street, the world carrying the marking sideways.
  Begin();
  Step(0, 0);
  form->stopMarking.Position.Z = kScooterZ + 0.5f;
  Step(0, 20);
  const int slanted = Step(1, 20);
  EXPECT_LT(std::abs(form->stopMarking.Position.X), 1.5f);
  EXPECT_EQ(judge.Current()->crossings, std::vector<int>{slanted}) << Json();
}

TEST_F(JudgeEdges, AMarkingExactlyUnderTheScooterCrossesOnceEitherWay) {
  // Ridden onto exactly and stood on: one crossing.
  Begin();
  Step(0, 0);
  form->stopMarking.Position.Z = kScooterZ + 0.5f;
  Step(0, 0);
  const int onto = Step(0.5, 0);
  ASSERT_EQ(form->stopMarking.Position.Z, kScooterZ);
  for (int i = 0; i < 3; ++i) Step(0, 0);
  EXPECT_EQ(judge.Current()->crossings, std::vector<int>{onto});
  // Backed onto exactly from behind (the marking put where the world's step leaves it to a
  // millionth of a unit).
  Begin();
  Step(0, 0);
  form->stopMarking.Position.Z = kScooterZ - 0.5f;
  Step(0, 180);
  form->gdAcceleration = 0.5;
  form->stopMarking.Position.Z = kScooterZ;
  judge.Observe(*form, true);
  EXPECT_EQ(judge.Current()->crossings, std::vector<int>{judge.Current()->ticks});
}

TEST_F(JudgeEdges, AMarkingMovedExactlyTheToleranceOffTheWorldsStepIsStillCarried) {
  // The marking comes 0.019 units nearer while the world moves 0.009: off by exactly 0.01.
  const float before = -4.99f, after = -5.009f;
  const double moved = static_cast<double>(after) - before;
  const double speed = -(moved + 0.01);
  ASSERT_EQ(std::abs(moved - -speed), 0.01) << "the row's premise: exactly the tolerance";
  Begin();
  Step(0, 0);
  form->stopMarking.Position.Z = before;
  Step(0, 0);
  form->gdAcceleration = speed;
  form->stopMarking.Position.Z = after;
  judge.Observe(*form, true);
  EXPECT_EQ(judge.Current()->crossings, std::vector<int>{judge.Current()->ticks});
  // Across the street: riding west (heading 270) the world carries the marking 0.015 to the east,
  // and it moves 0.025, again exactly 0.01 off (this speed makes the step exact to the double).
  const float across = 0.025f;
  const double west = 0.01500004317683647;
  Begin();
  Step(0, 0);
  form->stopMarking.Position.Z = kScooterZ + 0.0001f;
  Step(0, 270);
  const double a = 270 * (1.0 / 180) * form->gdPi;
  ASSERT_EQ(std::abs(across - -std::sin(a) * west), 0.01) << "the row's premise";
  form->gdAcceleration = west;
  form->stopMarking.Position.Z = kScooterZ;
  form->stopMarking.Position.X = across;
  judge.Observe(*form, true);
  EXPECT_EQ(judge.Current()->crossings, std::vector<int>{judge.Current()->ticks});
}

// A turn: straight at heading 0 up to tick `began`, then `rate` degrees a tick for `ticks` ticks
// (to the left when negative), then straight on for `after` ticks.
struct TTurnPlan {
  int began;
  double rate;
  int ticks;
  int after = 30;
};

class JudgeTurns : public JudgeEdges {
 protected:
  // Rides the plan; `signal(tick)` says whether the turn's own signal is on at that tick.
  template <class Signal>
  void Ride(const TTurnPlan& p, const Signal& signal) {
    const bool right = p.rate >= 0;  // riding straight: the right signal
    double heading = 0;
    auto step = [&](int tick) {
      const float h = static_cast<float>(std::fmod(heading + 360, 360));
      const bool on = signal(tick);
      Step(0.5, h, !right && on, right && on);
    };
    int tick = 1;
    for (; tick <= p.began; ++tick) step(tick);
    for (int i = 0; i < p.ticks; ++i, ++tick) {
      heading += p.rate;
      step(tick);
    }
    for (int i = 0; i < p.after; ++i, ++tick) step(tick);
  }
};

TEST_F(JudgeTurns, ATurnIs60DegreesOneWayWithin8Seconds) {
  const struct {
    const char* name;
    TTurnPlan plan;
    bool turn;
  } cases[] = {
      {"61 degrees right in 8 s", {40, 61.0 / 80, 80}, true},
      {"60 degrees right in 8 s", {40, 0.75, 80}, true},
      {"59 degrees right in 8 s", {40, 59.0 / 80, 80}, false},
      {"67 degrees right in 9 s: 59.6 in any 8 s", {40, 0.745, 90}, false},
      {"60 degrees left in 8 s", {40, -0.75, 80}, true},
      {"59 degrees left in 8 s", {40, -59.0 / 80, 80}, false},
      {"90 degrees left through north", {40, -10, 9}, true},
      {"60 degrees right from the engine's start", {0, 20, 3}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Begin();
    Ride(c.plan, [](int) { return false; });
    const std::vector<TDriveReport::TTurn>& turns = judge.Current()->turns;
    ASSERT_EQ(turns.size(), c.turn ? 1u : 0u) << Json();
    if (!c.turn) continue;
    EXPECT_EQ(turns[0].began, c.plan.began) << "the turn begins where the heading last stood";
    EXPECT_EQ(turns[0].sign, c.plan.rate > 0 ? 1 : -1);
    ASSERT_EQ(Ticks(TRule::NoSignal), std::vector<int>{c.plan.began}) << Json();
    const TFinding f = Findings(TRule::NoSignal)[0];
    EXPECT_EQ(f.detailsEnglish, c.plan.rate > 0 ? "right turn without the right signal"
                                                : "left turn without the left signal");
    EXPECT_EQ(f.detailsJapanese, c.plan.rate > 0 ? "右折に右の合図なし" : "左折に左の合図なし");
  }
}

TEST_F(JudgeTurns, TheHeadingTurnsTheShortWayRoundInOneTickAndThroughNorth) {
  // From `from`, `turn` degrees in `ticks` even steps: in one tick as a `set` of the heading can
  // make it (half a circle exactly counts to the right), or through north from a drive that
  // started heading west of it.
  const struct {
    const char* name;
    float from, turn;
    int ticks;
    int sign;  // of the turn, 0 for none
  } cases[] = {
      {"0 to 180", 0, 180, 1, 1},
      {"180 to 0", 180, -180, 1, 1},
      {"0 to 181: 179 to the left", 0, 181, 1, -1},
      {"179.5 to 0: to the left", 179.5f, -179.5f, 1, -1},
      {"300 to 0: 60 to the right", 300, 60, 1, 1},
      {"300.5 to 0: 59.5 to the right", 300.5f, 59.5f, 1, 0},
      {"330 to 30 through north", 330, 60, 6, 1},
      {"330.0625 to 30 through north: 59.9375", 330.0625f, 59.9375f, 6, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Begin();
    // The drive starts at `from`, held for a second.
    form->scooterBody.RotationAngle.SetY(c.from);
    judge = TDriveJudge();
    judge.Observe(*form, false);
    for (int i = 0; i < 10; ++i) Step(0.5, c.from);
    float heading = c.from;
    for (int i = 1; i <= c.ticks; ++i) {
      heading = static_cast<float>(std::fmod(c.from + c.turn * i / c.ticks + 360.0, 360.0));
      Step(0.5, heading);
    }
    for (int i = 0; i < 20; ++i) Step(0.5, heading);
    const std::vector<TDriveReport::TTurn>& turns = judge.Current()->turns;
    ASSERT_EQ(turns.size(), c.sign ? 1u : 0u) << Json();
    if (c.sign) {
      EXPECT_EQ(turns[0].sign, c.sign);
      EXPECT_EQ(turns[0].began, 10);
    }
  }
}

TEST_F(JudgeTurns, ATurnEndsAfterASecondTurningLessThanHalfADegreeATickItsWay) {
  const struct {
    const char* name;
    double tail;  // degrees a tick after the 90 degrees, for 5 ticks
    int lastMoving;
  } cases[] = {
      {"half a degree a tick goes on turning", 0.5, 54},
      {"0.45 a tick is straight on", 0.45, 49},
      {"half a degree back is straight on", -0.5, 49},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Begin();
    double heading = 0;
    int tick = 0;
    for (; tick < 40; ++tick) Step(0.5, 0);
    for (int i = 0; i < 9; ++i, ++tick) Step(0.5, static_cast<float>(heading += 10));
    for (int i = 0; i < 5; ++i, ++tick) Step(0.5, static_cast<float>(heading += c.tail));
    ASSERT_EQ(tick, 54);
    while (tick < c.lastMoving + 9) tick = Step(0.5, static_cast<float>(heading));
    ASSERT_EQ(judge.Current()->turns.size(), 1u);
    EXPECT_EQ(judge.Current()->turns[0].ended, -1) << "9 ticks without turning: it goes on";
    Step(0.5, static_cast<float>(heading));
    EXPECT_EQ(judge.Current()->turns[0].ended, c.lastMoving);
  }
}

TEST_F(JudgeTurns, TheSignalMustBeOnThrough3SecondsBeforeTheTurnBegins) {
  const TTurnPlan right{50, 10, 9}, left{50, -10, 9};
  const struct {
    const char* name;
    TTurnPlan plan;
    int from, to;  // the signal on from tick `from` up to `to` (inclusive)
    bool startOn;  // on already when the engine started
    bool finding;
  } cases[] = {
      {"on 3.0 s before", right, 20, 1000, false, false},
      {"on 2.9 s before", right, 21, 1000, false, true},
      {"left, on 3.0 s before", left, 20, 1000, false, false},
      {"left, on 2.9 s before", left, 21, 1000, false, true},
      {"off at the turn's first tick", right, 20, 49, false, false},
      {"off a tick before the turn began", right, 20, 48, false, true},
      {"on from the start, the turn 3.0 s in", {30, 10, 9}, 0, 1000, true, false},
      {"on from the start, the turn 2.9 s in", {29, 10, 9}, 0, 1000, true, true},
      {"on from the first tick, the turn 3.0 s in", {30, 10, 9}, 1, 1000, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const bool rightTurn = c.plan.rate > 0;
    Begin(c.startOn && !rightTurn, c.startOn && rightTurn);
    Ride(c.plan, [&](int tick) { return c.from <= tick && tick <= c.to; });
    EXPECT_EQ(Ticks(TRule::NoSignal),
              c.finding ? std::vector<int>{c.plan.began} : std::vector<int>{})
        << Json();
  }
}

TEST_F(JudgeTurns, ASignalLeftOnIs10SecondsAfterItsTurnOr15SecondsWithoutOne) {
  // The turn of 90 degrees from tick 50 turns last at tick 59.
  const TTurnPlan turn{50, 10, 9, 150};
  const int ended = 59;
  const struct {
    const char* name;
    bool withTurn;
    int from, to;  // the right signal on from `from` up to `to` (inclusive)
    std::vector<int> ticks;
  } cases[] = {
      {"off 9.9 s after its turn", true, 20, ended + 99, {}},
      {"on 10.0 s after its turn", true, 20, ended + 100, {ended + 100}},
      {"on 14.9 s, riding straight", false, 20, 20 + 149, {}},
      {"on 15.0 s, riding straight", false, 20, 20 + 150, {20 + 150}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Begin();
    const TTurnPlan plan = c.withTurn ? turn : TTurnPlan{50, 0, 0, 200};
    Ride(plan, [&](int tick) { return c.from <= tick && tick <= c.to; });
    EXPECT_EQ(Ticks(TRule::SignalLeftOn), c.ticks) << Json();
    EXPECT_TRUE(Ticks(TRule::NoSignal).empty()) << Json();
  }
  // On already when the engine started, the 15 s count from the drive's start; switched on in the
  // first tick, from that tick.
  for (const bool startOn : {true, false}) {
    SCOPED_TRACE(startOn ? "on from the start" : "on from the first tick");
    Begin(false, startOn);
    Ride(TTurnPlan{50, 0, 0, 200}, [](int) { return true; });
    EXPECT_EQ(Ticks(TRule::SignalLeftOn), std::vector<int>{startOn ? 150 : 151}) << Json();
  }
  // On from the start through a turn 3 s in: that turn's signal, left on 10 s after it.
  Begin(false, true);
  Ride(TTurnPlan{30, 10, 9, 150}, [](int) { return true; });
  EXPECT_EQ(Ticks(TRule::SignalLeftOn), std::vector<int>{39 + 100}) << Json();
  // Switched on only in the middle of a long turn its way: not late while the turn goes on, and
  // late as soon as it ends, 15 s having passed.
  for (const double rate : {1.0, -1.0}) {
    SCOPED_TRACE(rate > 0 ? "right" : "left");
    Begin();
    const TTurnPlan long_turn{20, rate, 250, 30};
    Ride(long_turn, [](int tick) { return tick >= 100; });
    const int closed = 20 + 250 + 10;  // the turn's end is known a second after its last tick
    EXPECT_EQ(Ticks(TRule::SignalLeftOn), std::vector<int>{closed}) << Json();
  }
}

TEST(DriveReportEdges, TheGradeBandsFromEachSide) {
  // Every deduction is a multiple of 5: each band's edge and the score just below it.
  const struct {
    std::vector<TRule> rules;
    int score;
    char grade;
  } cases[] = {
      {{TRule::Speeding}, 90, 'A'},
      {{TRule::Speeding, TRule::SignalLeftOn}, 85, 'B'},
      {{TRule::NoStop, TRule::SignalLeftOn}, 75, 'B'},
      {{TRule::NoStop, TRule::NoSignal}, 70, 'C'},
      {{TRule::Fall}, 60, 'C'},
      {{TRule::Fall, TRule::SignalLeftOn}, 55, 'D'},
      {{TRule::Collision, TRule::NoStop, TRule::NoSignal}, 40, 'D'},
      {{TRule::Collision, TRule::NoStop, TRule::Speeding, TRule::SignalLeftOn}, 35, 'E'},
      {{TRule::Fall, TRule::Fall, TRule::Fall}, 0, 'E'},  // not below 0
  };
  for (const auto& c : cases) {
    TDriveReport r;
    for (const TRule rule : c.rules) r.findings.push_back({rule, 1, "", ""});
    EXPECT_EQ(r.Score(), c.score) << c.score;
    EXPECT_EQ(r.Grade(), c.grade) << c.score;
  }
}

TEST(DriveReportEdges, TheJsonEscapesEveryControlCharacterAndGivesTheMissionAndEachFindingsSecond) {
  TDriveReport r;
  r.findings = {{TRule::Collision, 1234, std::string("a\x1f b\x7f~"), ""}};
  const std::string json = r.Json(true);
  EXPECT_NE(json.find("\"text\":\"a\\u001f b\x7f~\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"mission\":\"test\""), std::string::npos) << "mission 0 " << json;
  EXPECT_NE(json.find("\"tick\":1234,\"seconds\":123.4,"), std::string::npos) << json;
}

// The line is read byte for byte by the scripts' readers, so it keeps its own form where the JSON
// library's writer would write otherwise: each figure to a tenth as printf rounds it (a tie to the
// even tenth, inf as it is, a large one in full and cut where the line has always cut it) and a
// text's control characters as \u00XX, its other bytes as they are, UTF-8 or not.
TEST(DriveReportEdges, TheLineKeepsItsFormWhereTheLibrarysWriterWouldWriteOtherwise) {
  const struct {
    double metres;
    std::string figure;
  } figures[] = {
      {250.5, "250.5"},  {0, "0.0"},
      {0.05, "0.1"},  // just above a twentieth
      {0.25, "0.2"},  // a tie, to the even tenth
      {-0.04, "-0.0"},   {1e20, "100000000000000000000.0"},
      {INFINITY, "inf"}, {-INFINITY, "-inf"},
      {NAN, "nan"},
  };
  for (const auto& c : figures) {
    TDriveReport r;
    r.distanceMetres = c.metres;
    EXPECT_NE(r.Json(true).find(",\"distance_m\":" + c.figure + ",\"top_kmh\""), std::string::npos)
        << c.figure << ": " << r.Json(true);
  }
  {
    // With ',"distance_m":' a figure fills the line's 160 bytes (and their terminating zero) at
    // 145 characters: one of 145 digits (1e145 is just under) loses its tenths.
    TDriveReport r;
    r.distanceMetres = 1e145;
    const std::string json = r.Json(true);
    const size_t from = json.find("\"distance_m\":") + 13, to = json.find(",\"top_kmh\"");
    ASSERT_NE(to, std::string::npos) << json;
    const std::string figure = json.substr(from, to - from);
    EXPECT_EQ(figure.size(), 145u) << figure;
    EXPECT_EQ(figure.find_first_not_of("0123456789"), std::string::npos) << figure;
  }
  const struct {
    std::string text;
    std::string written;
  } texts[] = {
      {"tab\tline\nfeed\r\b\f", "tab\\u0009line\\u000afeed\\u000d\\u0008\\u000c"},
      {"\"quoted\" back\\slash /", "\\\"quoted\\\" back\\\\slash /"},
      {"時速30km、", "時速30km、"},
      {"cut \xe3\x80", "cut \xe3\x80"},  // the start of a character whose end was cut off
  };
  for (const auto& c : texts) {
    TDriveReport r;
    r.findings = {{TRule::NoStop, 1, c.text, ""}};
    EXPECT_NE(r.Json(true).find("\"text\":\"" + c.written + "\",\"explanation\""),
              std::string::npos)
        << r.Json(true);
  }
}

// A collision is found once for as long as the scooter touches the same thing, and again for each
// other thing it touches, even in the very next tick.
TEST_F(JudgeEdges, EachThingTouchedIsOneCollisionAndTheNextThingAnother) {
  using TPart = TModel3D TForm1::*;
  const TPart town[] = {&TForm1::building2, &TForm1::building3, &TForm1::building4,
                        &TForm1::building5, &TForm1::building6, &TForm1::building7,
                        &TForm1::building8, &TForm1::building9, &TForm1::keiCar};
  // Everything of the town far away but what is touched, which stands on the scooter.
  const auto touch = [&](TPart what) {
    for (const TPart part : town) {
      TModel3D& m = form.get()->*part;
      m.Position.X = 0;
      m.Position.Z = part == what ? kScooterZ : 5000;
    }
    Step(0, 0);
  };
  const struct {
    const char* name;
    std::vector<TPart> ticks;  // what is touched, tick by tick (nullptr: nothing)
    std::vector<int> collisions;
  } cases[] = {
      {"the same building three ticks",
       {&TForm1::building4, &TForm1::building4, &TForm1::building4},
       {1}},
      {"one building, then another at once", {&TForm1::building4, &TForm1::building6}, {1, 2}},
      {"a building, nothing, the same again",
       {&TForm1::building4, nullptr, &TForm1::building4},
       {1, 3}},
      {"the kei car after a building", {&TForm1::building4, &TForm1::keiCar}, {1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Begin();
    for (const TPart what : c.ticks) touch(what);
    EXPECT_EQ(Ticks(TRule::Collision), c.collisions) << Json();
  }
}

}  // namespace
