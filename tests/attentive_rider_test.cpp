// The attentive rider (ride/attentive_rider.h): its ghost stops where the same ride stops that
// closes the throttle and brakes in full at the expected reaction after the hazard could be seen,
// tick for tick, in the ride's own frame; it stops short of a hazard the rider met, and does not
// where even braking then runs into it; a hazard never seen has no run; each hazard of a course has
// its own; the ghost of a ride file's second drive is that drive's. And the trace tool's report
// gives its gap (`attentive_gap_m`) beside each hazard and nothing more, keeping the lines it rides
// again only while a lesson or a course is chosen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/phases/colliders.h"
#include "collision/collision.h"
#include "controls/key_codes.h"
#include "lesson/actor.h"
#include "lesson/lesson_texts.h"
#include "lesson/scoring.h"
#include "platform/json_line.h"
#include "ride/attentive_rider.h"
#include "ride/ride_file.h"
#include "ride/ride_recorder.h"
#include "ride/script_session.h"
#include "sim/speed.h"
#include "sim/units.h"
#include "support/lesson_folder.h"

namespace {

using nlohmann::json;

TTraceOptions ShippedOptions() {
  TTraceOptions o;
  o.text1 = "0";
  o.lessonFolder = TORVELIN_LESSONS_DIR;
  return o;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Text(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The trace tool's `report` after `lines`, as it prints it.
std::string Reported(const std::vector<std::string>& lines) {
  std::istringstream in(Text(lines) + "report\n");
  std::ostringstream out, err;
  EXPECT_EQ(RunTrace(in, out, err, ShippedOptions()), 0) << err.str();
  return out.str();
}

// A gap as the report writes it, to a decimal.
std::string Tenths(double metres) { return OneLineJson(Figure(metres, 1, 31)); }

// The lesson's actor `id` in a session.
const TActor& ActorOf(const TTraceSession& session, const std::string& id) {
  for (const TActor& a : session.Lesson().Actors())
    if (a.id == id) return a;
  ADD_FAILURE() << "no actor " << id;
  return session.Lesson().Actors().at(0);
}

// The clear distance between the scooter's footprint and actor `id`'s, in metres.
double GapTo(TTraceSession& session, const std::string& id) {
  return MetresFromUnits(
      FootprintGap(FootprintOf(session.Form().scooterBody), FootprintOf(ActorOf(session, id))));
}

// A lesson ridden from its start at `throttle` (30 km/h at 3), a tick a line, and the lines as the
// trace session kept them: two seconds behind a car ahead in the lane as its brief asks, and, when
// `react` is given, braking in full that many ticks after the hazard could be seen.
struct TRidden {
  std::vector<std::string> lines;
  size_t toSight = 0;  // the lines up to the end of the tick the hazard could first be seen
  int throttleAtSight = 0, brakeAtSight = 0;
};

TRidden RideLesson(const std::string& id, int throttle, std::optional<int> react = std::nullopt) {
  TTraceSession s(ShippedOptions());
  s.Create();
  std::ostringstream out;
  const auto run = [&](const std::string& line) { s.Run(line, out); };
  for (const std::string& line : {"lesson " + id, std::string("key a"), std::string("key i"),
                                  std::string("key z"), "key up " + std::to_string(throttle)})
    run(line);
  TRidden r;
  std::optional<int> since;
  for (int i = 0; i < 1500 && s.Form().tickTimer.Enabled; ++i) {
    const THazardResult h = s.Lesson().Results().at(0);
    if (id == "sudden-braking-ahead" && !h.onsetTick && !s.Lesson().Actors().empty()) {
      const TActor& car = s.Lesson().Actors()[0];
      const TModel3D& body = s.Form().scooterBody;
      const double gap = car.z - SizeOf(car.kind).length / 2 - body.Position.Z - body.Depth / 2;
      const int want = gap > 20 * car.speed ? 3 : 2;
      if (s.Form().giAcceleration < want) run("key up");
      if (s.Form().giAcceleration > want) run("key down");
    }
    if (react && since == *react) run("key a 3");
    if (since && *since > kMostAttentiveTicks) break;
    run("tick");
    if (since) {
      ++*since;
    } else if (s.Lesson().Results().at(0).visibleTick) {
      since = 0;
      r.toSight = s.Lines().size();
      r.throttleAtSight = s.Form().giAcceleration;
      r.brakeAtSight = s.Form().giBrake;
    }
  }
  EXPECT_TRUE(s.KeepsLines());
  r.lines = s.Lines();
  return r;
}

// The same ride up to where the hazard could first be seen, then the attentive rider's keys,
// written out: the reaction's ticks, the throttle closed, the brake to full.
std::vector<std::string> BrakingAtTheReaction(const TRidden& a) {
  std::vector<std::string> lines(a.lines.begin(), a.lines.begin() + static_cast<long>(a.toSight));
  lines.push_back("tick " + std::to_string(kAttentiveReactionTicks));
  if (a.throttleAtSight > 0) lines.push_back("key down " + std::to_string(a.throttleAtSight));
  lines.push_back("key a " + std::to_string(kFullBrake - a.brakeAtSight));
  return lines;
}

// Lines run again in a fresh session up to the end of a tick at a time (a script of one drive
// from the first tick; a `tick N` line is run a tick at a time): the ride's own state, and frame,
// at each tick.
class Stepped {
 public:
  explicit Stepped(std::vector<std::string> lines)
      : lines_(std::move(lines)), session_(ShippedOptions()) {
    session_.Create();
  }
  // Up to the end of tick `tick`, or as far as the lines go (the drive ended sooner).
  TTraceSession& To(long long tick) {
    while (session_.Ticks() < tick) {
      if (pending_ > 0) {
        --pending_;
        session_.Run("tick", out_);
      } else if (next_ >= lines_.size()) {
        break;
      } else if (const std::string& line = lines_[next_++]; line.rfind("tick ", 0) == 0) {
        pending_ = std::stoll(line.substr(5));
      } else {
        session_.Run(line, out_);
      }
    }
    return session_;
  }

 private:
  std::vector<std::string> lines_;
  TTraceSession session_;
  std::ostringstream out_;
  size_t next_ = 0;
  long long pending_ = 0;
};

// The braking script `b`, run a tick at a time from where its lines end until the scooter stands
// still or the drive ends, against the ghost of `run`: the same ticks, speed and heading, the
// same place from actor `anchor` in each one's frame (the ride's at that tick, the script's own),
// the same stop and gap. `a` is the rider's own ride.
void ExpectTheGhostRidesAs(const TAttentiveRun& run, const std::vector<std::string>& a,
                           const std::vector<std::string>& b, const std::string& anchor,
                           const std::string& actor) {
  ASSERT_TRUE(run.visibleTick && run.brakeTick);
  ASSERT_FALSE(run.path.empty());
  TTraceSession braking(ShippedOptions());
  braking.Create();
  std::ostringstream out;
  for (const std::string& line : b) braking.Run(line, out);
  EXPECT_EQ(braking.Ticks(), *run.brakeTick);
  Stepped ride(a);
  size_t i = static_cast<size_t>(*run.brakeTick - *run.visibleTick);
  ASSERT_LT(i, run.path.size());
  // Before the brake: the script's own state at each tick of the reaction.
  Stepped before(b);
  for (size_t k = 0; k < run.path.size(); ++k) {
    const TGhostTick& g = run.path[k];
    SCOPED_TRACE("tick " + std::to_string(g.tick));
    TTraceSession& mine = k <= i ? before.To(g.tick) : braking;
    if (k > i) mine.Run("tick", out);
    ASSERT_EQ(mine.Ticks(), g.tick);
    EXPECT_EQ(g.kmh, KmhFromUnitsPerTick(mine.Form().gdAcceleration));
    EXPECT_EQ(g.headingDegrees, mine.Form().scooterBody.RotationAngle.Y());
    TTraceSession& theirs = ride.To(g.tick);
    const TActor& there = ActorOf(theirs, anchor);
    const TActor& here = ActorOf(mine, anchor);
    EXPECT_NEAR(g.x - there.x, mine.Form().scooterBody.Position.X - here.x, 1e-6);
    EXPECT_NEAR(g.z - there.z, mine.Form().scooterBody.Position.Z - here.z, 1e-6);
    EXPECT_EQ(g.contact, mine.Lesson().Results().at(0).contact);
  }
  // Where the ghost's run ends the script's scooter stands, or has met the actor.
  const bool met = braking.Lesson().Results().at(0).contact;
  EXPECT_EQ(run.contact, met);
  EXPECT_TRUE(met || braking.Form().gdAcceleration == 0) << "the ghost ended its run still moving";
  ASSERT_TRUE(run.gapMetres);
  EXPECT_NEAR(*run.gapMetres, met ? 0.0 : GapTo(braking, actor), 1e-9);
}

// ---- the must-hold: the ghost is the ride braking at the reaction --------------------------

// The rider rode into the child at 30 km/h without a reaction; the attentive rider, braking in
// full 0.7 s after the child could be seen, stops short of it. Its stop, tick for tick, is that of
// the same ride written out with those keys at that tick, which the trace tool gives the same
// closest gap, and the reaction the lesson scores as expected.
TEST(AttentiveRider, TheGhostStopsWhereTheSameRideBrakingInFullAtTheReactionStops) {
  const TRidden a = RideLesson("child-behind-parked-car", 3);
  const std::vector<TAttentiveRun> runs = AttentiveRuns(a.lines, ShippedOptions());
  ASSERT_EQ(runs.size(), 1u);
  const TAttentiveRun& run = runs[0];
  EXPECT_EQ(run.lesson, "child-behind-parked-car");
  EXPECT_EQ(run.hazard, "child-steps-out");
  EXPECT_EQ(run.drive, 1);
  ASSERT_TRUE(run.visibleTick);
  EXPECT_EQ(run.brakeTick, *run.visibleTick + kAttentiveReactionTicks);
  EXPECT_EQ(run.path.front().tick, *run.visibleTick);
  EXPECT_FALSE(run.contact);
  ASSERT_TRUE(run.gapMetres);
  EXPECT_GT(*run.gapMetres, 1.0);

  // The braking ride, written out: the same keys, up to the tick the child could first be seen,
  // then the reaction's ticks, the throttle closed from 3 and the brake from none to full.
  const int seen = *run.visibleTick;
  const std::vector<std::string> b = {"lesson child-behind-parked-car",
                                      "key a",
                                      "key i",
                                      "key z",
                                      "key up 3",
                                      "tick " + std::to_string(seen),
                                      "tick " + std::to_string(kAttentiveReactionTicks),
                                      "key down 3",
                                      "key a " + std::to_string(kFullBrake)};
  // The rider's ride ended at the child: its frame is the one that drive ended in, in which the
  // parked car still stands where the braking ride has it.
  ExpectTheGhostRidesAs(run, a.lines, b, "parked-car", "child");

  // Ridden to its stop by the trace tool: the reaction scored as an expected one, its closest
  // gap the ghost's, and its own ghost the same.
  std::vector<std::string> stopped = b;
  stopped.push_back("tick " + std::to_string(run.path.back().tick - *run.brakeTick));
  const json braked = json::parse(Reported(stopped));
  const json& h = braked["hazards"][0];
  EXPECT_EQ(h["visible_tick"], seen);
  EXPECT_EQ(h["reaction_ms"], kAttentiveReactionTicks * kMsPerTick);
  EXPECT_LE(h["reaction_ms"].get<double>(), kExpectedReactionMs);
  EXPECT_EQ(h["points"], kMostPoints);
  EXPECT_EQ(h["contact"], false);
  EXPECT_NEAR(h["min_gap_m"].get<double>(), *run.gapMetres, 0.005 + 1e-9);
  EXPECT_EQ(h["attentive_gap_m"].dump(), Tenths(*run.gapMetres));

  // The rider's own report: met at full speed, the attentive rider's gap beside it.
  const std::string own = Reported(a.lines);
  const json rider = json::parse(own)["hazards"][0];
  EXPECT_EQ(rider["contact"], true);
  EXPECT_EQ(rider["min_gap_m"], 0.0);
  EXPECT_NE(own.find(",\"min_gap_m\":0.00,\"attentive_gap_m\":" + Tenths(*run.gapMetres) +
                     ",\"points\":0,"),
            std::string::npos)
      << own;
}

// Every lesson as shipped, ridden at 30 km/h and braked late (1.2 s on, still short of the
// actor): the ghost rides as the braking script does, its place taken from the hazard's actor in
// the rider's frame at each tick, and stops short.
class EachLessonsGhost : public ::testing::TestWithParam<const char*> {};

TEST_P(EachLessonsGhost, RidesAsTheRideBrakingAtTheReaction) {
  const TRidden a = RideLesson(GetParam(), 3, 12);
  ASSERT_GT(a.toSight, 0u) << "the hazard was never seen";
  const std::vector<TAttentiveRun> runs = AttentiveRuns(a.lines, ShippedOptions());
  ASSERT_EQ(runs.size(), 1u);
  const std::string actor =
      ReadLessonFolder(TORVELIN_LESSONS_DIR).Find(GetParam())->hazards[0].actor;
  ExpectTheGhostRidesAs(runs[0], a.lines, BrakingAtTheReaction(a), actor, actor);
  EXPECT_FALSE(runs[0].contact);
  EXPECT_GT(runs[0].gapMetres.value_or(0), 1.0);
  // The rider braked later: the ghost stands further back.
  const json h = json::parse(Reported(a.lines))["hazards"][0];
  EXPECT_EQ(h["contact"], false);
  EXPECT_LT(h["min_gap_m"].get<double>(), *runs[0].gapMetres);
  EXPECT_EQ(h["attentive_gap_m"].dump(), Tenths(*runs[0].gapMetres));
}

INSTANTIATE_TEST_SUITE_P(Lessons, EachLessonsGhost, ::testing::ValuesIn(kLessonIds),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

// ---- stopping short, and not ------------------------------------------------------------------

// At 30 km/h without a reaction the rider meets the car at the crossing, the turning car and the
// child; the attentive rider stops short of each.
TEST(AttentiveRider, AHazardTheRiderMetAtSpeedTheAttentiveRiderStopsShortOf) {
  for (const char* id : {"crossing-car", "oncoming-right-turn", "child-behind-parked-car"}) {
    SCOPED_TRACE(id);
    const TRidden a = RideLesson(id, 3);
    const json h = json::parse(Reported(a.lines))["hazards"][0];
    EXPECT_EQ(h["contact"], true);
    const std::vector<TAttentiveRun> runs = AttentiveRuns(a.lines, ShippedOptions());
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_FALSE(runs[0].contact);
    ASSERT_TRUE(runs[0].gapMetres);
    EXPECT_GT(*runs[0].gapMetres, 1.0);
    EXPECT_EQ(runs[0].path.back().kmh, 0);
    for (const TGhostTick& g : runs[0].path) EXPECT_FALSE(g.contact);
    EXPECT_EQ(h["attentive_gap_m"].dump(), Tenths(*runs[0].gapMetres));
  }
}

// At 50 km/h the child steps out too close: braking in full at the reaction still meets it. The
// ghost's run ends in the tick it meets the child, as the braking script's drive does.
TEST(AttentiveRider, TooFastForTheHazardEvenTheAttentiveRiderMeetsIt) {
  const TRidden a = RideLesson("child-behind-parked-car", 5);
  const std::vector<TAttentiveRun> runs = AttentiveRuns(a.lines, ShippedOptions());
  ASSERT_EQ(runs.size(), 1u);
  const TAttentiveRun& run = runs[0];
  EXPECT_TRUE(run.contact);
  EXPECT_EQ(run.gapMetres, 0.0);
  ASSERT_FALSE(run.path.empty());
  EXPECT_TRUE(run.path.back().contact);
  EXPECT_GT(run.path.back().kmh, 0) << "it met the child still moving";
  for (size_t k = 0; k + 1 < run.path.size(); ++k) EXPECT_FALSE(run.path[k].contact);
  ExpectTheGhostRidesAs(run, a.lines, BrakingAtTheReaction(a), "parked-car", "child");
  const std::string report = Reported(a.lines);
  EXPECT_NE(report.find("\"attentive_gap_m\":0.0,"), std::string::npos) << report;
}

// Riding at 30 km/h close behind the car ahead, the rider runs into it before it brakes: its brake
// lamps never lit in sight, and the hazard has no attentive run. Nor has a lesson chosen and not
// ridden; and the report says null for both.
TEST(AttentiveRider, AHazardNeverSeenHasNoRun) {
  const std::vector<std::string> into = {
      "lesson sudden-braking-ahead", "key a", "key i", "key z", "key up 3", "tick 400"};
  const json h = json::parse(Reported(into))["hazards"][0];
  ASSERT_EQ(h["visible_tick"], nullptr);
  EXPECT_EQ(h["contact"], true);
  EXPECT_EQ(h["attentive_gap_m"], nullptr);
  for (const std::vector<std::string>& lines :
       {into, std::vector<std::string>{"lesson crossing-car"}}) {
    const std::vector<TAttentiveRun> runs = AttentiveRuns(lines, ShippedOptions());
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].drive, lines.size() > 1 ? 1 : 0);
    EXPECT_FALSE(runs[0].visibleTick);
    EXPECT_FALSE(runs[0].brakeTick);
    EXPECT_TRUE(runs[0].path.empty());
    EXPECT_FALSE(runs[0].gapMetres);
  }
  EXPECT_EQ(json::parse(Reported({"lesson crossing-car"}))["hazards"][0]["attentive_gap_m"],
            nullptr);
}

// ---- a course -------------------------------------------------------------------------------

// A course ridden by a rider who brakes in full 1.2 s after each hazard could be seen, waits for
// the way to clear and rides on: every hazard it came to has its own run, from its own moment, and
// each ghost stops where that hazard's own braking script stops; the hazards not reached have none.
TEST(AttentiveRider, EachHazardOfACourseHasItsOwnRun) {
  TTraceSession s(ShippedOptions());
  s.Create();
  std::ostringstream out;
  const auto run = [&](const std::string& line) { s.Run(line, out); };
  for (const char* line : {"course 0", "key a", "key i", "key z", "key up 3"}) run(line);
  struct TSeen {
    size_t toSight;
    int throttle, brake;
  };
  std::vector<TSeen> seen;  // each hazard that came into sight, in the course's order
  size_t reacted = 0;
  int since = 0, stood = 0;
  for (int i = 0; i < 4000 && s.Form().tickTimer.Enabled && seen.size() < 3; ++i) {
    const TForm1& form = s.Form();
    size_t visible = 0;
    for (const TCoursePartResult& p : s.Course().Parts())
      for (const THazardResult& h : p.hazards) visible += h.visibleTick.has_value();
    if (reacted < visible) {
      if (since++ == 12) {
        run("key a 3");
        reacted = visible;
        stood = 0;
      }
    } else if (form.giBrake > 0 && form.gdAcceleration == 0 && ++stood >= 20 &&
               (form.statusLine.Text == LessonText(TLessonMsg::RideOn, true) || stood >= 60)) {
      run("key z 3");
      run("key up 3");
    } else if (form.giBrake == 0) {
      // Two seconds behind a car ahead in the lane, at its speed; otherwise 30 km/h.
      int want = 3;
      for (const TActor& a : s.Course().Part().Actors()) {
        const TModel3D& body = form.scooterBody;
        const double gap = a.z - SizeOf(a.kind).length / 2 - body.Position.Z - body.Depth / 2;
        if (a.kind == TActorKind::Car && std::abs(a.x - body.Position.X) <= 1.5 && gap >= 0 &&
            gap <= 20 * std::max(a.speed, form.gdAcceleration))
          want = 2;
      }
      if (form.giAcceleration < want) run("key up");
      if (form.giAcceleration > want) run("key down");
    }
    run("tick");
    size_t now = 0;
    for (const TCoursePartResult& p : s.Course().Parts())
      for (const THazardResult& h : p.hazards) now += h.visibleTick.has_value();
    if (now > visible) {
      seen.push_back({s.Lines().size(), s.Form().giAcceleration, s.Form().giBrake});
      since = 0;
    }
  }
  ASSERT_EQ(seen.size(), 3u) << "the rider did not come to three hazards";
  const std::vector<std::string> lines = s.Lines();
  const std::vector<TAttentiveRun> runs = AttentiveRuns(lines, ShippedOptions());
  const std::vector<TCoursePartResult> parts = s.Course().Parts();
  ASSERT_EQ(runs.size(), parts.size());
  for (size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(runs[i].lesson, parts[i].lesson);
    EXPECT_EQ(runs[i].hazard, parts[i].hazards.at(0).id);
    EXPECT_EQ(runs[i].visibleTick, parts[i].hazards.at(0).visibleTick);
    EXPECT_EQ(runs[i].drive, 1);
    if (i >= seen.size()) {
      EXPECT_TRUE(runs[i].path.empty()) << "a hazard not seen has a run";
      continue;
    }
    // The hazard's own braking script: the course's lines up to its moment, then the reaction.
    std::vector<std::string> b(lines.begin(), lines.begin() + static_cast<long>(seen[i].toSight));
    b.push_back("tick " + std::to_string(kAttentiveReactionTicks));
    if (seen[i].throttle > 0) b.push_back("key down " + std::to_string(seen[i].throttle));
    b.push_back("key a " + std::to_string(kFullBrake - seen[i].brake));
    TTraceSession braking(ShippedOptions());
    braking.Create();
    for (const std::string& line : b) braking.Run(line, out);
    while (braking.Form().tickTimer.Enabled && braking.Form().gdAcceleration > 0)
      braking.Run("tick", out);
    ASSERT_FALSE(runs[i].path.empty());
    EXPECT_EQ(runs[i].path.front().tick, runs[i].visibleTick);
    EXPECT_EQ(runs[i].path.back().tick, braking.Ticks()) << "stopped at another tick";
    EXPECT_FALSE(runs[i].contact);
    const TActor* actor = nullptr;
    const TLesson* lesson = braking.Course().Part().Lesson();
    ASSERT_TRUE(lesson);
    actor = &braking.Course().Part().Actors().at(lesson->ActorIndex(lesson->hazards[0].actor));
    ASSERT_TRUE(runs[i].gapMetres);
    EXPECT_NEAR(
        *runs[i].gapMetres,
        MetresFromUnits(FootprintGap(FootprintOf(braking.Form().scooterBody), FootprintOf(*actor))),
        1e-9);
    if (i > 0) {
      EXPECT_GT(runs[i].path.front().tick, runs[i - 1].path.back().tick);
    }
  }
  const json report = json::parse(Reported(lines));
  ASSERT_EQ(report["hazards"].size(), runs.size());
  for (size_t i = 0; i < runs.size(); ++i)
    EXPECT_EQ(report["hazards"][i]["attentive_gap_m"].dump(),
              runs[i].gapMetres ? Tenths(*runs[i].gapMetres) : "null");
}

// ---- a ride file of several drives ---------------------------------------------------------

// A ride recorded as the window records one: the lesson ridden into the child at 30 km/h; ridden
// again (ride again) at 40 km/h, braked in time and the engine stopped; then the engine started
// once more, the lesson over. The ghost of each of the first two drives is found by that drive's
// ticks and is the ghost of the same drive ridden alone; the third drive, ridden without a lesson
// of its own, has none.
class AttentiveRideFile : public LessonFolderTest {};

TEST_F(AttentiveRideFile, TheGhostOfTheSecondDriveIsThatDrivesOwn) {
  const std::filesystem::path path = folder_ / "ride.txt";
  std::vector<std::string> drives[2];  // the lines of the first two drives, the lesson chosen
  {
    TTraceSession s(ShippedOptions());
    s.Create();
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    TRideRecorder recorder(s.Form(), file, {"0.1.0", "2027-01-03T00:00:00Z", "en", "none"});
    recorder.SetLesson(&s.Lesson());
    std::ostringstream out;
    const auto run = [&](const std::string& line) {
      std::istringstream words(line);
      std::string command, name;
      words >> command >> name;
      const bool running = s.Form().tickTimer.Enabled;
      s.Run(line, out);
      if (command == "lesson") recorder.Lesson(name);
      if (command == "restart") recorder.Restarted();
      if (command == "tick") recorder.TimerEvent(running);
      if (command == "key")
        recorder.Key(name == "up" ? vkUp : 0, name == "up" ? 0 : static_cast<char32_t>(name[0]));
    };
    const auto start = [&](int throttle) {
      for (const char* line : {"key a", "key i", "key z"}) run(line);
      for (int i = 0; i < throttle; ++i) run("key up");
    };
    const auto linesSince = [&](size_t from) {
      return std::vector<std::string>(s.Lines().begin() + static_cast<long>(from), s.Lines().end());
    };
    run("lesson child-behind-parked-car");
    start(3);
    for (int i = 0; i < 200 && s.Form().tickTimer.Enabled; ++i) run("tick");
    ASSERT_TRUE(s.Lesson().Results()[0].contact);
    drives[0] = linesSince(1);
    run("restart");
    const size_t second = s.Lines().size();
    start(4);
    for (int i = 0; i < 200 && !s.Lesson().Results()[0].visibleTick; ++i) run("tick");
    for (const char* line : {"tick", "tick", "key a", "key a", "key a"}) run(line);
    for (int i = 0; i < 200 && s.Form().gdAcceleration > 0; ++i) run("tick");
    ASSERT_FALSE(s.Lesson().Results()[0].contact);
    run("key i");
    ASSERT_EQ(s.Lesson().End(), TLessonEnd::EngineStopped);
    drives[1] = linesSince(second);
    // The engine on again: a drive of its own, the lesson over.
    for (const char* line : {"key i", "key z", "key z", "key z", "tick", "tick", "tick"}) run(line);
    ASSERT_TRUE(s.Form().tickTimer.Enabled);
    recorder.Finish();
    ASSERT_EQ(recorder.Error(), "");
  }
  const std::string text = ReadText(path);
  ASSERT_NE(text.find("# drive 3 starts"), std::string::npos) << text;
  std::vector<std::string> lines = Lines(text);
  TTraceOptions options = ShippedOptions();
  options.text1.reset();
  long long badLine = 0;
  ASSERT_GT(ReadRideHeader(lines, options, badLine), 0u);

  // Each drive ridden alone, from a fresh start.
  const auto alone = [](const std::vector<std::string>& drive) {
    std::vector<std::string> l = {"lesson child-behind-parked-car"};
    l.insert(l.end(), drive.begin(), drive.end());
    const std::vector<TAttentiveRun> runs = AttentiveRuns(l, ShippedOptions());
    EXPECT_EQ(runs.size(), 1u);
    return runs.at(0);
  };
  const TAttentiveRun first = alone(drives[0]), second = alone(drives[1]);
  ASSERT_NE(first.visibleTick, second.visibleTick) << "the drives do not tell their ghosts apart";
  const auto expectSame = [](const TAttentiveRun& got, const TAttentiveRun& want, int drive) {
    EXPECT_EQ(got.drive, drive);
    EXPECT_EQ(got.visibleTick, want.visibleTick);
    EXPECT_EQ(got.brakeTick, want.brakeTick);
    EXPECT_EQ(got.contact, want.contact);
    EXPECT_EQ(got.gapMetres, want.gapMetres);
    ASSERT_EQ(got.path.size(), want.path.size());
    for (size_t k = 0; k < got.path.size(); ++k) {
      EXPECT_EQ(got.path[k].tick, want.path[k].tick);
      EXPECT_EQ(got.path[k].kmh, want.path[k].kmh);
      EXPECT_NEAR(got.path[k].x, want.path[k].x, 1e-9);
      EXPECT_NEAR(got.path[k].z, want.path[k].z, 1e-9);
    }
  };
  for (const int drive : {1, 2}) {
    SCOPED_TRACE(drive);
    const std::vector<TAttentiveRun> runs = AttentiveRuns(lines, options, drive);
    ASSERT_EQ(runs.size(), 1u);
    expectSame(runs[0], drive == 1 ? first : second, drive);
  }
  // The third drive has no lesson of its own; the lines as they end still hold the second's.
  EXPECT_TRUE(AttentiveRuns(lines, options, 3).empty());
  EXPECT_TRUE(AttentiveRuns(lines, options, 4).empty());
  const std::vector<TAttentiveRun> last = AttentiveRuns(lines, options);
  ASSERT_EQ(last.size(), 1u);
  expectSame(last[0], second, 2);
  // The lines up to the second drive's end give its ghost as the whole file does.
  const size_t end = text.find("# drive 2 ends");
  ASSERT_NE(end, std::string::npos);
  const std::vector<TAttentiveRun> upTo =
      AttentiveRuns(Lines(text.substr(0, text.find('\n', end) + 1)), options);
  ASSERT_EQ(upTo.size(), 1u);
  expectSame(upTo[0], second, 2);

  // The trace tool, riding the file, gives the second drive's gap.
  std::istringstream in(text + "report\n");
  std::ostringstream out, err;
  ASSERT_EQ(RunTrace(in, out, err, ShippedOptions()), 0) << err.str();
  const std::string report = out.str().substr(out.str().rfind("{\"ticks\""));
  EXPECT_EQ(json::parse(report)["hazards"][0]["attentive_gap_m"].dump(), Tenths(*second.gapMetres))
      << report;
}

// A drive left by a ride again while it goes on: its ghost is found as the drive left it, before
// the ride again set the lesson waiting anew; the lines as they end hold the next drive's.
TEST(AttentiveRider, ADriveLeftByARideAgainKeepsItsGhost) {
  const std::vector<std::string> first = {"key a", "key i", "key z", "key up 3", "tick 80"};
  const std::vector<std::string> second = {"key a", "key i", "key z", "key up 4", "tick 200"};
  std::vector<std::string> lines = {"lesson child-behind-parked-car"};
  lines.insert(lines.end(), first.begin(), first.end());
  lines.push_back("restart");
  lines.insert(lines.end(), second.begin(), second.end());
  const auto alone = [](const std::vector<std::string>& drive) {
    std::vector<std::string> l = {"lesson child-behind-parked-car"};
    l.insert(l.end(), drive.begin(), drive.end());
    return AttentiveRuns(l, ShippedOptions()).at(0);
  };
  const std::vector<TAttentiveRun> left = AttentiveRuns(lines, ShippedOptions(), 1);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].drive, 1);
  EXPECT_EQ(left[0].visibleTick, alone(first).visibleTick);
  EXPECT_EQ(left[0].gapMetres, alone(first).gapMetres);
  const std::vector<TAttentiveRun> last = AttentiveRuns(lines, ShippedOptions());
  ASSERT_EQ(last.size(), 1u);
  EXPECT_EQ(last[0].drive, 2);
  EXPECT_EQ(last[0].visibleTick, alone(second).visibleTick);
  EXPECT_NE(last[0].visibleTick, left[0].visibleTick);
}

