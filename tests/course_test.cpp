// The course: its draw from a seed (the same every time, every lesson drawable, no lesson twice
// running, the lean toward lessons not passed), a careful rider passing every hazard of it with
// the lessons one after another and never overlapping, contact ending it there, and the trace tool
// and a ride file riding it again the same.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "controls/key_codes.h"
#include "lesson/course.h"
#include "lesson/lesson_file.h"
#include "lesson/lesson_texts.h"
#include "lesson/variation.h"
#include "ride/ride_recorder.h"
#include "ride/script_session.h"
#include "support/lesson_folder.h"

namespace {

using nlohmann::json;

TLessonLibrary Shipped() { return ReadLessonFolder(TORVELIN_LESSONS_DIR); }

std::vector<std::string> Ids(const std::vector<TCoursePart>& parts) {
  std::vector<std::string> ids;
  for (const TCoursePart& p : parts) ids.push_back(p.lesson);
  return ids;
}

// ---- the draw ---------------------------------------------------------------------------------

TEST(CourseDraw, TheSameSeedDrawsTheSameCourseOfFiveWithoutALessonTwiceRunning) {
  const TLessonLibrary library = Shipped();
  ASSERT_EQ(library.lessons.size(), std::size(kShippedLessonIds));
  std::set<std::vector<std::string>> courses;
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(seed);
    const std::vector<TCoursePart> parts = DrawCourse(library, seed);
    ASSERT_EQ(parts.size(), kCourseLessons);
    EXPECT_GE(parts.size(), 5u);
    const std::vector<TCoursePart> again = DrawCourse(library, seed);
    EXPECT_EQ(Ids(again), Ids(parts));
    for (size_t i = 0; i < parts.size(); ++i) {
      EXPECT_EQ(again[i].seed, parts[i].seed);
      EXPECT_EQ(again[i].aheadMetres, parts[i].aheadMetres);
      EXPECT_NE(library.Find(parts[i].lesson), nullptr) << parts[i].lesson;
      EXPECT_GE(parts[i].seed, 1u) << "seed 0 is the fixed ride, not a drawn one";
      EXPECT_LE(parts[i].seed, kMostLessonSeed);
      if (i > 0) {
        EXPECT_NE(parts[i].lesson, parts[i - 1].lesson) << "part " << i;
        EXPECT_GE(parts[i].aheadMetres, kCourseStreetAheadMetres.low);
        EXPECT_LE(parts[i].aheadMetres, kCourseStreetAheadMetres.high);
      }
    }
    courses.insert(Ids(parts));
  }
  EXPECT_GE(courses.size(), 100u) << "300 seeds drew few courses: the order hardly varies";
}

TEST(CourseDraw, EveryLessonIsDrawnAtEveryPlaceAndEachPartVariesOnItsOwn) {
  const TLessonLibrary library = Shipped();
  std::vector<std::set<std::string>> drawnAt(kCourseLessons);
  std::vector<std::set<std::uint32_t>> seedsAt(kCourseLessons);
  std::vector<std::set<double>> placesAt(kCourseLessons);
  for (std::uint32_t seed = 1; seed <= 200; ++seed) {
    const std::vector<TCoursePart> parts = DrawCourse(library, seed);
    for (size_t i = 0; i < parts.size(); ++i) {
      drawnAt[i].insert(parts[i].lesson);
      seedsAt[i].insert(parts[i].seed);
      placesAt[i].insert(parts[i].aheadMetres);
    }
  }
  for (size_t i = 0; i < kCourseLessons; ++i) {
    SCOPED_TRACE(i);
    for (const char* id : kShippedLessonIds) EXPECT_EQ(drawnAt[i].count(id), 1u) << id;
    EXPECT_GE(seedsAt[i].size(), 190u) << "the lessons' own variations repeat";
    if (i > 0) {
      EXPECT_GE(placesAt[i].size(), 190u) << "the places ahead repeat";
    }
  }
  // The first lesson is placed as a lesson alone is: it has no place ahead to draw.
  EXPECT_EQ(placesAt[0], std::set<double>{0});
}

