#include "lesson/lesson_engine.h"

#include <algorithm>
#include <cmath>

#include "app/form.h"
#include "app/phases/colliders.h"
#include "collision/collision.h"
#include "lesson/scoring.h"
#include "world/kei_car.h"
#include "world/scenery.h"
#include "world/world_motion.h"

namespace {

constexpr int kRealDrive = 1;

// How far the scooter has turned away from the main street's way (+Z), in degrees.
double TurnedFromStreet(double heading) {
  const double h = std::fmod(std::fmod(heading, 360.0) + 360.0, 360.0);
  return std::min(h, 360 - h);
}

bool Reached(const TTrigger& trigger, double ahead, double speed) {
  if (ahead <= 0) return false;
  if (trigger.seconds) return speed > 0 && ahead <= speed * *trigger.seconds * kTicksPerSecond;
  return ahead <= UnitsFromMetres(*trigger.metres);
}

}  // namespace

void TLessonEngine::Choose(const TLesson& lesson) {
  lesson_ = lesson;
  phase_ = TLessonPhase::Chosen;
  Reset();
}

void TLessonEngine::Clear() {
  lesson_.reset();
  phase_ = TLessonPhase::None;
  Reset();
}

void TLessonEngine::FormRestarted() {
  if (phase_ == TLessonPhase::None) return;
  phase_ = TLessonPhase::Chosen;
  Reset();
}

void TLessonEngine::Reset() {
  end_ = TLessonEnd::None;
  placed_ = false;
  tick_ = 0;
  origin_ = {};
  actors_.clear();
  runs_.clear();
  stillTicks_ = 0;
  sinceStandstill_ = 0;
  markingAhead_ = false;
  contactThisTick_.reset();
}

void TLessonEngine::AfterKey(TForm1& form, std::int64_t arrivalMs) {
  contactThisTick_.reset();
  if (phase_ == TLessonPhase::Chosen && form.gbIgnition && form.tickTimer.Enabled) {
    Start(form);
  } else if (phase_ == TLessonPhase::Running) {
    if (!form.gbIgnition) {
      Finish(form, TLessonEnd::EngineStopped);
      return;
    }
    // A key that raised the brake or closed the throttle is the rider's reaction to every hazard
    // that has set in and not yet had one.
    if (form.giBrake > lastBrake_ || form.giAcceleration < lastThrottle_)
      for (THazardRun& run : runs_)
        if (run.onset && !run.reactionMs)
          run.reactionMs = std::max<std::int64_t>(0, arrivalMs - run.onsetMs);
  }
  if (phase_ == TLessonPhase::Running) {
    lastBrake_ = form.giBrake;
    lastThrottle_ = form.giAcceleration;
  }
}

bool TLessonEngine::OnsetAwaitsFrame() const {
  return std::any_of(runs_.begin(), runs_.end(), [](const THazardRun& run) {
    return run.onset && !run.onsetShown && !run.reactionMs;
  });
}

void TLessonEngine::OnsetShown(std::int64_t nowMs) {
  for (THazardRun& run : runs_)
    if (run.onset && !run.onsetShown && !run.reactionMs) {
      run.onsetMs = nowMs;
      run.onsetShown = true;
    }
}

void TLessonEngine::Start(TForm1& form) {
  Reset();
  phase_ = TLessonPhase::Running;
  // The key handler took the mission from the start screen's choice; a lesson is a Real Drive.
  form.MissionMode = kRealDrive;
  lastBrake_ = form.giBrake;
  lastThrottle_ = form.giAcceleration;
}

void TLessonEngine::Place(TForm1& form) {
  const TLesson& lesson = *lesson_;
  // The crossing ahead is where the town put it in this tick's placement phase; its marking lies
  // on the main street's centre line.
  origin_.x = form.mainRoad.Position.X;
  origin_.z = lesson.origin == TLessonOrigin::Crossing ? form.stopMarking.Position.Z
                                                       : form.scooterBody.Position.Z;
  for (const TLessonActor& a : lesson.actors) actors_.push_back(PlaceActor(a, origin_));
  for (const TLessonHazard& h : lesson.hazards) {
    THazardRun run;
    for (size_t i = 0; i < lesson.actors.size(); ++i)
      if (lesson.actors[i].id == h.actor) run.actor = i;
    run.cuesFired.assign(h.cues.size(), false);
    if (h.conflict)
      run.conflict = TScenePoint{UnitsFromMetres(h.conflict->x), UnitsFromMetres(h.conflict->z)};
    run.conflictHalfDepth = FootprintOf(actors_[run.actor]).halfDepth;
    runs_.push_back(run);
  }
  // The town's own car drives the scooter's lane at 15 km/h; left where it is, it would meet the
  // scooter before most hazards do. Far ahead it keeps to its rules and out of the lesson.
  form.keiCar.Position.Z = static_cast<float>(form.scooterBody.Position.Z + kKeiCarAhead);
  form.dkei_brake = 0;
  ++form.keiCar.Placements;
  markingAhead_ = origin_.z > form.scooterBody.Position.Z;
  placed_ = true;
}

