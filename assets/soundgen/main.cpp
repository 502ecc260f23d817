// torvelin_soundgen OUTPUT_FOLDER: writes the six WAV files the simulator plays.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "soundgen/sounds.h"
#include "soundgen/wav.h"

int main(int argc, char** argv) {
  namespace sg = torvelin::soundgen;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  // With an error_code the call reports failure here instead of throwing; a folder that already
  // exists is no error.
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "cannot create %s: %s\n", folder.c_str(), error.message().c_str());
    return 1;
  }
  for (const sg::Sound& sound : sg::MakeAllSounds()) {
    const std::filesystem::path path = folder / sound.fileName;
    // The first failed write ends the run with status 1, leaving the files already written in
    // place; status 2 is kept for a wrong argument count.
    if (!sg::WriteWav(path, sound.samples, sg::kSampleRate)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
