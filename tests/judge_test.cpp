// The ride report's judge against scripted drives of the headless form: for each rule a drive that
// breaks it and one that keeps it, in the mission where the rule can happen.
#include "controls/key_codes.h"
#include "report/judge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "support/form_fixture.h"
#include "ride/script_session.h"

#include <sstream>
#include "support/snapshot.h"

namespace {

class JudgeTest : public FormFixture {
 public:
  using FormFixture::form;
  // Keys and ticks, each seen by the judge as the program shows it.
  void Press(char32_t c) {
    Char(c);
    // False marks a key press and true a tick, so the judge can tell input from riding time.
    judge.Observe(*form, false);
  }
  void PressKey(int code) {
    Key(code);
    judge.Observe(*form, false);
  }
  void Ride(int ticks) {
    // The tick timer is checked before each tick, so a caller may ask for more ticks than the
    // drive lasts: once the timer goes off, the rest are dropped.
    for (int i = 0; i < ticks && form->tickTimer.Enabled; ++i) {
      Tick();
      judge.Observe(*form, true);
    }
  }
  template <class Done>
  bool RideUntil(const Done& done, int most = 3000) {
    // The condition is tested before the first tick, so one that already holds rides no tick. The
    // result tells a condition that came true from a limit used up or a timer gone off.
    for (int i = 0; i < most && form->tickTimer.Enabled && !done(); ++i) Ride(1);
    return done();
  }
  void Start(int mission) {
    // The mission is read when the engine starts, so it must be chosen before 'i'. The engine
    // starts only with the brake on: 'a' applies one step, 'i' starts and 'z' takes that step off
    // again.
    form->missionTestDrive.IsChecked = mission == 0;
    form->missionRealDrive.IsChecked = mission == 1;
    Press(U'a');
    Press(U'i');
    Press(U'z');
  }
  // Works by single key presses until the form's own throttle agrees. The engine must be running
  // and the level within 0 to 6; otherwise the keys change nothing and the loop does not end.
  void Throttle(int level) {
    while (form->giAcceleration < level) PressKey(vkUp);
    while (form->giAcceleration > level) PressKey(vkDown);
  }
  void Steer(int steps) {
    // A positive count steers right and a negative one left, one handlebar step a press. The form
    // may refuse a step, so the count is what is asked for, not what is reached.
    for (int i = 0; i < std::abs(steps); ++i) PressKey(steps > 0 ? vkRight : vkLeft);
  }
  double Heading() const { return form->scooterBody.RotationAngle.Y(); }
  // How far the heading has moved from `from`, the short way round.
  double TurnedFrom(double from) const {
    // From 350 to 10 the plain difference is -340, and adding 360 gives 20. From 10 to 350 it is
    // 340, which becomes -20 and is returned as 20.
    double d = Heading() - from;
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return std::abs(d);
  }
  // A turn to the right of about 90 degrees at 20 km/h, then straight on.
  void TurnRight() {
    // The scooter must have ridden a few ticks by now: in a Test Drive steering is refused until a
    // tick has worked out the lean limit.
    const double from = Heading();
    Steer(8);
    // A failed assertion leaves this method only, with the handlebar still turned; the calling
    // drive goes on with its next step.
    ASSERT_TRUE(RideUntil([&] { return TurnedFrom(from) >= 85; }, 300))
        << "the turn never came round";
    Steer(-8);
  }
  int Count(TRule rule) const {
    // The report of the moment is used instead of the stored findings because it also holds a
    // stretch that has not ended yet. Without a drive there is no report, and the count is 0.
    const std::optional<TDriveReport> d = judge.Report();
    if (!d) return 0;
    return static_cast<int>(std::count_if(d->findings.begin(), d->findings.end(),
                                          [rule](const TFinding& f) { return f.rule == rule; }));
  }
  // The stop marking ahead of the scooter along the main street, in units.
  double MarkingAhead() const { return form->stopMarking.Position.Z - (-5.0); }

