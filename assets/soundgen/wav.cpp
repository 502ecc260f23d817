#include "soundgen/wav.h"

#include <fstream>

namespace torvelin::soundgen {

namespace {

// WAV is little-endian whatever the host is, so bytes are written one by one.
void PutLE(std::ofstream& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

bool WriteWav(const std::filesystem::path& path, const Samples& samples, int sampleRate) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  PutLE(out, 36 + dataBytes, 4);
  out.write("WAVE", 4);
  out.write("fmt ", 4);
  PutLE(out, 16, 4);  // size of the PCM format block
  PutLE(out, 1, 2);   // PCM
  PutLE(out, 1, 2);   // mono
  PutLE(out, static_cast<uint32_t>(sampleRate), 4);
  PutLE(out, static_cast<uint32_t>(sampleRate) * 2, 4);  // bytes per second
  PutLE(out, 2, 2);                                      // bytes per frame
  PutLE(out, 16, 2);                                     // bits per sample
  out.write("data", 4);
  PutLE(out, dataBytes, 4);
  for (int16_t s : samples) PutLE(out, static_cast<uint16_t>(s), 2);
  return static_cast<bool>(out.flush());
}

}  // namespace torvelin::soundgen
