// The course: one drive along the town's main street through several hazards, one lesson after
// another, drawn from every lesson there is. A seed draws which lessons come in which order, each
// lesson's own variation and where along the street it waits, so that the course is never the
// same ride learnt by heart; the same seed always draws the same course, and a ride file keeps it.
//
// The lessons never overlap: a lesson's actors are placed only once the lesson before it has
// ended past its last hazard, and the street holds one lesson's actors at a time. The course is
// ridden by a lesson's rules (its Real Drive, contact, a fall, leaving the street, standing
// still): a lesson that ends any other way than past its hazards ends the course there. The
// course is passed when every one of its hazards is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "lesson/lesson.h"
#include "lesson/lesson_engine.h"
#include "lesson/lesson_file.h"

class TForm1;

// Lessons a course rides.
inline constexpr size_t kCourseLessons = 5;
// A lesson the learner has not passed comes this many times as often as one passed.
inline constexpr int kNotPassedWeight = 3;
// From the second lesson on, a "street" lesson waits this far ahead of the scooter (metres, drawn
// from the seed): past the few metres a rider needs to take in a car standing in the lane, and
// near enough that the street ahead is not long empty.
inline constexpr TRange kCourseStreetAheadMetres = {20, 50};
// From the second lesson on, a "crossing" lesson is ridden at the first crossing at least this far
// ahead (metres): the oncoming car has driven up to its place by the time the scooter is near,
// and the rider sees the crossing coming.
inline constexpr double kCourseCrossingLeadMetres = 90;

struct TCoursePart {
  std::string lesson;      // its id
  std::uint32_t seed = 0;  // the lesson's own variation (lesson/variation.h)
  // A "street" lesson after the first: how far ahead of the scooter it waits.
  double aheadMetres = 0;
};

// Part `index` of course `seed`, riding lesson `lessonId`: its seed and place drawn from the
// course's seed (seed 0: each lesson's fixed ride, the place at its range's middle).
TCoursePart CoursePart(std::uint32_t seed, size_t index, const std::string& lessonId);

// The course `seed` draws from `library`: kCourseLessons parts, none the same lesson as the one
// before it (unless the library holds one lesson only). Seed 0 is the fixed course: the
// library's lessons in their course order, over again from the first as needed. Any other seed
// draws each part at random among the lessons, one the learner has not passed (not in `passed`)
// kNotPassedWeight times as likely as one passed; with every lesson or none of them passed, the
// draw is the plain one. Empty for a library without lessons.
std::vector<TCoursePart> DrawCourse(const TLessonLibrary& library, std::uint32_t seed,
                                    const std::set<std::string>& passed = {});

// One part of the course as it stands: its hazards with their ticks counted on the drive (1 for
// its first tick), like a lesson's, and when it began and ended.
struct TCoursePartResult {
  std::string lesson;
  std::uint32_t seed = 0;
  std::optional<int> firstTick;  // the drive's tick its actors were placed in
  std::optional<int> endTick;    // the drive's tick it ended in
  TLessonEnd end = TLessonEnd::None;
  std::vector<THazardResult> hazards;
};

// Rides a course through a lesson engine, one lesson after the other, beside the form as the
// lesson engine is, and called by its caller in the same way and order (lesson_engine.h).
class TCourseEngine {
 public:
  // Chooses course `seed` of these parts; `library` holds each part's lesson (throws
  // std::invalid_argument naming a lesson it does not hold). The engine keeps its copies.
  void Choose(std::uint32_t seed, const std::vector<TCoursePart>& parts,
              const TLessonLibrary& library);
  void Clear();

  void AfterKey(TForm1& form, std::int64_t arrivalMs);
  void AfterTick(TForm1& form, std::int64_t nowMs);
  void FrameShown(std::int64_t nowMs) { part_.FrameShown(nowMs); }
  bool AwaitsFrame() const { return part_.AwaitsFrame(); }
  void FormRestarted();

  // None, Chosen, Running or Over, as a lesson's.
  TLessonPhase Phase() const { return phase_; }
  // How the course ended: Completed past its last lesson's hazards, or the end of the lesson
  // that ended it.
  TLessonEnd End() const { return end_; }
  std::uint32_t Seed() const { return seed_; }
  const std::vector<TCoursePart>& Drawn() const { return parts_; }
  // The lessons of the parts, as their files were read (their hashes name them in a ride file).
  const std::vector<TLesson>& Lessons() const { return lessons_; }
  // The part being ridden (or the last one), from 0.
  size_t Current() const { return current_; }
  // The lesson engine riding the current part: its actors for the view.
  const TLessonEngine& Part() const { return part_; }
  // Every part in the course's order, those not reached with their hazards not reached.
  std::vector<TCoursePartResult> Parts() const;
  // The course's one verdict: over, every hazard of every part passed, ended past the last.
  TLessonVerdict Verdict() const;
  std::optional<TLessonMsg> ContactThisTick() const { return part_.ContactThisTick(); }

 private:
  void StartPart(size_t index);
  void EndPart();

  std::uint32_t seed_ = 0;
  std::vector<TCoursePart> parts_;
  std::vector<TLesson> lessons_;
  TLessonPhase phase_ = TLessonPhase::None;
  TLessonEnd end_ = TLessonEnd::None;
  TLessonEngine part_;
  size_t current_ = 0;
  int tick_ = 0;                           // of the course's drive
  int partFrom_ = 0;                       // drive ticks before the current part's first
  std::vector<TCoursePartResult> ridden_;  // the parts that have ended
};
