// The one reader of WAV recordings in the program: the headless players take their durations from
// it, the audio engine its samples, the tests what the synthesiser wrote. Only whole PCM files are
// accepted; anything else comes back with a reason and no sound.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TWavFormat {
  uint16_t formatTag = 0;  // 1 is PCM
  uint16_t channels = 0;
  uint32_t sampleRate = 0;
  uint32_t byteRate = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
};

struct TWavFile {
  // Empty for a whole PCM recording; otherwise what is wrong with it, as the end of a sentence
  // that starts with the file's name ("is cut short").
  std::string error;
  TWavFormat format;
  uint64_t dataOffset = 0;  // where the samples start in the file
  uint64_t dataBytes = 0;   // as the data chunk says
  // Frames (one sample per channel) the data chunk holds.
  uint64_t Frames() const;
  // Length in units of 100 ns; 0 when the file is no whole PCM recording.
  int64_t Duration() const;
};

// The header alone: format and where and how long the data is.
TWavFile ReadWavHeader(const std::string& path);

struct TWavSound {
  TWavFile file;
  // The channels mixed to one, full scale at +-1. Empty when file.error is set.
  std::vector<float> samples;
};

// Header and samples.
TWavSound ReadWav(const std::string& path);
