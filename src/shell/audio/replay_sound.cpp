#include "shell/audio/replay_sound.h"

#include <cstdlib>

#include "app/form.h"
#include "shell/audio/engine_sound.h"

namespace {

// How far a voice may drift from its player before it is sent to the player's position: the
// mixer's clock and the ticks' clock part slowly, and a jump is heard.
constexpr int64_t kLeeway = 2'500'000;  // 250 ms

}  // namespace

TReplaySound::TReplaySound(bool plainEngine) : plainEngine_(plainEngine) { output_.Start(); }

TReplaySound::~TReplaySound() {
  for (TVoice& v : voices_) v.engine->Stop();
}

void TReplaySound::MakeVoices(const TForm1& form) {
  for (const TComponent* c : form.Components()) {
    if (c->Kind() != TComponentKind::MediaPlayer) continue;
    const auto* player = static_cast<const TMediaPlayer*>(c);
    TVoice voice;
    voice.player = player->Name;
    voice.engine = media_.Create(player->Name);
    voice.engine->Load(player->FileName());
    voices_.push_back(std::move(voice));
  }
}

void TReplaySound::Follow(TForm1& form, bool audible) {
  if (voices_.empty()) MakeVoices(form);
  for (TVoice& v : voices_) {
    // Looked up anew each time: a seek makes the replay's core anew, in the same place.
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
  // As in a ride: the speed each tick leaves sets the engine's pitch until the next.
  if (!plainEngine_) FollowEnginePitch(media_, form);
}
