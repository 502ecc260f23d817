// The sound players on Qt Multimedia, with the semantics the core's players rely on: positions
// in 100 ns, play on from the current position, stay at the end once reached, and play on from a
// position set after the end.
#pragma once

#include <QAudioOutput>
#include <QMediaPlayer>
#include <string>
#include <QObject>

#include "platform/components.h"

class TQtMediaEngine : public QObject, public IMediaEngine {
  Q_OBJECT
 public:
  explicit TQtMediaEngine(QObject* parent = nullptr);
  void Load(const std::string& path) override;
  void Play() override;
  void Stop() override;
  int64_t Position() const override;
  void SetPosition(int64_t position) override;
  int64_t Duration() const override { return duration_; }

  QMediaPlayer& Player() { return player_; }

 private:
  void OnStatus(QMediaPlayer::MediaStatus status);
  void Seek(int64_t position);

  QMediaPlayer player_;
  QAudioOutput output_;
  int64_t duration_ = 0;     // from the WAV header, known as soon as the file is named
  bool atEnd_ = false;       // reached the end: the position reads as the duration from now on
  bool loaded_ = false;      // the back-end has opened the file and can seek
  bool wantPlay_ = false;    // Play() came while the file was still opening
  int64_t pending_ = -1;     // a position set while the file was still opening
  std::string path_;         // the recording, for warnings
  bool warned_ = false;      // one warning per damaged recording
};

class TQtMedia : public IMediaFactory {
 public:
  std::unique_ptr<IMediaEngine> Create(const std::string& playerName) override;
};
