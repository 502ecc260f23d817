#include "lesson/lesson_engine.h"

#include <algorithm>
#include <cmath>

#include "app/form.h"
#include "app/phases/colliders.h"
#include "collision/collision.h"
#include "lesson/scoring.h"
#include "lesson/sight_lines.h"
#include "lesson/variation.h"
#include "lesson/visibility.h"
#include "sim/mission.h"
#include "world/kei_car.h"
#include "world/scenery.h"
#include "world/world_motion.h"

namespace {

// How far the scooter has turned away from the main street's way (+Z), in degrees.
double TurnedFromStreet(double heading) {
  const double h = std::fmod(std::fmod(heading, 360.0) + 360.0, 360.0);
  return std::min(h, 360 - h);
}

bool Reached(const TTrigger& trigger, double ahead, double speed, int tick) {
  // On the actor's own schedule: the tick at whose end that much of the drive has gone by.
  if (trigger.afterSeconds) return tick >= std::lround(*trigger.afterSeconds * kTicksPerSecond);
  if (ahead <= 0) return false;
  if (trigger.seconds) return speed > 0 && ahead <= speed * *trigger.seconds * kTicksPerSecond;
  return ahead <= UnitsFromMetres(*trigger.metres);
}

}  // namespace

void TLessonEngine::Choose(const TLesson& lesson, std::uint32_t seed) {
  lesson_ = Varied(lesson, seed);
  seed_ = seed;
  phase_ = TLessonPhase::Chosen;
  followOn_.reset();
  handOver_ = false;
  Reset();
}

void TLessonEngine::Clear() {
  lesson_.reset();
  seed_ = 0;
  phase_ = TLessonPhase::None;
  followOn_.reset();
  handOver_ = false;
  Reset();
}

void TLessonEngine::FollowOn(TForm1& form, const TLesson& lesson, std::uint32_t seed,
                             const TFollowOn& placement) {
  Choose(lesson, seed);
  followOn_ = placement;
  handOver_ = true;
  // The drive is on: the lesson runs from here, as Start would have it at the engine start.
  phase_ = TLessonPhase::Running;
  lastBrake_ = form.giBrake;
  lastThrottle_ = form.giAcceleration;
  form.road = lesson.Grip();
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
  toldRideOn_ = false;
  standstill_.Reset();
  markingAhead_ = false;
  contactThisTick_.reset();
}

void TLessonEngine::AfterKey(TForm1& form, std::int64_t arrivalMs) {
  if (phase_ == TLessonPhase::Chosen && form.gbIgnition && form.tickTimer.Enabled) {
    Start(form);
  } else if (phase_ == TLessonPhase::Running) {
    if (!form.gbIgnition) {
      Finish(form, TLessonEnd::EngineStopped);
      return;
    }
    // A key that raised the brake or closed the throttle is the rider's reaction to every hazard
    // in sight that has not had one yet; before the hazard is in sight but after its cue was, it
    // is anticipation.
    if (form.giBrake > lastBrake_ || form.giAcceleration < lastThrottle_)
      for (THazardRun& run : runs_) {
        if (run.reactionMs || run.anticipated) continue;
        if (run.visibleTick)
          run.reactionMs = std::max<std::int64_t>(0, arrivalMs - run.visibleMs);
        else if (run.cueVisibleTick)
          run.anticipated = true;
      }
  }
  if (phase_ == TLessonPhase::Running) {
    lastBrake_ = form.giBrake;
    lastThrottle_ = form.giAcceleration;
  }
}

bool TLessonEngine::AwaitsFrame() const {
  return std::any_of(runs_.begin(), runs_.end(), [](const THazardRun& run) {
    return run.visibleTick && !run.visibleShown && !run.reactionMs;
  });
}

void TLessonEngine::FrameShown(std::int64_t nowMs) {
  for (THazardRun& run : runs_)
    if (run.visibleTick && !run.visibleShown && !run.reactionMs) {
      run.visibleMs = nowMs;
      run.visibleShown = true;
    }
}