TEST(CourseDraw, SeedZeroIsTheCourseOrderAndALibraryOfOneRidesItsOneLesson) {
  const TLessonLibrary library = Shipped();
  const std::vector<TCoursePart> fixed = DrawCourse(library, 0);
  ASSERT_EQ(fixed.size(), kCourseLessons);
  for (size_t i = 0; i < fixed.size(); ++i) {
    EXPECT_EQ(fixed[i].lesson, library.lessons[i % library.lessons.size()].id) << i;
    EXPECT_EQ(fixed[i].seed, 0u) << "the fixed course rides each lesson as written";
  }
  TLessonLibrary one;
  one.lessons.push_back(*library.Find("crossing-car"));
  for (const std::uint32_t seed : {0u, 1u, 77u})
    EXPECT_EQ(Ids(DrawCourse(one, seed)), std::vector<std::string>(kCourseLessons, "crossing-car"));
  EXPECT_TRUE(DrawCourse(TLessonLibrary{}, 5).empty());
}

TEST(CourseDraw, LessonsNotPassedAreDrawnMoreOftenAndAnEmptyOrFullRecordLeavesTheDraw) {
  const TLessonLibrary library = Shipped();
  const std::string notPassed = "oncoming-right-turn";
  std::set<std::string> allButOne, all;
  for (const char* id : kShippedLessonIds) {
    all.insert(id);
    if (id != notPassed) allButOne.insert(id);
  }
  int plain = 0, leaning = 0, changed = 0, parts = 0;
  for (std::uint32_t seed = 1; seed <= 1000; ++seed) {
    const std::vector<TCoursePart> draw = DrawCourse(library, seed);
    EXPECT_EQ(Ids(DrawCourse(library, seed, {})), Ids(draw)) << seed;
    EXPECT_EQ(Ids(DrawCourse(library, seed, all)), Ids(draw)) << seed;
    const std::vector<TCoursePart> leant = DrawCourse(library, seed, allButOne);
    changed += Ids(leant) != Ids(draw);
    for (size_t i = 0; i < draw.size(); ++i) {
      ++parts;
      plain += draw[i].lesson == notPassed;
      leaning += leant[i].lesson == notPassed;
      EXPECT_EQ(leant[i].seed, draw[i].seed) << "the lean moves lessons, not their variation";
      if (i > 0) {
        EXPECT_NE(leant[i].lesson, leant[i - 1].lesson);
      }
    }
  }
  // Plain, each of the n lessons comes about 1/n of the time; leaning, the one not passed is three
  // times as likely as each other of the n - 1 lessons that may follow a lesson: 3/(n + 1) of the
  // parts after one of the others, none after itself, p = (1 - p) 3/(n + 1) = 3/(n + 4) overall
  // (with four lessons a quarter and 3/8; with eight an eighth and a quarter).
  const double n = static_cast<double>(library.lessons.size());
  EXPECT_NEAR(static_cast<double>(plain) / parts, 1 / n, 0.03);
  EXPECT_NEAR(static_cast<double>(leaning) / parts, 3 / (n + 4), 0.03);
  EXPECT_GT(changed, 500);
}

// ---- riding the course ---------------------------------------------------------------------

// A course ridden through the trace session, in English, by a rider who keeps two seconds
// behind a car ahead in the lane, brakes fully `reactTicks` after a hazard could be seen, waits
// for the way to clear and rides on at 30 km/h, 20 km/h on a wet road (where braking takes twice
// as far). At part `ignore` it does not react at all.
class CourseRide {
 public:
  explicit CourseRide(std::uint32_t seed, int reactTicks = 7, int ignore = -1,
                      const TTraceOptions& options = Options(), bool start = true)
      : session_(options), seed_(seed), reactTicks_(reactTicks), ignore_(ignore) {
    session_.Create();
    if (start) Start();
  }
  // Chooses the course and starts the engine, riding off at the first lesson's cruise.
  void Start() {
    Run("course " + std::to_string(seed_));
    Run("key a");
    Run("key i");
    Run("key z");
    Run("key up " + std::to_string(Cruise()));
  }

