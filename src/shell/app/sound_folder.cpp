/*
 * Looks for the recordings and the lessons on disk and answers with folder names, or with a
 * message naming what is missing. A program path, such as RunningProgramPath returns, becomes the
 * installed folder through InstalledDataDir, and both searches take that folder as a fallback.
 * Failures come back as empty strings or error text, since the file system calls that touch the
 * disk use error codes.
 */
#include "shell/app/sound_folder.h"

#include <filesystem>
#include <system_error>

#include "app/form.h"

#ifndef TORVELIN_DATA_FROM_BIN
#define TORVELIN_DATA_FROM_BIN "../share/torvelin"
#endif

namespace {

// The first of the six paths under `folder` that the media player would refuse (no such file, or
// a folder of that name); empty when all six are there.
std::string FirstMissing(const std::string& folder) {
  const TSoundPaths p = BuildSoundPaths(folder);
  for (const std::string* path : {&p.gsSoundIdling, &p.gsSoundRunning1, &p.gsSoundRunning2,
                                  &p.gsSoundWinker, &p.gsSoundBrake, &p.gsSoundHorn}) {
    std::error_code ec;
    const auto status = std::filesystem::status(*path, ec);
    // A dangling link is refused too, because status follows links and finds no target.
    if (ec || !std::filesystem::exists(status) || std::filesystem::is_directory(status))
      return *path;
  }
  return {};
}

}  // namespace

TSoundFolder FindSoundFolder(const std::string& workingDir, const std::string& installedDir) {
  const std::string missingHere = FirstMissing(workingDir);
  if (missingHere.empty()) return {workingDir, {}};
  // With no installed folder there is no second path to check, so the message names just the
  // first.
  if (installedDir.empty())
    return {{}, "no sounds: " + missingHere + " is missing, and the installed copy is unknown"};
  const std::string missingInstalled = FirstMissing(installedDir);
  if (missingInstalled.empty()) return {installedDir, {}};
  return {{},
          "the sounds are in neither place the program looks for them:\n"
          "  " +
              missingHere +
              " is missing (the folder it was started from)\n"
              "  " +
              missingInstalled + " is missing (the installed copy)"};
}

std::string InstalledDataDir(const std::string& programPath) {
  if (programPath.empty()) return {};
  const std::filesystem::path dir =
      std::filesystem::path(programPath).parent_path() / TORVELIN_DATA_FROM_BIN;
  // Normalising works on the text alone: /usr/bin/../share/torvelin becomes /usr/share/torvelin.
  // The loop then drops trailing slashes but keeps a lone "/".
  std::string text = dir.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

std::string RunningProgramPath() {
  std::error_code ec;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : path.string();
}

std::string FindLessonFolder(const std::string& soundFolder, const std::string& workingDir,
                             const std::string& installedDir) {
  for (const std::string& base : {soundFolder, workingDir, installedDir}) {
    // An empty base would turn into the relative path "lessons" and search the current directory.
    if (base.empty()) continue;
    const std::filesystem::path folder = std::filesystem::path(base) / "lessons";
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) return folder.string();
  }
  return {};
}
