#include "lesson/visibility.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "lesson/lesson.h"

namespace {

// The camera's near plane, as the view's (Scene3D.qml's clipNear).
constexpr double kNear = 0.1;
// The most room between two points of the grid a thing is looked at by (units).
constexpr double kGridStep = 0.4;

struct TVec {
  double x, y, z;
};

TQuaternion Conjugate(const TQuaternion& q) { return {q.W, -q.X, -q.Y, -q.Z}; }

TVec Rotate(const TQuaternion& q, const TVec& v) {
  const TQuaternion p{0, v.x, v.y, v.z};
  const TQuaternion r = q * p * Conjugate(q);
  return {r.X, r.Y, r.Z};
}

double FocalPixels() {
  return (kViewHeightPixels / 2) / std::tan(kViewFieldOfViewDegrees / 2 * kRadiansPerDegree);
}

// A point of the target's box in the scene's frame.
TVec At(const TSightBox& b, const TSightPoint& p) {
  const double h = b.headingDegrees * kRadiansPerDegree;
  // Along the heading (sin h, cos h); across it, to its right, (cos h, -sin h).
  return {b.x + p.along * std::sin(h) + p.across * std::cos(h), -p.up,
          b.z + p.along * std::cos(h) - p.across * std::sin(h)};
}

// Narrows [t0, t1] to where start + t * step lies within [low, high]; false when nothing is left.
bool Clip(double start, double step, double low, double high, double& t0, double& t1) {
  if (step == 0) return start >= low && start <= high;
  double a = (low - start) / step, b = (high - start) / step;
  if (a > b) std::swap(a, b);
  t0 = std::max(t0, a);
  t1 = std::min(t1, b);
  return t0 <= t1;
}

}  // namespace

bool Project(const TEye& eye, double x, double y, double z, double& px, double& py) {
  const TVec c = Rotate(Conjugate(eye.orientation),
                        {x - eye.position.X, y - eye.position.Y, z - eye.position.Z});
  if (c.z <= kNear) return false;
  px = FocalPixels() * c.x / c.z;
  py = FocalPixels() * c.y / c.z;
  const double halfW = kViewWidthPixels / 2, halfH = kViewHeightPixels / 2;
  if (std::abs(px) > halfW || std::abs(py) > halfH) return false;
  // A mirror's view shows through its own half of the mask: the left half for the left mirror.
  if (eye.mode == TCameraMode::MirrorLeft && px > 0) return false;
  if (eye.mode == TCameraMode::MirrorRight && px < 0) return false;
  return true;
}

bool SegmentHitsBox(const TSightBox& box, double fx, double fy, double fz, double tx, double ty,
                    double tz) {
  const double h = box.headingDegrees * kRadiansPerDegree;
  const double s = std::sin(h), c = std::cos(h);
  const auto along = [&](double x, double z) { return (x - box.x) * s + (z - box.z) * c; };
  const auto across = [&](double x, double z) { return (x - box.x) * c - (z - box.z) * s; };
  const double a0 = across(fx, fz), l0 = along(fx, fz), u0 = -fy;
  const double a1 = across(tx, tz), l1 = along(tx, tz), u1 = -ty;
  // The ends themselves are left out: a point on a box's face is not hidden by that box.
  constexpr double kEnds = 1e-6;
  double t0 = kEnds, t1 = 1 - kEnds;
  return Clip(a0, a1 - a0, -box.width / 2, box.width / 2, t0, t1) &&
         Clip(l0, l1 - l0, -box.length / 2, box.length / 2, t0, t1) &&
         Clip(u0, u1 - u0, box.bottom, box.top, t0, t1);
}

TSight Look(const TEye& eye, const TSightBox& target, const std::vector<TSightBox>& occluders,
            const std::vector<TSightPoint>& points) {
  std::vector<TSightPoint> grid = points;
  if (grid.empty()) {
    // A grid just inside the box's faces, so that a face seen edge-on does not count its edge
    // twice, its points at most kGridStep apart and at least three each way: a sliver of a car
    // showing past a corner is seen as the sliver it is.
    const auto steps = [](double length) {
      std::vector<double> shares;
      const int n = std::max(3, static_cast<int>(std::ceil(length / kGridStep)) + 1);
      for (int i = 0; i < n; ++i) shares.push_back(-0.45 + 0.9 * i / (n - 1));
      return shares;
    };
    const double height = target.top - target.bottom;
    for (double across : steps(target.width))
      for (double up : steps(height))
        for (double along : steps(target.length))
          grid.push_back(
              {across * target.width, target.bottom + (up + 0.5) * height, along * target.length});
  }
  TSight sight;
  double left = std::numeric_limits<double>::max(), right = -left, top = left, bottom = -left;
  for (const TSightPoint& p : grid) {
    ++sight.samples;
    const TVec v = At(target, p);
    double px = 0, py = 0;
    if (!Project(eye, v.x, v.y, v.z, px, py)) continue;
    const bool hidden = std::any_of(occluders.begin(), occluders.end(), [&](const TSightBox& o) {
      return SegmentHitsBox(o, eye.position.X, eye.position.Y, eye.position.Z, v.x, v.y, v.z);
    });
    if (hidden) continue;
    ++sight.seen;
    left = std::min(left, px);
    right = std::max(right, px);
    top = std::min(top, py);
    bottom = std::max(bottom, py);
  }
  if (sight.seen > 0) {
    sight.widthPixels = right - left;
    sight.heightPixels = bottom - top;
  }
  const double longer = std::max(sight.widthPixels, sight.heightPixels);
  const double shorter = std::min(sight.widthPixels, sight.heightPixels);
  sight.noticed = sight.seen >= 2 && longer >= kNoticePixels && shorter >= kNoticePixels / 2;
  return sight;
}