  // The throttle's level the rider cruises at on this lesson's road.
  static int CruiseOn(const TLesson* lesson) { return lesson && lesson->wet ? 2 : 3; }

  static TTraceOptions Options() {
    TTraceOptions o;
    o.text1 = "0";
    o.lessonFolder = TORVELIN_LESSONS_DIR;
    return o;
  }

  // Each line run here goes to `onLine` after it ran, if set, with whether the drive's timer was
  // running before it: the ride file's recorder.
  void Run(const std::string& line) {
    out_.str("");
    const bool running = Running();
    session_.Run(line, out_);
    if (onLine) onLine(line, running);
  }

  void Step() {
    const TLessonEngine& part = Course().Part();
    const TForm1& form = session_.Form();
    const int index = static_cast<int>(Course().Current());
    if (!braking_) {
      bool seen = false;
      for (const THazardResult& h : part.Results())
        seen = seen || (h.visibleTick && !h.reactionMs && !h.anticipated);
      if (seen && index != ignore_) {
        if (++sinceSeen_ > reactTicks_) {
          Run("key a 3");
          braking_ = true;
          sinceSeen_ = 0;
          stood_ = 0;
        }
      } else {
        Follow();
      }
    } else if (form.gdAcceleration == 0 && ++stood_ >= 20 &&
               (form.statusLine.Text == LessonText(TLessonMsg::RideOn, true) || stood_ >= 60)) {
      while (session_.Form().giBrake > 0) Run("key z");
      while (session_.Form().giAcceleration < Cruise()) Run("key up");
      braking_ = false;
    }
    Run("tick");
  }

  // Rides until the drive ends.
  void RideToTheEnd(int most = 6000) {
    for (int i = 0; i < most && Running(); ++i) Step();
  }

  bool Running() { return session_.Form().tickTimer.Enabled; }
  json Report() {
    Run("report");
    return json::parse(out_.str());
  }
  std::string Dump() {
    Run("dump");
    return out_.str();
  }
  const TCourseEngine& Course() const { return session_.Course(); }
  TTraceSession& Session() { return session_; }
  std::function<void(const std::string&, bool)> onLine;

 private:
  int Cruise() const { return CruiseOn(Course().Part().Lesson()); }

  // Two seconds behind a car ahead in the lane, at its speed; otherwise the cruise.
  void Follow() {
    const TForm1& form = session_.Form();
    const TModel3D& body = form.scooterBody;
    int want = Cruise();
    for (const TActor& a : Course().Part().Actors()) {
      const double gap = a.z - SizeOf(a.kind).length / 2 - body.Position.Z - body.Depth / 2;
      if (a.kind != TActorKind::Car || std::abs(a.x - body.Position.X) > 1.5 || gap < 0) continue;
      if (gap <= 20 * std::max(a.speed, form.gdAcceleration)) want = std::min(want, 2);
    }
    if (form.giAcceleration < want) Run("key up");
    if (form.giAcceleration > want) Run("key down");
  }

  TTraceSession session_;
  std::ostringstream out_;
  std::uint32_t seed_;
  int reactTicks_, ignore_;
  bool braking_ = false;
  int sinceSeen_ = 0, stood_ = 0;
};

