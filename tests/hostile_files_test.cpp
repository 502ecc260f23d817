// Files of every kind where the program reads lessons and rides: what is no regular file is refused
// by name at once, a figure past what the engine holds refuses its file naming the field, a ride
// asking for more than a ride holds is refused with its line, a ride names the lesson it rode by
// the lesson file's content, and the ride file stays whole when the disk fills.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "controls/key_codes.h"
#include "lesson/lesson_file.h"
#include "platform/regular_file.h"
#include "ride/ride_file.h"
#include "ride/ride_recorder.h"
#include "ride/script_session.h"
#include "support/lesson_folder.h"
#include "support/scratch_file.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kRideHeader =
    "# torvelin-trace ride\n# version: 0.1.0\n# date: 2027-01-03T10:00:00Z\n# language: en\n";

struct TTraceRun {
  int status;
  std::string out, err;
};

TTraceRun Trace(const std::string& script, TTraceOptions options = {}) {
  options.text1 = "0";
  std::istringstream in(script);
  std::ostringstream out, err;
  const int status = RunTrace(in, out, err, options);
  return {status, out.str(), err.str()};
}

// A copy of the shipped lessons in a folder of the test's own, to add files of every kind to.
class HostileLessons : public LessonFolderTest {};

// Each stands where a lesson file would and would block the open, never end, or read as nothing:
// each is refused by name, and the lessons beside it still load.
TEST_F(HostileLessons, WhatIsNoRegularFileIsRefusedByNameAndTheOthersLoad) {
  ASSERT_EQ(::mkfifo((folder_ / "fifo.json").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", folder_ / "zero.json");
  fs::create_directories(folder_ / "dir.json");
  const TLessonLibrary library = ReadLessonFolder(folder_.string());
  EXPECT_EQ(library.lessons.size(), std::size(kLessonIds)) << library.Ids();
  const struct {
    const char* id;
    const char* says;
  } cases[] = {{"fifo", "is a FIFO, not a regular file"},
               {"zero", "is a device, not a regular file"},
               {"dir", "is a folder, not a regular file"}};
  for (const auto& c : cases) {
    const TLessonFault* fault = library.FaultOf(c.id);
    ASSERT_NE(fault, nullptr) << c.id << " left no fault";
    EXPECT_EQ(fault->Text(), (folder_ / (std::string(c.id) + ".json")).string() + ": " + c.says);
  }
  // The trace tool goes on with the others, and names the file it cannot ride.
  const TTraceRun fifo = Trace("lesson fifo\n", Options());
  EXPECT_EQ(fifo.status, 2);
  EXPECT_NE(fifo.err.find("line 1: lesson fifo cannot be ridden: " +
                          (folder_ / "fifo.json").string() + ": is a FIFO"),
            std::string::npos)
      << fifo.err;
  EXPECT_EQ(Trace("lesson crossing-car\nkey a\nkey i\ntick 3\n", Options()).status, 0);
}

// A figure JSON allows but the engine cannot hold (a number past a double, a wait whose ticks
// overflow, a place 1e308 away) refuses its own file naming the field; the edge of each range
// still loads.
TEST_F(HostileLessons, AFigurePastWhatTheEngineHoldsRefusesItsFileNamingTheField) {
  const struct {
    const char* id;
    const char* from;
    std::string to;
    const char* fault;  // empty: it loads
  } cases[] = {
      {"past-a-double", "\"x_m\": 3.9", "\"x_m\": 1e999",
       "a number out of range at line 18, column 24: number overflow parsing '1e999'"},
      {"long-wait", "\"wait_s\": 3.0", "\"wait_s\": 1e18",
       "hazards[0].onset[1].wait_s: must be at most 86400"},
      {"a-day-wait", "\"wait_s\": 3.0", "\"wait_s\": 86400", ""},
      {"far-start", "\"x_m\": 3.9", "\"x_m\": 1e308",
       "actors[0].start.x_m: must be from -10000 to 10000"},
      {"far-trigger", "{\"time_s\": 2.9}", "{\"distance_m\": 1e308}",
       "hazards[0].trigger.distance_m: must be at most 10000"},
      {"late-trigger", "{\"time_s\": 2.9}", "{\"after_s\": 86401}",
       "hazards[0].trigger.after_s: must be at most 86400"},
      {"fast-car", "\"speed_kmh\": 10", "\"speed_kmh\": 1e300",
       "hazards[0].onset[0].speed_kmh: must be at most 200"},
      {"spun-round", "\"heading_deg\": 270", "\"heading_deg\": -1e300",
       "actors[0].heading_deg: must be from -360 to 360"},
      {"backwards", "\"heading_deg\": 270", "\"heading_deg\": -360", ""},
      {"big-whole", "\"heading_deg\": 270", "\"heading_deg\": 18446744073709551615",
       "actors[0].heading_deg: must be from -360 to 360"},
  };
  for (const auto& c : cases) Write(std::string(c.id) + ".json", Altered(c.id, c.from, c.to));
  const TLessonLibrary library = ReadLessonFolder(folder_.string());
  for (const char* id : kLessonIds) EXPECT_NE(library.Find(id), nullptr) << id;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const TLessonFault* fault = library.FaultOf(c.id);
    if (!*c.fault) {
      EXPECT_EQ(fault, nullptr) << fault->Text();
      EXPECT_NE(library.Find(c.id), nullptr);
      continue;
    }
    ASSERT_NE(fault, nullptr) << "taken in spite of " << c.to;
    EXPECT_EQ(fault->Text(), (folder_ / (std::string(c.id) + ".json")).string() + ": " + c.fault);
  }
  // The longest wait rides: its ticks are counted, not overflowed to none.
  const TTraceRun run = Trace("lesson a-day-wait\nkey a\nkey i\ntick 5\n", Options());
  EXPECT_EQ(run.status, 0) << run.err;
}

// A NUL ends a text wherever it is shown or compared as a C string: an id or a title holding one
// would be named otherwise than its file says.
TEST_F(HostileLessons, ATextHoldingNulIsRefusedNotCutAtIt) {
  Write("nul-id.json", Altered("nul\\u0000id", "\"origin\"", "\"origin\""));
  Write("nul-title.json",
        Altered("nul-title", "\"en\": \"Crossing car", "\"en\": \"Crossing\\u0000 car"));
  const TLessonLibrary library = ReadLessonFolder(folder_.string());
  ASSERT_NE(library.FaultOf("nul-id"), nullptr);
  EXPECT_NE(library.FaultOf("nul-id")->what.find("id: holds a NUL character"), std::string::npos)
      << library.FaultOf("nul-id")->what;
  EXPECT_EQ(library.FaultOf("nul-id")->what.find('\0'), std::string::npos);
  ASSERT_NE(library.FaultOf("nul-title"), nullptr);
  EXPECT_NE(library.FaultOf("nul-title")->what.find("title.en: holds a NUL character"),
            std::string::npos)
      << library.FaultOf("nul-title")->what;
  EXPECT_EQ(library.lessons.size(), std::size(kLessonIds));
}

// The hash a ride names: FNV-1a 64 over the bytes as they are on the disk.
TEST(LessonHash, IsFnv1a64OfTheFileBytesAndFollowsEveryByte) {
  EXPECT_EQ(LessonHash(""), "cbf29ce484222325");  // the offset basis: nothing hashed
  EXPECT_EQ(LessonHash("a"), "af63dc4c8601ec8c");
  EXPECT_EQ(LessonHash("foobar"), "85944171f73967e8");
  const std::string text = ReadText(fs::path(TORVELIN_LESSONS_DIR) / "crossing-car.json");
  const TLesson lesson = ReadLesson(text, "crossing-car");
  EXPECT_EQ(lesson.hash, LessonHash(text));
  EXPECT_EQ(lesson.hash.size(), kLessonHashDigits);
  // A blank more reads as the same lesson, but the file is another.
  EXPECT_NE(ReadLesson(text + " ", "crossing-car").hash, lesson.hash);
}

// Ridden with the trace tool: a ride's lesson line with the hash of the lesson as it is rides; the
// same line after the file changed stops at it, naming the lesson; a line without a hash (an older
// ride file) rides whatever the file holds now.
TEST_F(HostileLessons, ARideOfALessonChangedSinceStopsNamingTheLesson) {
  const std::string hash = LessonHash(ReadText(folder_ / "crossing-car.json"));
  const std::string ride = std::string(kRideHeader) + "lesson crossing-car 7 " + hash +
                           "\nkey a\nkey i\ntick 3\nreport\n";
  const TTraceRun before = Trace(ride, Options());
  ASSERT_EQ(before.status, 0) << before.err;

  Write("crossing-car.json", Altered("crossing-car", "{\"time_s\": 2.9}", "{\"time_s\": 4.4}"));
  const TTraceRun after = Trace(ride, Options());
  EXPECT_EQ(after.status, 2);
  EXPECT_NE(after.err.find("line 5: lesson crossing-car has changed since this ride"),
            std::string::npos)
      << after.err;
  EXPECT_NE(after.err.find(hash), std::string::npos) << "the hash ridden is named: " << after.err;
  EXPECT_EQ(after.out, "") << "nothing of the ride runs past the lesson line";

  const TTraceRun old =
      Trace(std::string(kRideHeader) + "lesson crossing-car 7\nkey a\ntick 3\n", Options());
  EXPECT_EQ(old.status, 0) << old.err;

  const struct {
    const char* line;
    const char* says;
  } bad[] = {{"lesson crossing-car 7 0c62ed26", "line 1: a lesson's hash is 16 hexadecimal"},
             {"lesson crossing-car 7 0C62ED26E763C7F0", "line 1: a lesson's hash is 16"},
             {"lesson crossing-car 7 0c62ed26e763c7f0 more", "line 1: usage: lesson ID [SEED"}};
  for (const auto& c : bad) {
    const TTraceRun r = Trace(std::string(c.line) + "\n", Options());
    EXPECT_EQ(r.status, 2) << c.line;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.line << " -> " << r.err;
  }
}

// The recorder writes the hash of the lesson the engine holds, the seed then written even when it
// is 0; the file it writes rides again, and stops once the lesson file changed.
TEST_F(HostileLessons, TheRecorderNamesTheLessonsHashAndItsRideChecksIt) {
  for (const std::uint32_t seed : {0u, 5u}) {
    SCOPED_TRACE(seed);
    TTraceOptions options = Options();
    options.text1 = "0";
    TTraceSession session(options);
    session.Create();
    TScratchFile scratch;
    ASSERT_NE(scratch.File(), nullptr);
    std::string text;
    {
      TRideRecorder recorder(session.Form(), scratch.File(),
                             {"0.1.0", "2027-01-03T00:00:00Z", "en", "none"});
      recorder.SetLesson(&session.Lesson());
      std::ostringstream out;
      session.Run("lesson crossing-car " + std::to_string(seed), out);
      recorder.Lesson("crossing-car", seed);
      for (const char32_t c : {U'a', U'i'}) {
        session.Run(std::string("key ") + static_cast<char>(c), out);
        recorder.Key(0, c);
      }
      for (int i = 0; i < 5; ++i) {
        const bool runs = session.Form().tickTimer.Enabled;
        session.Run("tick", out);
        recorder.TimerEvent(runs);
      }
      recorder.Finish();
      text = scratch.Text();
    }
    const std::string hash = LessonHash(ReadText(folder_ / "crossing-car.json"));
    EXPECT_NE(text.find("\nlesson crossing-car " + std::to_string(seed) + " " + hash + "\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(Trace(text, Options()).status, 0) << Trace(text, Options()).err;
  }
  // A lesson the engine does not hold (none chosen) is written as before, without a hash.
  TTraceSession session(Options());
  session.Create();
  TScratchFile scratch;
  {
    TRideRecorder recorder(session.Form(), scratch.File(), {"0.1.0", "", "en", "none"});
    recorder.SetLesson(&session.Lesson());
    recorder.Lesson("crossing-car", 3);
    recorder.Finish();
  }
  EXPECT_NE(scratch.Text().find("\nlesson crossing-car 3\n"), std::string::npos) << scratch.Text();
}

// A ride file's lines come a second at a time: a count past a day of ticks is no ride, and would
// keep a replay running for days. A plain script keeps its own, larger limit as it always had.
TEST(HostileRide, ACountPastADayOfTicksIsRefusedWithItsLine) {
  const std::string day = std::to_string(kTicksInADay);
  const std::string pastADay = std::to_string(kTicksInADay + 1);
  const struct {
    std::string script;
    int status;
    std::string says;
  } cases[] = {
      {std::string(kRideHeader) + "key up 3\ntick 100000000\ndump\n", 2,
       "line 6: a count of 100000000 is more than a ride holds (a day of ticks, " + day + ")"},
      {std::string(kRideHeader) + "tick " + pastADay + "\n", 2, "line 5: a count of " + pastADay},
      {std::string(kRideHeader) + "key up " + pastADay + "\n", 2, "line 5: a count of"},
      // The start screen runs no tick: a day of timer events there is quick.
      {std::string(kRideHeader) + "tick " + day + "\n", 0, ""},
      {"tick " + pastADay + "\n", 0, ""},
  };
  for (const auto& c : cases) {
    const TTraceRun r = Trace(c.script);
    EXPECT_EQ(r.status, c.status) << c.script << r.err;
    if (!c.says.empty()) {
      EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
  }
}

// "nan" and "inf" read as numbers; no figure of a ride holds one (the scene would be carried
// nowhere): refused with the line, a global and a property alike.
TEST(HostileRide, ANonFiniteSetIsRefusedWithItsLine) {
  for (const char* value : {"nan", "inf", "-inf", "+nan", "INF"}) {
    for (const char* target : {"gdAcceleration", "Model3D8.Position.Z"}) {
      const std::string line = std::string("set ") + target + " " + value;
      const TTraceRun r = Trace(std::string(kRideHeader) + line + "\ndump\n");
      EXPECT_EQ(r.status, 2) << line;
      EXPECT_NE(r.err.find("line 5: not a finite number: '" + std::string(value) + "'"),
                std::string::npos)
          << line << " -> " << r.err;
      EXPECT_EQ(r.out, "") << line;
    }
  }
  EXPECT_EQ(Trace("set gdAcceleration 1e308\nset Model3D8.Position.Z -1.5\n").status, 0);
}

// The trace tool with a ride file named: what is no regular file is refused at once, exit 2.
TEST(HostileRide, TheTraceToolRefusesAFileThatIsNoRegularFile) {
  char name[] = "/tmp/torvelin-hostile-ride-XXXXXX";
  ASSERT_NE(mkdtemp(name), nullptr);
  const fs::path folder = name;
  ASSERT_EQ(::mkfifo((folder / "fifo.ride").c_str(), 0600), 0);
  std::ofstream(folder / "plain.ride") << kRideHeader << "key a\nkey i\ntick 3\ndump\n";
  const struct {
    std::string path;
    int status;
    const char* says;
  } cases[] = {
      {(folder / "fifo.ride").string(), 2, ": is a FIFO, not a regular file"},
      {"/dev/zero", 2, "/dev/zero: is a device, not a regular file"},
      {folder.string(), 2, ": is a folder, not a regular file"},
      {(folder / "missing.ride").string(), 2, ": cannot be opened (No such file or directory)"},
      {(folder / "plain.ride").string(), 0, ""},
  };
  for (const auto& c : cases) {
    const std::string command = "cd '" + std::string(TORVELIN_BUILD_DIR) + "' && timeout 10 '" +
                                TORVELIN_TRACE + "' '" + c.path + "' 2>&1 >/dev/null";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string said;
    char buffer[512];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) said.append(buffer, n);
    const int status = ::pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status)) << c.path;
    EXPECT_EQ(WEXITSTATUS(status), c.status) << c.path << ": " << said;
    if (*c.says) {
      EXPECT_NE(said.find(c.says), std::string::npos) << said;
    }
  }
  fs::remove_all(folder);
}

// Memory that runs out on the way (a line that never ends) is a refused script, exit 2, not an
// abort. Under a sanitizer the address space a limit would allow is the sanitizer's.
TEST(HostileRide, RunningOutOfMemoryIsAnExitTwoNotAnAbort) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's shadow memory does not fit under an address-space limit";
#else
  const std::string command = "cd '" + std::string(TORVELIN_BUILD_DIR) +
                              "' && ulimit -v 400000 && timeout 60 '" + TORVELIN_TRACE +
                              "' < /dev/zero 2>&1 >/dev/null";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string said;
  char buffer[512];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) said.append(buffer, n);
  const int status = ::pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal: " << said;
  EXPECT_EQ(WEXITSTATUS(status), 2) << said;
  EXPECT_NE(said.find("torvelin-trace: line 1: cannot be read (out of memory"), std::string::npos)
      << said;
