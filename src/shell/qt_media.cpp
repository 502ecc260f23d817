#include "qt_media.h"

#include <QUrl>
#include <algorithm>

#include "platform/headless.h"

namespace {
constexpr int64_t kTicksPerMs = 10'000;  // 100 ns units per millisecond
}

TQtMediaEngine::TQtMediaEngine(QObject* parent) : QObject(parent) {
  player_.setAudioOutput(&output_);
  connect(&player_, &QMediaPlayer::mediaStatusChanged, this, &TQtMediaEngine::OnStatus);
  // Without a sound device the back-end reports errors of its own; the ride goes on silently.
  connect(&player_, &QMediaPlayer::errorOccurred, this, [](QMediaPlayer::Error, const QString&) {});
}

void TQtMediaEngine::Load(const std::string& path) {
  // The header gives the length at once; the back-end learns it only after opening the file.
  duration_ = WavDuration(path);
  atEnd_ = false;
  loaded_ = false;
  wantPlay_ = false;
  pending_ = -1;
  player_.setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
}

void TQtMediaEngine::OnStatus(QMediaPlayer::MediaStatus status) {
  switch (status) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferedMedia:
      if (!loaded_) {
        loaded_ = true;
        if (pending_ >= 0) player_.setPosition(pending_ / kTicksPerMs);
        pending_ = -1;
        if (wantPlay_) player_.play();
        wantPlay_ = false;
      }
      break;
    case QMediaPlayer::EndOfMedia:
      atEnd_ = true;
      break;
    default:
      break;
  }
}

void TQtMediaEngine::Play() {
  // Qt would start again from 0 after the end; our players stay at the end instead.
  if (atEnd_) return;
  if (!loaded_) {
    wantPlay_ = true;
    return;
  }
  player_.play();
}

void TQtMediaEngine::Stop() {
  wantPlay_ = false;
  if (atEnd_) return;  // nothing plays; pausing a finished player would rewind it to 0
  player_.pause();
}

int64_t TQtMediaEngine::Position() const {
  if (atEnd_) return duration_;
  if (!loaded_) return pending_ >= 0 ? pending_ : 0;
  return std::clamp<int64_t>(player_.position() * kTicksPerMs, 0, duration_);
}

void TQtMediaEngine::SetPosition(int64_t position) { Seek(std::clamp<int64_t>(position, 0, duration_)); }

void TQtMediaEngine::Seek(int64_t position) {
  if (position >= duration_) {
    // At (or past) the end: stay there, as a player that has played to its end does.
    if (!atEnd_ && loaded_) player_.pause();
    atEnd_ = true;
    wantPlay_ = false;
    return;
  }
  atEnd_ = false;
  if (!loaded_) {
    pending_ = position;
    return;
  }
  player_.setPosition(position / kTicksPerMs);
}

std::unique_ptr<IMediaEngine> TQtMedia::Create(const std::string&) {
  return std::make_unique<TQtMediaEngine>();
}