TEST(CourseRide, ACarefulRiderPassesEveryHazardAndTheCourseWithTheLessonsApart) {
  for (const std::uint32_t seed : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u}) {
    SCOPED_TRACE(seed);
    CourseRide ride(seed);
    ride.RideToTheEnd();
    ASSERT_FALSE(ride.Running()) << "the course never ended";
    const TCourseEngine& course = ride.Course();
    EXPECT_EQ(course.Phase(), TLessonPhase::Over);
    EXPECT_EQ(course.End(), TLessonEnd::Completed);
    const std::vector<TCoursePartResult> parts = course.Parts();
    ASSERT_EQ(parts.size(), kCourseLessons);
    for (size_t i = 0; i < parts.size(); ++i) {
      SCOPED_TRACE(parts[i].lesson);
      EXPECT_EQ(parts[i].lesson, course.Drawn()[i].lesson);
      EXPECT_EQ(parts[i].end, TLessonEnd::Completed);
      ASSERT_TRUE(parts[i].firstTick && parts[i].endTick);
      // Never two lessons on the street at once: each placed after the one before has ended, and
      // each hazard set in within its own lesson.
      if (i > 0) {
        EXPECT_GT(*parts[i].firstTick, *parts[i - 1].endTick);
      }
      for (const THazardResult& h : parts[i].hazards) {
        ASSERT_TRUE(h.onsetTick);
        EXPECT_GE(*h.onsetTick, *parts[i].firstTick);
        EXPECT_LE(*h.onsetTick, *parts[i].endTick);
        EXPECT_TRUE(h.passed) << h.id << " missed " << static_cast<int>(h.missed);
        EXPECT_EQ(h.points, 5);
      }
    }
    EXPECT_TRUE(course.Verdict().passed);
    EXPECT_EQ(ride.Session().Form().statusLine.Text, "Course over: passed");
    const json report = ride.Report();
    EXPECT_EQ(report["course"], seed);
    EXPECT_EQ(report["course_passed"], true);
    EXPECT_EQ(report["mission"], "real");
    ASSERT_EQ(report["hazards"].size(), kCourseLessons);
    for (size_t i = 0; i < kCourseLessons; ++i) {
      const json& h = report["hazards"][i];
      EXPECT_EQ(h["lesson"], parts[i].lesson);
      EXPECT_EQ(h["onset_tick"], *parts[i].hazards[0].onsetTick);
      EXPECT_EQ(h["reaction_ms"], 700);
      EXPECT_EQ(h["passed"], true);
    }
  }
}

// Ridden through, the drive holds each lesson's actors in its own stretch only, and none between.
TEST(CourseRide, TheStreetHoldsOneLessonsActorsAtATime) {
  CourseRide ride(3);
  std::map<size_t, std::pair<int, int>> ticksOf;  // part: first and last tick with actors
  int tick = 0;
  while (ride.Running() && tick < 6000) {
    ride.Step();
    ++tick;
    const TCourseEngine& course = ride.Course();
    const std::vector<TActor>& actors = course.Part().Actors();
    if (actors.empty()) continue;
    ASSERT_EQ(actors.size(), course.Lessons()[course.Current()].actors.size()) << "tick " << tick;
    auto [at, fresh] = ticksOf.try_emplace(course.Current(), tick, tick);
    at->second.second = tick;
  }
  ASSERT_EQ(ticksOf.size(), kCourseLessons);
  for (size_t i = 1; i < kCourseLessons; ++i)
    EXPECT_GT(ticksOf[i].first, ticksOf[i - 1].second) << "part " << i;
}

TEST(CourseRide, ContactAtOneHazardEndsTheCourseThereNotPassedWithTheRestNotReached) {
  for (const int at : {0, 2}) {
    SCOPED_TRACE(at);
    CourseRide ride(11, 7, at);
    ride.RideToTheEnd();
    ASSERT_FALSE(ride.Running());
    const TCourseEngine& course = ride.Course();
    EXPECT_EQ(course.End(), TLessonEnd::Contact);
    EXPECT_EQ(course.Current(), static_cast<size_t>(at));
    EXPECT_FALSE(course.Verdict().passed);
    EXPECT_TRUE(course.Verdict().over);
    const std::vector<TCoursePartResult> parts = course.Parts();
    ASSERT_EQ(parts.size(), kCourseLessons);
    for (size_t i = 0; i < parts.size(); ++i) {
      SCOPED_TRACE(i);
      const THazardResult& h = parts[i].hazards.at(0);
      if (i < static_cast<size_t>(at)) {
        EXPECT_TRUE(h.passed);
      } else if (i == static_cast<size_t>(at)) {
        EXPECT_EQ(parts[i].end, TLessonEnd::Contact);
        EXPECT_TRUE(h.contact);
        EXPECT_EQ(h.missed, TMissed::Contact);
      } else {
        EXPECT_FALSE(parts[i].firstTick) << "a lesson after the contact was placed";
        EXPECT_FALSE(h.onsetTick);
        EXPECT_EQ(h.missed, TMissed::NotReached);
      }
    }
    EXPECT_EQ(ride.Session().Form().statusLine.Text.rfind("Collision with a ", 0), 0u);
    const json report = ride.Report();
    EXPECT_EQ(report["course_passed"], false);
    EXPECT_EQ(report["findings"].back()["rule"], "collision");
    EXPECT_EQ(report["hazards"][at]["contact"], true);
    for (size_t i = at + 1; i < kCourseLessons; ++i)
      EXPECT_EQ(report["hazards"][i]["onset_tick"], nullptr);
  }
}

