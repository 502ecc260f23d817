// A back-end without window or sound card: the media players run on a clock the caller advances,
// dialogs are answered from a script. Tests and the trace tool drive the form through it.
#pragma once

#include <deque>
#include <map>

#include "platform/components.h"

// Length of a WAV file in units of 100 ns, read from its header; 0 when it is no PCM WAV file.
int64_t WavDuration(const std::string& path);

class THeadlessMediaEngine : public IMediaEngine {
 public:
  void Load(const std::string& path) override;
  void Play() override { playing_ = true; }
  void Stop() override { playing_ = false; }
  int64_t Position() const override { return position_; }
  void SetPosition(int64_t position) override;
  int64_t Duration() const override { return duration_; }
  bool Running() const { return playing_ && position_ < duration_; }
  void Advance(int64_t time);

 private:
  int64_t position_ = 0;
  int64_t duration_ = 0;
  bool playing_ = false;
};

class THeadlessMedia : public IMediaFactory {
 public:
  std::unique_ptr<IMediaEngine> Create(const std::string& playerName) override;
  // Moves every playing player on by `time` (100 ns units).
  void Advance(int64_t time);
  THeadlessMediaEngine* Engine(const std::string& playerName) const;

 private:
  std::map<std::string, THeadlessMediaEngine*> engines_;
};

class THeadlessDialogs : public IDialogs {
 public:
  void ShowMessage(const std::string& text) override { Shown.push_back(text); }
  bool ConfirmYesNo(const std::string& text) override;
  std::deque<bool> Answers;        // replies for the next confirmations; empty means No
  std::vector<std::string> Shown;  // texts of every dialog shown, in order
};

class THeadlessApplication : public IApplication {
 public:
  void Terminate() override { Terminated = true; }
  bool Terminated = false;
};

// The sixteen picture resources the program carries.
const std::vector<std::string>& BuiltInPictureNames();

// Everything together, for tests and tools.
struct THeadlessPlatform {
  THeadlessMedia Media;
  THeadlessDialogs Dialogs;
  THeadlessApplication Application;
  TResources Resources{BuiltInPictureNames()};
  TPlatform Platform() { return TPlatform{Media, Dialogs, Application, Resources}; }
};
