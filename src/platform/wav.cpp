/*
 * Checks the header of a RIFF/WAVE file and turns its samples into mono floats. ReadChunks walks
 * the chunks and either records the format and the place of the data or leaves a reason in
 * `error`. ReadWavHeader opens the file for that walk; ReadWav calls it first, then opens the file
 * again to read and mix the samples. The mixing divides by the channel count and shifts by the
 * sample width, so it relies on the format checks made at the data chunk and must not run while
 * `error` is set.
 */
#include "platform/wav.h"

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// Lowest byte first, for at most 4 bytes: 0x44 0xAC gives 0xAC44, which is 44100.
uint32_t LittleEndian(const unsigned char* b, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(b[i]) << (8 * i);
  return v;
}

// Fills `wav` from the file's chunks up to the data chunk. Returns false with wav.error set.
bool ReadChunks(std::ifstream& in, uint64_t fileSize, TWavFile& wav) {
  unsigned char riff[12];
  if (!in.read(reinterpret_cast<char*>(riff), 12) || std::memcmp(riff, "RIFF", 4) != 0 ||
      std::memcmp(riff + 8, "WAVE", 4) != 0) {
    wav.error = fileSize == 0 ? "is empty" : "is not a WAV recording";
    return false;
  }
  bool haveFormat = false;
  uint64_t at = 12;
  for (;;) {
    unsigned char head[8];
    // Seeking to an absolute offset makes it irrelevant how much of the previous chunk was read.
    // Beyond the end of the file the read fails, which ends the walk when no data chunk turns up.
    in.seekg(static_cast<std::streamoff>(at));
    if (!in.read(reinterpret_cast<char*>(head), 8)) {
      wav.error = haveFormat ? "holds no sound data" : "has no format block";
      return false;
    }
    const uint64_t size = LittleEndian(head + 4, 4);
    const uint64_t body = at + 8;
    if (std::memcmp(head, "fmt ", 4) == 0) {
      unsigned char fmt[16];
      if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) {
        wav.error = "has a damaged format block";
        return false;
      }
      wav.format.formatTag = static_cast<uint16_t>(LittleEndian(fmt, 2));
      wav.format.channels = static_cast<uint16_t>(LittleEndian(fmt + 2, 2));
      wav.format.sampleRate = LittleEndian(fmt + 4, 4);
      wav.format.byteRate = LittleEndian(fmt + 8, 4);
      wav.format.blockAlign = static_cast<uint16_t>(LittleEndian(fmt + 12, 2));
      wav.format.bitsPerSample = static_cast<uint16_t>(LittleEndian(fmt + 14, 2));
      haveFormat = true;
    } else if (std::memcmp(head, "data", 4) == 0) {
      if (!haveFormat) {
        wav.error = "has no format block";
        return false;
      }
      const TWavFormat& f = wav.format;
      const int bytesPerSample = f.bitsPerSample / 8;
      if (f.formatTag != 1) {
        wav.error = "holds no PCM sound";
        return false;
      }
      // For 16-bit stereo at 44100 Hz the frame must be 4 bytes and the byte rate 176400.
      if (f.channels == 0 || f.sampleRate == 0 || f.bitsPerSample % 8 != 0 || bytesPerSample < 1 ||
          bytesPerSample > 4 || f.blockAlign != f.channels * bytesPerSample ||
          f.byteRate != f.sampleRate * f.blockAlign) {
        wav.error = "has a format block that does not add up";
        return false;
      }
      // The sum is 64-bit, so a 32-bit chunk size cannot wrap it round.
      if (body + size > fileSize) {
        wav.error = "is cut short";
        return false;
      }
      wav.dataOffset = body;
      wav.dataBytes = size;
      return true;
    }
    // Chunks are padded to an even length.
    at = body + size + (size & 1);
  }
}

}  // namespace

// The division drops an incomplete frame at the end of the data.
uint64_t TWavFile::Frames() const {
  return format.blockAlign == 0 ? 0 : dataBytes / format.blockAlign;
}

int64_t TWavFile::Duration() const {
  if (!error.empty() || format.sampleRate == 0) return 0;
  // Multiplying first keeps the fraction of a second: 22050 frames at 44100 Hz give 5,000,000.
  return static_cast<int64_t>(Frames() * 10'000'000 / format.sampleRate);
}

TWavFile ReadWavHeader(const std::string& path) {
  TWavFile wav;
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  std::ifstream in(path, std::ios::binary);
  if (ec || !in) {
    wav.error = "cannot be read";
    return wav;
  }
  ReadChunks(in, size, wav);
  return wav;
}

TWavSound ReadWav(const std::string& path) {
  TWavSound sound;
  sound.file = ReadWavHeader(path);
  if (!sound.file.error.empty()) return sound;
  const TWavFile& wav = sound.file;
  std::ifstream in(path, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(wav.dataOffset));
  // Whole frames only, so the loop below uses up exactly these bytes.
  std::vector<unsigned char> bytes(wav.Frames() * wav.format.blockAlign);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    sound.file.error = "cannot be read";
    return sound;
  }
  const int width = wav.format.bitsPerSample / 8;
  const int channels = wav.format.channels;
  // 8-bit samples are unsigned around 128; wider ones signed.
  const double scale = 1.0 / (channels * static_cast<double>(uint64_t{1} << (8 * width - 1)));
  sound.samples.resize(wav.Frames());
  const unsigned char* p = bytes.data();
  for (float& out : sound.samples) {
    double sum = 0;
    for (int c = 0; c < channels; ++c, p += width) {
      const uint32_t raw = LittleEndian(p, width);
      int64_t value;
      if (width == 1) {
        value = static_cast<int64_t>(raw) - 128;
      } else {
        // Sign extension by hand: the 16-bit raw value 65535 has its top bit set and becomes 65535
        // - 65536 = -1.
        const uint32_t sign = uint32_t{1} << (8 * width - 1);
        value = static_cast<int64_t>(raw) - ((raw & sign) ? (int64_t{1} << (8 * width)) : 0);
      }
      sum += static_cast<double>(value);
    }
    // The scale averages the channels as well: 16-bit stereo samples 16384 and -8192 sum to 8192,
    // and 8192 / 65536 is 0.125.
    out = static_cast<float>(sum * scale);
  }
  return sound;
}