// An engine stop ends the course where it stands; a restart rides it afresh from its first
// lesson; a lesson chosen instead leaves no course behind.
TEST(CourseRide, AnEngineStopEndsItARestartRidesItAfreshAndALessonClearsIt) {
  CourseRide ride(11, 7);
  while (ride.Running() && ride.Course().Current() < 1) ride.Step();
  ASSERT_EQ(ride.Course().Current(), 1u);
  ride.Run("key a 3");
  ride.Run("tick 60");
  ride.Run("key i");
  EXPECT_EQ(ride.Course().Phase(), TLessonPhase::Over);
  EXPECT_EQ(ride.Course().End(), TLessonEnd::EngineStopped);
  EXPECT_FALSE(ride.Course().Verdict().passed);
  EXPECT_EQ(ride.Course().Parts()[1].end, TLessonEnd::EngineStopped);
  EXPECT_TRUE(ride.Course().Parts()[0].hazards[0].passed);

  ride.Run("restart");
  EXPECT_EQ(ride.Course().Phase(), TLessonPhase::Chosen);
  EXPECT_EQ(ride.Course().Current(), 0u);
  for (const TCoursePartResult& p : ride.Course().Parts()) EXPECT_FALSE(p.firstTick);
  for (const char* line : {"key a", "key i", "key z", "key up 3", "tick 5"}) ride.Run(line);
  EXPECT_EQ(ride.Course().Phase(), TLessonPhase::Running);
  EXPECT_EQ(ride.Course().Parts()[0].firstTick, 1);
  EXPECT_EQ(ride.Course().Part().Tick(), 5);

  ride.Run("restart");
  ride.Run("lesson crossing-car");
  EXPECT_EQ(ride.Course().Phase(), TLessonPhase::None);
  const json report = ride.Report();
  EXPECT_EQ(report["lesson"], "crossing-car");
  EXPECT_FALSE(report.contains("course"));
}

// The first lesson of a course rides exactly as that lesson alone, with its seed.
TEST(CourseRide, TheFirstLessonRidesAsTheLessonAlone) {
  const std::vector<TCoursePart> parts = DrawCourse(Shipped(), 9);
  CourseRide course(9);
  TTraceSession alone(CourseRide::Options());
  alone.Create();
  std::ostringstream out;
  const int cruise = CourseRide::CruiseOn(Shipped().Find(parts[0].lesson));
  for (const std::string& line :
       {"lesson " + parts[0].lesson + " " + std::to_string(parts[0].seed), std::string("key a"),
        std::string("key i"), std::string("key z"), "key up " + std::to_string(cruise)})
    alone.Run(line, out);
  while (course.Course().Current() == 0 && course.Running()) course.Step();
  // Both rode the same keys and ticks up to the first lesson's end.
  const TCoursePartResult first = course.Course().Parts()[0];
  for (int t = 0; t < *first.endTick; ++t) alone.Run("tick", out);
  ASSERT_EQ(alone.Lesson().Results().size(), first.hazards.size());
  EXPECT_EQ(alone.Lesson().Results()[0].onsetTick, first.hazards[0].onsetTick);
  EXPECT_EQ(alone.Lesson().Results()[0].visibleTick, first.hazards[0].visibleTick);
  EXPECT_EQ(alone.Lesson().Results()[0].visibleRoomMetres, first.hazards[0].visibleRoomMetres);
}

