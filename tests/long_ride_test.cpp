// Day-long rides: a rider may ride for hours in any direction. Each ride below is a scripted
// pattern (straight along one of eight headings, circles, zig-zag, stop-and-go) at one throttle
// level, ridden for a simulated day of 864,000 ticks unless TORVELIN_RIDE_TICKS says otherwise.
// After every tick it checks that no value has become a NaN or an infinity, that the town is
// still one town (cross street and trees tied to building 8, the trees on their row, the main
// street in one piece, the kei car within its wrap range), and that every object of the moving
// world is no further from the scooter than the world's own rules allow (derived below).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/form.h"
#include "controls/key_codes.h"
#include "platform/headless.h"

namespace {

constexpr long kDayOfTicks = 864'000;  // 24 h of 100 ms ticks

long RideTicks() {
  const char* text = std::getenv("TORVELIN_RIDE_TICKS");
  if (text == nullptr || *text == '\0') return kDayOfTicks;
  return std::strtol(text, nullptr, 0);
}

// ---- the bound, derived from the world's rules ------------------------------------------------
//
// Every tick the world move shifts every object of the moving world by (-sin a, -cos a) * v with
// a = h * 3.14 / 180, v <= 1.8 (the top target speed) the speed just computed and h the heading
// just set. The heading is a whole number of degrees in [0, 360): the steering and the extra turn
// only ever add whole degrees (checked every tick below). After the move, the wrap-around moves
// an object that has fallen behind by a fixed amount, but only while the heading gate of that
// axis holds. For whole degrees a gate holds exactly when the world moves the way it expects:
// cos a > 0 for 0..89 and 271..359, < 0 for 91..269; sin a > 0 for 1..179, < 0 for 181..359.
// Take one axis and one rule "below A, travelling + : add J+; above B, travelling - : subtract J-":
//
//   travelling + (the coordinate falls by at most V = 1.8): either no jump and the coordinate is
//   at least A, or a jump that lands below A + J+ and above old - V + J+ > old. Travelling - is
//   the mirror image.
//
// So an interval [L, U] holding the start positions is kept for good when L <= B - J- and
// U >= A + J+: no gated tick takes an object out of it. For each rule that gives:
//
//   buildings 2..9 along Z   (-50: +175, 50: -175), starts -125..150       -> [-125, 150]
//   trees along X            (-80: +200, 80: -200), starts -75..75         -> [-120, 120]
//   cross street along X     (-25: +175, 0: -150),  start 0                -> [-150, 150]
//   road along Z             (-25: +175, 0: -150),  start 0                -> [-150, 150]
//   ground along X and Z     (-800 / 800: set to 0), start 0               -> [-800, 800]
//
// A moving tick in which the gate of an axis does NOT hold happens at exactly 90 or 270 degrees
// (no Z gate) and at exactly 0 or 180 (no X gate). With the program's pi of 3.14 those directions
// are not square to the street: at 90 the world still moves by cos(1.57) v = 0.0008 v along Z a
// tick, at 270 by 0.0024 v, at 180 by sin(3.14) v = 0.0016 v along X (at 0 by nothing). No rule
// pulls an object back from that drift, so at those three headings the rules give NO fixed bound:
// ridden long enough, the town drifts away from the scooter without end. All the rules give is
// that the interval of that axis widens by the drift of every such tick (plus the rounding of
// that step to single precision). The ride adds these up per axis (DriftZ, DriftX) and asserts
// the intervals widened by them; a ride that never sits on those headings gets the fixed ones.
//
// The rest follows from these:
//   - building 8 carries the cross street and the stop marking (Z8 - 15.6), the conifers
//     (Z8 - 23.4) and the broadleaf trees (Z8 - 7.8), re-tied on every tick it is 40 or more
//     from the scooter along Z. Building 8 may jump 175 after the tie of its tick, and the marking
//     has its own 175 wrap; a jump that lands within 40 of the scooter (from 130..150 at the start)
//     leaves the crossing one jump behind until building 8 is 40 away again. So each offset holds
//     up to one jump of 175 either way.
//   - the road, the stop marking, the kei car and the buildings only ever change X together: by
//     the world move, or all at once by the main-street rule, which puts the road at
//     conifer 1 + 20 and the two rows 11.7 either side of it. So the buildings stay 11.7 beside
//     the road, marking and kei car on its centre line. The road's X is below 100 in size unless
//     that rule just set it, to conifer 1's X after the move + 20: road X lies in
//     [-120 - 1.8 + 20, 120 + 1.8 + 20], widened by DriftX.
//   - the kei car wraps along Z whatever the heading: more than 175 behind the scooter (Z below
//     -180) it is put at 170, more than 175 ahead (Z above 170) at -175. So its Z stays in
//     [-180, 170], drift or not, and its brake in [0, 0.45].
//   - the trees move together and jump by 200, four of their 50 spacings, so they stay one row:
//     any two stand a whole multiple of 50 apart, and never on the same spot.
//
// Positions are single precision, and every tick rounds each of them on its own. The ties the
// rules make again and again (X beside the road, Z to building 8) only gather the rounding of the
// ticks between two re-ties: kTie allows a quarter unit (the day-long rides measure at most
// 0.15, after several hundred thousand slow ticks at 90 degrees inside building 8's band of 40).
// The spacing of the tree row is never made again by any rule: it gathers the rounding of every
// tick of the ride. The ride bounds that by half a unit in the last place of each tree's X, per
// tree and tick (RowRounding); it does not stay small at every heading (see docs/long-rides.md).
constexpr double kV = 1.8;
constexpr double kEdge = 1e-3;
constexpr double kTie = 0.25;
constexpr double kScooterZ = -5;

struct TInterval {
  double lo, hi;
};
constexpr TInterval kBuildingZ{-125, 150};
constexpr TInterval kTreeX{-120, 120};
constexpr TInterval kCrossStreetX{-150, 150};
constexpr TInterval kRoadZ{-150, 150};
constexpr TInterval kGround{-800, 800};
constexpr TInterval kRoadX{kTreeX.lo - kV + 20, kTreeX.hi + kV + 20};
constexpr TInterval kKeiCarZ{-180, 170};

// The heading gates of the wrap-around: whether any Z or any X rule may fire at heading h.
bool ZGate(double h) { return h != 90 && h != 270; }
bool XGate(double h) { return h != 0 && h != 180; }

// One unit in the last place of a single-precision value of this size.
double Ulp(double magnitude) {
  const float m = static_cast<float>(std::fabs(magnitude));
  return std::nextafter(m, INFINITY) - m;
}

// Distance of `value` from the nearest whole multiple of `period`.
double OffPeriod(double value, double period) {
  const double r = std::fmod(std::fabs(value), period);
  return std::min(r, period - r);
}

// ---- one ride --------------------------------------------------------------------------------

class TRide {
 public:
  TRide() {
    platform_ = std::make_unique<THeadlessPlatform>();
    form_ = std::make_unique<TForm1>(platform_->Platform(), BuildSoundPaths(GetCurrentDir()));
    form_->languageSwitch.Text = "0";
    form_->FormCreate();
    for (const TGlobalRef& g : form_->Globals())
      if (auto* p = std::get_if<double*>(&g.value)) doubles_.push_back({g.name, *p});
    models_ = form_->Models();
  }

