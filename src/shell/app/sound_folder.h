// Where the program finds its six recordings. Started from the build folder (or any folder with a
// sound/ of its own) it uses that one; started from a desktop menu the working folder is the home
// folder, and the copy installed beside the program is used instead. Plain C++, no Qt: it runs
// before the application object exists.
#pragma once

#include <string>

struct TSoundFolder {
  // The folder holding sound/, as BuildSoundPaths takes it; empty when no place has all six.
  std::string folder;
  // When no place has them: both places, each with the first recording it lacks.
  std::string error;
};

// sound/ under `workingDir` when it holds all six recordings; otherwise sound/ under
// `installedDir` when that holds them. A place with some of the recordings counts as none: a
// stray sound/ folder in the home folder must not hide the installed one.
TSoundFolder FindSoundFolder(const std::string& workingDir, const std::string& installedDir);

// The data folder of an installed copy of the program at `programPath`, by the install layout:
// <prefix>/share/torvelin for <prefix>/bin/torvelin. Empty for an empty path.
std::string InstalledDataDir(const std::string& programPath);

// The file of the running program, links resolved; empty when the system does not say.
std::string RunningProgramPath();

// The lessons' folder: lessons/ beside the sounds found, else in the folder the program starts
// in, else the installed copy; empty when none of them has one (the program then has no lessons
// to offer, and says nothing of it).
std::string FindLessonFolder(const std::string& soundFolder, const std::string& workingDir,
                             const std::string& installedDir);