// ---- the trace tool's report, and the lines it keeps ----------------------------------------

// Without a lesson the report is as it always was, and the session lets go of its lines once a
// drive begins without one; a lesson chosen after such a drive has no lines to ride again, and
// its gap is null.
TEST(AttentiveRider, WithoutALessonNothingIsKeptOrReported) {
  TTraceSession plain(ShippedOptions());
  plain.Create();
  std::ostringstream out;
  for (const char* line : {"check RadioButton2", "key a", "dump"}) plain.Run(line, out);
  EXPECT_TRUE(plain.KeepsLines()) << "a lesson may still be chosen";
  EXPECT_EQ(plain.Lines().size(), 3u);
  for (const char* line : {"key i", "key z", "key up 3", "tick 100", "report"}) {
    out.str("");
    plain.Run(line, out);
    EXPECT_FALSE(plain.KeepsLines());
    EXPECT_TRUE(plain.Lines().empty());
  }
  EXPECT_EQ(out.str().find("attentive"), std::string::npos) << out.str();
  // The same after a ride again with the lesson: seen, and no run.
  for (const char* line : {"restart", "lesson crossing-car", "key a", "key i", "key z", "key up 3",
                           "tick 300", "report"}) {
    out.str("");
    plain.Run(line, out);
  }
  const json h = json::parse(out.str())["hazards"][0];
  EXPECT_NE(h["visible_tick"], nullptr);
  EXPECT_EQ(h["attentive_gap_m"], nullptr);
  EXPECT_TRUE(plain.Lines().empty());

  // A lesson chosen: every line kept, the report's hazards with their gap, the judge's and the
  // lesson's fields as they were without it.
  TTraceSession lesson(ShippedOptions());
  lesson.Create();
  const std::vector<std::string> lines = {
      "lesson crossing-car", "key a", "key i", "key z", "key up 3", "tick 300"};
  for (const std::string& line : lines) lesson.Run(line, out);
  EXPECT_EQ(lesson.Lines(), lines);
  out.str("");
  lesson.Run("report", out);
  TTraceOptions without = ShippedOptions();
  without.attentive = false;
  TTraceSession quiet(without);
  quiet.Create();
  std::ostringstream quietOut;
  for (const std::string& line : lines) quiet.Run(line, quietOut);
  EXPECT_FALSE(quiet.KeepsLines());
  EXPECT_TRUE(quiet.Lines().empty());
  quietOut.str("");
  quiet.Run("report", quietOut);
  std::string report = out.str();
  const size_t at = report.find(",\"attentive_gap_m\":");
  ASSERT_NE(at, std::string::npos) << report;
  report.erase(at, report.find(',', at + 1) - at);
  EXPECT_EQ(report, quietOut.str());
}

}  // namespace