  TForm1& Form() { return *form_; }
  void Key(int code) { form_->FormKeyDown(code, 0); }
  void Char(char32_t c) { form_->FormKeyDown(0, c); }

  // One tick, then every check. Returns what broke, empty when nothing did.
  std::string Tick() {
    TForm1& f = *form_;
    const double treeSize = TreeSize();
    platform_->Media.Advance(1'000'000);
    if (!f.DeliverTimerEvent()) return "the tick did not run: the drive ended";
    ++ticks_;
    const double h = f.scooterBody.RotationAngle.Y();
    const double v = f.gdAcceleration;
    const double a = h * (1.0 / 180) * f.gdPi;
    const double stepZ = std::fabs(std::cos(a)) * v, stepX = std::fabs(std::sin(a)) * v;
    // The ground is the largest object: its rounding is the largest any object can have.
    if (!ZGate(h) && stepZ > 0) driftZ_ += stepZ + Ulp(kGround.hi + driftZ_) / 2;
    if (!XGate(h) && stepX > 0) driftX_ += stepX + Ulp(kGround.hi + driftX_) / 2;
    // Two trees, each rounded by up to half a unit by the move and half again by a jump.
    if (stepX > 0) rowRounding_ += 2 * Ulp(std::max(treeSize, TreeSize()) + kV);
    if (h != std::floor(h) || h < 0 || h >= 360) return "heading " + std::to_string(h);
    return Check();
  }