#endif
}

// ---- the ride file on a full disk -----------------------------------------------------------

// A session long enough to fill a small disk: each key and each tick a line of its own.
void RideALongSession(TTraceSession& session, TRideRecorder& recorder, int rounds) {
  std::ostringstream out;
  for (const char32_t c : {U'a', U'i'}) {
    session.Run(std::string("key ") + static_cast<char>(c), out);
    recorder.Key(0, c);
  }
  for (int i = 0; i < rounds; ++i) {
    const bool up = i % 2 == 0;
    session.Run(up ? "key up" : "key down", out);
    recorder.Key(up ? vkUp : vkDown, 0);
    const bool runs = session.Form().tickTimer.Enabled;
    session.Run("tick", out);
    recorder.TimerEvent(runs);
    if (i % 50 == 49) recorder.Flush();
  }
}

// What the recorder wrote on a 64 KiB tmpfs of a mount namespace of its own, and why it stopped,
// from a child process (the namespace ends with it). Empty `text` and `skip` set where no tmpfs
// may be mounted here.
struct TFullDiskRide {
  std::string text, error, skip;
};

TFullDiskRide RideOntoASmallDisk(int rounds) {
  int pipes[2];
  if (::pipe(pipes) != 0) return {"", "", "no pipe"};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipes[0]);
    const auto say = [&](const std::string& what) {
      (void)!::write(pipes[1], what.data(), what.size());
    };
    char dir[] = "/tmp/torvelin-full-XXXXXX";
    // Private, so that the mount never shows outside this process.
    if (!::mkdtemp(dir) || ::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", dir, "tmpfs", 0, "size=64k") != 0) {
      say(std::string("S") + std::strerror(errno));
      ::_exit(0);
    }
    const std::string path = std::string(dir) + "/ride.ride";
    std::string error;
    {
      TTraceOptions options;
      options.text1 = "0";
      TTraceSession session(options);
      session.Create();
      TRideRecorder recorder(session.Form(), std::fopen(path.c_str(), "w"),
                             {"0.1.0", "2027-01-03T00:00:00Z", "en", "none"});
      RideALongSession(session, recorder, rounds);
      error = recorder.Error();
      recorder.Finish();
      // Said once: the close after the stop leaves the reason as it was.
      if (recorder.Error() != error) error += " | then: " + recorder.Error();
    }
    std::string problem;
    const std::optional<std::string> text = ReadRegularFile(path, 1 << 20, problem);
    say("E" + std::to_string(error.size()) + "\n" + error + text.value_or("?" + problem));
    ::umount(dir);
    ::rmdir(dir);
    ::_exit(0);
  }
  ::close(pipes[1]);
  std::string got;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipes[0], buffer, sizeof buffer)) > 0;)
    got.append(buffer, static_cast<size_t>(n));
  ::close(pipes[0]);
  ::waitpid(child, nullptr, 0);
  if (got.empty()) return {"", "", "the child said nothing"};
  if (got[0] == 'S') return {"", "", got.substr(1)};
  const size_t newline = got.find('\n');
  const size_t length = std::stoul(got.substr(1, newline - 1));
  return {got.substr(newline + 1 + length), got.substr(newline + 1, length), ""};
}

