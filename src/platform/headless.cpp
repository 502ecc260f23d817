#include "platform/headless.h"

#include <algorithm>
#include <cstring>
#include <fstream>

int64_t WavDuration(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char riff[12];
  if (!in.read(riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
    return 0;
  uint32_t byteRate = 0;
  for (;;) {
    char id[4];
    unsigned char sizeBytes[4];
    if (!in.read(id, 4) || !in.read(reinterpret_cast<char*>(sizeBytes), 4)) return 0;
    const uint32_t size = sizeBytes[0] | sizeBytes[1] << 8 | sizeBytes[2] << 16 |
                          static_cast<uint32_t>(sizeBytes[3]) << 24;
    if (std::memcmp(id, "fmt ", 4) == 0) {
      unsigned char fmt[16];
      if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) return 0;
      byteRate = fmt[8] | fmt[9] << 8 | fmt[10] << 16 | static_cast<uint32_t>(fmt[11]) << 24;
      in.seekg(size - 16 + (size & 1), std::ios::cur);
    } else if (std::memcmp(id, "data", 4) == 0) {
      if (byteRate == 0) return 0;
      return static_cast<int64_t>(size) * 10'000'000 / byteRate;
    } else {
      in.seekg(size + (size & 1), std::ios::cur);
    }
  }
}

void THeadlessMediaEngine::Load(const std::string& path) {
  duration_ = WavDuration(path);
  position_ = 0;
  playing_ = false;
}

void THeadlessMediaEngine::SetPosition(int64_t position) {
  position_ = std::clamp<int64_t>(position, 0, duration_);
}

void THeadlessMediaEngine::Advance(int64_t time) {
  if (playing_) position_ = std::min(position_ + time, duration_);
}

std::unique_ptr<IMediaEngine> THeadlessMedia::Create(const std::string& playerName) {
  auto engine = std::make_unique<THeadlessMediaEngine>();
  engines_[playerName] = engine.get();
  return engine;
}

void THeadlessMedia::Advance(int64_t time) {
  for (auto& [name, engine] : engines_) engine->Advance(time);
}

THeadlessMediaEngine* THeadlessMedia::Engine(const std::string& playerName) const {
  auto it = engines_.find(playerName);
  return it == engines_.end() ? nullptr : it->second;
}

bool THeadlessDialogs::ConfirmYesNo(const std::string& text) {
  Shown.push_back(text);
  if (Answers.empty()) return false;
  const bool yes = Answers.front();
  Answers.pop_front();
  return yes;
}

const std::vector<std::string>& BuiltInPictureNames() {
  static const std::vector<std::string> names = {
      "PngImage_speed_l",   "PngImage_speed_h",   "PngImage_light_l",        "PngImage_light_h",
      "PngImage_horizontal", "PngImage_speed",    "PngImage_compass",        "PngImage_ignition",
      "PngImage_winker_l",  "PngImage_winker_r",  "PngImage_Torvelin",       "PngImage_road_condition",
      "PngImage_crush",     "PngImage_mask_l",    "PngImage_mask_r",         "PngImage_mask_l2"};
  return names;
}
