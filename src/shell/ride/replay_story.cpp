#include "shell/ride/replay_story.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <streambuf>

#include "lesson/lesson_engine.h"
#include "ride/attentive_rider.h"
#include "sim/units.h"
#include "world/world_motion.h"

namespace {

class TNullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
};

bool NamesALesson(const std::string& line) {
  std::istringstream in(line.substr(0, line.find('#')));
  std::string word;
  return (in >> word) && (word == "lesson" || word == "course");
}

// The story goes on this long (10 s) after its lesson is over.
constexpr int kTicksAfterTheEnd = 100;

long long TicksOfMs(std::int64_t ms) {
  return std::llround(static_cast<double>(ms) / 1000.0 * kTicksPerSecond);
}

// Follows the session as it runs, tick by tick, and writes down what the story keeps.
class TCollector {
 public:
  explicit TCollector(TLessonStory& story) : story_(story) {}

  // After any line or tick: the session as it stands at `position`.
  void Look(TTraceSession& session, long long position, bool ticked) {
    const TLessonEngine* engine = RidingEngine(session);
    TForm1& form = session.Form();
    const bool running = engine && (engine->Phase() == TLessonPhase::Running ||
                                    engine->Phase() == TLessonPhase::Over);
    if (!running || !form.tickTimer.Enabled) {
      if (ticked && !story_.rows.empty()) ended_ = true;
      return;
    }
    if (ended_) return;  // a story a drive: the first drive with a lesson
    // A while after the lesson is over, for its stop to show; not the rest of a long drive.
    overTicks_ = engine->Phase() == TLessonPhase::Over ? overTicks_ + (ticked ? 1 : 0) : 0;
    if (overTicks_ > kTicksAfterTheEnd) {
      ended_ = true;
      return;
    }
    // A new lesson of the ride: another id, or its drive's clock gone back.
    if (!seen_ || engine->Lesson()->id != lessonId_ || engine->Tick() < lastTick_) {
      if (seen_) ++part_;
      seen_ = true;
      lessonId_ = engine->Lesson()->id;
      first_ = story_.hazards.size();
      const TLesson& lesson = *engine->Lesson();
      for (size_t h = 0; h < lesson.hazards.size(); ++h) {
        THazardStory s;
        s.part = part_;
        s.lessonId = lesson.id;
        s.lessonTitle = lesson.title;
        s.hazard = h;
        s.actor = lesson.ActorIndex(lesson.hazards[h].actor);
        if (s.actor < lesson.actors.size()) s.actorKind = lesson.actors[s.actor].kind;
        story_.hazards.push_back(std::move(s));
      }
    }
    lastTick_ = engine->Tick();
    if (ticked) {
      // The move the tick gave the world, as the lesson engine carries its actors by it.
      const TDisplacement d =
          Displacement(form.scooterBody.RotationAngle.Y(), form.gdAcceleration, form.gdPi);
      if (story_.rows.empty()) story_.from = position;
      carry_.x += d.dx;
      carry_.z += d.dz;
      story_.rows.push_back(
          {part_,
           {form.scooterBody.Position.X + carry_.x, form.scooterBody.Position.Z + carry_.z,
            form.scooterBody.RotationAngle.Y()},
           carry_});
    }
    if (story_.rows.empty()) return;
    const std::vector<THazardResult> results = engine->Results();
    for (size_t h = 0; h < results.size() && first_ + h < story_.hazards.size(); ++h) {
      THazardStory& s = story_.hazards[first_ + h];
      const THazardResult& r = results[h];
      if (r.onsetTick && !s.onset) s.onset = position;
      if (r.visibleTick && !s.visible) {
        s.visible = position;
        if (r.windowMs) s.lastBrake = position + TicksOfMs(*r.windowMs);
      }
      if (r.reactionMs && s.visible && !s.reaction)
        s.reaction = *s.visible + TicksOfMs(*r.reactionMs);
      if (!s.stop && s.visible) {
        if (r.contact) {
          s.stop = position;
          s.contact = true;
        } else if (ticked && form.gdAcceleration == 0) {
          s.stop = position;
        }
      }
      if (!s.conflict) {
        if (const std::optional<TScenePoint> c = engine->ConflictPointOf(h))
          s.conflict = TGroundPoint{c->x + carry_.x, c->z + carry_.z};
      }
      if (ticked && s.actor < engine->Actors().size()) {
        const TActor& a = engine->Actors()[s.actor];
        s.actorPath.push_back({a.x + carry_.x, a.z + carry_.z});
      }
    }
  }