void TLessonEngine::Carry(const TForm1& form) {
  // Exactly the move MoveWorld gave the town in this tick: the heading and the speed it read are
  // what the tick leaves, as no later phase changes them. The town's wrap and placement phases
  // move models that fell behind or belong to building 8; the actors keep to the street surface,
  // which only ever moves with the world.
  const TDisplacement d =
      Displacement(form.scooterBody.RotationAngle.Y(), form.gdAcceleration, form.gdPi);
  origin_.x -= d.dx;
  origin_.z -= d.dz;
  for (TActor& a : actors_) {
    a.x -= d.dx;
    a.z -= d.dz;
  }
  for (TActor& a : actors_) AdvanceActor(a, origin_, form.gdAcceleration);
}

TScenePoint TLessonEngine::ConflictPoint(const THazardRun& run) const {
  if (!run.conflict) return {actors_[run.actor].x, actors_[run.actor].z};
  return {origin_.x + run.conflict->x, origin_.z + run.conflict->z};
}

double TLessonEngine::AheadOfScooter(const TForm1& form, const TScenePoint& p) const {
  const TDisplacement way = Displacement(form.scooterBody.RotationAngle.Y(), 1.0, form.gdPi);
  return (p.x - form.scooterBody.Position.X) * way.dx +
         (p.z - form.scooterBody.Position.Z) * way.dz;
}

void TLessonEngine::Onset(THazardRun& run, const TLessonHazard& hazard, const TForm1& form,
                          std::int64_t nowMs) {
  run.onset = true;
  run.onsetTick = tick_;
  run.onsetMs = nowMs;
  TActor& actor = actors_[run.actor];
  StartMotion(actor, hazard.onset);

  // Where the actor will be at the conflict: its way played ahead, the origin held still (the
  // world's move shifts both alike) and the scooter's speed as it is now.
  const double speed = form.gdAcceleration;
  TActor ghost = actor;
  TScenePoint fixed{};
  if (run.conflict) fixed = ConflictPoint(run);
  double nearest = run.conflict ? std::hypot(ghost.x - fixed.x, ghost.z - fixed.z) : 0;
  run.conflictHalfDepth = FootprintOf(ghost).halfDepth;
  for (int i = 0; i < kMostWindowTicks; ++i) {
    AdvanceActor(ghost, origin_, speed);
    if (!run.conflict) {
      if (ghost.speed == 0) break;
      continue;
    }
    const double distance = std::hypot(ghost.x - fixed.x, ghost.z - fixed.z);
    if (distance < nearest) {
      nearest = distance;
      run.conflictHalfDepth = FootprintOf(ghost).halfDepth;
    }
  }
  if (!run.conflict) {
    run.conflict = TScenePoint{ghost.x - origin_.x, ghost.z - origin_.z};
    run.conflictHalfDepth = FootprintOf(ghost).halfDepth;
  }

  // The room the scooter has: from its front to the actor's near edge at the conflict point.
  const double clearance = AheadOfScooter(form, ConflictPoint(run)) - form.scooterBody.Depth / 2.0 -
                           run.conflictHalfDepth;
  run.windowTicks = LastTickToBrake(speed, form.giAcceleration, form.giBrake, clearance);
}

void TLessonEngine::Trigger(TForm1& form, std::int64_t nowMs) {
  const double speed = form.gdAcceleration;
  for (size_t i = 0; i < runs_.size(); ++i) {
    THazardRun& run = runs_[i];
    const TLessonHazard& hazard = lesson_->hazards[i];
    const double ahead = AheadOfScooter(form, ConflictPoint(run));
    for (size_t c = 0; c < hazard.cues.size(); ++c) {
      if (run.cuesFired[c] || !Reached(hazard.cues[c].trigger, ahead, speed)) continue;
      run.cuesFired[c] = true;
      for (size_t a = 0; a < actors_.size(); ++a)
        if (lesson_->actors[a].id == hazard.cues[c].actor)
          StartMotion(actors_[a], hazard.cues[c].motion);
    }
    if (!run.onset && !run.behind && Reached(hazard.trigger, ahead, speed))
      Onset(run, hazard, form, nowMs);
  }
}

bool TLessonEngine::Collide(TForm1& form) {
  const TFootprint scooter = FootprintOf(form.scooterBody);
  for (size_t a = 0; a < actors_.size(); ++a) {
    const TActor& actor = actors_[a];
    if (!actor.solid || !FootprintsMeet(scooter, FootprintOf(actor))) continue;
    for (THazardRun& run : runs_)
      if (run.actor == a) run.contact = true;
    // As the collision phase ends a Real Drive.
    contactThisTick_ = CollisionWith(actor.kind);
    form.ShowCollision(LessonText(*contactThisTick_, form.English()));
    form.Stop_Drive();
    Finish(form, TLessonEnd::Contact);
    return true;
  }
  return false;
}

