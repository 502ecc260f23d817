/*
 * Turns WAV files into 16-bit recordings and connects named players to mixer voices. Creating an
 * engine takes a new voice; its Load then fetches the recording through the library shared by the
 * factory's engines and hands it to that voice.
 */
#include "audio/audio_media.h"

#include <cstdio>

#include "platform/wav.h"

std::shared_ptr<const TRecording> TRecordingLibrary::Get(const std::string& path) {
  if (auto it = recordings_.find(path); it != recordings_.end()) return it->second;
  TWavSound sound = ReadWav(path);
  std::shared_ptr<const TRecording> recording;
  if (!sound.file.error.empty()) {
    // The ride goes on without this one sound.
    std::fprintf(stderr, "torvelin: warning: %s %s; that sound stays silent\n", path.c_str(),
                 sound.file.error.c_str());
  } else {
    auto made = std::make_shared<TRecording>();
    made->samples.reserve(sound.samples.size());
    for (const float level : sound.samples) made->samples.push_back(TRecording::Sample(level));
    made->sampleRate = static_cast<int>(sound.file.format.sampleRate);
    recording = std::move(made);
  }
  // A failed read is stored too, as a null pointer, so the next Get of that path neither reads the
  // file nor warns again.
  recordings_.emplace(path, recording);
  return recording;
}

TMixerMediaEngine::TMixerMediaEngine(TMixer& mixer, TRecordingLibrary& library)
    : mixer_(mixer), library_(library), voice_(mixer.AddVoice()) {}

void TMixerMediaEngine::Load(const std::string& path) { mixer_.Load(voice_, library_.Get(path)); }

std::unique_ptr<IMediaEngine> TMixerMedia::Create(const std::string& playerName) {
  auto engine = std::make_unique<TMixerMediaEngine>(mixer_, library_);
  // The caller owns the engine; this bare pointer is valid only as long as the caller keeps it. A
  // repeated name replaces the earlier entry.
  engines_[playerName] = engine.get();
  return engine;
}

TMixerMediaEngine* TMixerMedia::Engine(const std::string& playerName) const {
  auto it = engines_.find(playerName);
  return it == engines_.end() ? nullptr : it->second;
}