void TLessonEngine::Start(TForm1& form) {
  // Chosen, or restarted, the engine was reset then: it starts from there.
  phase_ = TLessonPhase::Running;
  // The key handler took the mission from the start screen's choice; a lesson is a Real Drive.
  form.MissionMode = ModeOf(TMission::RealDrive);
  // The lesson's road, from its first tick; the speed and lean rules and its scoring ride by it.
  form.road = lesson_->Grip();
  // The levers as the starting key left them are read by AfterKey, right after this.
}

void TLessonEngine::Place(TForm1& form) {
  const TLesson& lesson = *lesson_;
  // The crossing ahead is where the town put it in this tick's placement phase; its marking lies
  // on the main street's centre line.
  origin_.x = form.mainRoad.Position.X;
  const double scooterZ = form.scooterBody.Position.Z;
  if (!followOn_)
    origin_.z = lesson.origin == TLessonOrigin::Crossing ? form.stopMarking.Position.Z : scooterZ;
  else if (lesson.origin == TLessonOrigin::Crossing)
    // Mid-drive the marking may lie behind or close ahead; the crossing the town brings next is
    // already known, and its buildings stand there by the time the scooter comes near.
    origin_.z = CrossingAhead(form.building8.Position.Z, scooterZ, followOn_->crossingLead);
  else
    origin_.z = scooterZ + followOn_->streetAhead;
  for (const TLessonActor& a : lesson.actors) actors_.push_back(PlaceActor(a, origin_));
  for (const TLessonHazard& h : lesson.hazards) {
    THazardRun run;
    // The reader made sure that every actor named is the lesson's.
    run.actor = lesson.ActorIndex(h.actor);
    for (const TLessonCue& c : h.cues) run.cueActors.push_back(lesson.ActorIndex(c.actor));
    run.cuesFired.assign(h.cues.size(), false);
    run.byBrakeLamps = !h.onset.empty() && h.onset.front().type == TMotionStep::TType::Brake;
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

void TLessonEngine::Onset(THazardRun& run, const TLessonHazard& hazard, const TForm1& form) {
  run.onset = true;
  run.onsetTick = tick_;
  TActor& actor = actors_[run.actor];
  StartMotion(actor, hazard.onset);

  // Where the actor will be at the conflict: its way played ahead, the origin held still (the
  // world's move shifts both alike) and the scooter's speed as it is now.
  const double speed = form.gdAcceleration;
  TActor ghost = actor;
  run.conflictHalfDepth = FootprintOf(ghost).halfDepth;
  if (run.conflict) {
    // Its footprint where its way comes nearest the conflict point.
    const TScenePoint fixed = ConflictPoint(run);
    double nearest = std::hypot(ghost.x - fixed.x, ghost.z - fixed.z);
    for (int i = 0; i < kMostWindowTicks; ++i) {
      AdvanceActor(ghost, origin_, speed);
      const double distance = std::hypot(ghost.x - fixed.x, ghost.z - fixed.z);
      if (distance < nearest) {
        nearest = distance;
        run.conflictHalfDepth = FootprintOf(ghost).halfDepth;
      }
    }
    return;
  }
  // Without a conflict point, where it comes to rest is the conflict.
  for (int i = 0; i < kMostWindowTicks; ++i) {
    AdvanceActor(ghost, origin_, speed);
    if (ghost.speed == 0) break;
  }
  run.conflict = TScenePoint{ghost.x - origin_.x, ghost.z - origin_.z};
  run.conflictHalfDepth = FootprintOf(ghost).halfDepth;
}

void TLessonEngine::Sight(const TForm1& form, std::int64_t nowMs) {
  const TEye eye = EyeOf(form);
  // What hides actor `a`: the town and every other actor; gathered once a tick for each actor
  // looked at, and not at all in a tick that looks at none.
  std::optional<std::vector<TSightBox>> town;
  std::vector<std::optional<std::vector<TSightBox>>> hiding(actors_.size());
  const auto look = [&](size_t a, const std::vector<TSightPoint>& points = {}) {
    if (!hiding[a]) {
      if (!town) town = TownSightBoxes(form);
      hiding[a] = *town;
      for (const TActor& other : actors_)
        if (&other != &actors_[a]) hiding[a]->push_back(SightBoxOf(other));
    }
    return Look(eye, SightBoxOf(actors_[a]), *hiding[a], points);
  };
  for (THazardRun& run : runs_) {
    run.inSight = false;
    // The onset shows from the tick after it: the actor has made its first move, the lamps lit.
    if (run.onset && run.onsetTick < tick_) {
      const TActor& actor = actors_[run.actor];
      if (!run.byBrakeLamps) {
        run.inSight = look(run.actor).noticed;
      } else if (actor.brakeLamps) {
        // Lamps are seen from behind the rear face they sit on (from beside the car that face is
        // turned away), the car noticed, and at least one lamp in sight.
        const double h = actor.headingDegrees * kRadiansPerDegree;
        const double toEyeX = form.viewCamera.Position.X - actor.x;
        const double toEyeZ = form.viewCamera.Position.Z - actor.z;
        std::vector<TSightPoint> lamps;
        for (const TLampPoint& p : BrakeLampPoints(actor.kind))
          lamps.push_back({p.across, p.up, p.along});
        const bool fromBehind =
            !lamps.empty() && toEyeX * std::sin(h) + toEyeZ * std::cos(h) < lamps.front().along;
        run.inSight = fromBehind && look(run.actor).noticed && look(run.actor, lamps).seen > 0;
      }
    }
    if (run.inSight && !run.visibleTick) {
      run.visibleTick = tick_;
      run.visibleMs = nowMs;
      // Already braking when it shows: the rider saw it coming, and has no slowing key left to
      // press at full braking.
      if (form.giBrake > 0 && !run.reactionMs) run.anticipated = true;
      const double speed = form.gdAcceleration;
      // The room the scooter has: from its front to the actor's near edge at the conflict point.
      run.visibleSpeed = speed;
      run.visibleRoom = AheadOfScooter(form, ConflictPoint(run)) - form.scooterBody.Depth / 2.0 -
                        run.conflictHalfDepth;
      run.windowTicks = LastTickToBrake(speed, form.giAcceleration, form.giBrake, run.visibleRoom,
                                        kMostWindowTicks, form.road);
    }
    for (size_t c = 0; c < run.cueActors.size() && !run.cueVisibleTick; ++c)
      if (run.cuesFired[c] && look(run.cueActors[c]).noticed) run.cueVisibleTick = tick_;
  }
}

void TLessonEngine::Trigger(TForm1& form) {
  const double speed = form.gdAcceleration;
  for (size_t i = 0; i < runs_.size(); ++i) {
    THazardRun& run = runs_[i];
    const TLessonHazard& hazard = lesson_->hazards[i];
    const double ahead = AheadOfScooter(form, ConflictPoint(run));
    for (size_t c = 0; c < hazard.cues.size(); ++c) {
      if (run.cuesFired[c] || !Reached(hazard.cues[c].trigger, ahead, speed, tick_)) continue;
      run.cuesFired[c] = true;
      StartMotion(actors_[run.cueActors[c]], hazard.cues[c].motion);
    }
    if (!run.onset && !run.behind && Reached(hazard.trigger, ahead, speed, tick_))
      Onset(run, hazard, form);
  }
}

bool TLessonEngine::Collide(TForm1& form) {
  const TFootprint scooter = FootprintOf(form.scooterBody);
  for (const TActor& actor : actors_) {
    if (!actor.solid || !FootprintsMeet(scooter, FootprintOf(actor))) continue;
    for (THazardRun& run : runs_)
      if (&actors_[run.actor] == &actor) run.contact = true;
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
  // The road is the lesson's while it runs; a lesson that follows on sets its own.
  form.road = {};
  if (end == TLessonEnd::Completed && handOver_) return;
  std::optional<TLessonMsg> message;
  if (end == TLessonEnd::Completed) {
    message = Verdict().passed ? TLessonMsg::Passed : TLessonMsg::NotPassed;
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
  Sight(form, nowMs);
  Trigger(form);
  if (Collide(form)) return;

  // The marking passing under the scooter, judged by the ride report's own full-stop rule.
  standstill_.Tick(speed);
  if (lesson_->origin == TLessonOrigin::Crossing) {
    if (markingAhead_ && origin_.z <= scooterZ)
      for (THazardRun& run : runs_) run.fullStop = standstill_.StoppedInTime();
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
  if (turnedOff) {
    Finish(form, TLessonEnd::LeftTheStreet);
  } else if (stillTicks_ >= kStoodStillTicks) {
    Finish(form, TLessonEnd::StoodStill);
  } else if (stillTicks_ == 0) {
    toldRideOn_ = false;
  } else if (stillTicks_ >= kRideOnAfterTicks && !toldRideOn_ && WayClear(form)) {
    // Stopped safely for a hazard, the rider is told when it has gone: the lesson is passed only
    // by riding past it.
    toldRideOn_ = true;
    form.statusLine.Text = LessonText(TLessonMsg::RideOn, form.English());
  }
  // The levers move only by keys (the pad's too), and AfterKey reads them after each; the tick
  // changes them only when it ends the drive, and the lesson with it.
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
      if (run.onset) r.onsetTick = run.onsetTick;
      r.cueVisibleTick = run.cueVisibleTick;
      if (run.visibleTick) {
        r.visibleTick = run.visibleTick;
        r.reactionMs = run.reactionMs;
        r.visibleSpeedKmh = run.visibleSpeed / UnitsPerTickFromKmh(1);
        r.visibleRoomMetres = MetresFromUnits(run.visibleRoom);
        if (run.visibleSpeed > 0)
          r.visibleTimeMs = std::llround(run.visibleRoom / run.visibleSpeed * 100);
        if (run.windowTicks) r.windowMs = std::int64_t{*run.windowTicks} * 100;
      }
      r.anticipated = run.anticipated;
      r.contact = run.contact;
      if (run.minGap) r.minGapMetres = MetresFromUnits(*run.minGap);
      r.fullStop = run.fullStop;
      r.behind = run.behind;
    }
    r.minPoints = hazard.criteria.minPoints;
    r.needsFullStop = hazard.criteria.fullStop;
    r.points = r.anticipated && !r.contact ? kMostPoints : ReactionPoints(r.reactionMs, r.contact);
    if (r.contact)
      r.missed = TMissed::Contact;
    else if (!r.behind)
      r.missed = TMissed::NotReached;
    else if (!r.reactionMs && !r.anticipated)
      r.missed = TMissed::NoReaction;
    else if (r.points < r.minPoints)
      r.missed = TMissed::Late;
    else if (r.needsFullStop && !r.fullStop)
      r.missed = TMissed::NoFullStop;
    else
      r.missed = TMissed::None;
    r.passed = r.missed == TMissed::None;
    results.push_back(r);
  }
  return results;
}

TLessonVerdict VerdictOf(TLessonEnd end, bool over, const std::vector<THazardResult>& hazards) {
  TLessonVerdict v;
  v.over = over;
  v.end = end;
  for (const THazardResult& r : hazards) {
    v.points += r.points;
    v.most += kMostPoints;
  }
  v.passed =
      over && end == TLessonEnd::Completed && !hazards.empty() &&
      std::all_of(hazards.begin(), hazards.end(), [](const THazardResult& r) { return r.passed; });
  return v;
}

TLessonVerdict TLessonEngine::Verdict() const {
  return VerdictOf(end_, phase_ == TLessonPhase::Over, Results());
}

bool TLessonEngine::WayClear(const TForm1& form) const {
  const TFootprint scooter = FootprintOf(form.scooterBody);
  for (const THazardRun& run : runs_) {
    if (!run.onset || run.behind) continue;
    const TActor& a = actors_[run.actor];
    const TFootprint f = FootprintOf(a);
    // Out of the scooter's lane, or driving away along it (not still braking to its stop).
    const bool outOfLane = std::abs(f.x - scooter.x) >= f.halfWidth + scooter.halfWidth;
    const bool leaving = a.speed > 0 && !a.brakeLamps &&
                         TurnedFromStreet(a.headingDegrees) < kLeftStreetDegrees &&
                         AheadOfScooter(form, {a.x, a.z}) > 0;
    if (!outOfLane && !leaving) return false;
  }
  return std::any_of(runs_.begin(), runs_.end(), [](const THazardRun& r) { return r.onset; });
}
