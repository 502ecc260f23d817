/*
 * Carries lesson actors through their lists of motion steps, one tick at a time. PlaceActor or
 * StartMotion supplies the steps, AdvanceActor runs the current one, and NextStep clears the
 * counters for the next. Follow and Cruise have no end of their own, so they last until
 * StartMotion replaces them. Past its last step an actor stands still.
 */
#include "lesson/actor.h"

#include <algorithm>
#include <cmath>

#include "world/kei_car.h"

namespace {

void NextStep(TActor& a) {
  ++a.step;
  a.point = 0;
  a.ticksInStep = 0;
}

// Heading 0 points along +Z, so the sine goes with X and the cosine with Z.
void MoveAlongHeading(TActor& a) {
  a.x += std::sin(a.headingDegrees * kRadiansPerDegree) * a.speed;
  a.z += std::cos(a.headingDegrees * kRadiansPerDegree) * a.speed;
}

// Along the step's points, the whole of a tick's length even where it turns at a point: the
// time the actor takes along its way is its length over its speed, whatever its corners.
void Go(TActor& a, const TMotionStep& s, const TScenePoint& origin) {
  a.speed = UnitsPerTickFromKmh(s.speedKmh);
  // With a speed of 0.5 and a point 0.2 away, the actor lands on the point and spends the other
  // 0.3 towards the next.
  double left = a.speed;
  while (left > 0 && a.point < s.points.size()) {
    const TScenePoint target = ToScene(origin, s.points[a.point]);
    const double dx = target.x - a.x, dz = target.z - a.z;
    const double distance = std::hypot(dx, dz);
    // On a point already reached there is no direction to take, so the heading stays; the branch
    // below then passes the point without dividing by zero.
    if (distance > 0) {
      a.headingDegrees = std::atan2(dx, dz) / kRadiansPerDegree;
      if (a.headingDegrees < 0) a.headingDegrees += 360;
    }
    if (distance <= left) {
      a.x = target.x;
      a.z = target.z;
      left -= distance;
      ++a.point;
    } else {
      a.x += dx / distance * left;
      a.z += dz / distance * left;
      left = 0;
    }
  }
  if (a.point >= s.points.size()) {
    a.speed = 0;
    NextStep(a);
  }
}

}  // namespace

TActorSize SizeOf(TActorKind kind) {
  switch (kind) {
    case TActorKind::Car:
      return {kKeiCarWidth, kKeiCarLength, kKeiCarHeight};
    case TActorKind::Child:
      return {0.45, 0.35, UnitsFromMetres(1.1)};
    case TActorKind::Ball:
      return {0.35, 0.35, 0.35};  // a child's play ball, 32 cm
  }
  return {1, 1, 1};
}

TScenePoint ToScene(const TScenePoint& origin, const TLessonPoint& point) {
  return {origin.x + UnitsFromMetres(point.x), origin.z + UnitsFromMetres(point.z)};
}

TActor PlaceActor(const TLessonActor& actor, const TScenePoint& origin) {
  TActor a;
  a.id = actor.id;
  a.kind = actor.kind;
  a.solid = actor.solid;
  const TScenePoint at = ToScene(origin, actor.start);
  a.x = at.x;
  a.z = at.z;
  a.headingDegrees = actor.headingDegrees;
  a.steps = actor.motion;
  ++a.placements;
  return a;
}

void StartMotion(TActor& actor, const std::vector<TMotionStep>& steps) {
  actor.steps = steps;
  actor.step = 0;
  actor.point = 0;
  actor.ticksInStep = 0;
}

void AdvanceActor(TActor& a, const TScenePoint& origin, double scooterSpeed) {
  if (a.step >= a.steps.size()) {
    a.speed = 0;
    return;
  }
  const TMotionStep& s = a.steps[a.step];
  ++a.ticksInStep;
  switch (s.type) {
    case TMotionStep::TType::Go:
      a.brakeLamps = false;
      Go(a, s, origin);
      break;
    case TMotionStep::TType::Wait:
      a.speed = 0;
      // The tick was counted before this test, so even a wait of 0 seconds takes one tick.
      if (a.ticksInStep >= std::lround(s.seconds * kTicksPerSecond)) NextStep(a);
      break;
    case TMotionStep::TType::Follow:
      a.brakeLamps = false;
      // Worked out afresh each tick from the scooter's speed, so the actor stops when the scooter
      // does.
      a.speed = std::min(UnitsPerTickFromKmh(s.speedKmh), s.pace * scooterSpeed);
      MoveAlongHeading(a);
      break;
    case TMotionStep::TType::Brake:
      a.brakeLamps = true;
      // Limiting at zero gives the exact 0 that the test below needs to end the step.
      a.speed = std::max(0.0, a.speed - UnitsPerTickSquaredFromMps2(s.mps2));
      MoveAlongHeading(a);
      if (a.speed == 0) NextStep(a);
      break;
    case TMotionStep::TType::Cruise: {
      a.brakeLamps = false;
      const double target = UnitsPerTickFromKmh(s.speedKmh);
      // Only speeding up is gradual: an actor faster than the target drops to it at once.
      a.speed =
          s.mps2 > 0 ? std::min(target, a.speed + UnitsPerTickSquaredFromMps2(s.mps2)) : target;
      MoveAlongHeading(a);
      break;
    }
  }
}

TFootprint FootprintOf(const TActor& a) {
  const TActorSize size = SizeOf(a.kind);
  const double s = std::abs(std::sin(a.headingDegrees * kRadiansPerDegree));
  const double c = std::abs(std::cos(a.headingDegrees * kRadiansPerDegree));
  // At heading 90 the sine is 1, so the length lies across X and the width along Z.
  return {a.x, a.z, (s * size.length + c * size.width) / 2, (c * size.length + s * size.width) / 2};
}

std::vector<TLampPoint> BrakeLampPoints(TActorKind kind) {
  if (kind != TActorKind::Car) return {};
  // The two lamps at the tail's corners and the high one under the rear window, on the rear face.
  const double rear = -SizeOf(kind).length / 2 * 0.98;
  return {{-0.63, 0.75, rear}, {0.63, 0.75, rear}, {0, 1.58, rear}};
}
