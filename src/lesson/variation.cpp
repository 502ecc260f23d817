#include "lesson/variation.h"

namespace {

// SplitMix64's finaliser: a seed and a range's number scattered into 64 well-mixed bits, the
// same on every machine and compiler (the standard library's distributions are not).
std::uint64_t Mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

double Draw(const TRange& range, std::uint32_t seed, std::uint32_t which) {
  return range.low + (range.high - range.low) * SeedShare(seed, which);
}

void Shift(TTrigger& t, double seconds, double after) {
  if (t.seconds) *t.seconds += seconds;
  if (t.afterSeconds) *t.afterSeconds += after;
}

void Shift(std::vector<TMotionStep>& steps, double metres) {
  for (TMotionStep& s : steps)
    for (TLessonPoint& p : s.points) p.z += metres;
}

}  // namespace

double SeedShare(std::uint32_t seed, std::uint32_t which) {
  if (seed == 0) return 0.5;
  const std::uint64_t bits = Mix((std::uint64_t{seed} << 8) | which);
  // The top 53 bits as a fraction in [0, 1), then the range's top end included by rounding.
  return static_cast<double>(bits >> 11) / static_cast<double>((std::uint64_t{1} << 53) - 1);
}

TLesson Varied(const TLesson& lesson, std::uint32_t seed) {
  TLesson l = lesson;
  const TLessonVariation& v = lesson.variation;
  const double seconds = v.triggerSeconds ? Draw(*v.triggerSeconds, seed, 1) : 0;
  const double after = v.afterSeconds ? Draw(*v.afterSeconds, seed, 2) : 0;
  const double metres = v.shiftMetres ? Draw(*v.shiftMetres, seed, 3) : 0;
  for (TLessonActor& a : l.actors) {
    a.start.z += metres;
    Shift(a.motion, metres);
  }
  for (TLessonHazard& h : l.hazards) {
    Shift(h.trigger, seconds, after);
    Shift(h.onset, metres);
    if (h.conflict) h.conflict->z += metres;
    for (TLessonCue& c : h.cues) {
      Shift(c.trigger, seconds, after);
      Shift(c.motion, metres);
    }
  }
  return l;
}