  double DriftZ() const { return driftZ_; }
  double DriftX() const { return driftX_; }
  double RowRounding() const { return rowRounding_; }
  long Ticks() const { return ticks_; }
  // The furthest any object of the moving world (the ground aside) has been from the scooter
  // along X and Z, the largest tie error and the largest error of the tree row.
  double FurthestX() const { return furthestX_; }
  double FurthestZ() const { return furthestZ_; }
  double WorstTie() const { return worstTie_; }
  double WorstRow() const { return worstRow_; }

 private:
  double TreeSize() const {
    const TForm1& f = *form_;
    return std::max({std::fabs(f.conifer1.Position.X), std::fabs(f.conifer2.Position.X),
                     std::fabs(f.broadleaf1.Position.X), std::fabs(f.broadleaf2.Position.X)});
  }

  std::string Check() {
    TForm1& f = *form_;
    std::ostringstream bad;
    auto within = [&](const TModel3D& m, double value, TInterval range, double drift,
                      const char* what) {
      if (!(value >= range.lo - drift - kEdge && value <= range.hi + drift + kEdge))
        bad << m.Name << ' ' << what << ' ' << value << " outside [" << range.lo - drift << ", "
            << range.hi + drift << "]; ";
    };
    // `value` stands at `anchor`, or (period > 0) up to one period either side of it.
    auto tied = [&](const TModel3D& m, double value, double anchor, double period,
                    const char* what) {
      const double apart = value - anchor;
      const double off = period > 0 ? OffPeriod(apart, period) : std::fabs(apart);
      worstTie_ = std::max(worstTie_, off);
      if (!(off <= kTie) || !(std::fabs(apart) <= period + kTie))
        bad << m.Name << ' ' << what << " off by " << apart << "; ";
    };

    // Nothing is a NaN or an infinity.
    for (const auto& [name, value] : doubles_)
      if (!std::isfinite(*value)) bad << name << " is " << *value << "; ";
    for (const TModel3D* m : models_) {
      const TQuaternion& q = m->RotationAngle.Orientation();
      if (!std::isfinite(m->Position.X) || !std::isfinite(m->Position.Z) ||
          !std::isfinite(m->RotationAngle.Y()) || !std::isfinite(m->RotationAngle.Z()) ||
          !std::isfinite(q.W + q.X + q.Y + q.Z))
        bad << m->Name << " has a position or angle that is not a number; ";
    }
    if (f.scooterBody.Position.X != 0 || f.scooterBody.Position.Z != kScooterZ)
      bad << "the scooter moved; ";

    const TModel3D* buildings[] = {&f.building2, &f.building3, &f.building4, &f.building5,
                                   &f.building6, &f.building7, &f.building8, &f.building9};
    const TModel3D* trees[] = {&f.conifer1, &f.conifer2, &f.broadleaf1, &f.broadleaf2};
    const double roadX = f.mainRoad.Position.X;
    const double z8 = f.building8.Position.Z;

    for (int i = 0; i < 8; ++i) {
      const TModel3D& b = *buildings[i];
      within(b, b.Position.Z, kBuildingZ, driftZ_, "Z");
      // Buildings 2, 4, 6, 8 line the left side of the road, 3, 5, 7, 9 the right.
      tied(b, b.Position.X, roadX + (i % 2 == 0 ? -11.7 : 11.7), 0, "X beside the road");
    }
    for (const TModel3D* t : trees) within(*t, t->Position.X, kTreeX, driftX_, "X");
    for (int i = 0; i < 4; ++i)
      for (int j = i + 1; j < 4; ++j) {
        const double apart = trees[i]->Position.X - trees[j]->Position.X;
        worstRow_ = std::max(worstRow_, OffPeriod(apart, 50));
        if (!(OffPeriod(apart, 50) <= rowRounding_ + kEdge) || !(OffPeriod(apart, 200) > 25))
          bad << trees[i]->Name << " and " << trees[j]->Name << " left their row (" << apart
              << " apart, rounding allows " << rowRounding_ << "); ";
      }
    tied(f.conifer1, f.conifer1.Position.Z, z8 - 23.4, 175, "Z to building 8");
    tied(f.conifer2, f.conifer2.Position.Z, z8 - 23.4, 175, "Z to building 8");
    tied(f.broadleaf1, f.broadleaf1.Position.Z, z8 - 7.8, 175, "Z to building 8");
    tied(f.broadleaf2, f.broadleaf2.Position.Z, z8 - 7.8, 175, "Z to building 8");
    tied(f.crossStreet, f.crossStreet.Position.Z, z8 - 15.6, 175, "Z to building 8");
    tied(f.stopMarking, f.stopMarking.Position.Z, z8 - 15.6, 175, "Z to building 8");

    within(f.crossStreet, f.crossStreet.Position.X, kCrossStreetX, driftX_, "X");
    within(f.mainRoad, f.mainRoad.Position.Z, kRoadZ, driftZ_, "Z");
    within(f.mainRoad, roadX, kRoadX, driftX_, "X");
    tied(f.stopMarking, f.stopMarking.Position.X, roadX, 0, "X on the road");
    tied(f.keiCar, f.keiCar.Position.X, roadX, 0, "X on the road");
    within(f.keiCar, f.keiCar.Position.Z, kKeiCarZ, 0, "Z");
    if (!(f.dkei_brake >= 0 && f.dkei_brake <= 0.45)) bad << "dkei_brake " << f.dkei_brake << "; ";
    within(f.groundPlane, f.groundPlane.Position.Z, kGround, driftZ_, "Z");
    within(f.groundPlane, f.groundPlane.Position.X, kGround, driftX_, "X");

    for (TModel3D* m : f.WorldObjects()) {
      if (m == &f.groundPlane) continue;
      furthestX_ = std::max(furthestX_, std::fabs(static_cast<double>(m->Position.X)));
      furthestZ_ = std::max(furthestZ_, std::fabs(m->Position.Z - kScooterZ));
    }
    return bad.str();
  }