  // Keeps its drives from one call to the next, so a test that runs several cases has to put a
  // fresh judge here for each.
  TDriveJudge judge;
};

struct TDriveCase {
  const char* name;
  int mission;
  std::function<void(JudgeTest&)> drive;
  TRule rule;
  // A negative number asks for at least one finding, for a drive where the exact count does not
  // matter.
  int findings;  // of that rule
};

// The drives run one after the other through the same fixture. A rule's cases differ in as little
// as possible, so a changed count points at the one thing that differs, such as the signal or the
// mission.
TEST_F(JudgeTest, EachRuleIsBrokenAndKeptByADriveOfItsOwn) {
  const TDriveCase cases[] = {
      {"40 km/h for 10 s", 0,
       [](JudgeTest& t) {
         // Throttle 4 settles near 40 km/h. A hundred ticks are 10 seconds, and the slower ride
         // afterwards must not add a second finding.
         t.Throttle(4);
         t.Ride(100);
         t.Throttle(2);
         t.Ride(50);
       },
       TRule::Speeding, 1},
      {"twice above the limit", 0,
       [](JudgeTest& t) {
         t.Throttle(4);
         t.Ride(60);
         t.Press(U'a');  // slowed with the brake to below the limit
         ASSERT_TRUE(t.RideUntil([&] { return t.form->gdAcceleration < 0.8; }));
         t.Press(U'z');
         // Braking has closed the throttle, so this opens it again from 0. Since the speed fell
         // below the limit in between, the second fast stretch is a finding of its own.
         t.Throttle(4);
         t.Ride(60);
       },
       TRule::Speeding, 2},
      {"30 km/h", 1,
       [](JudgeTest& t) {
         // The counterpart to the cases above: 15 seconds at this speed must not count as
         // speeding.
         t.Throttle(3);
         t.Ride(150);
       },
       TRule::Speeding, 0},

      {"through the junction at 20 km/h", 0,
       [](JudgeTest& t) {
         t.Throttle(2);
         // The condition below is tested before its first tick, so a few ticks come first;
         // otherwise a marking not yet ahead would end the wait at once.
         t.Ride(5);
         ASSERT_TRUE(t.RideUntil([&] { return t.MarkingAhead() < 0; }));
         // Rides a little past the marking so that the judge also sees ticks after the crossing.
         t.Ride(5);
       },
       TRule::NoStop, 1},
      {"stopped 8 units before the marking", 1,
       [](JudgeTest& t) {
         t.Throttle(2);
         t.Ride(5);
         ASSERT_TRUE(t.RideUntil([&] { return t.MarkingAhead() < 8; }));
         // Three steps are the full brake, and the first one closes the throttle as well.
         for (int i = 0; i < 3; ++i) t.Press(U'a');
         ASSERT_TRUE(t.RideUntil([&] { return t.form->gdAcceleration == 0; }));
         // Takes all three brake steps off before riding on. The stop has to be remembered by the
         // judge until the marking is crossed.
         for (int i = 0; i < 3; ++i) t.Press(U'z');
         t.Throttle(1);
         ASSERT_TRUE(t.RideUntil([&] { return t.MarkingAhead() < 0; }));
         t.Ride(5);
       },
       TRule::NoStop, 0},
      {"standing still at the start, the marking placed ahead", 0, [](JudgeTest& t) { t.Ride(30); },
       TRule::NoStop, 0},

      {"a right turn without a signal", 0,
       [](JudgeTest& t) {
         t.Throttle(2);
         t.Ride(30);
         t.TurnRight();
         // The straight ride after the turn gives the judge ticks in which the turn is over.
         t.Ride(30);
       },
       TRule::NoSignal, 1},
      {"a right turn signalled for 3.5 s", 0,
       [](JudgeTest& t) {
         t.Throttle(2);
         t.Press(U'x');
         // Ten ticks make a second, so the signal has been on for 3.5 seconds when the steering
         // begins.
         t.Ride(35);
         t.TurnRight();
         t.Press(U'x');
         t.Ride(30);
       },
       TRule::NoSignal, 0},
      {"a right turn with the left signal", 0,
       [](JudgeTest& t) {
         t.Throttle(2);
         // Same timing as the case above, but on the wrong side: a signal counts only for its own
         // direction.
         t.Press(U's');
         t.Ride(35);
         t.TurnRight();
         t.Press(U's');
         t.Ride(30);
       },
       TRule::NoSignal, 1},

      {"the signal on for 16 s riding straight", 0,
       [](JudgeTest& t) {
         t.Throttle(1);
         t.Press(U's');
         t.Ride(160);
       },
       TRule::SignalLeftOn, 1},
      {"the signal on 11 s after its turn", 0,
       [](JudgeTest& t) {
         t.Throttle(2);
         t.Press(U'x');
         t.Ride(35);
         t.TurnRight();
         // The signal stays on for these 13 seconds after the turn, which must give one finding
         // and not one for each further tick.
         t.Ride(130);
       },
       TRule::SignalLeftOn, 1},
      {"the signal off after its turn", 0,
       [](JudgeTest& t) {
         t.Throttle(2);
         t.Press(U'x');
         t.Ride(35);
         t.TurnRight();
         t.Ride(20);
         t.Press(U'x');
         t.Ride(130);
       },
       TRule::SignalLeftOn, 0},

      {"into the buildings on the left (Test Drive: rides on through)", 0,
       [](JudgeTest& t) {
         t.Throttle(2);
         t.Ride(10);
         t.Steer(-6);
         t.Ride(150);
       },
       TRule::Collision, -1},
      {"into the buildings on the left (Real Drive: the drive ends)", 1,
       [](JudgeTest& t) {
         t.Throttle(1);
         t.Ride(10);
         t.Steer(-6);
         // An upper limit, not a length: the ride stops as soon as the timer goes off.
         t.Ride(300);
       },
       TRule::Collision, 1},
      {"straight on at 10 km/h", 0,
       [](JudgeTest& t) {
         t.Throttle(1);
         t.Ride(150);
       },
       TRule::Collision, 0},

      {"a sharp turn at speed (Real Drive)", 1,
       [](JudgeTest& t) {
         t.Throttle(6);
         t.Ride(60);
         // In a Real Drive the steps past the lean limit are taken, which brings the scooter down.
         t.Steer(30);
         t.Ride(20);
       },
       TRule::Fall, 1},
      {"the same in a Test Drive, held at the lean limit", 0,
       [](JudgeTest& t) {
         t.Throttle(6);
         t.Ride(60);
         // The same thirty presses as in the Real Drive, but here steps beyond the lean limit are
         // refused, so there is no fall.
         t.Steer(30);
         t.Ride(20);
       },
       TRule::Fall, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Create("0");
    // Without a new judge, the drives of earlier cases would still be in it.
    judge = TDriveJudge();
    Start(c.mission);
    c.drive(*this);
    // Stops the test if no drive was started, since the lines below use the drive and its report
    // without asking again.
    ASSERT_NE(judge.Current(), nullptr);
    EXPECT_EQ(judge.Current()->mission, c.mission);
    if (c.findings >= 0) {
      EXPECT_EQ(Count(c.rule), c.findings) << judge.Report()->Json(true);
    } else {
      EXPECT_GE(Count(c.rule), 1) << judge.Report()->Json(true);
    }
  }
}

TEST_F(JudgeTest, TheJudgeChangesNothingOfTheRide) {
  // The same drive with and without the judge watching ends in the same state.
  auto drive = [this](bool watched) {
    // Each run builds its own form, so it does not matter which of the two runs goes first.
    Create("0");
    auto step = [&](bool tick) {
      if (watched) judge.Observe(*form, tick);
    };
    Char('a');
    step(false);
    Char('i');
    step(false);
    Char('z');
    step(false);
    // Four steps of throttle and 80 ticks are enough for a speeding finding, so the comparison
    // covers a judge that has something to record.
    for (int i = 0; i < 4; ++i) {
      Key(vkUp);
      step(false);
    }
    for (int i = 0; i < 80; ++i) {
      Tick();
      step(true);
    }
    Key(vkRight);
    step(false);
    for (int i = 0; i < 40; ++i) {
      Tick();
      step(true);
    }
    return Snapshot(*form);
  };
  EXPECT_EQ(drive(true), drive(false));
}

TEST_F(JudgeTest, ADriveRunsFromEngineStartToItsEndAndTheNextIsANewOne) {
  EXPECT_EQ(judge.Current(), nullptr) << "no drive before the engine starts";
  Start(0);
  Throttle(4);
  Ride(50);
  // The stored list gets a stretch when it ends, while the report adds the one still open. The two
  // checks here hold that difference in place.
  ASSERT_TRUE(judge.Current()->findings.empty()) << "the stretch goes on";
  EXPECT_EQ(Count(TRule::Speeding), 1)
      << "a stretch still going on counts in the report of the moment";
  Throttle(0);
  for (int i = 0; i < 3; ++i) Press(U'a');
  // The engine can be switched off only at a standstill, so 'i' has to wait for a speed of exactly
  // 0.
  ASSERT_TRUE(RideUntil([&] { return form->gdAcceleration == 0; }));
  Press(U'i');  // engine off
  ASSERT_EQ(judge.Drives().size(), 1u);
  // Used only before the next engine start, which adds a second drive and could move the stored
  // reports.
  const TDriveReport& first = judge.Drives()[0];
  EXPECT_TRUE(first.ended);
  EXPECT_EQ(Count(TRule::Speeding), 1);
  EXPECT_GT(first.distanceMetres, 0);
  EXPECT_NEAR(first.topKmh, 40, 1);
  // One speeding finding costs 10: 100 - 10 = 90, still an A.
  EXPECT_EQ(first.Score(), 90);
  EXPECT_EQ(first.Grade(), 'A');

  Start(1);
  EXPECT_EQ(judge.Drives().size(), 2u);
  EXPECT_FALSE(judge.Current()->ended);
  EXPECT_TRUE(judge.Current()->findings.empty());
}

TEST(TraceReport, PrintsTheDriveOfTheMomentAsOneLineOfJson) {
  // A script holds one command a line, and a number after a key or a tick repeats it. The first
  // case reports without starting the engine and still gets a full report, with no ticks and a
  // score of 100. Text "0" gives English and "1" Japanese.
  const struct {
    const char* script;
    std::optional<std::string> text1;
    std::vector<std::string> contains;
  } cases[] = {
      {"report\n", "0", {"\"ticks\":0,", "\"score\":100,\"grade\":\"A\"", "\"findings\":[]"}},
      {"key a\nkey i\nkey z\nkey up 4\ntick 80\nreport\n",
       "0",
       {"\"ticks\":80,", "\"ended\":false", "\"rule\":\"speeding\"", "\"text\":\"top 40 km/h for",
        "\"score\":90,\"grade\":\"A\""}},
      {"key a\nkey i\nkey z\nkey up 4\ntick 80\nkey a 3\ntick 60\nkey i\nreport\n",
       "1",
       {"\"ended\":true", "\"rule\":\"speeding\"", "最高 時速40km", "原付（50cc以下）"}},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.script);
    std::ostringstream out, err;
    TTraceOptions options;
    options.text1 = c.text1;
    ASSERT_EQ(RunTrace(in, out, err, options), 0) << err.str();
    const std::string printed = out.str();
    // Exactly one newline: keys and ticks print nothing, and the report itself is not broken over
    // lines.
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << "one line: " << printed;
    for (const std::string& part : c.contains)
      EXPECT_NE(printed.find(part), std::string::npos) << part << " not in " << printed;
  }
  // The command takes no argument. A wrong script ends with 2 and a usage message on the error
  // stream.
  std::istringstream in("report now\n");
  std::ostringstream out, err;
  EXPECT_EQ(RunTrace(in, out, err, {}), 2);
  EXPECT_NE(err.str().find("usage: report"), std::string::npos) << err.str();
}

TEST(DriveReport, ScoreGradeAndJsonInBothLanguages) {
  TDriveReport r;
  r.ticks = 600;
  r.seconds = 60;
  r.distanceMetres = 250.5;
  r.topKmh = 42;
  r.meanKmh = 15.03;
  r.mission = 1;
  r.ended = true;
  // One row for each grade from B to E and two for A. The last row's deductions come to at least
  // 100, so the score stops at 0.
  const struct {
    std::vector<TRule> rules;
    int score;
    char grade;
  } cases[] = {
      {{}, 100, 'A'},
      {{TRule::Speeding}, 90, 'A'},
      {{TRule::NoStop, TRule::SignalLeftOn}, 75, 'B'},
      {{TRule::Collision, TRule::SignalLeftOn, TRule::SignalLeftOn}, 60, 'C'},
      {{TRule::Fall, TRule::NoSignal, TRule::NoSignal}, 40, 'D'},
      {{TRule::Fall, TRule::Collision, TRule::Collision}, 0, 'E'},  // not below 0
  };
  for (const auto& c : cases) {
    r.findings.clear();
    for (TRule rule : c.rules) r.findings.push_back({rule, 10, "a \"quoted\" detail", "詳細"});
    EXPECT_EQ(r.Score(), c.score);
    EXPECT_EQ(r.Grade(), c.grade);
  }
  r.findings = {{TRule::Speeding, 12, "top 42 km/h for 3.0 s", "最高 時速42km、3.0秒間"}};
  // Shows the rounding and the derived values: a mean of 15.03 is printed as 15.0, and tick 12
  // becomes 1.2 seconds. The explanation comes from the function itself, so its wording may change
  // without touching this test.
  EXPECT_EQ(
      r.Json(true),
      "{\"ticks\":600,\"seconds\":60.0,\"distance_m\":250.5,\"top_kmh\":42.0,\"mean_kmh\":15.0,"
      "\"score\":90,\"grade\":\"A\",\"mission\":\"real\",\"ended\":true,\"findings\":[{\"rule\":"
      "\"speeding\",\"tick\":12,\"seconds\":1.2,\"deduction\":10,\"text\":\"top 42 km/h for 3.0 s\","
      "\"explanation\":\"" +
          Explanation(TRule::Speeding, true) + "\"}]}");
  EXPECT_NE(r.Json(false).find("最高 時速42km"), std::string::npos);
  EXPECT_NE(r.Json(false).find(Explanation(TRule::Speeding, false)), std::string::npos);
  r.findings = {{TRule::Collision, 1, "a \"quoted\" detail\n", "x"}};
  EXPECT_NE(r.Json(true).find("a \\\"quoted\\\" detail\\u000a"), std::string::npos) << r.Json(true);
}

}  // namespace
