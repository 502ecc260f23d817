// The glide between ticks, without a display: the interpolation itself, what counts as a jump,
// the one-tick lag, key feedback at once, and the frame statistics' arithmetic.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "shell/window/frame_stats.h"
#include "shell/app/options.h"
#include "shell/view/smoothing.h"

namespace {

constexpr double kTick = 0.1;

TPose At(float x, float y, float z, const TQuaternion& q = {}) { return {{x, y, z}, q}; }

// The angle (degrees) of the turn between two orientations.
double AngleBetween(const TQuaternion& a, const TQuaternion& b) {
  const double dot = std::fabs(a.W * b.W + a.X * b.X + a.Y * b.Y + a.Z * b.Z);
  return 2 * std::acos(std::min(dot, 1.0)) * 180 / 3.14159265358979323846;
}

// ---- interpolation -----------------------------------------------------------------------------
TEST(Interpolation, PositionsMoveInEqualStepsAndEndExactlyOnTheTarget) {
  const TPoint3D from{0, -1, 10}, to{3, -1, 8.2f};
  double last = 0;
  for (int i = 1; i <= 10; ++i) {
    const TPoint3D p = Lerp(from, to, i / 10.0);
    EXPECT_NEAR(p.X - last, 0.3, 1e-5) << "uneven step " << i << ": a stair step in the motion";
    last = p.X;
  }
  const TPoint3D end = Lerp(from, to, 1);
  EXPECT_EQ(end.Z, to.Z) << "a finished glide must show the tick's own state, not a rounding of it";
  EXPECT_EQ(Lerp(from, to, 1.7).X, to.X) << "a late frame must not overshoot the latest tick";
  EXPECT_EQ(Lerp(from, to, -0.2).X, from.X);
}

TEST(Interpolation, SlerpTurnsAtAnEvenRateAlongTheShorterArc) {
  const TQuaternion from = TQuaternion::AxisAngle(1, 350);
  const TQuaternion to = TQuaternion::AxisAngle(1, 10);  // 20 degrees on, across north
  EXPECT_NEAR(AngleBetween(from, to), 20, 1e-9);
  for (double t : {0.25, 0.5, 0.75}) {
    const TQuaternion q = Slerp(from, to, t);
    EXPECT_NEAR(AngleBetween(from, q), 20 * t, 1e-6)
        << "at " << t << ": not the short way or uneven";
    EXPECT_NEAR(q.W * q.W + q.X * q.X + q.Y * q.Y + q.Z * q.Z, 1, 1e-12) << "not a unit quaternion";
  }
  // The same orientation written as -q must not send the object the long way round.
  const TQuaternion negated{-to.W, -to.X, -to.Y, -to.Z};
  EXPECT_NEAR(AngleBetween(from, Slerp(from, negated, 0.5)), 10, 1e-6)
      << "q and -q are one orientation: the sign must not make it spin";
  // Heading and lean together (as the scooter turns into a bend) stay on the arc between them.
  const TQuaternion leaning = TQuaternion::AxisAngle(1, 4) * TQuaternion::AxisAngle(2, 330);
  const TQuaternion half = Slerp(TQuaternion{}, leaning, 0.5);
  EXPECT_NEAR(AngleBetween(TQuaternion{}, half), AngleBetween(half, leaning), 1e-6);
}

TEST(Interpolation, NeedleAnglesTakeTheShorterWay) {
  struct Case {
    double from, to, half;
    const char* why;
  } const cases[] = {
      {90, 180, 135, "a plain swing"},
      {350, 10, 360, "across 0 it goes on upwards, not back through 180"},
      {10, 350, 0, "and back down across 0"},
      {-20, 20, 0, "the compass card turns with negative angles too"},
      {360, 180, 270, "half a turn: the lever needle swings from full brake through 270"},
      {180, 360, 270, "and from full throttle to full brake through 270 as well, not over the top"},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(LerpAngle(c.from, c.to, 0.5), c.half, 1e-9) << c.why;
    EXPECT_EQ(LerpAngle(c.from, c.to, 1), c.to) << "must end on the written angle: " << c.why;
  }
}

// ---- the tracks --------------------------------------------------------------------------------
// A smoother with one pose track and one angle track, and a clock the test moves.
class Smoother : public ::testing::Test {
 protected:
  void SetUp() override {
    pose = smoother.AddPose(At(0, 0, 30));
    angle = smoother.AddAngle(0);
  }
  // `placed`: a rule put the thing somewhere new this tick; `cut`: the camera changed its mode.
  void Tick(double time, const TPose& state, double degrees = 0, bool cut = false,
            bool placed = false) {
    now = time;
    smoother.BeginTick(now, cut);
    smoother.SetPose(pose, state, placed);
    smoother.SetAngle(angle, degrees);
  }
  double Z(double time) const { return smoother.PoseAt(pose, time).position.Z; }

