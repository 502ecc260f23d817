// The replay's sound. The replayed core's players run on a clock that moves 100 ms a tick, as the
// trace tool's do; six voices of the program's own mixer follow them to the sound server, so that
// the replay sounds as the ride did. At a speed other than 1x, and while paused, it is silent.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "audio/audio_media.h"
#include "shell/audio/pulse_audio_output.h"
#include "audio/mixer.h"

class TForm1;

class TReplaySound {
 public:
  // Opens the output at once (a device takes a moment to start). `plainEngine`: the engine
  // recordings at their own pitch, as --plain-engine-sound plays them.
  TReplaySound(const std::string& soundBase, bool plainEngine);
  ~TReplaySound();

  // Follows the form's players after a step or a seek; `audible` false silences every voice.
  void Follow(TForm1& form, bool audible);

 private:
  struct TVoice {
    std::string player;
    std::unique_ptr<IMediaEngine> engine;
    bool playing = false;
  };
  // Members go in reverse: the voices, then the output's thread, the mixer it feeds from last.
  TMixer mixer_;
  TMixerMedia media_{mixer_};
  TAudioOutput output_{mixer_};
  std::vector<TVoice> voices_;
  bool plainEngine_;
};
