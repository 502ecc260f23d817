// Small WAV files made byte by byte for tests, each in a fresh folder of its own.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A folder under the temporary directory that no other test shares; removed at the end.
class TFreshFolder {
 public:
  TFreshFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "torvelin-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~TFreshFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// The fields of a WAV file's header, to be spoilt one at a time.
struct TWavBytes {
  uint16_t formatTag = 1;
  uint16_t channels = 1;
  uint32_t sampleRate = 44100;
  uint16_t bits = 16;
  std::vector<uint8_t> data;
  // Chunks written between the format and the data: id and body (odd sizes get a pad byte).
  std::vector<std::pair<std::string, std::vector<uint8_t>>> extraChunks;
  bool formatChunk = true;
  int64_t dataSizeAdjust = 0;  // what the data chunk's header claims beyond what it holds

  static void Put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
  }
  static void PutId(std::vector<uint8_t>& out, const std::string& id) {
    out.insert(out.end(), id.begin(), id.end());
  }

  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> body;
    PutId(body, "WAVE");
    if (formatChunk) {
      PutId(body, "fmt ");
      Put(body, 16, 4);
      Put(body, formatTag, 2);
      Put(body, channels, 2);
      Put(body, sampleRate, 4);
      const uint32_t block = channels * (bits / 8);
      Put(body, sampleRate * block, 4);
      Put(body, block, 2);
      Put(body, bits, 2);
    }
    for (const auto& [id, chunk] : extraChunks) {
      PutId(body, id);
      Put(body, static_cast<uint32_t>(chunk.size()), 4);
      body.insert(body.end(), chunk.begin(), chunk.end());
      if (chunk.size() % 2) body.push_back(0);
    }
    PutId(body, "data");
    Put(body, static_cast<uint32_t>(static_cast<int64_t>(data.size()) + dataSizeAdjust), 4);
    body.insert(body.end(), data.begin(), data.end());
    std::vector<uint8_t> file;
    PutId(file, "RIFF");
    Put(file, static_cast<uint32_t>(body.size()), 4);
    file.insert(file.end(), body.begin(), body.end());
    return file;
  }

  void Write(const std::string& path) const {
    const auto bytes = Bytes();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
};

// 16-bit mono samples as data bytes.
inline std::vector<uint8_t> Pcm16(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> out;
  for (int16_t s : samples) TWavBytes::Put(out, static_cast<uint16_t>(s), 2);
  return out;
}
