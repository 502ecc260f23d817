#include "shell/audio/replay_sound.h"

#include <cstdlib>

#include "app/form.h"
#include "audio/engine_pitch.h"

namespace {

// How far a voice may drift from its player before it is sent to the player's position: the
// mixer's clock and the ticks' clock part slowly, and a jump is heard.
constexpr int64_t kLeeway = 2'500'000;  // 250 ms

}  // namespace

TReplaySound::TReplaySound(const std::string& soundBase, bool plainEngine)
    : plainEngine_(plainEngine) {
  output_.Start();
  const TSoundPaths paths = BuildSoundPaths(soundBase);
  const std::pair<const char*, std::string> players[] = {
      {"MediaPlayer1", paths.gsSoundIdling},   {"MediaPlayer2", paths.gsSoundRunning1},
      {"MediaPlayer3", paths.gsSoundRunning2}, {"MediaPlayer4", paths.gsSoundWinker},
      {"MediaPlayer5", paths.gsSoundBrake},    {"MediaPlayer6", paths.gsSoundHorn}};
  for (const auto& [name, path] : players) {
    TVoice voice;
    voice.player = name;
    voice.engine = media_.Create(name);
    voice.engine->Load(path);
    voices_.push_back(std::move(voice));
  }
}

TReplaySound::~TReplaySound() {
  for (TVoice& v : voices_) v.engine->Stop();
}

void TReplaySound::Follow(TForm1& form, bool audible) {
  for (TVoice& v : voices_) {
    auto* player = dynamic_cast<TMediaPlayer*>(form.FindComponent(v.player));
    if (!player) continue;
    const bool play = audible && player->Playing();
    if (!play) {
      if (v.playing) v.engine->Stop();
      v.playing = false;
      continue;
    }
    const int64_t at = player->CurrentTime();
    if (!v.playing || std::llabs(v.engine->Position() - at) > kLeeway) v.engine->SetPosition(at);
    if (!v.playing) v.engine->Play();
    v.playing = true;
  }
  if (!plainEngine_) {
    // As in a ride: the speed each tick leaves sets the engine's pitch until the next.
    if (TMixerMediaEngine* e = media_.Engine("MediaPlayer2"))
      e->SetRate(Running1Rate(form.gdAcceleration));
    if (TMixerMediaEngine* e = media_.Engine("MediaPlayer3"))
      e->SetRate(Running2Rate(form.gdAcceleration));
  }
}
