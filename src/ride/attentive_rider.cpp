#include "ride/attentive_rider.h"

#include <algorithm>
#include <functional>
#include <ostream>
#include <sstream>

#include "app/form.h"
#include "app/phases/colliders.h"
#include "collision/collision.h"
#include "controls/key_codes.h"
#include "lesson/actor.h"
#include "lesson/course.h"
#include "lesson/lesson_engine.h"
#include "ride/ride_file.h"
#include "sim/speed.h"
#include "world/world_motion.h"

namespace {

// The key that raises the brake lever a notch (and shuts the throttle), as the key handler
// (app/phases/key_handler.cpp) reads it; the throttle closes a notch by the arrow down.
constexpr char32_t kBrakeKey = U'a';

// A hazard of the ride: the lesson engine that holds it, and where among its lesson's hazards.
struct THazardAt {
  std::optional<size_t> part;  // the course's part; none for a lesson ridden alone
  size_t index = 0;
};

// The drives a session has begun, counted as the ride recorder counts them (each time the tick
// timer comes on), and the drive the lesson or the course began with: looked at after every key,
// every timer event and every line.
class TDriveCount {
 public:
  void Look(TTraceSession& session) {
    const bool timer = session.Form().tickTimer.Enabled;
    if (timer && !timer_) ++drives_;
    if (!timer && timer_) ended_ = drives_;
    timer_ = timer;
    const TLessonPhase phase = session.Course().Phase() != TLessonPhase::None
                                   ? session.Course().Phase()
                                   : session.Lesson().Phase();
    if (phase == TLessonPhase::Running && phase_ != TLessonPhase::Running) {
      lessonDrive_ = drives_;
      lessonStart_ = session.Ticks();
    } else if (phase == TLessonPhase::None || phase == TLessonPhase::Chosen) {
      // Chosen anew or ridden again: what it holds is of no drive yet.
      lessonDrive_ = 0;
    }
    phase_ = phase;
  }
  int Drives() const { return drives_; }
  // The last drive that has ended (0: none).
  int Ended() const { return ended_; }
  // The drive the lesson's or course's hazards were ridden in (0: none), and the timer events
  // that had run the tick when it began: its tick T is the session's tick LessonStart() + T.
  int LessonDrive() const { return lessonDrive_; }
  long long LessonStart() const { return lessonStart_; }

