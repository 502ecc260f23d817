// Where the program takes its six recordings from: sound/ in the folder it starts in when that has
// all six, otherwise the copy installed beside the program (<prefix>/share/torvelin/sound for
// <prefix>/bin/torvelin), otherwise a message naming both places.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "shell/app/sound_folder.h"

namespace {

namespace fs = std::filesystem;

// Each test builds small directory trees under the system's temporary folder, hands their paths to
// the lookup functions and compares the folder and error text that come back. The sound cases are
// rows of a table: Arrange turns a row's two THolds values into real files, FindSoundFolder
// searches them, and the row's TFrom picks the checks. The remaining tests cover an unknown
// program path, the running program's own path and the lesson folder. Trees must be complete
// before a lookup, since the lookup reads the disk.
const char* const kSounds[] = {"idling.wav",  "running1.wav", "running2.wav",
                               "winker2.wav", "break2.wav",   "horn2.wav"};

// What a place holds.
enum class THolds { All, NoSoundFolder, AllButRunning1, AllButHorn, SoundIsAFile, IdlingIsAFolder };

// The place itself is created for every kind, so a failed lookup is due to what the place holds,
// not to its absence. AllButHorn, for example, leaves five files in sound/.
void Arrange(const fs::path& place, THolds holds) {
  fs::create_directories(place);
  if (holds == THolds::NoSoundFolder) return;
  if (holds == THolds::SoundIsAFile) {
    std::ofstream(place / "sound") << "not a folder\n";
    return;
  }
  fs::create_directories(place / "sound");
  for (const char* name : kSounds) {
    // The std::string makes this a comparison of text; two const char pointers would be compared
    // by address.
    if ((holds == THolds::AllButRunning1 && name == std::string("running1.wav")) ||
        (holds == THolds::AllButHorn && name == std::string("horn2.wav")))
      continue;
    // A folder under a recording's name exists on disk but is no file, so a lookup that asked only
    // whether the name exists would wrongly accept it.
    if (holds == THolds::IdlingIsAFolder && name == std::string("idling.wav")) {
      fs::create_directories(place / "sound" / name);
      continue;
    }
    std::ofstream(place / "sound" / name) << "RIFF";  // only the file's presence is judged here
  }
}

enum class TFrom { WorkingFolder, Installed, Neither };

struct TLookupCase {
  const char* name;
  THolds working, installed;
  TFrom expected;
  // For Neither: the file the message must name in each place.
  const char* missingHere = "";
  // Both names stay empty in rows that expect a folder, because only the Neither branch reads
  // them.
  const char* missingInstalled = "";
};
void PrintTo(const TLookupCase& c, std::ostream* os) { *os << c.name; }

// The first string becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores. In Neither rows the expected file is the first one absent in kSounds
// order: with no sound folder that is idling.wav, with AllButHorn it is horn2.wav.
const TLookupCase kCases[] = {
    {"BothHaveThemTheWorkingFolderFirst", THolds::All, THolds::All, TFrom::WorkingFolder},
    {"OnlyTheWorkingFolder", THolds::All, THolds::NoSoundFolder, TFrom::WorkingFolder},
    {"StartedFromAHomeWithoutSound", THolds::NoSoundFolder, THolds::All, TFrom::Installed},
    {"AStrayIncompleteSoundFolder", THolds::AllButRunning1, THolds::All, TFrom::Installed},
    {"SoundIsAFileHere", THolds::SoundIsAFile, THolds::All, TFrom::Installed},
    {"ARecordingIsAFolderHere", THolds::IdlingIsAFolder, THolds::All, TFrom::Installed},
    {"NeitherHasAny", THolds::NoSoundFolder, THolds::NoSoundFolder, TFrom::Neither, "idling.wav",
     "idling.wav"},
    {"BothIncomplete", THolds::AllButRunning1, THolds::AllButHorn, TFrom::Neither, "running1.wav",
     "horn2.wav"},
    {"InstalledOneIncomplete", THolds::NoSoundFolder, THolds::AllButHorn, TFrom::Neither,
     "idling.wav", "horn2.wav"},
};

class SoundLookup : public ::testing::TestWithParam<TLookupCase> {
 protected:
  void SetUp() override {
    std::random_device seed;
    // A random number in the name keeps tests running at the same time out of each other's trees.
    root_ = fs::temp_directory_path() / ("torvelin-lookup-" + std::to_string(seed()));
    fs::create_directories(root_);
  }
  // Runs even when an ASSERT has ended the test early, so the tree is removed then too.
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

TEST_P(SoundLookup, WorkingFolderThenInstalledCopyElseBothNamed) {
  const TLookupCase c = GetParam();
  const std::string working = (root_ / "home").string();
  // The installed copy as the install layout puts it beside the program.
  const std::string installed = InstalledDataDir((root_ / "prefix" / "bin" / "torvelin").string());
  // Nothing exists below prefix yet, so the answer has to come from the path alone. A mismatch
  // ends the test before Arrange fills a wrong folder.
  ASSERT_EQ(installed, (root_ / "prefix" / "share" / "torvelin").string())
      << "the program looks for its installed sounds where `cmake --install` does not put them";
  Arrange(working, c.working);
  Arrange(installed, c.installed);

  const TSoundFolder found = FindSoundFolder(working, installed);
  switch (c.expected) {
    case TFrom::WorkingFolder:
      // The result is the folder that contains sound/, not sound/ itself.
      EXPECT_EQ(found.folder, working) << "sound/ of the working folder must come first";
      EXPECT_EQ(found.error, "");
      break;
    case TFrom::Installed:
      EXPECT_EQ(found.folder, installed) << "without all six here the installed copy must be used";
      EXPECT_EQ(found.error, "");
      break;
    case TFrom::Neither: {
      EXPECT_EQ(found.folder, "") << "no place has all six: start-up must stop";
      const std::string here = working + "/sound/" + c.missingHere;
      const std::string there = installed + "/sound/" + c.missingInstalled;
      EXPECT_NE(found.error.find(here), std::string::npos)
          << "the message must name " << here << "; it says:\n"
          << found.error;
      EXPECT_NE(found.error.find(there), std::string::npos)
          << "the message must name " << there << "; it says:\n"
          << found.error;
      break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Order, SoundLookup, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Where the system does not tell the program where it is, the working folder is still tried and
// the message still names it.
TEST(SoundLookupUnknownProgram, WorkingFolderStillUsedAndNamed) {
  EXPECT_EQ(InstalledDataDir(""), "");
  const TSoundFolder none = FindSoundFolder("/nonexistent-torvelin-home", "");
  EXPECT_EQ(none.folder, "");
  EXPECT_NE(none.error.find("/nonexistent-torvelin-home/sound/idling.wav"), std::string::npos)
      << none.error;
}

// The running program is found through the system, links resolved: this test program itself.
TEST(SoundLookupUnknownProgram, RunningProgramIsThisTest) {
  const std::string self = RunningProgramPath();
  ASSERT_FALSE(self.empty()) << "/proc/self/exe unreadable";
  EXPECT_EQ(fs::path(self).filename(), "install_lookup_tests");
}

TEST(LessonFolder, BesideTheSoundsThenWhereItStartsThenInstalledThenNone) {
  const fs::path base =
      fs::temp_directory_path() / ("torvelin-lessons-" + std::to_string(std::random_device{}()));
  const fs::path sounds = base / "sounds", start = base / "start", installed = base / "installed";
  // From here each step adds a place that ranks higher while the lower ones stay, so every answer
  // shows precedence.
  for (const fs::path& p : {sounds, start, installed}) fs::create_directories(p);
  EXPECT_EQ(FindLessonFolder(sounds, start, installed), "") << "no place has lessons/: none";
  std::ofstream(start / "lessons") << "a file, not a folder\n";
  EXPECT_EQ(FindLessonFolder(sounds, start, installed), "") << "a file named lessons is no folder";
  fs::create_directories(installed / "lessons");
  // The plain file start/lessons is still there: it must be passed over without ending the search.
  EXPECT_EQ(FindLessonFolder(sounds, start, installed), (installed / "lessons").string());
  // The file has to go first, as a folder cannot be created under a name a file holds.
  fs::remove(start / "lessons");
  fs::create_directories(start / "lessons");
  EXPECT_EQ(FindLessonFolder(sounds, start, installed), (start / "lessons").string());
  fs::create_directories(sounds / "lessons");
  EXPECT_EQ(FindLessonFolder(sounds, start, installed), (sounds / "lessons").string())
      << "the lessons beside the sounds the program took come first";
  EXPECT_EQ(FindLessonFolder("", "", ""), "");
  // The checks above are EXPECTs, which carry on after a failure, so this clean-up is still
  // reached.
  fs::remove_all(base);
}

}  // namespace