  TMotionSmoother smoother{kTick};
  size_t pose = 0, angle = 0;
  double now = 0;
};

TEST_F(Smoother, ShowsTheTickBeforeAtTheTickAndTheTickItselfOneTickLater) {
  Tick(10.0, At(0, 0, 28.2f), 90);
  EXPECT_FLOAT_EQ(Z(10.0), 30) << "the glide must start where the view stood";
  EXPECT_NEAR(Z(10.05), 29.1, 1e-4) << "half a tick on, half of the way";
  EXPECT_FLOAT_EQ(Z(10.1), 28.2f) << "the view may lag the simulation by one tick at most";
  EXPECT_FLOAT_EQ(Z(10.4), 28.2f) << "with no new tick it must hold still, not run on";
  EXPECT_NEAR(smoother.AngleAt(angle, 10.05), 45, 1e-9) << "needles glide with the scene";
  EXPECT_TRUE(smoother.Gliding(10.05));
  EXPECT_FALSE(smoother.Gliding(10.1 + 1e-9)) << "once there, no more frames are needed";
}

TEST_F(Smoother, EvenTicksGiveAnEvenMotionWithoutStairSteps) {
  // Frames at 60 per second over a ride at 1.8 units a tick, a tick every sixth frame: every
  // frame moves the same.
  float z = 30;
  std::vector<double> shown;
  for (int frame = 6; frame < 36; ++frame) {
    const double t = frame / 60.0;
    if (frame % 6 == 0) {
      z -= 1.8f;
      Tick(t, At(0, 0, z));
    }
    shown.push_back(Z(t));
  }
  for (size_t i = 2; i < shown.size(); ++i)
    EXPECT_NEAR(shown[i - 1] - shown[i], 1.8 / 6, 1e-3)
        << "frame " << i << " moved unevenly: the motion steps at the ticks";
}

TEST_F(Smoother, AnEarlyTickGlidesOnFromWhereTheViewStood) {
  Tick(10.0, At(0, 0, 28));
  // The next tick comes at 80 % of the way: nothing may jump back or forth.
  const float before = static_cast<float>(Z(10.08));
  Tick(10.08, At(0, 0, 26));
  EXPECT_NEAR(Z(10.08), before, 1e-4) << "the view jumped when the tick came early";
  EXPECT_FLOAT_EQ(Z(10.18), 26) << "one tick after the tick it shows that tick";
}

TEST_F(Smoother, AWrapShowsAtOnceAndGoesOnMovingWithTheTown) {
  Tick(10.0, At(0, 0, 28.2f));
  Tick(10.1, At(0, 0, 26.4f));
  // The building wraps 175 ahead at the tick that also moves it on by 1.8.
  Tick(10.2, At(0, 0, 26.4f - 1.8f + 175), 0, false, /*placed=*/true);
  EXPECT_FLOAT_EQ(Z(10.2), 26.4f + 175) << "a wrap must not glide through the whole street";
  EXPECT_NEAR(Z(10.25), 26.4 - 0.9 + 175, 1e-3) << "after a wrap it must move on with the town";
  EXPECT_FLOAT_EQ(Z(10.3), 26.4f - 1.8f + 175);
  // A wrap right after another one goes on with the step of the glide after the first.
  Tick(10.3, At(0, 0, 10), 0, false, /*placed=*/true);
  EXPECT_FLOAT_EQ(Z(10.3), 10 + 1.8f) << "the glide after the first wrap moved 1.8";
  // The same distance without a placement is a motion: the view glides it, as it does the
  // camera swinging round the turning scooter or a fast car.
  Tick(10.4, At(0, 0, 60));
  EXPECT_NEAR(Z(10.45), 35, 1e-3) << "only a placement may cut";
}

TEST_F(Smoother, ACameraModeChangeCutsToTheNewView) {
  // From the rider's eyes to the left mirror: half a unit aside and half a turn round.
  const TPose eyes = At(0, -1.6f, -6);
  const TQuaternion backwards = TQuaternion::AxisAngle(1, 180);
  const TPose mirror = At(0.5f, -1.6f, -6, backwards);
  Tick(10.0, eyes);
  Tick(10.1, eyes);
  Tick(10.2, mirror, 0, /*cut=*/true);
  for (double t : {10.2, 10.25}) {
    const TPose shown = smoother.PoseAt(pose, t);
    EXPECT_FLOAT_EQ(shown.position.X, 0.5f)
        << "at " << t << ": the camera glided aside instead of cutting";
    EXPECT_NEAR(AngleBetween(shown.rotation, backwards), 0, 1e-9)
        << "at " << t << ": the view swung round instead of cutting to the mirror";
  }
  // Without the cut the same move glides, as a camera moving with the scooter must.
  Tick(10.3, eyes);
  EXPECT_NEAR(AngleBetween(smoother.PoseAt(pose, 10.35).rotation, backwards), 90, 1e-6)
      << "a small turn without a cut must glide";
}

TEST_F(Smoother, KeysAndClicksShowAtOnceWhileTheRestGlidesOn) {
  const size_t lever = smoother.AddAngle(270);
  Tick(10.0, At(0, 0, 28), 90);
  smoother.SetAngle(lever, 270);
  // A key between ticks: the lever needle's new angle shows at once, the scene goes on gliding.
  smoother.BeginEvent(10.03);
  smoother.SetPose(pose, At(0, 0, 28));
  smoother.SetAngle(angle, 90);
  smoother.SetAngle(lever, 210);
  EXPECT_DOUBLE_EQ(smoother.AngleAt(lever, 10.03), 210) << "key feedback must not wait for a tick";
  EXPECT_NEAR(Z(10.05), 29, 1e-4) << "a key must not disturb the glide of what it did not change";
  EXPECT_NEAR(smoother.AngleAt(angle, 10.05), 45, 1e-9);
  // A pose set directly (not by a tick) shows at once too.
  smoother.BeginEvent(10.06);
  smoother.SetPose(pose, At(5, 0, 5));
  EXPECT_FLOAT_EQ(Z(10.06), 5) << "a change outside a tick glided";
}

TEST_F(Smoother, ASnappedDialShowsItsNewPictureAtItsNewAngle) {
  now = 10;
  smoother.BeginTick(now, false);
  smoother.SetAngle(angle, 120, /*snap=*/true);
  EXPECT_DOUBLE_EQ(smoother.AngleAt(angle, 10.0), 120);
}

// ---- frame statistics --------------------------------------------------------------------------
TEST(FrameStats, PercentilesAreNearestRanks) {
  std::vector<double> v;
  for (int i = 100; i >= 1; --i) v.push_back(i);
  EXPECT_EQ(Percentile(v, 0.5), 50);
  EXPECT_EQ(Percentile(v, 0.95), 95);
  EXPECT_EQ(Percentile(v, 0.99), 99);
  EXPECT_EQ(Percentile(v, 1), 100);
  EXPECT_EQ(Percentile({7}, 0.95), 7);
  EXPECT_EQ(Percentile({}, 0.5), 0) << "no frames, no figure";
}

TEST(FrameStats, CountOnlyFramesOfTheRideInsideTheWindow) {
  // Frames every 20 ms from 0 to 2 s but one of 220 ms (0.98 s to 1.2 s); the ride runs from
  // 0.51 s to 1.51 s, and again from 1.91 s on, with nothing drawn in between.
  std::vector<double> frames;
  for (int i = 0; i <= 100; ++i)
    if (i < 50 || i >= 60) frames.push_back(i * 0.02);
  const std::vector<TSpan> rides{{0.51, 1.51}, {1.91, -1}};
  const TFrameSummary all = SummarizeFrames(frames, rides, 0, -1, 2.005);
  EXPECT_NEAR(all.seconds, 1.095, 1e-9) << "riding time is the rides' length up to the end";
  EXPECT_EQ(all.frames, 24u + 16u + 5u) << "frames outside the rides were counted";
  EXPECT_NEAR(all.p99Ms, 220, 1e-6) << "the long frame inside the ride is missing";
  EXPECT_NEAR(all.medianMs, 20, 1e-6);
  EXPECT_NEAR(all.fpsMedian, 50, 1e-6);
  EXPECT_LT(all.p99Ms, 300) << "the idle gap between the rides (no frames drawn) is no frame time";

  const TFrameSummary window = SummarizeFrames(frames, rides, 0.6, 0.9, 2.005);
  EXPECT_NEAR(window.seconds, 0.3, 1e-9) << "the window is 0.6 s to 0.9 s after the ride began";
  EXPECT_EQ(window.frames, 11u);
  EXPECT_NEAR(window.p99Ms, 20, 1e-6) << "a frame time reaching outside the window was counted";
}

TEST(FrameStats, TheReportNamesEachFigure) {
  TFrameRecorder recorder;
  recorder.RideStarted(1.0);
  for (int i = 0; i <= 60; ++i) recorder.Frame(1.0 + i / 60.0);
  recorder.RideStopped(2.0);
  recorder.FirstFrame(0.75);
  const std::string report = recorder.Report(0, -1, 3.0);
  for (const char* line :
       {"frame-stats: frames 60\n", "frame-stats: fps-median 60.0\n",
        "frame-stats: frame-ms-median 16.67\n", "frame-stats: frame-ms-p95 16.67\n",
        "frame-stats: first-frame-seconds 0.750\n"})
    EXPECT_NE(report.find(line), std::string::npos) << "missing '" << line << "' in:\n" << report;
}

// ---- the command line --------------------------------------------------------------------------
TEST(SmoothingOptions, NoSmoothingFrameStatsAndTheirWindow) {
  struct Case {
    std::vector<std::string> args;
    bool smoothing, frameStats;
    double from, to;
    bool error;
    const char* why;
  } const cases[] = {
      {{}, true, false, 0, -1, false, "the glide is on and nothing is printed unless asked"},
      {{"--no-smoothing"}, false, false, 0, -1, false, "tick states as they are"},
      {{"--frame-stats"}, true, true, 0, -1, false, "statistics over the whole ride"},
      {{"--frame-stats=6:26"}, true, true, 6, 26, false, "a window of the ride"},
      {{"--frame-stats", "--lang", "en"}, true, true, 0, -1, false, "a value only after '='"},
      {{"--frame-stats=26:6"}, true, false, 0, -1, true, "a window that ends before it begins"},
      {{"--frame-stats=6"}, true, false, 0, -1, true, "a window needs both ends"},
      {{"--frame-stats=a:b"}, true, false, 0, -1, true, "seconds are numbers"},
      {{"--frame-stats="}, true, false, 0, -1, true, "an empty window"},
      {{"--no-smoothing=yes"}, true, false, 0, -1, true, "a switch takes no value"},
  };
  for (const Case& c : cases) {
    const TOptions o = ParseOptions(c.args);
    EXPECT_EQ(o.error.empty(), !c.error) << c.why << ": " << o.error;
    if (c.error) continue;
    EXPECT_EQ(o.smoothing, c.smoothing) << c.why;
    EXPECT_EQ(o.frameStats, c.frameStats) << c.why;
    EXPECT_EQ(o.frameStatsFrom, c.from) << c.why;
    EXPECT_EQ(o.frameStatsTo, c.to) << c.why;
  }
  const std::string usage = UsageText("torvelin");
  for (const char* name : {"--no-smoothing", "--frame-stats[=FROM:TO]", "--frame-log FILE"})
    EXPECT_NE(usage.find(name), std::string::npos) << name << " missing from the usage text";
}

}  // namespace