  std::unique_ptr<THeadlessPlatform> platform_;
  std::unique_ptr<TForm1> form_;
  std::vector<std::pair<const char*, double*>> doubles_;
  std::vector<TModel3D*> models_;
  double driftZ_ = 0, driftX_ = 0, rowRounding_ = 0;
  double furthestX_ = 0, furthestZ_ = 0, worstTie_ = 0, worstRow_ = 0;
  long ticks_ = 0;
};

// ---- the patterns ------------------------------------------------------------------------------

enum class TPattern { Straight, CircleLeft, CircleRight, ZigZag, StopAndGo };

struct TRideCase {
  const char* name;
  TPattern pattern;
  int throttle;  // level 1..6
  int heading;   // set before the pattern starts
};
void PrintTo(const TRideCase& c, std::ostream* os) { *os << c.name; }

class RideFixture : public ::testing::Test {
 protected:
  // Engine on in the Test Drive (a collision only warns, so the ride goes on for the whole day),
  // throttle open to the ride's level.
  void MoveOff(int throttle) {
    ride.Char(U'a');
    ride.Char(U'i');
    ride.Char(U'z');
    ASSERT_TRUE(ride.Form().tickTimer.Enabled) << "the engine did not start";
    for (int i = 0; i < throttle; ++i) ride.Key(vkUp);
  }

  // Turns right one degree a tick until the heading is reached, then straightens the bars.
  // The Test Drive refuses steering until a tick has worked out a lean limit at speed.
  void TurnTo(int heading) {
    for (int i = 0; i < 2000 && ride.Form().giMaxLean == 0; ++i) Step();
    if (heading == 0) return;
    ride.Key(vkRight);
    for (int i = 0; i < 2000 && ride.Form().scooterBody.RotationAngle.Y() != heading; ++i) Step();
    ride.Key(vkLeft);
    ASSERT_EQ(ride.Form().scooterBody.RotationAngle.Y(), heading)
        << "could not turn to the heading";
    ASSERT_EQ(ride.Form().giHandle, 35);
  }

