#include "lesson/course.h"

#include <algorithm>
#include <stdexcept>

#include "app/form.h"
#include "lesson/lesson_texts.h"
#include "lesson/variation.h"

namespace {

// What tells a course's draws apart (SeedShare's `which`), each followed by the part's index:
// clear of the numbers a lesson's own ranges draw with, so that no part's draw echoes another's.
constexpr std::uint32_t kLessonDraw = 0x10, kSeedDraw = 0x20, kPlaceDraw = 0x30;
static_assert(kCourseLessons <= kSeedDraw - kLessonDraw);

// The ticks of a part's hazards, counted from the part's own start, as the drive counts them.
THazardResult OnTheDrive(THazardResult r, int ticksBefore) {
  for (std::optional<int>* t : {&r.onsetTick, &r.visibleTick, &r.cueVisibleTick})
    if (*t) **t += ticksBefore;
  return r;
}

}  // namespace

TCoursePart CoursePart(std::uint32_t seed, size_t index, const std::string& lessonId) {
  TCoursePart part;
  part.lesson = lessonId;
  const auto which = static_cast<std::uint32_t>(index);
  if (seed != 0) {
    const double share = SeedShare(seed, kSeedDraw + which);
    part.seed =
        1 + std::min(kMostLessonSeed - 1, static_cast<std::uint32_t>(share * kMostLessonSeed));
  }
  // The first lesson is placed as a lesson alone is, at the drive's start.
  if (index > 0) {
    const TRange& ahead = kCourseStreetAheadMetres;
    part.aheadMetres = ahead.low + (ahead.high - ahead.low) * SeedShare(seed, kPlaceDraw + which);
  }
  return part;
}

std::vector<TCoursePart> DrawCourse(const TLessonLibrary& library, std::uint32_t seed,
                                    const std::set<std::string>& passed) {
  const std::vector<TLesson>& lessons = library.lessons;
  std::vector<TCoursePart> parts;
  if (lessons.empty()) return parts;
  const auto isPassed = [&](const TLesson& l) { return passed.count(l.id) > 0; };
  // A lean only where the record tells the lessons apart.
  const bool lean = std::any_of(lessons.begin(), lessons.end(), isPassed) &&
                    !std::all_of(lessons.begin(), lessons.end(), isPassed);
  std::optional<size_t> previous;
  for (size_t i = 0; i < kCourseLessons; ++i) {
    size_t pick = i % lessons.size();
    if (seed != 0) {
      std::vector<std::pair<size_t, long long>> weights;
      long long total = 0;
      for (size_t j = 0; j < lessons.size(); ++j) {
        if (lessons.size() > 1 && previous == j) continue;
        const long long weight = lean && !isPassed(lessons[j]) ? kNotPassedWeight : 1;
        weights.emplace_back(j, weight);
        total += weight;
      }
      const double share = SeedShare(seed, kLessonDraw + static_cast<std::uint32_t>(i));
      // SeedShare reaches 1 itself: its top end falls to the last lesson.
      long long at =
          std::min(total - 1, static_cast<long long>(share * static_cast<double>(total)));
      for (const auto& [j, weight] : weights) {
        pick = j;
        if (at < weight) break;
        at -= weight;
      }
    }
    previous = pick;
    parts.push_back(CoursePart(seed, i, lessons[pick].id));
  }
  return parts;
}

void TCourseEngine::Choose(std::uint32_t seed, const std::vector<TCoursePart>& parts,
                           const TLessonLibrary& library) {
  if (parts.empty()) throw std::invalid_argument("a course of no lessons");
  std::vector<TLesson> lessons;
  for (const TCoursePart& p : parts) {
    const TLesson* lesson = library.Find(p.lesson);
    if (!lesson) throw std::invalid_argument("no lesson '" + p.lesson + "' to ride in the course");
    lessons.push_back(*lesson);
  }
  seed_ = seed;
  parts_ = parts;
  lessons_ = std::move(lessons);
  phase_ = TLessonPhase::Chosen;
  StartPart(0);
}

void TCourseEngine::Clear() {
  seed_ = 0;
  parts_.clear();
  lessons_.clear();
  phase_ = TLessonPhase::None;
  part_.Clear();
  current_ = 0;
  tick_ = partFrom_ = 0;
  ridden_.clear();
  end_ = TLessonEnd::None;
}

