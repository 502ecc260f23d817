/*
 * Boils the kept drives down to lesson attempts, course results and recurring findings, then words
 * them for display. ProgressOf goes over all drives for lessons and courses, then over the newest
 * few for findings. Lessons ridden alone and those met in a course fill one TLessonsSeen, so both
 * kinds of attempt join the same series. ProgressText works from the finished TProgress and keeps
 * its lesson and finding rows in the same order, so a caller can pair them by index.
 */
#include "shell/report/progress_model.h"

#include <algorithm>
#include <map>

#include "app/catalogue.h"
#include "shell/report/report_model.h"

namespace {

namespace tp = texts::progress;

std::string Pick(bool english, const TTextPair& pair) { return Text(pair, english); }
std::string Fill(bool english, const TTextPair& pair, const std::vector<std::string>& args) {
  return Filled(Text(pair, english), args);
}

// Sums the least points of `count` hazards starting at `from`, stopping early at the end of the
// list. With minima 5, 3 and 4, a start of 1 and a count of 2 give 7; a start past the end gives
// 0.
int PassLineOf(const std::vector<TSavedHazard>& hazards, size_t from, size_t count) {
  int line = 0;
  for (size_t i = from; i < from + count && i < hazards.size(); ++i) line += hazards[i].minPoints;
  return line;
}

// The lessons as they fill: each id once, in the order first ridden.
class TLessonsSeen {
 public:
  void Add(const std::string& id, const std::string& title, TLessonAttempt attempt) {
    // The index holds positions, not pointers, so it stays right as the vector grows. A new id
    // gets the current size, which is where the push_back puts it.
    auto [it, added] = index_.try_emplace(id, lessons_.size());
    if (added) lessons_.push_back({id, title, {}});
    TLessonProgress& lesson = lessons_[it->second];
    lesson.title = title;  // the newest title, should a lesson file have been renamed
    lesson.attempts.push_back(std::move(attempt));
  }
  // Those `order` names in its order, then the rest as first ridden.
  std::vector<TLessonProgress> InOrder(const std::vector<std::string>& order) {
    // Moves the lessons out, so the object is spent afterwards. Ridden c, a, b with the order a,
    // x, a, c gives a, c, b: x was not ridden, and the second a is already taken.
    std::vector<TLessonProgress> out;
    std::vector<bool> taken(lessons_.size(), false);
    for (const std::string& id : order) {
      const auto it = index_.find(id);
      if (it == index_.end() || taken[it->second]) continue;
      taken[it->second] = true;
      out.push_back(std::move(lessons_[it->second]));
    }
    for (size_t i = 0; i < lessons_.size(); ++i)
      if (!taken[i]) out.push_back(std::move(lessons_[i]));
    return out;
  }

 private:
  std::vector<TLessonProgress> lessons_;
  std::map<std::string, size_t> index_;
};

void AddCourse(const TProgressDrive& d, bool english, TLessonsSeen& seen, TProgress& progress) {
  const TSavedLesson& course = *d.lesson;
  TCourseResult result{d.date, VerdictOf(course), 0, 0};
  size_t from = 0;
  for (const TSavedCoursePart& part : course.parts) {
    ++result.hazards;
    if (part.verdict.passed) ++result.hazardsPassed;
    // A lesson the course never came to is no attempt at it.
    if (part.verdict.end && *part.verdict.end != TLessonEnd::None)
      seen.Add(part.id, english ? part.titleEnglish : part.titleJapanese,
               {d.date, part.verdict.points, part.verdict.most,
                PassLineOf(course.hazards, from, part.hazards), part.verdict.passed, true});
    // Moves on past unreached parts too, since the parts' hazards lie end to end in one list:
    // parts of 2, 3 and 1 hazards start at 0, 2 and 5.
    from += part.hazards;
  }
  progress.courses.push_back(std::move(result));
}

}  // namespace

int TLessonProgress::Passed() const {
  return static_cast<int>(std::count_if(attempts.begin(), attempts.end(),
                                        [](const TLessonAttempt& a) { return a.passed; }));
}

