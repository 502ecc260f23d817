// The replay's sound. The replayed core's players run on a clock that moves 100 ms a tick, as the
// trace tool's do; a voice of the program's own mixer follows each of them to the sound server, so
// that the replay sounds as the ride did. At a speed other than 1x, and while paused, it is silent.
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
  explicit TReplaySound(bool plainEngine);
  ~TReplaySound();

  // Follows the form's players after a step or a seek; `audible` false silences every voice. The
  // voices are made at the first call, one for each player of the form, under its name and with
  // its recording: the replay keeps one form for its whole life.
  void Follow(TForm1& form, bool audible);

  // The voices, by the names of the form's players (for the tests).
  const TMixerMedia& Media() const { return media_; }

 private:
  struct TVoice {
    std::string player;  // the name of the form's player it follows
    std::unique_ptr<IMediaEngine> engine;
    bool playing = false;
  };
  void MakeVoices(const TForm1& form);

  // Members go in reverse: the voices, then the output's thread, the mixer it feeds from last.
  TMixer mixer_;
  TMixerMedia media_{mixer_};
  TAudioOutput output_{mixer_};
  std::vector<TVoice> voices_;
  bool plainEngine_;
};