void TLessonEngine::Finish(TForm1& form, TLessonEnd end) {
  phase_ = TLessonPhase::Over;
  end_ = end;
  std::optional<TLessonMsg> message;
  if (end == TLessonEnd::Completed) {
    const std::vector<THazardResult> results = Results();
    const bool passed = std::all_of(results.begin(), results.end(),
                                    [](const THazardResult& r) { return r.passed; });
    message = passed ? TLessonMsg::Passed : TLessonMsg::NotPassed;
  } else if (end == TLessonEnd::LeftTheStreet) {
    message = TLessonMsg::LeftTheStreet;
  } else if (end == TLessonEnd::StoodStill) {
    message = TLessonMsg::StoodStill;
  }
  if (!message) return;
  // The lesson's drive is over with it: the report comes up as after any drive's end.
  form.statusLine.Text = LessonText(*message, form.English());
  form.Stop_Drive();
}

void TLessonEngine::AfterTick(TForm1& form, std::int64_t nowMs) {
  contactThisTick_.reset();
  if (phase_ != TLessonPhase::Running) return;
  ++tick_;
  if (placed_)
    Carry(form);
  else
    Place(form);
  const double speed = form.gdAcceleration;
  const double scooterZ = form.scooterBody.Position.Z;

  const TFootprint scooter = FootprintOf(form.scooterBody);
  for (THazardRun& run : runs_) {
    const double gap = FootprintGap(scooter, FootprintOf(actors_[run.actor]));
    run.minGap = run.minGap ? std::min(*run.minGap, gap) : gap;
  }
  // A fall or a collision with the town ended the drive in the tick: the lesson ends with it.
  if (!form.tickTimer.Enabled) {
    Finish(form, TLessonEnd::DriveEnded);
    return;
  }
  Trigger(form, nowMs);
  if (Collide(form)) return;

  // The marking passing under the scooter, judged by the ride report's own full-stop rule.
  sinceStandstill_ = speed == 0 ? 0 : sinceStandstill_ + speed;
  if (lesson_->origin == TLessonOrigin::Crossing) {
    if (markingAhead_ && origin_.z <= scooterZ)
      for (THazardRun& run : runs_) run.fullStop = sinceStandstill_ <= kFullStopWithinUnits;
    markingAhead_ = origin_.z > scooterZ;
  }

  for (THazardRun& run : runs_)
    if (!run.behind)
      run.behind = AheadOfScooter(form, ConflictPoint(run)) <
                   -(form.scooterBody.Depth / 2.0 + run.conflictHalfDepth);
  if (std::all_of(runs_.begin(), runs_.end(), [](const THazardRun& r) { return r.behind; })) {
    Finish(form, TLessonEnd::Completed);
    return;
  }

  stillTicks_ = speed == 0 ? stillTicks_ + 1 : 0;
  const bool turnedOff =
      TurnedFromStreet(form.scooterBody.RotationAngle.Y()) >= kLeftStreetDegrees ||
      std::abs(origin_.x - form.scooterBody.Position.X) > kLeftStreetUnits;
  if (turnedOff)
    Finish(form, TLessonEnd::LeftTheStreet);
  else if (stillTicks_ >= kStoodStillTicks)
    Finish(form, TLessonEnd::StoodStill);
  if (phase_ == TLessonPhase::Running) {
    lastBrake_ = form.giBrake;
    lastThrottle_ = form.giAcceleration;
  }
}

std::vector<THazardResult> TLessonEngine::Results() const {
  std::vector<THazardResult> results;
  if (!lesson_) return results;
  for (size_t i = 0; i < lesson_->hazards.size(); ++i) {
    const TLessonHazard& hazard = lesson_->hazards[i];
    THazardResult r;
    r.id = hazard.id;
    if (i < runs_.size()) {
      const THazardRun& run = runs_[i];
      if (run.onset) {
        r.onsetTick = run.onsetTick;
        r.reactionMs = run.reactionMs;
        if (run.windowTicks) r.windowMs = std::int64_t{*run.windowTicks} * 100;
      }
      r.contact = run.contact;
      if (run.minGap) r.minGapMetres = MetresFromUnits(*run.minGap);
      r.fullStop = run.fullStop;
      r.behind = run.behind;
    }
    r.points = ReactionPoints(r.reactionMs, r.windowMs, r.contact);
    r.passed = r.behind && !r.contact && r.points >= hazard.criteria.minPoints &&
               (!hazard.criteria.fullStop || r.fullStop);
    results.push_back(r);
  }
  return results;
}