TProgress ProgressOf(const std::vector<TProgressDrive>& drives,
                     const std::vector<std::string>& order, bool english) {
  TProgress progress;
  progress.drives = static_cast<int>(drives.size());
  TLessonsSeen seen;
  for (const TProgressDrive& d : drives) {
    if (!d.lesson) continue;
    // Saved parts mark a course: its parts become attempts, while the course itself is not listed
    // as a lesson.
    if (!d.lesson->parts.empty()) {
      AddCourse(d, english, seen, progress);
      continue;
    }
    const TSavedLesson& lesson = *d.lesson;
    const TSavedVerdict v = VerdictOf(lesson);
    seen.Add(lesson.id, english ? lesson.titleEnglish : lesson.titleJapanese,
             {d.date, v.points, v.most, PassLineOf(lesson.hazards, 0, lesson.hazards.size()),
              v.passed, false});
  }
  progress.lessons = seen.InOrder(order);

  // The findings of the newest drives, each rule counted once a drive and in all.
  const size_t recent = std::min(drives.size(), static_cast<size_t>(kProgressRecentDrives));
  progress.recentDrives = static_cast<int>(recent);
  std::map<TRule, TRecurringFinding> found;
  // `recent` is at most the number of drives, so this unsigned subtraction cannot wrap: 4 drives
  // are read from index 0, 23 from index 13.
  for (size_t i = drives.size() - recent; i < drives.size(); ++i) {
    if (!drives[i].report) continue;
    // Tallied by drive first, so that a rule found three times in one drive and once in another
    // ends with 2 drives and 4 times.
    std::map<TRule, int> inDrive;
    for (const TFinding& f : drives[i].report->findings) ++inDrive[f.rule];
    for (const auto& [rule, times] : inDrive) {
      TRecurringFinding& r = found.try_emplace(rule, TRecurringFinding{rule}).first->second;
      ++r.drives;
      r.times += times;
    }
  }
  for (const auto& [rule, r] : found) progress.findings.push_back(r);
  // The map hands the findings over in rule order, and a stable sort keeps that order between
  // rules found in equally many drives.
  std::stable_sort(
      progress.findings.begin(), progress.findings.end(),
      [](const TRecurringFinding& a, const TRecurringFinding& b) { return a.drives > b.drives; });
  return progress;
}

TProgressText ProgressText(const TProgress& p, const std::string& learner, bool english) {
  TProgressText t;
  t.title = Fill(english, tp::kTitle, {learner});
  t.subtitle =
      Fill(english, tp::kSubtitle, {std::to_string(p.drives), std::to_string(p.lessons.size())});
  t.lessonsTitle = Pick(english, tp::kLessonsTitle);
  t.noLessons = Pick(english, tp::kNoLessons);
  t.attemptsAxis = Pick(english, tp::kAttemptsAxis);
  t.passLegend = Pick(english, tp::kPassLegend);
  t.aloneLegend = Pick(english, tp::kAloneLegend);
  t.inCourseLegend = Pick(english, tp::kInCourseLegend);
  t.passedLegend = Pick(english, tp::kPassedLegend);
  t.notPassedLegend = Pick(english, tp::kNotPassedLegend);
  for (const TLessonProgress& l : p.lessons)
    t.lessonLines.push_back(Fill(english, tp::kAttempts,
                                 {std::to_string(l.attempts.size()), std::to_string(l.Passed())}));
  t.coursesTitle = Pick(english, tp::kCoursesTitle);
  t.noCourses = Pick(english, tp::kNoCourses);
  // Walked backwards to put the newest first, so row 0 belongs to the last entry of `courses`.
  for (auto it = p.courses.rbegin(); it != p.courses.rend(); ++it)
    t.courseRows.push_back(
        {it->date, VerdictCell(it->verdict, english),
         Fill(english, tp::kHazardsPassed,
              {std::to_string(it->hazardsPassed), std::to_string(it->hazards)})});
  t.findingsTitle = Fill(english, tp::kFindingsTitle, {std::to_string(p.recentDrives)});
  t.noFindings = Pick(english, tp::kNoFindings);
  for (const TRecurringFinding& f : p.findings)
    t.findingRows.emplace_back(
        RuleTitle(f.rule, english),
        Fill(english, tp::kFindingCount,
             {std::to_string(f.drives), std::to_string(p.recentDrives), std::to_string(f.times)}));
  t.keys = Pick(english, tp::kKeys);
  return t;
}