 private:
  TLessonStory& story_;
  TGroundPoint carry_;
  bool seen_ = false, ended_ = false;
  std::string lessonId_;
  int lastTick_ = 0;
  int overTicks_ = 0;
  size_t part_ = 0, first_ = 0;
};

}  // namespace

const TLessonEngine* RidingEngine(const TTraceSession& session) {
  if (session.Course().Phase() != TLessonPhase::None) return &session.Course().Part();
  return session.Lesson().Lesson() ? &session.Lesson() : nullptr;
}

const TLessonStory::TRow* TLessonStory::RowAt(long long position) const {
  if (position < from || position - from >= static_cast<long long>(rows.size())) return nullptr;
  return &rows[static_cast<size_t>(position - from)];
}

std::optional<TGroundPose> TLessonStory::ScooterAt(long long position) const {
  const TRow* row = RowAt(position);
  if (!row) return std::nullopt;
  return row->scooter;
}

TLessonStory CollectLessonStory(const std::vector<std::string>& lines,
                                const std::vector<long long>& timerEvents,
                                const TTraceOptions& options) {
  TLessonStory story;
  bool any = false;
  for (const std::string& line : lines) any = any || NamesALesson(line);
  if (!any) return story;
  TTraceSession session(options);
  TNullBuffer nothing;
  std::ostream dumps(&nothing);
  TCollector collector(story);
  long long position = 0;
  try {
    session.Create();
    for (size_t i = 0; i < lines.size(); ++i) {
      if (timerEvents[i] == 0) {
        session.Run(lines[i], dumps);
        collector.Look(session, position, false);
        continue;
      }
      // One timer event at a time, as the replay's own timer runs them.
      for (long long t = 0; t < timerEvents[i]; ++t) {
        session.Run("tick", dumps);
        ++position;
        collector.Look(session, position, true);
      }
    }
  } catch (const std::exception&) {
    // The file was checked as it was loaded; a story cut short still tells what it holds.
  }
  // A hazard the lesson never reached has nothing to draw.
  std::erase_if(story.hazards, [](const THazardStory& s) { return !s.onset; });
  return story;
}

void AddAttentiveRiders(TLessonStory& story, const std::vector<std::string>& lines,
                        const TTraceOptions& options,
                        const std::vector<std::pair<long long, long long>>& drives) {
  for (size_t d = 0; d < drives.size(); ++d) {
    const auto [from, to] = drives[d];
    std::vector<THazardStory*> inDrive;
    for (THazardStory& h : story.hazards)
      if (h.visible && *h.visible >= from && *h.visible <= to) inDrive.push_back(&h);
    if (inDrive.empty()) continue;
    std::vector<TAttentiveRun> runs;
    try {
      runs = AttentiveRuns(lines, options, static_cast<int>(d + 1));
    } catch (const std::exception&) {
      return;  // the replay's own run has read every line: this is a fault of ours, not the file's
    }
    // The runs come in the order the hazards were ridden, as the story keeps them.
    size_t next = 0;
    for (THazardStory* h : inDrive) {
      while (next < runs.size() && (runs[next].lesson != h->lessonId || !runs[next].visibleTick))
        ++next;
      if (next >= runs.size()) break;
      const TAttentiveRun& run = runs[next++];
      h->attentiveGapMetres = run.gapMetres;
      for (const TGhostTick& t : run.path) {
        const long long at = *h->visible + (t.tick - *run.visibleTick);
        const TLessonStory::TRow* row = story.RowAt(at);
        if (!row) break;
        h->ghost.push_back({t.x + row->carry.x, t.z + row->carry.z, t.headingDegrees});
      }
    }
  }
}

std::optional<TGroundPose> GhostAt(const THazardStory& hazard, long long position) {
  if (!hazard.visible || hazard.ghost.empty() || position < *hazard.visible) return std::nullopt;
  const auto i = static_cast<size_t>(position - *hazard.visible);
  return hazard.ghost[std::min(i, hazard.ghost.size() - 1)];
}
