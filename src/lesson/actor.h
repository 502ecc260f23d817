// The lesson's actors in the scene: where each stands in the form's own frame (scene units, the
// scooter at the origin's side like every model), which way it faces and what it is doing. They
// belong to the lesson engine, not to the form: no state dump, set or sync pass sees them.
#pragma once

#include <string>
#include <vector>

#include "collision/collision.h"
#include "lesson/lesson.h"

// Width across and length along the actor's heading, and height above the road, in units. A car
// is the kei car's size; a child is 1.1 m tall; a ball is a child's play ball.
struct TActorSize {
  double width, length, height;
};
TActorSize SizeOf(TActorKind kind);

// A point of the scene (units): the lesson's origin as the world has carried it, or an actor.
struct TScenePoint {
  double x = 0, z = 0;
};
// Where a point of the lesson file lies in the scene for the origin at `origin`.
TScenePoint ToScene(const TScenePoint& origin, const TLessonPoint& point);

struct TActor {
  std::string id;
  TActorKind kind = TActorKind::Car;
  bool solid = true;
  double x = 0, z = 0;
  double headingDegrees = 0;  // 0 toward +Z, 90 toward +X
  double speed = 0;           // units a tick along its heading
  // A car's brake lamps: lit while it brakes and while it then stands waiting, as a driver holds
  // the brake; what a rider behind it sees first of a sudden stop.
  bool brakeLamps = false;
  int placements = 0;  // times put somewhere new: the view cuts to it instead of gliding

  // What it does: its steps and how far it has come through them.
  std::vector<TMotionStep> steps;
  size_t step = 0;
  size_t point = 0;
  int ticksInStep = 0;
};

// The actor of the file, placed at its start for the origin at `origin`, doing its own motion.
TActor PlaceActor(const TLessonActor& actor, const TScenePoint& origin);
// From now on the actor does `steps` instead of whatever it was doing.
void StartMotion(TActor& actor, const std::vector<TMotionStep>& steps);
// One tick of the actor's own motion; the world's shift is applied apart, before it. `origin` is
// where the lesson's origin is now, `scooterSpeed` the scooter's speed in units a tick.
void AdvanceActor(TActor& actor, const TScenePoint& origin, double scooterSpeed);

// Its footprint on the ground as the collision test takes footprints: an axis-aligned box, here
// the one around the actor turned to its heading.
TFootprint FootprintOf(const TActor& actor);

// Where its brake lamps are, from its centre: across its heading, height above the road, along
// its heading (the rear is behind its centre), all on its rear face. Only a car has them.
struct TLampPoint {
  double across, up, along;
};
std::vector<TLampPoint> BrakeLampPoints(TActorKind kind);
