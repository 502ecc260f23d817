// The lesson engine: it sits beside the form like the ride report's judge, but it acts. Once a
// lesson is chosen it places the lesson's actors on the drive's first tick, carries them with the
// world's own move each tick, sets each hazard going when the scooter, at its own speed, comes
// close enough to it, times the rider's reaction and tests the scooter's footprint against the
// actors' as the collision phase does. With no lesson chosen it does nothing at all: the form,
// the judge and every dump stay as they would be without it.
//
// Its caller (the trace session, the window's ride session) calls, in this order:
//   Choose(lesson, seed)    on the start screen, before the engine start;
//   AfterKey(form, ms)      after every key the form handled (before the judge observes it);
//   AfterTick(form, ms)     after every timer event that ran the tick (before the judge);
//   FrameShown(ms)          optionally, when the first frame after a tick in which a hazard came
//                           into sight was drawn (AwaitsFrame() says when one is due);
//   FormRestarted()         after the form was restarted (ride again): the lesson waits anew.
// `ms` is the caller's clock in milliseconds: the window's real time of the key's arrival, or the
// trace tool's tick boundary (100 ms a tick).
//
// The rider's reaction is timed from what the rider could see: from the first tick in which the
// hazard is in sight of the camera in use (lesson/visibility.h), after its onset has begun to
// show (the child has moved, the car has begun to move, the brake lamps have lit). In the window
// that is the moment the next frame was drawn. A slowing input after a cue came into sight (the
// ball) and before the hazard did is anticipation, and earns full points.
//
// A lesson rides by the Real Drive's rules: too sharp a turn falls, and a collision with the
// town, the kei car or an actor ends the drive. So that the town's kei car does not meet the
// scooter before the lesson's hazard does, the lesson puts it far ahead on its first tick.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lesson/actor.h"
#include "lesson/lesson.h"
#include "lesson/lesson_texts.h"
#include "world/scenery.h"

class TForm1;

enum class TLessonPhase {
  None,     // no lesson chosen: the engine does nothing
  Chosen,   // waiting for the engine start
  Running,  // the lesson's drive
  Over,     // ended (see TLessonEnd); the actors stand where they were
};

enum class TLessonEnd {
  None,
  Completed,   // the scooter came past every hazard's conflict point
  Contact,     // it met an actor
  DriveEnded,  // the form ended the drive itself: a fall, a collision with the town or kei car
  EngineStopped,
  LeftTheStreet,  // turned off the main street
  StoodStill,     // stood still too long
};

// The scooter turned this far from the main street's way, or stood this far beside its centre
// line (the building line), has left the lesson's street.
inline constexpr double kLeftStreetDegrees = 60;
inline constexpr double kLeftStreetUnits = 2.8;
// Standing still this long (20 s) gives the lesson up.
inline constexpr int kStoodStillTicks = 200;
// Standing still this long (2 s) with the way clear, the rider is told to ride on.
inline constexpr int kRideOnAfterTicks = 20;

// Why a hazard was not passed, the first that holds in this order.
enum class TMissed {
  None,        // passed
  NotReached,  // the lesson ended before the scooter came past it
  Contact,     // the scooter met the actor
  NoReaction,  // no slowing input after it could be seen
  Late,        // a reaction, but too late for the points the lesson asks
  NoFullStop,  // no full stop at the crossing's marking
};

struct THazardResult {
  std::string id;
  std::optional<int> onsetTick;  // the drive's tick (1 for its first) at whose end it set in
  // The drive's tick at whose end it could first be seen; the reaction counts from it.
  std::optional<int> visibleTick;
  // The drive's tick at whose end its first cue (the ball) could first be seen.
  std::optional<int> cueVisibleTick;
  // From that moment to the first key after it that slowed the scooter.
  std::optional<std::int64_t> reactionMs;
  // A slowing input came after a cue was in sight and before the hazard was: full points.
  bool anticipated = false;
  // As it could first be seen: the scooter's speed, the room from its front to the actor at the
  // conflict point, and the time that room gave at that speed (none at a standstill).
  std::optional<double> visibleSpeedKmh;
  std::optional<double> visibleRoomMetres;
  std::optional<std::int64_t> visibleTimeMs;
  // The latest reaction after that moment from which full braking still stopped short; none when
  // even braking at once ran past it.
  std::optional<std::int64_t> windowMs;
  bool contact = false;
  std::optional<double> minGapMetres;  // the closest the scooter's and the actor's footprints came
  bool fullStop = false;               // stopped at the crossing's marking by the report's rule
  bool behind = false;                 // the scooter has come past the conflict point
  int points = 0;
  bool passed = false;
  TMissed missed = TMissed::NotReached;
  int minPoints = 3;  // what the lesson asks of it
  bool needsFullStop = false;
};

// The lesson's one verdict, which every view of it shows: passed only when it was ridden to its
// end past every hazard and each hazard was passed.
struct TLessonVerdict {
  bool over = false;
  bool passed = false;
  int points = 0, most = 0;
  TLessonEnd end = TLessonEnd::None;
};
// The verdict of a lesson that ended `end` with these hazards.
TLessonVerdict VerdictOf(TLessonEnd end, bool over, const std::vector<THazardResult>& hazards);