  void Step() {
    const std::string broken = ride.Tick();
    if (!broken.empty() && failure.empty()) {
      std::ostringstream o;
      o << "tick " << ride.Ticks() << ", heading " << ride.Form().scooterBody.RotationAngle.Y()
        << ", speed " << ride.Form().gdAcceleration << ": " << broken;
      failure = o.str();
    }
  }

  // Presses the arrow keys until the steering stands at `handle`.
  void SteerTo(int handle) {
    for (int i = 0; i < 100 && ride.Form().giHandle != handle; ++i)
      ride.Key(ride.Form().giHandle > handle ? vkLeft : vkRight);
    ASSERT_EQ(ride.Form().giHandle, handle) << "the Test Drive refused the steering";
  }

  TRide ride;
  std::string failure;
};

class LongRide : public RideFixture, public ::testing::WithParamInterface<TRideCase> {};

TEST_P(LongRide, StaysInsideTheBoundsTheWorldRulesGive) {
  const TRideCase c = GetParam();
  const long ticks = RideTicks();
  MoveOff(c.throttle);
  TurnTo(c.heading);
  if (HasFatalFailure()) return;

  switch (c.pattern) {
    case TPattern::Straight:
      while (ride.Ticks() < ticks && failure.empty()) Step();
      break;
    case TPattern::CircleLeft:
    case TPattern::CircleRight:
      // Three degrees a tick: a circle of about 34 units at top speed, 6 at the slowest.
      SteerTo(c.pattern == TPattern::CircleLeft ? 32 : 38);
      while (ride.Ticks() < ticks && failure.empty()) Step();
      break;
    case TPattern::ZigZag:
      // Twenty ticks of three degrees one way, twenty the other: swinging 60 degrees either side
      // of the heading, so the course goes on along it.
      SteerTo(32);
      for (int n = 0; n < 10 && failure.empty(); ++n) Step();
      while (ride.Ticks() < ticks && failure.empty()) {
        SteerTo(ride.Form().giHandle == 32 ? 38 : 32);
        for (int n = 0; n < 20 && failure.empty(); ++n) Step();
      }
      break;
    case TPattern::StopAndGo:
      // Ride 300 ticks, brake hard to a stop, stand 50 ticks (the kei car drives on), go again.
      while (ride.Ticks() < ticks && failure.empty()) {
        for (int n = 0; n < 300 && failure.empty(); ++n) Step();
        for (int i = 0; i < 3; ++i) ride.Char(U'a');
        for (int n = 0; n < 200 && failure.empty() && ride.Form().gdAcceleration > 0; ++n) Step();
        ASSERT_EQ(ride.Form().gdAcceleration, 0) << "full brake did not stop the scooter";
        for (int n = 0; n < 50 && failure.empty(); ++n) Step();
        for (int i = 0; i < 3; ++i) ride.Char(U'z');
        for (int i = 0; i < c.throttle; ++i) ride.Key(vkUp);
      }
      break;
  }

  ASSERT_TRUE(failure.empty()) << c.name << ": " << failure;
  EXPECT_GE(ride.Ticks(), ticks);
  // Every turn of the day was composed onto the one before: the result must still be a pure
  // turn, or the window would draw the models stretched.
  for (const TModel3D* m : ride.Form().Models()) {
    const TQuaternion& q = m->RotationAngle.Orientation();
    EXPECT_NEAR(std::sqrt(q.W * q.W + q.X * q.X + q.Y * q.Y + q.Z * q.Z), 1, 1e-6)
        << m->Name << ": rotation writes no longer compose to a pure turn";
  }
  std::cout << c.name << ": " << ride.Ticks() << " ticks, furthest object " << ride.FurthestX()
            << " along X, " << ride.FurthestZ() << " along Z; drift X " << ride.DriftX() << ", Z "
            << ride.DriftZ() << "; worst tie " << ride.WorstTie() << ", worst tree row "
            << ride.WorstRow() << " (rounding allows " << ride.RowRounding() << ")\n";
}

// What the rules give at the three square headings where no gate holds: nothing wraps along
// that axis, so every building (at 90 and 270) or tree (at 180) moves the whole ride long by the
// same small step and the street drifts away from the scooter for good. Single precision rounds
// each small step by a few per cent, so the drift is compared within a tenth.
struct TDriftCase {
  const char* name;
  int heading;
  int throttle;
  bool alongZ;
  double sign;  // which way the objects drift
};
void PrintTo(const TDriftCase& c, std::ostream* os) { *os << c.name; }

class SquareHeading : public RideFixture, public ::testing::WithParamInterface<TDriftCase> {};

TEST_P(SquareHeading, LetsTheStreetDriftAwayWithoutBound) {
  const TDriftCase c = GetParam();
  const long ticks = std::min(RideTicks(), 100'000L);
  MoveOff(c.throttle);
  TurnTo(c.heading);
  if (HasFatalFailure()) return;
  TForm1& f = ride.Form();
  std::vector<TModel3D*> drifting;
  if (c.alongZ)
    drifting = {&f.building2, &f.building3, &f.building4, &f.building5,
                &f.building6, &f.building7, &f.building8, &f.building9};
  else
    drifting = {&f.conifer1, &f.conifer2, &f.broadleaf1, &f.broadleaf2};
  auto coordinate = [&](const TModel3D* m) { return c.alongZ ? m->Position.Z : m->Position.X; };
  std::vector<double> start;
  for (const TModel3D* m : drifting) start.push_back(coordinate(m));
  const double startDrift = c.alongZ ? ride.DriftZ() : ride.DriftX();
  while (ride.Ticks() < ticks && failure.empty()) Step();
  ASSERT_TRUE(failure.empty()) << failure;

  const double drift = (c.alongZ ? ride.DriftZ() : ride.DriftX()) - startDrift;
  ASSERT_GT(drift, 0) << "no tick without a gate at heading " << c.heading;
  for (size_t i = 0; i < drifting.size(); ++i) {
    const double moved = coordinate(drifting[i]) - start[i];
    EXPECT_NEAR(moved, c.sign * drift, 0.1 * drift)
        << drifting[i]->Name << " did not drift with the world: a wrap fired without its gate?";
  }
}

const TDriftCase kSquare[] = {
    {"Ninety", 90, 6, true, -1},  // cos(1.57) > 0: the world keeps sliding back along Z
    {"TwoSeventy", 270, 6, true, +1},
    {"OneEighty", 180, 6, false, -1},  // sin(3.14) > 0: the world keeps sliding along -X
};
INSTANTIATE_TEST_SUITE_P(Drift, SquareHeading, ::testing::ValuesIn(kSquare),
                         [](const auto& info) { return std::string(info.param.name); });

const TRideCase kRides[] = {
    // Straight along each of the eight headings, slow, middling and at top speed.
    {"Straight0Slow", TPattern::Straight, 1, 0},
    {"Straight0Top", TPattern::Straight, 6, 0},
    {"Straight45Middle", TPattern::Straight, 3, 45},
    {"Straight45Top", TPattern::Straight, 6, 45},
    {"Straight90Slow", TPattern::Straight, 1, 90},
    {"Straight90Top", TPattern::Straight, 6, 90},
    {"Straight135Middle", TPattern::Straight, 3, 135},
    {"Straight180Slow", TPattern::Straight, 1, 180},
    {"Straight180Top", TPattern::Straight, 6, 180},
    {"Straight225Top", TPattern::Straight, 6, 225},
    {"Straight270Slow", TPattern::Straight, 1, 270},
    {"Straight270Top", TPattern::Straight, 6, 270},
    {"Straight315Middle", TPattern::Straight, 3, 315},
    // Circles both ways, zig-zag along and across the street, stop-and-go.
    {"CircleLeftSlow", TPattern::CircleLeft, 1, 0},
    {"CircleLeftTop", TPattern::CircleLeft, 6, 0},
    {"CircleRightMiddle", TPattern::CircleRight, 3, 0},
    {"CircleRightTop", TPattern::CircleRight, 6, 0},
    {"ZigZagAlongMiddle", TPattern::ZigZag, 3, 0},
    {"ZigZagAcrossTop", TPattern::ZigZag, 6, 90},
    {"StopAndGoAlongTop", TPattern::StopAndGo, 6, 0},
    {"StopAndGoDiagonalMiddle", TPattern::StopAndGo, 3, 225},
};

INSTANTIATE_TEST_SUITE_P(Day, LongRide, ::testing::ValuesIn(kRides),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
