// A lesson: one hazard a learner on a moped practises, as the lesson file (lessons/ID.json)
// describes it. The file speaks in metres, seconds, km/h and m/s²; the engine converts to the
// scene's units (0.926 m) and ticks (100 ms) through sim/units.h, and nowhere else.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "sim/road.h"
#include "sim/units.h"

// ---- units ----------------------------------------------------------------------------------
// A day of ticks: the longest a ride file may ask the replay to run at once, and so the latest
// anything of a lesson may be set to happen.
inline constexpr long long kTicksInADay = 24LL * 60 * 60 * static_cast<long long>(kTicksPerSecond);

// ---- what a lesson file holds ------------------------------------------------------------------
// The most actors a lesson may hold: the view has a model for each of them and no more, and an
// actor that is solid but never drawn would be met unseen.
inline constexpr size_t kMostLessonActors = 4;

enum class TActorKind { Car, Child, Ball };
// Every kind there is, in the order the lesson file's reader names them.
inline constexpr TActorKind kActorKinds[] = {TActorKind::Car, TActorKind::Child, TActorKind::Ball};
// The kind as a lesson file writes it: "car", "child", "ball".
const char* ActorKindName(TActorKind kind);

// Where a lesson's coordinates start from: the centre of the crossing ahead (its stop marking on
// the main street), or the main street's centre line level with the scooter as the lesson starts.
enum class TLessonOrigin { Crossing, Street };

// Metres: x to the right of the main street's centre line, z ahead along it.
struct TLessonPoint {
  double x = 0, z = 0;
};

// One thing an actor does; an actor does its steps in order and then stands where it is.
struct TMotionStep {
  enum class TType {
    Go,      // along `points` at `speedKmh`, then done
    Wait,    // stands for `seconds`
    Follow,  // rides on along its heading at `pace` times the scooter's speed, at most
             // `speedKmh`: it stays ahead of a scooter that follows it, never done
    Brake,   // slows by `mps2` along its heading to a stop
    Cruise,  // drives on along its heading, gaining `mps2` (0: at once) up to `speedKmh`
  };
  TType type = TType::Wait;
  std::vector<TLessonPoint> points;
  double speedKmh = 0;
  double pace = 1;
  double seconds = 0;
  double mps2 = 0;
};

struct TLessonActor {
  std::string id;
  TActorKind kind = TActorKind::Car;
  TLessonPoint start;
  double headingDegrees = 0;        // 0 along the main street ahead, 90 to the right, 180 oncoming
  bool solid = true;                // a solid actor ends the drive when the scooter meets it
  std::vector<TMotionStep> motion;  // from the lesson's start
};

// When a hazard (or a cue) sets in: once the scooter, at its own speed, is `seconds` or less
// from the conflict point, or `metres` or less from it; or, on the actor's own schedule,
// `afterSeconds` after the lesson's drive began, wherever the scooter is.
struct TTrigger {
  std::optional<double> seconds;
  std::optional<double> metres;
  std::optional<double> afterSeconds;
};

struct TCriteria {
  int minPoints = 3;
  // The full stop at the crossing's marking, by the ride report's rule.
  bool fullStop = false;
};

// Another actor set moving before a hazard's onset (the ball before the child), by a trigger of
// its own towards the hazard's conflict point.
struct TLessonCue {
  std::string actor;
  TTrigger trigger;
  std::vector<TMotionStep> motion;
};

struct TLessonHazard {
  std::string id;
  std::string actor;  // whose contact and gap count
  TTrigger trigger;
  std::vector<TMotionStep> onset;  // what the actor does from the onset on
  // Where the actor's way crosses the scooter's; none when it is where the actor comes to rest
  // after its onset (a car braking ahead).
  std::optional<TLessonPoint> conflict;
  TCriteria criteria;
  std::vector<TLessonCue> cues;
};

// How much each ride may differ from the file as written, so that a learner meets the hazard
// and not a moment learnt by heart. Each is a range [low, high] added to what the file says: to
// every trigger's `seconds` (the hazard's and its cues' alike, so a cue keeps its lead), to every
// trigger's `afterSeconds`, and to every place's `z` (a "street" lesson's scene moved along the
// street as a whole). A ride draws each from its seed (lesson/variation.h).
struct TRange {
  double low = 0, high = 0;
};
struct TLessonVariation {
  std::optional<TRange> triggerSeconds;
  std::optional<TRange> afterSeconds;
  std::optional<TRange> shiftMetres;
};

struct TBilingual {
  std::string english, japanese;
  const std::string& In(bool english_) const { return english_ ? english : japanese; }
};

struct TLesson {
  std::string id;
  // What the file held, as its reader saw it (LessonHash, lesson/lesson_file.h): a ride file names
  // it beside the id, so that a replay knows the lesson it meets is the one that was ridden.
  // Empty for a lesson made otherwise than from a file.
  std::string hash;
  // Where the lesson comes in the course, first the lowest; lessons of the same place go by id.
  int order = 0;
  TBilingual title, brief, debrief;
  TLessonOrigin origin = TLessonOrigin::Street;
  TLessonVariation variation;
  std::vector<TLessonActor> actors;
  std::vector<TLessonHazard> hazards;
  // The road's grip when the file sets it wet (its `conditions`); none: a dry road.
  std::optional<TRoadGrip> wet;

  // The grip the lesson's road gives: the wet road's, or a dry road's.
  TRoadGrip Grip() const { return wet.value_or(TRoadGrip{}); }
  // The actor of that id; nullptr when there is none.
  const TLessonActor* Actor(const std::string& actorId) const;
  // Its place among the actors; actors.size() when there is none.
  size_t ActorIndex(const std::string& actorId) const;
};