// Where a lesson is placed that follows another on the same drive (a course, lesson/course.h),
// the scooter already riding: a "street" lesson's origin this far ahead of the scooter, a
// "crossing" lesson's at the first of the town's crossings at least this far ahead (units).
struct TFollowOn {
  double streetAhead = 0;
  double crossingLead = 0;
};

class TLessonEngine {
 public:
  // Chooses a lesson, as ride `seed` draws it (lesson/variation.h); the engine keeps its copy.
  void Choose(const TLesson& lesson, std::uint32_t seed = 0);
  // Chooses none: the engine goes back to doing nothing.
  void Clear();
  // Rides `lesson` on the drive going on, from the next tick, placed as `placement` says; the
  // levers as they stand are where its reaction counts from. It hands over at its completion.
  void FollowOn(TForm1& form, const TLesson& lesson, std::uint32_t seed,
                const TFollowOn& placement);
  // When set, a lesson that ends past every hazard (Completed) says nothing and leaves the drive
  // going: a course rides its next lesson, or ends the drive itself after its last. Choosing
  // (Choose, Clear) unsets it.
  void HandOver(bool handOver) { handOver_ = handOver; }

  void AfterKey(TForm1& form, std::int64_t arrivalMs);
  void AfterTick(TForm1& form, std::int64_t nowMs);
  void FrameShown(std::int64_t nowMs);
  // A hazard came into sight in a tick whose first frame has not been told yet.
  bool AwaitsFrame() const;
  void FormRestarted();

  TLessonPhase Phase() const { return phase_; }
  TLessonEnd End() const { return end_; }
  // The chosen lesson, as its seed drew it; nullptr when none is.
  const TLesson* Lesson() const { return lesson_ ? &*lesson_ : nullptr; }
  std::uint32_t Seed() const { return seed_; }
  // Ticks of the lesson's drive so far.
  int Tick() const { return tick_; }
  // The actors, for the view: placed on the drive's first tick, in the scene's frame.
  const std::vector<TActor>& Actors() const { return actors_; }
  // Each hazard as it stands now, with its points.
  std::vector<THazardResult> Results() const;
  // The lesson's verdict as it stands now (not passed until it is over).
  TLessonVerdict Verdict() const;
  // Whether what carries hazard `i` (its actor, or its brake lamps) was in sight in the tick just
  // run, once its onset has begun to show.
  bool HazardInSight(size_t i) const { return i < runs_.size() && runs_[i].inSight; }
  // Where hazard `i`'s conflict point lies in the scene now; none for no such hazard, and before
  // the onset of one whose conflict point is where its actor comes to rest.
  std::optional<TScenePoint> ConflictPointOf(size_t i) const {
    if (i >= runs_.size() || !runs_[i].conflict) return std::nullopt;
    return ConflictPoint(runs_[i]);
  }
  // What the scooter met in the tick just run, for the judge's list of collisions.
  std::optional<TLessonMsg> ContactThisTick() const { return contactThisTick_; }

 private:
  struct THazardRun {
    size_t actor = 0;
    std::vector<bool> cuesFired;
    std::vector<size_t> cueActors;
    bool onset = false;
    int onsetTick = 0;
    // Carried by its brake lamps (an onset that brakes), not by the actor's moving.
    bool byBrakeLamps = false;
    bool inSight = false;  // in the tick just run
    std::optional<int> visibleTick;
    std::int64_t visibleMs = 0;
    bool visibleShown = false;
    std::optional<int> cueVisibleTick;
    std::optional<std::int64_t> reactionMs;
    bool anticipated = false;
    double visibleSpeed = 0, visibleRoom = 0;  // units a tick, units
    std::optional<int> windowTicks;
    // The conflict point from the lesson's origin, in units; none before the onset of a hazard
    // whose conflict point is where its actor comes to rest (until then: the actor itself).
    std::optional<TScenePoint> conflict;
    double conflictHalfDepth = 0;  // the actor's footprint there, along the street
    bool contact = false;
    std::optional<double> minGap;  // units
    bool fullStop = false;
    bool behind = false;
  };

  void Reset();
  void Start(TForm1& form);
  void Place(TForm1& form);
  void Carry(const TForm1& form);
  void Trigger(TForm1& form);
  void Onset(THazardRun& run, const TLessonHazard& hazard, const TForm1& form);
  void Sight(const TForm1& form, std::int64_t nowMs);
  bool WayClear(const TForm1& form) const;
  TScenePoint ConflictPoint(const THazardRun& run) const;
  double AheadOfScooter(const TForm1& form, const TScenePoint& p) const;
  bool Collide(TForm1& form);
  void Finish(TForm1& form, TLessonEnd end);

  std::optional<TLesson> lesson_;
  std::uint32_t seed_ = 0;
  TLessonPhase phase_ = TLessonPhase::None;
  TLessonEnd end_ = TLessonEnd::None;
  bool placed_ = false;
  int tick_ = 0;
  TScenePoint origin_;
  std::vector<TActor> actors_;
  std::vector<THazardRun> runs_;
  int lastBrake_ = 0, lastThrottle_ = 0;
  int stillTicks_ = 0;
  bool toldRideOn_ = false;
  TStandstillWatch standstill_;  // the full stop at the marking, as the judge counts it
  bool markingAhead_ = false;
  std::optional<TLessonMsg> contactThisTick_;
  std::optional<TFollowOn> followOn_;
  bool handOver_ = false;
};