void TCourseEngine::FormRestarted() {
  if (phase_ == TLessonPhase::None) return;
  phase_ = TLessonPhase::Chosen;
  StartPart(0);
}

void TCourseEngine::StartPart(size_t index) {
  // The first lesson waits for the engine start as a lesson alone does; Choose and a restart
  // come back here, so the course starts afresh.
  current_ = index;
  tick_ = partFrom_ = 0;
  ridden_.clear();
  end_ = TLessonEnd::None;
  part_.Choose(lessons_[index], parts_[index].seed);
  part_.HandOver(true);
}

void TCourseEngine::AfterKey(TForm1& form, std::int64_t arrivalMs) {
  if (phase_ != TLessonPhase::Chosen && phase_ != TLessonPhase::Running) return;
  part_.AfterKey(form, arrivalMs);
  if (phase_ == TLessonPhase::Chosen && part_.Phase() == TLessonPhase::Running)
    phase_ = TLessonPhase::Running;
  // An engine stop ends the lesson, and the course with it.
  if (phase_ == TLessonPhase::Running && part_.Phase() == TLessonPhase::Over) EndPart();
}

void TCourseEngine::AfterTick(TForm1& form, std::int64_t nowMs) {
  if (phase_ == TLessonPhase::None) return;
  const bool running = phase_ == TLessonPhase::Running;
  // Every tick, so that what the scooter met is only ever this tick's.
  part_.AfterTick(form, nowMs);
  if (!running) return;
  ++tick_;
  if (part_.Phase() != TLessonPhase::Over) return;
  const bool goesOn = part_.End() == TLessonEnd::Completed && current_ + 1 < parts_.size();
  EndPart();
  if (goesOn) {
    // Placed in the next tick, ahead of the scooter where it is then: nothing of the lesson before
    // is left on the street.
    phase_ = TLessonPhase::Running;
    end_ = TLessonEnd::None;
    ++current_;
    partFrom_ = tick_;
    const TFollowOn placement{UnitsFromMetres(parts_[current_].aheadMetres),
                              UnitsFromMetres(kCourseCrossingLeadMetres)};
    part_.FollowOn(form, lessons_[current_], parts_[current_].seed, placement);
    return;
  }
  if (end_ == TLessonEnd::Completed) {
    // Past the last lesson's hazards: the drive ends with the course's verdict.
    form.statusLine.Text = LessonText(
        Verdict().passed ? TLessonMsg::CoursePassed : TLessonMsg::CourseNotPassed, form.English());
    form.Stop_Drive();
  }
}

void TCourseEngine::EndPart() {
  TCoursePartResult r;
  r.lesson = parts_[current_].lesson;
  r.seed = parts_[current_].seed;
  r.firstTick = partFrom_ + 1;
  r.endTick = tick_;
  r.end = part_.End();
  for (const THazardResult& h : part_.Results()) r.hazards.push_back(OnTheDrive(h, partFrom_));
  ridden_.push_back(std::move(r));
  phase_ = TLessonPhase::Over;
  end_ = part_.End();
}

std::vector<TCoursePartResult> TCourseEngine::Parts() const {
  std::vector<TCoursePartResult> parts = ridden_;
  for (size_t i = parts.size(); i < parts_.size(); ++i) {
    TCoursePartResult r;
    r.lesson = parts_[i].lesson;
    r.seed = parts_[i].seed;
    if (i == current_ && phase_ == TLessonPhase::Running) {
      if (part_.Tick() > 0) r.firstTick = partFrom_ + 1;
      for (const THazardResult& h : part_.Results()) r.hazards.push_back(OnTheDrive(h, partFrom_));
    } else {
      // Not reached: each hazard as a lesson chosen and never ridden gives it.
      TLessonEngine unridden;
      unridden.Choose(lessons_[i], parts_[i].seed);
      r.hazards = unridden.Results();
    }
    parts.push_back(std::move(r));
  }
  return parts;
}

TLessonVerdict TCourseEngine::Verdict() const {
  std::vector<THazardResult> hazards;
  for (const TCoursePartResult& p : Parts())
    hazards.insert(hazards.end(), p.hazards.begin(), p.hazards.end());
  return VerdictOf(end_, phase_ == TLessonPhase::Over, hazards);
}
