#include "shell/view/smoothing.h"

#include <algorithm>
#include <cmath>

namespace {

bool Same(const TPoint3D& a, const TPoint3D& b) { return a.X == b.X && a.Y == b.Y && a.Z == b.Z; }
bool Same(const TQuaternion& a, const TQuaternion& b) {
  return a.W == b.W && a.X == b.X && a.Y == b.Y && a.Z == b.Z;
}
bool Same(const TPose& a, const TPose& b) {
  return Same(a.position, b.position) && Same(a.rotation, b.rotation);
}
bool Same(double a, double b) { return a == b; }

TPose Interpolate(const TPose& from, const TPose& to, double t) {
  return {Lerp(from.position, to.position, t), Slerp(from.rotation, to.rotation, t)};
}
double Interpolate(double from, double to, double t) { return LerpAngle(from, to, t); }

double ShareOfTick(double start, double now, double tickSeconds) {
  return std::clamp((now - start) / tickSeconds, 0.0, 1.0);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
TPoint3D Lerp(const TPoint3D& from, const TPoint3D& to, double t) {
  if (t >= 1) return to;
  if (t <= 0) return from;
  auto mix = [t](float a, float b) { return static_cast<float>(a + (double(b) - a) * t); };
  return {mix(from.X, to.X), mix(from.Y, to.Y), mix(from.Z, to.Z)};
}

TQuaternion Slerp(const TQuaternion& from, const TQuaternion& to, double t) {
  if (t >= 1) return to;
  if (t <= 0) return from;
  TQuaternion b = to;
  double dot = from.W * b.W + from.X * b.X + from.Y * b.Y + from.Z * b.Z;
  if (dot < 0) {  // the same turn the other way round the sphere: take the short arc
    b = {-b.W, -b.X, -b.Y, -b.Z};
    dot = -dot;
  }
  double wa, wb;
  if (dot > 0.9995) {
    // Nearly the same orientation: the arc is a straight line as far as doubles can tell.
    wa = 1 - t;
    wb = t;
  } else {
    const double theta = std::acos(std::min(dot, 1.0));
    const double s = std::sin(theta);
    wa = std::sin((1 - t) * theta) / s;
    wb = std::sin(t * theta) / s;
  }
  TQuaternion q{wa * from.W + wb * b.W, wa * from.X + wb * b.X, wa * from.Y + wb * b.Y,
                wa * from.Z + wb * b.Z};
  const double n = std::sqrt(q.W * q.W + q.X * q.X + q.Y * q.Y + q.Z * q.Z);
  return {q.W / n, q.X / n, q.Y / n, q.Z / n};
}

double LerpAngle(double from, double to, double t) {
  if (t >= 1) return to;
  if (t <= 0) return from;
  // Half a turn has no shorter way: it turns through the angles between the written values, so
  // the lever needle swings through 270 both from 180 to 360 and back.
  double change = std::fmod(to - from, 360.0);
  if (change > 180)
    change -= 360;
  else if (change < -180)
    change += 360;
  return from + change * t;
}

// After a jump a thing is drawn at its new place at once, but keeps moving as it did: it glides
// to the tick's state from there less the step of the glide before, so a building that wraps to
// the far end goes on coming nearer with the rest of the town instead of standing for a tick.
// Its turn is shown at once. A dial that jumps (a new picture) stands still until the next tick.
TPose Resumed(const TGlide<TPose>& track, const TPose& state) {
  const TPoint3D& a = track.from.position;
  const TPoint3D& b = track.to.position;
  return {{state.position.X - (b.X - a.X), state.position.Y - (b.Y - a.Y),
           state.position.Z - (b.Z - a.Z)},
          state.rotation};
}
double Resumed(const TGlide<double>&, double state) { return state; }

// ---------------------------------------------------------------------------------------------
size_t TMotionSmoother::AddPose(const TPose& state) {
  poses_.push_back({state, state});
  return poses_.size() - 1;
}

size_t TMotionSmoother::AddAngle(double degrees) {
  angles_.push_back({degrees, degrees});
  return angles_.size() - 1;
}

double TMotionSmoother::Share(double now) const { return ShareOfTick(start_, now, tickSeconds_); }

void TMotionSmoother::BeginTick(double now, bool cut) {
  // What the view shows at this moment is where the new glide starts.
  shownStart_ = start_;
  start_ = now;
  now_ = now;
  inTick_ = true;
  cut_ = cut;
  moving_ = false;
}

void TMotionSmoother::BeginEvent(double now) {
  now_ = now;
  inTick_ = false;
  cut_ = false;
}

template <class T>
void TMotionSmoother::Retarget(TGlide<T>& track, const T& state, bool snap) {
  if (!inTick_) {
    // Between ticks only keys and clicks change things, and they must show at once.
    if (!Same(state, track.to)) track.from = track.to = state;
    return;
  }
  if (snap) {
    track.from = Resumed(track, state);
    track.to = state;
    if (!Same(track.from, track.to)) moving_ = true;
    return;
  }
  track.from = Interpolate(track.from, track.to, ShareOfTick(shownStart_, now_, tickSeconds_));
  track.to = state;
  if (!Same(track.from, track.to)) moving_ = true;
}

void TMotionSmoother::SetPose(size_t index, const TPose& state, bool snap) {
  Retarget(poses_[index], state, snap || cut_);
}

void TMotionSmoother::SetAngle(size_t index, double degrees, bool snap) {
  Retarget(angles_[index], degrees, snap);
}

TPose TMotionSmoother::PoseAt(size_t index, double now) const {
  const auto& track = poses_[index];
  return Interpolate(track.from, track.to, Share(now));
}

double TMotionSmoother::AngleAt(size_t index, double now) const {
  const auto& track = angles_[index];
  return Interpolate(track.from, track.to, Share(now));
}

bool TMotionSmoother::Gliding(double now) const { return moving_ && Share(now) < 1; }