// The disk fills in mid-ride: the recorder says why once, writes nothing more, and the file ends
// in whole lines, the ride as it was recorded up to there, which replays.
TEST(RideFileOnAFullDisk, EndsInWholeLinesOfTheRideAndSaysWhyOnce) {
  constexpr int kRounds = 8000;  // about 100 KB of lines: more than the disk holds
  const TFullDiskRide full = RideOntoASmallDisk(kRounds);
  if (!full.skip.empty()) GTEST_SKIP() << "no small tmpfs may be mounted here: " << full.skip;

  // The same ride onto a disk with room.
  TTraceOptions options;
  options.text1 = "0";
  TTraceSession session(options);
  session.Create();
  TScratchFile scratch;
  std::string whole;
  {
    TRideRecorder recorder(session.Form(), scratch.File(),
                           {"0.1.0", "2027-01-03T00:00:00Z", "en", "none"});
    RideALongSession(session, recorder, kRounds);
    recorder.Finish();
    EXPECT_EQ(recorder.Error(), "");
    whole = scratch.Text();
  }
  ASSERT_GT(whole.size(), 64u * 1024) << "the ride would not fill the disk";

  EXPECT_EQ(full.error, "cannot write the ride file: No space left on device");
  ASSERT_FALSE(full.text.empty()) << "the header and the first flushes fit";
  EXPECT_LT(full.text.size(), whole.size());
  EXPECT_EQ(full.text.back(), '\n')
      << "a line was left cut off: ..." << full.text.substr(full.text.size() - 40);
  EXPECT_EQ(whole.compare(0, full.text.size(), full.text), 0)
      << "the full disk's file is not the ride as recorded up to where it stopped";
  const TTraceRun replay = Trace(full.text);
  EXPECT_EQ(replay.status, 0) << replay.err;
}

}  // namespace
