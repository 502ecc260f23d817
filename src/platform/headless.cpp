/*
 * Stands in for sound and dialogs without any device: engines take their length from a WAV header
 * and move only when Advance is called, and confirmations take scripted answers in order.
 * THeadlessMedia keeps a pointer to each engine by player name, so one call can advance them
 * together.
 */
#include "platform/headless.h"

#include <algorithm>
#include "platform/wav.h"

int64_t WavDuration(const std::string& path) { return ReadWavHeader(path).Duration(); }

void THeadlessMediaEngine::Load(const std::string& path) {
  duration_ = WavDuration(path);
  position_ = 0;
  playing_ = false;
}

void THeadlessMediaEngine::SetPosition(int64_t position) {
  position_ = std::clamp<int64_t>(position, 0, duration_);
}

void THeadlessMediaEngine::Advance(int64_t time) {
  // playing_ stays set at the end, so moving the position back lets the next Advance go on.
  if (playing_) position_ = std::min(position_ + time, duration_);
}

std::unique_ptr<IMediaEngine> THeadlessMedia::Create(const std::string& playerName) {
  auto engine = std::make_unique<THeadlessMediaEngine>();
  // The caller owns the engine and the map only points to it, so it must outlive later Advance and
  // Engine calls. A repeated name replaces the earlier entry.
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
      "PngImage_speed_l",    "PngImage_speed_h",  "PngImage_light_l",  "PngImage_light_h",
      "PngImage_horizontal", "PngImage_speed",    "PngImage_compass",  "PngImage_ignition",
      "PngImage_winker_l",   "PngImage_winker_r", "PngImage_Torvelin", "PngImage_road_condition",
      "PngImage_crush",      "PngImage_mask_l",   "PngImage_mask_r",   "PngImage_mask_l2"};
  return names;
}