// ---- the trace tool and the ride file ---------------------------------------------------------

std::string Traced(const std::string& script, const TTraceOptions& options) {
  std::istringstream in(script);
  std::ostringstream out, err;
  EXPECT_EQ(RunTrace(in, out, err, options), 0) << err.str();
  return out.str();
}

TEST(CourseTrace, TheSameSeedTwiceGivesTheSameReportAndAnotherSeedAnother) {
  const auto script = [](int seed) {
    return "course " + std::to_string(seed) +
           "\nkey a\nkey i\nkey z\nkey up 3\ntick 150\nkey a 3\ntick 60\nkey z 3\nkey up 3\n"
           "tick 2000\nreport\n";
  };
  const std::string first = Traced(script(42), CourseRide::Options());
  EXPECT_EQ(Traced(script(42), CourseRide::Options()), first);
  const json report = json::parse(first);
  EXPECT_EQ(report["course"], 42);
  ASSERT_EQ(report["hazards"].size(), kCourseLessons);
  const std::vector<TCoursePart> drawn = DrawCourse(Shipped(), 42);
  for (size_t i = 0; i < kCourseLessons; ++i)
    EXPECT_EQ(report["hazards"][i]["lesson"], drawn[i].lesson);
  EXPECT_NE(Traced(script(43), CourseRide::Options()), first);
}

TEST_F(LessonFolderTest, TheCourseCommandRefusesBadChoicesNamingTheLine) {
  const std::string hash = ReadLessonFolder(folder_.string()).Find("crossing-car")->hash;
  const struct {
    std::string script;
    const char* says;
  } cases[] = {
      {"course\n", "line 1: usage: course SEED [ID:HASH ...]"},
      {"course -1\n", "line 1: a course's seed is from 0 to 999999: -1"},
      {"course 1000000\n", "line 1: a course's seed is from 0 to 999999: 1000000"},
      {"course x\n", "line 1: not a number: 'x'"},
      {"key a\nkey i\ncourse 5\n", "line 3: course 5 comes too late"},
      {"course 5 crossing-car\n", "line 1: a course's lesson is ID:HASH: crossing-car"},
      {"course 5 crossing-car:abc\n", "line 1: a lesson's hash is 16 hexadecimal digits: abc"},
      {"course 5 nothing:" + hash + "\n", "line 1: unknown lesson 'nothing'"},
      {"course 5 crossing-car:0123456789abcdef\n",
       "line 1: lesson crossing-car has changed since this ride"},
      {"course 5" + std::string(6, ' ') +
           [&] {
             std::string parts;
             for (int i = 0; i < 6; ++i) parts += " crossing-car:" + hash;
             return parts;
           }() +
           "\n",
       "line 1: a course rides at most 5 lessons, not 6"},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.script);
    std::ostringstream out, err;
    EXPECT_EQ(RunTrace(in, out, err, Options()), 2) << c.script;
    EXPECT_NE(err.str().find(c.says), std::string::npos) << c.script << err.str();
  }
  // Named with their hashes, the lessons ride in the order named, whatever else the folder holds.
  std::istringstream in("course 5 crossing-car:" + hash + " crossing-car:" + hash + "\nreport\n");
  std::ostringstream out, err;
  ASSERT_EQ(RunTrace(in, out, err, Options()), 0) << err.str();
  const json report = json::parse(out.str());
  ASSERT_EQ(report["hazards"].size(), 2u);
  EXPECT_EQ(report["hazards"][1]["lesson"], "crossing-car");
  // A folder without lessons has no course to draw.
  for (const char* id : kLessonIds) std::filesystem::remove(folder_ / (std::string(id) + ".json"));
  std::istringstream none("course 5\n");
  std::ostringstream noOut, noErr;
  EXPECT_EQ(RunTrace(none, noOut, noErr, Options()), 2);
  EXPECT_NE(noErr.str().find("line 1: no lesson to ride in a course (none)"), std::string::npos)
      << noErr.str();
}