 private:
  bool timer_ = false;
  int drives_ = 0, ended_ = 0;
  TLessonPhase phase_ = TLessonPhase::None;
  int lessonDrive_ = 0;
  long long lessonStart_ = 0;
};

// Leaves a session's step watch unset however the lines end.
struct TStepWatch {
  TTraceSession& session;
  TStepWatch(TTraceSession& s, std::function<bool()> step) : session(s) {
    session.OnStep(std::move(step));
  }
  ~TStepWatch() { session.OnStep({}); }
  TStepWatch(const TStepWatch&) = delete;
  TStepWatch& operator=(const TStepWatch&) = delete;
};

// Runs `lines` through `session` until `stop` holds, asked after every key, timer event and line:
// the rest is not run, not even the rest of the line's count. With `stopBefore`, the lines stop
// before the first line it holds for.
void RunLinesUntil(TTraceSession& session, const std::vector<std::string>& lines,
                   const std::function<bool()>& stop,
                   const std::function<bool(const std::string&)>& stopBefore = {}) {
  std::ostream nowhere(nullptr);  // what a `dump` or a `report` line prints goes nowhere
  bool stopped = false;
  const TStepWatch watch(session, [&] { return !(stopped = stop()); });
  for (const std::string& line : lines) {
    if (stopBefore && stopBefore(line)) return;
    session.Run(line, nowhere);
    if (stopped || stop()) return;
  }
}

// A `restart` line (ride again), which ends a drive still going and sets the lesson waiting anew.
bool IsRestart(const std::string& line) {
  std::istringstream words(line.substr(0, line.find('#')));
  std::string command;
  return words >> command && command == "restart";
}

// A fresh session for riding the lines again: it keeps no lines and rides no ghosts itself.
TTraceOptions Quiet(const TTraceOptions& options) {
  TTraceOptions quiet = options;
  quiet.attentive = false;
  quiet.keepTelemetry = false;
  return quiet;
}

// The move the world made in the tick just run, the other way: as MoveWorld and the lesson's
// actors take it (the heading and the speed the tick leaves).
TDisplacement MoveOf(const TForm1& form) {
  return Displacement(form.scooterBody.RotationAngle.Y(), form.gdAcceleration, form.gdPi);
}

// The lesson engine holding `at` while its lesson is on the street; nullptr once a course has
// gone on past it.
const TLessonEngine* EngineOf(const TTraceSession& session, const THazardAt& at) {
  if (!at.part) return &session.Lesson();
  return session.Course().Current() == *at.part ? &session.Course().Part() : nullptr;
}

bool MetNow(const TTraceSession& session, const THazardAt& at) {
  const TLessonEngine* engine = EngineOf(session, at);
  if (!engine) return false;
  const std::vector<THazardResult> results = engine->Results();
  return at.index < results.size() && results[at.index].contact;
}

// The clear distance between the scooter's footprint and the hazard's actor's, in metres; none
// while the actor is not on the street.
std::optional<double> GapNow(TTraceSession& session, const THazardAt& at) {
  const TLessonEngine* engine = EngineOf(session, at);
  const TLesson* lesson = engine ? engine->Lesson() : nullptr;
  if (!lesson || at.index >= lesson->hazards.size()) return std::nullopt;
  const size_t actor = lesson->ActorIndex(lesson->hazards[at.index].actor);
  if (actor >= engine->Actors().size()) return std::nullopt;
  return MetresFromUnits(
      FootprintGap(FootprintOf(session.Form().scooterBody), FootprintOf(engine->Actors()[actor])));
}

// The levers as an attentive rider sets them: the throttle closed a notch a key, then the brake
// raised a notch a key to full.
void BrakeInFull(TTraceSession& session) {
  std::ostream nowhere(nullptr);
  const TForm1& form = session.Form();
  if (form.giAcceleration > 0)
    session.Run("key " + KeyWord(vkDown, 0) + " " + std::to_string(form.giAcceleration), nowhere);
  if (form.giBrake < kFullBrake)
    session.Run("key " + KeyWord(0, kBrakeKey) + " " + std::to_string(kFullBrake - form.giBrake),
                nowhere);
}

struct THazardToRide {
  THazardAt at;
  TAttentiveRun run;
};

// Where the ride's own scooter went, tick by tick, over the drive ticks the runs cover: the
// ride's frame, which each run's path is given in.
class TRideMoves {
 public:
  TRideMoves(int first, int last) : first_(first), last_(last) {}
  // Rides the lines again, keeping the ride's move in each of the drive's ticks from `first` to
  // `last`, until that drive ends or comes past `last`.
  void Follow(const std::vector<std::string>& lines, const TTraceOptions& options, int drive,
              long long start) {
    TTraceSession own(Quiet(options));
    own.Create();
    TDriveCount count;
    long long seen = own.Ticks();
    RunLinesUntil(own, lines, [&] {
      count.Look(own);
      const bool ticked = own.Ticks() != seen;
      seen = own.Ticks();
      if (count.Drives() != drive) return count.Drives() > drive;
      // A tick that ended the drive moved the world all the same: it is kept before the end.
      const long long tick = own.Ticks() - start;
      if (ticked && tick >= first_ && tick <= last_) moves_.push_back(MoveOf(own.Form()));
      return count.Ended() >= drive || tick >= last_;
    });
  }
  // The ride's move in drive tick `tick`; none past the end of its drive.
  TDisplacement At(int tick) const {
    const long long i = static_cast<long long>(tick) - first_;
    return i >= 0 && i < static_cast<long long>(moves_.size()) ? moves_[static_cast<size_t>(i)]
                                                               : TDisplacement{0, 0};
  }

