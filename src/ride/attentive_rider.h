// The attentive rider: a ghost of the ride that brakes in time, worked out by the core's own rules.
// For each hazard of the lesson (or the course) a ride holds, the same ride is run again, a fresh
// trace session fed the same lines (which rides the same), up to the tick the hazard could first
// be seen (THazardResult::visibleTick). From there no more of the rider's lines are run: no key,
// no tick, nothing. The attentive rider rides on instead, tick by tick, the levers as they stood,
// and at the expected reaction after that tick, to the tick (kAttentiveReactionTicks), closes the
// throttle and puts the brake to full through the form's own keys, as a script presses them
// (`key down` as often as the throttle stands open, then `key a` up to kFullBrake), until the
// scooter stands still or meets the hazard's actor.
//
// What it leaves is the gap between the scooter's footprint and the actor's where it stopped: the
// trace tool's `report` gives it beside each hazard (`attentive_gap_m`), and the replay viewer may
// draw the run's path as a ghost scooter beside the rider's own.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lesson/scoring.h"
#include "ride/script_session.h"
#include "sim/units.h"

// How long a tick lasts, in milliseconds: the ride's clock (sim/units.h).
inline constexpr double kMsPerTick = 1000 / kTicksPerSecond;
// The attentive rider's reaction, in ticks after the one in which the hazard could be seen: the
// expected reaction (lesson/scoring.h) to the tick, the whole ticks within it. A key at that tick's
// end comes this many ticks' time after the moment the lesson times reactions from.
inline constexpr int kAttentiveReactionTicks = static_cast<int>(kExpectedReactionMs / kMsPerTick);
static_assert(kAttentiveReactionTicks * kMsPerTick <= kExpectedReactionMs &&
              (kAttentiveReactionTicks + 1) * kMsPerTick > kExpectedReactionMs);
// The most ticks an attentive run goes on after the hazard could be seen: the scoring's window.
inline constexpr int kMostAttentiveTicks = kMostWindowTicks;

// The ghost at the end of one tick of its run.
struct TGhostTick {
  int tick = 0;  // the drive's tick (1 for its first), as the hazards count theirs
  // Where the ghost scooter stands and which way it faces, in the scene's frame of the ride
  // itself at this tick: in scene units where the ridden form has its models and the lesson its
  // actors (TLessonEngine::Actors) at the end of the same drive tick, so that a replay draws the
  // ghost at (x, z) as it draws them. (The scooter never travels, the world is moved: the ghost
  // stands off the ride's scooter by how much further, or less far, it has come.) The heading is
  // in degrees, 0 along +Z and 90 toward +X, as the scooter's model is turned. Past the end of
  // the ride's own drive, in the frame that drive ended in.
  double x = 0, z = 0, headingDegrees = 0;
  double kmh = 0;        // its speed
  bool contact = false;  // it met the hazard's actor in this tick, the run's last
};

// One hazard's attentive run.
struct TAttentiveRun {
  std::string lesson;  // the hazard's lesson (in a course, its part's)
  std::string hazard;  // the hazard's id
  // The drive of the lines it belongs to, from 1, as a ride file's drive marks count them; 0 for
  // a lesson chosen and not ridden (yet, or again since a ride again).
  int drive = 0;
  // The drive's tick at whose end the hazard could first be seen; none for a hazard never seen,
  // which has no run: no brake tick, no path, no gap.
  std::optional<int> visibleTick;
  // The drive's tick at whose end the attentive rider closes the throttle and brakes in full,
  // kAttentiveReactionTicks after visibleTick (a run that met the actor sooner ends before it).
  std::optional<int> brakeTick;
  // The ghost from visibleTick on, a tick each, up to the run's last tick: where it stands still,
  // meets the actor, the drive ends otherwise (a fall, the town, the lesson over: passed by the
  // scooter, or left), the course goes on past the hazard's lesson, or kMostAttentiveTicks on.
  std::vector<TGhostTick> path;
  bool contact = false;  // it met the hazard's actor
  // The clear distance between the scooter's footprint and the actor's (FootprintGap, as the
  // lesson measures its closest gap) at the run's last tick with the actor on the street (its
  // last tick, but where a course went on past the hazard's lesson: the tick before), in metres;
  // 0 where it met the actor. None without a run.
  std::optional<double> gapMetres;
};

// The attentive runs of a ride's hazards, one a hazard in the order the trace tool's `report`
// lists them (a course's parts in their order, those not reached with no run).
//
// `lines` are a script's or a ride file's lines as the trace session runs them, from the first,
// and `options` the session's (a ride file's header read into them by ReadRideHeader; a replay's
// TReplayScript holds both). With `drive` 0 the hazards are those of the lesson or course as the
// lines leave them, what `report` after the last line gives (they were ridden in the drive that
// run.drive names). With `drive` N they are those ridden in drive N of the lines, as that drive
// left them (every line from the first is run up to where it ends, or up to the `restart` that
// ends it, which would set the lesson waiting anew): none when drive N was ridden without a lesson
// or a course of its own (a second engine start after a lesson's end), or the lines hold fewer
// drives. A drive's ticks count from its own start, so the ghost of drive 2 of a ride file
// is found by the ticks of drive 2.
//
// Throws TTraceLineError for a line the session refuses (the lines a session has run are never
// refused), and what the session's creation throws (a missing sound file).
std::vector<TAttentiveRun> AttentiveRuns(const std::vector<std::string>& lines,
                                         const TTraceOptions& options, int drive = 0);