// A course ridden and recorded as the window records a ride: the file names the course's seed and
// each lesson it drew with its file's hash, its drive's end mark names the course's end, and the
// trace tool rides it again to the same report and the same end state. A lesson added to the
// folder since leaves the ride as it was; a lesson of it changed since stops it at its course line.
class CourseRideFile : public LessonFolderTest {};

TEST_F(CourseRideFile, RecordedTheCourseRidesAgainToTheSameEnd) {
  const struct {
    const char* name;
    int ignore;
    const char* mark;
  } cases[] = {{"passed", -1, "course passed"}, {"contact at the second", 1, "course contact"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TTraceOptions options = Options();
    options.text1 = "0";
    const std::filesystem::path path = folder_ / "ride.txt";
    std::string liveReport, liveDump, courseLine;
    {
      CourseRide ride(21, 7, c.ignore, options, /*start=*/false);
      std::FILE* file = std::fopen(path.c_str(), "w");
      ASSERT_NE(file, nullptr);
      TRideRecorder recorder(ride.Session().Form(), file,
                             {"0.1.0", "2027-01-03T00:00:00Z", "en", "none"});
      recorder.SetCourse(&ride.Course());
      ride.onLine = [&](const std::string& line, bool running) {
        std::istringstream words(line);
        std::string command, name;
        int count = 1;
        words >> command >> name >> count;
        if (command == "course") recorder.Course();
        if (command == "tick") recorder.TimerEvent(running);
        if (command != "key") return;
        for (int i = 0; i < count; ++i)
          if (name == "up" || name == "down")
            recorder.Key(name == "up" ? vkUp : vkDown, 0);
          else
            recorder.Key(0, static_cast<char32_t>(name[0]));
      };
      ride.Start();
      ride.RideToTheEnd();
      ride.onLine = nullptr;
      ASSERT_FALSE(ride.Running());
      recorder.Finish();
      ASSERT_EQ(recorder.Error(), "");
      liveReport = ride.Report().dump();
      liveDump = ride.Dump();
      courseLine = "course 21";
      for (const TLesson& l : ride.Course().Lessons()) courseLine += " " + l.id + ":" + l.hash;
    }
    const std::string text = ReadText(path);
    EXPECT_NE(text.find("\n" + courseLine + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find(std::string(": ") + c.mark + "\n"), std::string::npos) << text;
    // The file ends in a dump: the replay's last line of output is the state the ride ended in.
    const std::string replayed = Traced(text + "report\n", options);
    EXPECT_NE(replayed.find(liveDump), std::string::npos) << "the end state differs";
    EXPECT_EQ(json::parse(replayed.substr(replayed.rfind('\n', replayed.size() - 2) + 1)).dump(),
              liveReport);

    // A lesson added to the folder: the recorded course rides the lessons it names.
    Write("aaa-first.json", Altered("aaa-first", "\"order\": 4", "\"order\": 0"));
    EXPECT_EQ(Traced(text + "report\n", options), replayed);
    std::filesystem::remove(folder_ / "aaa-first.json");
  }
  // One of its lessons changed since: the replay stops at the course line, naming the lesson.
  const std::string text = ReadText(folder_ / "ride.txt");
  const std::string id = DrawCourse(ReadLessonFolder(folder_.string()), 21)[0].lesson;
  const std::string lesson = ReadText(folder_ / (id + ".json"));
  Write(id + ".json", lesson + " ");
  std::istringstream in(text);
  std::ostringstream out, err;
  EXPECT_EQ(RunTrace(in, out, err, Options()), 2);
  EXPECT_NE(err.str().find("lesson " + id + " has changed since this ride"), std::string::npos)
      << err.str();
}

}  // namespace