 private:
  int first_, last_;
  std::vector<TDisplacement> moves_;
};

// Rides hazard `h` of the lesson drive begun `start` timer events in, visible at `visible`.
void RideAttentively(THazardToRide& h, const std::vector<std::string>& lines,
                     const TTraceOptions& options, long long start, int visible,
                     const TRideMoves& ride) {
  TTraceSession ghost(Quiet(options));
  ghost.Create();
  // The ride as it was, up to the end of the tick the hazard could first be seen.
  const long long target = start + visible;
  RunLinesUntil(ghost, lines, [&] { return ghost.Ticks() >= target; });
  if (ghost.Ticks() != target) return;  // the lines hold less than they did: no run

  TAttentiveRun& run = h.run;
  const TForm1& form = ghost.Form();
  const int brakeTick = visible + kAttentiveReactionTicks;
  run.brakeTick = brakeTick;
  double offX = 0, offZ = 0;  // how much further the ghost has come than the ride, since then
  int tick = visible;
  std::optional<double> gap = GapNow(ghost, h.at);
  const auto note = [&](bool contact) {
    run.path.push_back({tick, form.scooterBody.Position.X + offX,
                        form.scooterBody.Position.Z + offZ,
                        static_cast<double>(form.scooterBody.RotationAngle.Y()),
                        KmhFromUnitsPerTick(form.gdAcceleration), contact});
  };
  bool met = MetNow(ghost, h.at);
  note(met);
  while (!met) {
    if (tick == brakeTick) BrakeInFull(ghost);
    const bool standing = tick >= brakeTick && form.gdAcceleration == 0;
    const bool wentOn = h.at.part && ghost.Course().Current() != *h.at.part;
    if (standing || wentOn || !form.tickTimer.Enabled || tick - visible >= kMostAttentiveTicks)
      break;
    const long long before = ghost.Ticks();
    std::ostream nowhere(nullptr);
    ghost.Run("tick", nowhere);
    if (ghost.Ticks() == before) break;
    ++tick;
    const TDisplacement mine = MoveOf(form), theirs = ride.At(tick);
    offX += mine.dx - theirs.dx;
    offZ += mine.dz - theirs.dz;
    if (const std::optional<double> now = GapNow(ghost, h.at)) gap = now;
    met = MetNow(ghost, h.at);
    note(met);
  }
  run.contact = met;
  run.gapMetres = met ? std::optional<double>(0.0) : gap;
}

}  // namespace

std::vector<TAttentiveRun> AttentiveRuns(const std::vector<std::string>& lines,
                                         const TTraceOptions& options, int drive) {
  // Once through as the session ran them: which hazards there are, which drive they were ridden
  // in and when each could first be seen.
  TTraceSession ride(Quiet(options));
  ride.Create();
  TDriveCount count;
  // Drive N is over at its end, or at a ride again that ends it: the lesson's hazards are as the
  // drive left them just before that line sets the lesson waiting anew.
  RunLinesUntil(
      ride, lines,
      [&] {
        count.Look(ride);
        return drive > 0 && count.Ended() >= drive;
      },
      [&](const std::string& line) {
        return drive > 0 && count.Drives() >= drive && IsRestart(line);
      });
  if (drive > 0 && count.LessonDrive() != drive) return {};

  std::vector<THazardToRide> hazards;
  const auto add = [&](std::optional<size_t> part, const std::string& lesson,
                       const std::vector<THazardResult>& results) {
    for (size_t i = 0; i < results.size(); ++i) {
      THazardToRide h;
      h.at = {part, i};
      h.run.lesson = lesson;
      h.run.hazard = results[i].id;
      h.run.drive = count.LessonDrive();
      if (count.LessonDrive() > 0) h.run.visibleTick = results[i].visibleTick;
      hazards.push_back(std::move(h));
    }
  };
  if (ride.Course().Phase() != TLessonPhase::None) {
    const std::vector<TCoursePartResult> parts = ride.Course().Parts();
    for (size_t p = 0; p < parts.size(); ++p) add(p, parts[p].lesson, parts[p].hazards);
  } else if (const TLesson* lesson = ride.Lesson().Lesson()) {
    add(std::nullopt, lesson->id, ride.Lesson().Results());
  }

  std::optional<int> first, last;
  for (const THazardToRide& h : hazards)
    if (const std::optional<int> v = h.run.visibleTick) {
      first = std::min(first.value_or(*v), *v);
      last = std::max(last.value_or(*v), *v);
    }
  // The ride's own way on from the first of those moments, for the frame the ghosts are given in.
  std::optional<TRideMoves> own;
  if (first) {
    own.emplace(*first + 1, *last + kMostAttentiveTicks);
    own->Follow(lines, options, count.LessonDrive(), count.LessonStart());
  }
  std::vector<TAttentiveRun> runs;
  for (THazardToRide& h : hazards) {
    if (h.run.visibleTick)
      RideAttentively(h, lines, options, count.LessonStart(), *h.run.visibleTick, *own);
    runs.push_back(std::move(h.run));
  }
  return runs;
}
