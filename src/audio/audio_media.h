// The core's sound players on the program's own mixer: each player is one voice.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "audio/mixer.h"
#include "platform/components.h"

// Recordings decoded once, by path: a player named again to the same file shares its samples.
class TRecordingLibrary {
 public:
  // The recording, or nullptr (after one warning on standard error naming the file) when the file
  // is no whole PCM WAV recording: that sound then stays silent and reports no length.
  std::shared_ptr<const TRecording> Get(const std::string& path);

 private:
  std::map<std::string, std::shared_ptr<const TRecording>> recordings_;
};

class TMixerMediaEngine : public IMediaEngine {
 public:
  TMixerMediaEngine(TMixer& mixer, TRecordingLibrary& library);
  void Load(const std::string& path) override;
  void Play() override { mixer_.Play(voice_); }
  void Stop() override { mixer_.Stop(voice_); }
  int64_t Position() const override { return mixer_.Position(voice_); }
  void SetPosition(int64_t position) override { mixer_.SetPosition(voice_, position); }
  int64_t Duration() const override { return mixer_.Duration(voice_); }
  void SetRate(double rate) { mixer_.SetRate(voice_, rate); }
  double Rate() const { return mixer_.Rate(voice_); }
  void SetGain(double gain) { mixer_.SetGain(voice_, gain); }

 private:
  TMixer& mixer_;
  TRecordingLibrary& library_;
  const int voice_;
};

class TMixerMedia : public IMediaFactory {
 public:
  explicit TMixerMedia(TMixer& mixer) : mixer_(mixer) {}
  std::unique_ptr<IMediaEngine> Create(const std::string& playerName) override;
  // The player's engine by the player's name; nullptr when there is none.
  TMixerMediaEngine* Engine(const std::string& playerName) const;

 private:
  TMixer& mixer_;
  TRecordingLibrary library_;
  std::map<std::string, TMixerMediaEngine*> engines_;
};
