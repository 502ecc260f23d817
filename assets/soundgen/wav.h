// Writes 16-bit mono PCM WAV files: the one format every media back-end plays.
#pragma once

#include <filesystem>

#include "soundgen/sounds.h"

namespace torvelin::soundgen {

// Returns false when the file cannot be written.
bool WriteWav(const std::filesystem::path& path, const Samples& samples, int sampleRate);

}  // namespace torvelin::soundgen
