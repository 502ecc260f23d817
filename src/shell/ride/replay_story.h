// What the explanation replay draws of a lesson, collected by running the ride file once ahead on
// a headless core of its own, exactly as the replay runs it: where the core had the scooter each
// tick of a lesson, how far the world had been carried under it, where each hazard's actor went,
// and the replay's positions (timer events) of each hazard's onset, the moment it could first be
// seen, the reaction, the last moment full braking still stopped short, and the stop or contact.
// Only read from the core's figures: the replay's own session is never touched by it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lesson/lesson.h"
#include "ride/script_session.h"

// A place on the ground, fixed under the town: the scene's point plus the world's carry so far.
struct TGroundPoint {
  double x = 0, z = 0;
};
// The scooter (or, later, another scooter drawn beside it) on the ground, turned to its heading.
struct TGroundPose {
  double x = 0, z = 0, headingDegrees = 0;
};

struct THazardStory {
  size_t part = 0;  // which lesson of the ride (a course rides several one after another)
  std::string lessonId;
  TBilingual lessonTitle;
  size_t hazard = 0;  // its place among the lesson's hazards
  size_t actor = 0;   // its actor's place among the lesson's actors
  TActorKind actorKind = TActorKind::Car;
  // Replay positions (timer events run) at whose end each came.
  std::optional<long long> onset, visible, reaction, lastBrake, stop;
  bool contact = false;  // the stop is where the scooter met the actor
  std::optional<TGroundPoint> conflict;
  std::vector<TGroundPoint> actorPath;  // a point a tick while its lesson ran
  // The attentive rider (ride/attentive_rider.h): the same ride braking in full the expected
  // reaction after `visible`, a pose a position from `visible` on, to where it stopped or met the
  // actor; empty for a hazard never seen. Its gap to the actor there, in metres.
  std::vector<TGroundPose> ghost;
  std::optional<double> attentiveGapMetres;
};

struct TLessonStory {
  // A row a tick while a lesson ran, for the positions from `from`. Nothing at all for a ride
  // with no lesson.
  long long from = 0;
  struct TRow {
    size_t part = 0;
    TGroundPose scooter;  // where the core had the scooter after that tick
    TGroundPoint carry;   // the world's carry so far: ground = scene + carry
  };
  std::vector<TRow> rows;
  std::vector<THazardStory> hazards;

  bool Empty() const { return hazards.empty(); }
  // The row of `position`; nullptr outside the lesson's ticks.
  const TRow* RowAt(long long position) const;
  // The scooter at `position` on the ground; none outside the lesson's ticks.
  std::optional<TGroundPose> ScooterAt(long long position) const;
};

// Runs `lines` (a ride file as the replay reads it; `timerEvents` per line) once on a session of
// its own made with `options`. A ride with no lesson or course gives an empty story at the cost
// of reading the lines only.
TLessonStory CollectLessonStory(const std::vector<std::string>& lines,
                                const std::vector<long long>& timerEvents,
                                const TTraceOptions& options);

// Adds each hazard's attentive rider to `story`, ridden again by the core's own rules from the
// same lines (ride/attentive_rider.h). `drives` are the replay positions each drive of the lines
// runs from and to, so that a hazard is matched with the ghost of the drive it came in. A ride the
// core refuses to ride again leaves the story without ghosts.
void AddAttentiveRiders(TLessonStory& story, const std::vector<std::string>& lines,
                        const TTraceOptions& options,
                        const std::vector<std::pair<long long, long long>>& drives);
// The ghost of `hazard` at `position`: none before the hazard could be seen, nor without a ghost
// or outside the lesson's ticks; its last pose after its run ended.
std::optional<TGroundPose> GhostAt(const THazardStory& hazard, long long position);

// The lesson engine whose actors the session rides now: the course's lesson while a course is
// chosen, otherwise the session's own; nullptr when neither has a lesson.
const TLessonEngine* RidingEngine(const TTraceSession& session);
