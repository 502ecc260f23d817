// What the rider can see, and the lesson as one ride draws it: the view's projection from the
// standard camera, boxes that hide what lies behind them, the size below which a thing is not
// noticed, the mirrors' halves and the scooter's own parts; and the seeded variation of a lesson
// with the reader's refusals of a bad one.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "lesson/actor.h"
#include "lesson/lesson_file.h"
#include "lesson/sight_lines.h"
#include "lesson/variation.h"
#include "lesson/visibility.h"
#include "support/form_fixture.h"

namespace {

// The standard view: 15 behind the scooter (at z -5), 6.8 up, looking down 20 degrees.
TEye StandardEye() {
  TRotationAngle turn;
  turn.SetY(0);
  turn.SetX(340);
  return {{0, -6.8f, -20}, turn.Orientation(), TCameraMode::Behind};
}

// A child (1.1 m) standing `ahead` units in front of the scooter, on its line.
TSightBox ChildAhead(double ahead, double x = 0) {
  const TActorSize s = SizeOf(TActorKind::Child);
  return {x, -5 + ahead, 90, s.width, s.length, 0, s.height};
}

TEST(Sight, TheStandardViewProjectsAsTheWindowDrawsIt) {
  const TEye eye = StandardEye();
  const double down20 = std::tan(20 * 3.14159265358979 / 180);
  const struct {
    const char* what;
    double x, y, z;
    bool inView;
    double px, py;  // expected, where in view
  } cases[] = {
      // The view's axis meets the road 18.7 ahead of the camera: the view's centre.
      {"the axis on the road", 0, 0, -20 + 6.8 / down20, true, 0, 0},
      {"behind the camera", 0, 0, -25, false, 0, 0},
      {"far to the right, near", 20, 0, -10, false, 0, 0},
      // 30 degrees above the axis is the view's top edge (-225 pixels from its centre).
      {"just below the top edge", 0, -6.8 - 10 * std::tan(10.0 * 3.14159265358979 / 180) + 0.01,
       -10, true, 0, -225},
      {"just above it", 0, -6.8 - 10 * std::tan(10.0 * 3.14159265358979 / 180) - 0.05, -10, false,
       0, 0},
  };
  for (const auto& c : cases) {
    double px = 0, py = 0;
    EXPECT_EQ(Project(eye, c.x, c.y, c.z, px, py), c.inView) << c.what;
    if (c.inView) {
      EXPECT_NEAR(px, c.px, 1.0) << c.what;
      EXPECT_NEAR(py, c.py, 1.0) << c.what;
    }
  }
}

TEST(Sight, ABoxOnTheLineFromTheEyeHidesWhatIsBehindItAndNothingElse) {
  const TEye eye = StandardEye();
  const TSightBox child = ChildAhead(20);
  const TActorSize car = SizeOf(TActorKind::Car);
  const struct {
    const char* what;
    std::vector<TSightBox> occluders;
    bool noticed;
  } cases[] = {
      {"nothing in the way", {}, true},
      // A car just in front of the child, across its line: the camera looks down on it from 6.8
      // up, and the child (1.1 m) is shorter than the car is long seen from there.
      {"a car standing just before it",
       {{0, -5 + 18, 0, car.width, car.length, 0, car.height}},
       false},
      {"a car beside the street", {{-3, -5 + 18, 0, car.width, car.length, 0, car.height}}, true},
      {"a building far behind it", {{0, -5 + 40, 0, 17.8, 9.36, 0, 9.36}}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(Look(eye, child, c.occluders).noticed, c.noticed) << c.what;
}

TEST(Sight, AThingIsNoticedOnlyOnceItSpansEnoughOfTheView) {
  const TEye eye = StandardEye();
  const TSight near = Look(eye, ChildAhead(20), {});
  EXPECT_EQ(near.seen, near.samples);
  EXPECT_GE(near.heightPixels, 12) << "a child 20 units ahead is about 14 pixels tall";
  EXPECT_TRUE(near.noticed);
  const TActorSize ball = SizeOf(TActorKind::Ball);
  const TSight far = Look(eye, {0, 200, 0, ball.width, ball.length, 0, ball.height}, {});
  EXPECT_GT(far.seen, 0) << "in the view, with nothing in the way";
  EXPECT_LT(far.heightPixels, kNoticePixels);
  EXPECT_FALSE(far.noticed) << "a ball 200 units ahead is a dot";
}

TEST(Sight, AMirrorShowsOnlyItsOwnHalfOfTheView) {
  TRotationAngle back;
  back.SetY(180);
  // The left mirror's camera beside the rider's eyes, looking back; a point behind and to the
  // scooter's left shows on the view's right (the camera is turned round), so it is masked.
  const TEye left{{0.5f, -1.6f, -6}, back.Orientation(), TCameraMode::MirrorLeft};
  const TEye right{{-0.5f, -1.6f, -6}, back.Orientation(), TCameraMode::MirrorRight};
  double px = 0, py = 0;
  ASSERT_TRUE(Project({left.position, left.orientation, TCameraMode::Behind}, -2, -1, -20, px, py));
  EXPECT_GT(px, 0) << "turned round, the scooter's left is the view's right";
  EXPECT_FALSE(Project(left, -2, -1, -20, px, py))
      << "the left mirror's mask covers its right half";
  EXPECT_TRUE(Project(right, -2, -1, -20, px, py));
}

// A segment against a box, in the scene's frame (y down: heights are negative y). The box is turned
// 30 degrees, so that only the turned box, not the unturned one, holds the points off its axis.
TEST(Sight, ASegmentMeetsABoxTurnedToItsHeadingBetweenItsBottomAndTop) {
  const TSightBox along{0, 0, 30, 0.5, 4, 0, 2};   // long along its heading (0.5, 0.866)
  const TSightBox across{0, 0, 30, 4, 0.5, 0, 2};  // wide across it, (0.866, -0.5)
  const TSightBox raised{0, 0, 0, 1, 1, 1, 2};     // from 1 to 2 above the road
  const TSightBox aside{5, 3, 30, 0.5, 4, 0, 2};   // the first one, moved to (5, 3)
  const struct {
    const char* what;
    TSightBox box;
    double fx, fy, fz, tx, ty, tz;
    bool hits;
  } cases[] = {
      // Straight down through a point 1.5 along the heading, and through its mirror image.
      {"down through the heading's axis", along, 0.75, -5, 1.3, 0.75, 5, 1.3, true},
      {"down through its mirror image", along, -0.75, -5, 1.3, -0.75, 5, 1.3, false},
      {"down through the heading's axis, moved", aside, 5.75, -5, 4.3, 5.75, 5, 4.3, true},
      {"down through the unmoved place", aside, 0.75, -5, 1.3, 0.75, 5, 1.3, false},
      {"down through the axis across it", across, 1.3, -5, -0.75, 1.3, 5, -0.75, true},
      {"down through that one's mirror image", across, 1.3, -5, 0.75, 1.3, 5, 0.75, false},
      // Level, along X through the box's middle, one unit long: in from outside and out again.
      {"level through the middle", along, -0.5, -1, 0, 0.5, -1, 0, true},
      {"level, above its top", along, -0.5, -2.5, 0, 0.5, -2.5, 0, false},
      {"level, under a raised box", raised, -2, -0.5, 0, 2, -0.5, 0, false},
      {"level, through a raised box", raised, -2, -1.5, 0, 2, -1.5, 0, true},
      // Straight down beside the box: parallel to two of its axes, outside one of them.
      {"down beside it", raised, 0.8, -5, 0, 0.8, 5, 0, false},
      {"down through it", raised, 0.3, -5, 0.3, 0.3, 5, 0.3, true},
      // A segment that ends before the box, or starts after it, does not meet it.
      {"ending short of it", raised, -3, -1.5, 0, -0.6, -1.5, 0, false},
      {"starting past it", raised, 0.6, -1.5, 0, 3, -1.5, 0, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SegmentHitsBox(c.box, c.fx, c.fy, c.fz, c.tx, c.ty, c.tz), c.hits) << c.what;
}

TEST(Sight, TheViewEndsAtItsEdgesWhereverTheEyeStands) {
  TRotationAngle level;
  const TEye eye{{3, -1, 0}, level.Orientation(), TCameraMode::Behind};
  const double f = 225 / std::tan(30 * 3.14159265358979 / 180);  // pixels per unit at distance 1
  const struct {
    const char* what;
    double x, y, z;
    bool inView;
    double px;
  } cases[] = {
      {"straight ahead of the eye", 3, -1, 20, true, 0},
      {"250 pixels to the right", 3 + 250 / f * 20, -1, 20, true, 250},
      {"just inside the right edge", 3 + 299.8 / f * 20, -1, 20, true, 299.8},
      {"just outside it", 3 + 300.2 / f * 20, -1, 20, false, 0},
      {"just inside the left edge", 3 - 299 / f * 20, -1, 20, true, -299},
      {"just inside the top edge", 3, -1 - 224.8 / f * 20, 20, true, 0},
      {"just outside it", 3, -1 - 225.2 / f * 20, 20, false, 0},
      // The view's near plane, a tenth of a unit on, as the window's camera clips.
      {"0.15 on, straight ahead", 3, -1, 0.15, true, 0},
      {"0.05 on, straight ahead", 3, -1, 0.05, false, 0},
  };
  for (const auto& c : cases) {
    double px = 0, py = 0;
    EXPECT_EQ(Project(eye, c.x, c.y, c.z, px, py), c.inView) << c.what;
    if (c.inView) {
      EXPECT_NEAR(px, c.px, 0.01) << c.what;
    }
  }
}

TEST(Sight, WhatStandsBehindAThingDoesNotHideIt) {
  const TEye eye = StandardEye();
  const TSightBox child = ChildAhead(20);
  EXPECT_TRUE(Look(eye, child, {{0, -5 + 20 + 0.3, 0, 4, 0.2, 0, 3}}).noticed)
      << "a wall just behind the child hid it";
  // Raised off the road, a box is seen over a low wall before it; standing on the road, not.
  const TSightBox low{0, -5 + 18, 0, 3, 0.2, 0, 1.0};
  EXPECT_TRUE(Look(eye, {0, -5 + 20, 0, 0.5, 0.5, 1.2, 2.0}, {low}).noticed);
  EXPECT_FALSE(Look(eye, {0, -5 + 20, 0, 0.5, 0.5, 0, 0.3}, {low}).noticed);
}

// ---- what hides an actor in the town ------------------------------------------------------------

// The form as the town starts, the camera placed for a view; things looked at are put on the main
// street at so many units ahead of the scooter's centre (z -5), nothing else in the way but what a
// row moves there.
class SightLines : public FormFixture {
 protected:
  bool Sees(TCameraMode mode, TActorKind kind, double ahead, double x = 0) {
    form->gbFrontView = mode == TCameraMode::RiderEyes;
    form->PlaceCamera();
    TActor a;
    a.kind = kind;
    a.x = x;
    a.z = -5 + ahead;
    std::vector<TSightBox> boxes = TownSightBoxes(*form);
    for (const TActor& o : others) boxes.push_back(SightBoxOf(o));
    return Look(EyeOf(*form), SightBoxOf(a), boxes).noticed;
  }
  void Clear() {
    for (TModel3D* b :
         {&form->building2, &form->building3, &form->building4, &form->building5, &form->building6,
          &form->building7, &form->building8, &form->building9, &form->keiCar})
      b->Position.Z = 5000;
  }
  std::vector<TActor> others;
};

TEST_F(SightLines, TheScooterItselfHidesWhatIsLowAndCloseFromEachCamera) {
  Clear();
  const TCameraMode behind = TCameraMode::Behind, eyes = TCameraMode::RiderEyes;
  const TActorKind ball = TActorKind::Ball, child = TActorKind::Child;
  const struct {
    const char* what;
    TCameraMode mode;
    TActorKind kind;
    double ahead, x;
    bool seen;
  } cases[] = {
      // From high behind, the scooter's own box covers the road just in front of it.
      {"a ball just in front of the scooter, from behind", behind, ball, 1.3, 0, false},
      {"a ball four and a half units on, from behind", behind, ball, 4.5, 0, false},
      {"a ball six units on, from behind", behind, ball, 6, 0, true},
      // Nothing in the way, but too small to notice: under 2 pixels across 60 units on, 2.3
      // pixels 45 units on.
      {"a ball sixty units on, from behind", behind, ball, 60, 0, false},
      {"a ball forty-five units on, from behind", behind, ball, 45, 0, false},
      {"a ball thirty units on, from behind", behind, ball, 30, 0, true},
      // From the rider's eyes, 1.6 up, the leg shield and the handlebar's cover hide the road
      // ahead; a ball is seen over the bars from some 20 units on, a child's head from 10.
      {"a ball ten units on, from the eyes", eyes, ball, 10, 0, false},
      {"a ball ten units on, from behind", behind, ball, 10, 0, true},
      {"a ball fifteen units on, from the eyes", eyes, ball, 15, 0, false},
      {"a ball twenty units on, from the eyes", eyes, ball, 20, 0, true},
      // A child in the lane close ahead is wholly behind the handlebar.
      {"a child three units on, from the eyes", eyes, child, 3, 0, false},
      {"a child three units on, from behind", behind, child, 3, 0, true},
      {"a child ten units on, from the eyes", eyes, child, 10, 0, true},
      // Three units to the left the line passes beside the shield and under the bars' ends.
      {"a ball ten units on and three to the left, from the eyes", eyes, ball, 10, -3, true},
  };
  for (const auto& c : cases) EXPECT_EQ(Sees(c.mode, c.kind, c.ahead, c.x), c.seen) << c.what;
}

// The scooter's parts turn with it: turned 30 degrees, a ball ten units ahead along its heading is
// behind the handlebar from the rider's eyes, and one ten units straight down the street is not.
TEST_F(SightLines, TheScooterPartsTurnWithTheScooter) {
  Clear();
  form->scooterBody.RotationAngle.SetY(30);
  const double h = 30 * form->gdPi / 180;
  EXPECT_FALSE(Sees(TCameraMode::RiderEyes, TActorKind::Ball, 10 * std::cos(h), 10 * std::sin(h)))
      << "the handlebar stayed where the street runs";
  form->gbFrontView = true;
  form->PlaceCamera();
  TActor ball;
  ball.kind = TActorKind::Ball;
  ball.x = 10 * std::sin(h) + 6;
  ball.z = -5 + 10 * std::cos(h);
  EXPECT_TRUE(Look(EyeOf(*form), SightBoxOf(ball), TownSightBoxes(*form)).seen > 0)
      << "a ball off the handlebar's line hidden";
}

TEST_F(SightLines, TheTownsBuildingsItsCarAndOtherActorsHideWhatIsBehindThem) {
  Clear();
  const TCameraMode behind = TCameraMode::Behind;
  // A building whose street face stands at x 2.8 beside the scooter, 30 units ahead: a child
  // just inside its box is hidden, one at its face in the street is seen.
  form->building5.Position = {11.7f, 0, 25};
  EXPECT_FALSE(Sees(behind, TActorKind::Child, 30, 3.2)) << "seen through the building";
  EXPECT_TRUE(Sees(behind, TActorKind::Child, 30, 2.4)) << "hidden in the street before it";
  // The town's car right before a child on the centre line.
  form->keiCar.Position = {0, -1.3f, 20};
  EXPECT_FALSE(Sees(behind, TActorKind::Child, 27)) << "seen through the kei car";
  form->keiCar.Position.Z = 5000;
  EXPECT_TRUE(Sees(behind, TActorKind::Child, 27));
  // And a lesson's own car parked in front of a child.
  TActor parked;
  parked.kind = TActorKind::Car;
  parked.z = -5 + 18;
  others.push_back(parked);
  EXPECT_FALSE(Sees(behind, TActorKind::Child, 20)) << "seen through the parked car";
}

// ---- the variation of a ride ----------------------------------------------------------------

const char* const kTwoActors = R"({
  "id": "two-actors",
  "title": {"en": "Two actors", "ja": "二人"},
  "brief": {"en": "A ball, then a child.", "ja": "ボール、そして子ども。"},
  "origin": "street",
  "vary": {"trigger_s": [-0.2, 0.2], "shift_z_m": [0.0, 10.0]},
  "actors": [
    {"id": "child", "kind": "child", "start": {"x_m": -1.0, "z_m": 40.0}, "heading_deg": 90},
    {"id": "ball", "kind": "ball", "start": {"x_m": -1.0, "z_m": 41.0}, "solid": false,
     "motion": [{"go": [{"x_m": -1.0, "z_m": 42.0}], "speed_kmh": 1}]}
  ],
  "hazards": [{
    "id": "steps-out",
    "actor": "child",
    "trigger": {"time_s": 3.0},
    "onset": [{"go": [{"x_m": 0.5, "z_m": 40.0}], "speed_kmh": 8}],
    "conflict": {"x_m": 0.0, "z_m": 40.0},
    "cues": [{"actor": "ball", "trigger": {"time_s": 3.5},
              "motion": [{"go": [{"x_m": 2.0, "z_m": 41.0}], "speed_kmh": 9}]}]
  }],
  "debrief": {"en": "Watch for balls.", "ja": "ボールに注意。"}
})";

TEST(Variation, SeedZeroIsTheMiddleAndEachSeedDrawsItsOwnRideTheSameEveryTime) {
  const TLesson lesson = ReadLesson(kTwoActors);
  const TLesson middle = Varied(lesson, 0);
  EXPECT_DOUBLE_EQ(*middle.hazards[0].trigger.seconds, 3.0);
  EXPECT_DOUBLE_EQ(middle.actors[0].start.z, 45.0);
  std::set<double> triggers;
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    const TLesson a = Varied(lesson, seed), b = Varied(lesson, seed);
    const TLessonHazard& h = a.hazards[0];
    EXPECT_EQ(*h.trigger.seconds, *b.hazards[0].trigger.seconds) << "seed " << seed;
    EXPECT_GE(*h.trigger.seconds, 2.8 - 1e-12);
    EXPECT_LE(*h.trigger.seconds, 3.2 + 1e-12);
    // The cue keeps its lead over the hazard, and the whole scene moves along the street as one.
    EXPECT_NEAR(*h.cues[0].trigger.seconds - *h.trigger.seconds, 0.5, 1e-12) << "seed " << seed;
    const double shift = a.actors[0].start.z - 40.0;
    EXPECT_GE(shift, 0);
    EXPECT_LE(shift, 10);
    EXPECT_DOUBLE_EQ(a.actors[1].start.z - 41.0, shift);
    EXPECT_DOUBLE_EQ(h.conflict->z - 40.0, shift);
    EXPECT_DOUBLE_EQ(h.onset[0].points[0].z - 40.0, shift);
    EXPECT_DOUBLE_EQ(h.cues[0].motion[0].points[0].z - 41.0, shift);
    triggers.insert(*h.trigger.seconds);
  }
  EXPECT_GE(triggers.size(), 15u) << "twenty seeds drew the same few moments";
}

// A ride file keeps only the seed: every version must draw the same ride from it, so the shares a
// seed draws are pinned here to the last bit, and so is the ride they make of the lesson.
TEST(Variation, ASeedDrawsTheSameRideInEveryVersion) {
  const struct {
    std::uint32_t seed, which;
    double share;
  } cases[] = {
      {1, 1, 0.44984734880597493},     {1, 2, 0.11733964835122491},
      {1, 3, 0.99947436088730801},     {12345, 1, 0.92434063255036647},
      {12345, 3, 0.30878560858025367}, {999999, 2, 0.018297373555435373},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SeedShare(c.seed, c.which), c.share) << "seed " << c.seed << ", range " << c.which;
  const TLesson ride = Varied(ReadLesson(kTwoActors), 1);
  const double seconds = -0.2 + 0.4 * 0.44984734880597493, metres = 10 * 0.99947436088730801;
  EXPECT_DOUBLE_EQ(*ride.hazards[0].trigger.seconds, 3.0 + seconds);
  EXPECT_DOUBLE_EQ(*ride.hazards[0].cues[0].trigger.seconds, 3.5 + seconds);
  EXPECT_DOUBLE_EQ(ride.actors[0].start.z, 40 + metres);
  EXPECT_DOUBLE_EQ(ride.actors[1].motion[0].points[0].z, 42 + metres) << "its own way not moved";
}

TEST(Variation, TheReaderRefusesARangeItCannotRideAndMoreActorsThanTheViewDraws) {
  const auto with = [](const std::string& from, const std::string& to) {
    std::string text = kTwoActors;
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  };
  const std::string car = R"({"id": "car-N", "kind": "car", "start": {"x_m": 3.0, "z_m": 9.0}},)";
  std::string fourMore;
  for (int i = 1; i <= 3; ++i) {
    std::string c = car;
    c.replace(c.find('N'), 1, std::to_string(i));
    fourMore += c;
  }
  const struct {
    std::string text;
    const char* fault;
  } cases[] = {
      {with("[-0.2, 0.2]", "[0.2, -0.2]"), "vary.trigger_s: the low end is above the high end"},
      {with("[-0.2, 0.2]", "[-0.2]"), "vary.trigger_s: expected [low, high], two numbers"},
      {with("[-0.2, 0.2]", "[-9, 0.2]"), "vary.trigger_s: must lie within 5 either way"},
      {with("\"shift_z_m\"", "\"shift_x_m\""), "vary: unknown field 'shift_x_m'"},
      {with("\"origin\": \"street\"", "\"origin\": \"crossing\""),
       "vary.shift_z_m: only a \"street\" lesson moves along the street"},
      {with("{\"time_s\": 3.0}", "{\"time_s\": 3.0, \"after_s\": 4}"),
       "a trigger holds exactly one of time_s, distance_m and after_s"},
      {with("\"actors\": [", "\"actors\": [" + fourMore),
       "actors: 5 actors, more than the view draws (4)"},
      {with("\"origin\"", "\"order\": -1, \"origin\""), "order: must be from 0 to 999"},
  };
  for (const auto& c : cases) {
    try {
      ReadLesson(c.text);
      ADD_FAILURE() << "taken: " << c.fault;
    } catch (const TLessonFileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(ReadLesson(with("\"actors\": [",
                            "\"actors\": [" + fourMore.substr(0, fourMore.size() - car.size())))
                .actors.size(),
            kMostLessonActors);
}

}  // namespace

// Where the shield and the bars stop hiding, from the rider's eyes, the scooter standing on the
// street: scanned in small steps, so that each part's edges, as the model has them, show in a
// figure. Straight ahead the bars' top edge decides how near the road shows; beside it, each
// part's width; to the side, the bars' ends how far the road shows under them.
TEST_F(SightLines, FromTheEyesTheShieldAndBarsHideTheRoadUpToTheirEdges) {
  Clear();
  const TCameraMode eyes = TCameraMode::RiderEyes;
  const auto firstAhead = [&](TActorKind kind, double x) {
    for (double ahead = 1; ahead < 40; ahead += 0.02)
      if (Sees(eyes, kind, ahead, x)) return ahead;
    return 0.0;
  };
  // Near the scooter and to its side the road shows under the bars' ends, up to where they hide it.
  const auto firstHidden = [&](TActorKind kind, double x) {
    for (double ahead = 2; ahead < 40; ahead += 0.02)
      if (!Sees(eyes, kind, ahead, x)) return ahead;
    return 0.0;
  };
  const auto firstAside = [&](TActorKind kind, double ahead, double side) {
    for (double x = 0; x < 4; x += 0.005)
      if (Sees(eyes, kind, ahead, side * x)) return x;
    return 0.0;
  };
  const TActorKind ball = TActorKind::Ball, child = TActorKind::Child;
  const struct {
    const char* what;
    double got, want, step;
  } rows[] = {
      {"a ball on the scooter's line, first seen ahead", firstAhead(ball, 0), 17.38, 0.02},
      {"a child on the scooter's line, first seen ahead", firstAhead(child, 0), 9.62, 0.02},
      {"a ball 1.4 units left, first hidden", firstHidden(ball, -1.4), 7.0, 0.02},
      {"a ball 1.8 units right, first hidden", firstHidden(ball, 1.8), 7.14, 0.02},
      {"a ball 2 units on, first seen to the left", firstAside(ball, 2, -1), 0.405, 0.005},
      {"a ball 4 units on, first seen to the left", firstAside(ball, 4, -1), 0.78, 0.005},
      {"a ball 4 units on, first seen to the right", firstAside(ball, 4, 1), 0.78, 0.005},
      {"a ball 6 units on, first seen to the right", firstAside(ball, 6, 1), 1.155, 0.005},
      {"a ball 10 units on, first seen to the left", firstAside(ball, 10, -1), 2.76, 0.005},
      {"a child 2 units on, first seen to the left", firstAside(child, 2, -1), 0.36, 0.005},
      {"a child 4 units on, first seen to the right", firstAside(child, 4, 1), 0.735, 0.005},
  };
  for (const auto& r : rows) EXPECT_NEAR(r.got, r.want, r.step / 2) << r.what;
}

// The edges of a box's hold on a sight line: a line exactly one unit across a box still meets it,
// a line that ends on a box's face is not hidden by that box, and a line past a long box's rear end
// by a little is not hidden while one just inside it is.
TEST(Sight, ABoxHoldsASightLineToItsFacesAndEndsAndNoFurther) {
  const TSightBox thin{0, 0, 0, 0.2, 1, 0, 2};
  const TSightBox block{0, 0, 0, 2, 2, 0, 2};
  const TSightBox longBox{0, 10, 0, 2, 3, 0, 2};  // from z 8.5 to 11.5
  const struct {
    const char* what;
    TSightBox box;
    double fx, fy, fz, tx, ty, tz;
    bool hits;
  } cases[] = {
      {"level, exactly one unit across a thin box", thin, -0.5, -1, 0, 0.5, -1, 0, true},
      {"ending on the near face", block, 0, -1, -5, 0, -1, -1, false},
      {"ending just inside the near face", block, 0, -1, -5, 0, -1, -0.99, true},
      {"across, just inside the rear end", longBox, -3, -1, 8.6, 3, -1, 8.6, true},
      {"across, half a unit behind the rear end", longBox, -3, -1, 8.0, 3, -1, 8.0, false},
      {"across, just inside the front end", longBox, -3, -1, 11.4, 3, -1, 11.4, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SegmentHitsBox(c.box, c.fx, c.fy, c.fz, c.tx, c.ty, c.tz), c.hits) << c.what;
}

// A level eye at the scene's origin looking down +z: a point `px` pixels right of the view's
// centre and `py` below it, ten units on, is at (px, py) * 10 / focal.
double FocalForTest() { return 225 / std::tan(30 * 3.14159265358979 / 180); }

TEST(Sight, EachMirrorMasksTheOtherHalfToTheMiddlePixel) {
  TRotationAngle level;
  const double halfPixel = 0.5 * 10 / FocalForTest();
  const struct {
    TCameraMode mode;
    double x;
    bool inView;
  } cases[] = {
      {TCameraMode::MirrorLeft, halfPixel, false},   {TCameraMode::MirrorLeft, -halfPixel, true},
      {TCameraMode::MirrorRight, -halfPixel, false}, {TCameraMode::MirrorRight, halfPixel, true},
      {TCameraMode::Behind, halfPixel, true},        {TCameraMode::Behind, -halfPixel, true},
  };
  for (const auto& c : cases) {
    double px = 0, py = 0;
    EXPECT_EQ(Project({{0, 0, 0}, level.Orientation(), c.mode}, c.x, 0, 10, px, py), c.inView)
        << "mode " << static_cast<int>(c.mode) << ", half a pixel " << (c.x > 0 ? "right" : "left");
  }
}

// Noticed takes two points seen spanning 3 pixels one way and 1.5 the other; the grid a box is
// looked at by spans the box as it stands, raised or on the road.
TEST(Sight, WhatIsNoticedTakesTwoPointsThreePixelsByOneAndAHalf) {
  TRotationAngle level;
  const TEye eye{{0, 0, 0}, level.Orientation(), TCameraMode::Behind};
  const TSightBox target{0, 10, 0, 1, 1, 0, 1};
  const double unit = 10 / FocalForTest();  // a pixel, ten units on
  const auto points = [&](double wide, double tall, int count) {
    std::vector<TSightPoint> p{{0, 0, 0}, {wide * unit, tall * unit, 0}, {0, tall * unit, 0}};
    p.resize(count);
    return p;
  };
  const struct {
    const char* what;
    double wide, tall;
    int count;
    bool noticed;
  } cases[] = {
      {"two points, 3.05 by 1.55 pixels", 3.05, 1.55, 2, true},
      {"three points, 3.05 by 1.55 pixels", 3.05, 1.55, 3, true},
      {"two points, 1.55 by 3.05 pixels", 1.55, 3.05, 2, true},
      {"two points, 2.95 by 1.55 pixels", 2.95, 1.55, 2, false},
      {"two points, 3.05 by 1.2 pixels", 3.05, 1.2, 2, false},
      {"one point", 3.05, 1.55, 1, false},
  };
  for (const auto& c : cases) {
    const TSight sight = Look(eye, target, {}, points(c.wide, c.tall, c.count));
    EXPECT_EQ(sight.noticed, c.noticed) << c.what;
    EXPECT_EQ(sight.seen, c.count) << c.what;
  }
  // Exactly on the edges, to the last bit: a span of 3 pixels by 1.5 is noticed. The points are
  // found by stepping from the nearest double until the projection gives the edge exactly.
  const auto exactly = [&](double pixels, bool across) {
    double v = pixels * unit;
    for (int i = 0; i < 200; ++i) {
      double px = 0, py = 0;
      Project(eye, across ? v : 0, across ? 0 : -v, 10, px, py);
      const double got = across ? px : -py;
      if (got == pixels) return v;
      v = std::nextafter(v, got < pixels ? 1.0 : 0.0);
    }
    return std::nan("");
  };
  const double wide = exactly(kNoticePixels, true), tall = exactly(kNoticePixels / 2, false);
  ASSERT_FALSE(std::isnan(wide) || std::isnan(tall)) << "no double projects onto the edge";
  EXPECT_TRUE(Look(eye, target, {}, {{0, 0, 0}, {wide, tall, 0}}).noticed)
      << "3 by 1.5 pixels exactly not noticed";
  // Wholly hidden, nothing of it spans the view.
  const TSight hidden = Look(eye, target, {{0, 5, 0, 4, 1, 0, 4}});
  EXPECT_EQ(hidden.seen, 0);
  EXPECT_EQ(hidden.widthPixels, 0);
  EXPECT_EQ(hidden.heightPixels, 0);
  // The grid: its points a grid step apart at most, at least three each way, just inside the
  // faces; a box raised from 1 to 2 above the road spans only its own height.
  const TActorSize car = SizeOf(TActorKind::Car);
  const struct {
    const char* what;
    TSightBox box;
    int samples;
    double widthPixels, heightPixels;
  } grids[] = {
      {"a box raised from 1 to 2", {0, 10, 0, 1, 1, 1, 2}, 64, 36.73, 40.42},
      {"a car, side on", {3, 12, 90, car.width, car.length, 0, car.height}, 300, 110.49, 51.35},
      {"a ball", {-1, 8, 0, 0.35, 0.35, 0, 0.35}, 27, 17.27, 15.69},
  };
  for (const auto& g : grids) {
    const TSight sight = Look(eye, g.box, {});
    EXPECT_EQ(sight.samples, g.samples) << g.what;
    EXPECT_NEAR(sight.widthPixels, g.widthPixels, 0.01) << g.what;
    EXPECT_NEAR(sight.heightPixels, g.heightPixels, 0.01) << g.what;
  }
}
