#include "qt_media.h"

#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/headless.h"

namespace {
constexpr int64_t kTicksPerMs = 10'000;  // 100 ns units per millisecond

// What is wrong with a recording, or nothing. Only whole PCM WAV files are handed to the player:
// a damaged one would otherwise fail somewhere inside the media back-end without a word.
std::string RecordingProblem(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return "cannot be read";
  if (size == 0) return "is empty";
  std::ifstream in(path, std::ios::binary);
  char riff[12];
  if (!in.read(riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
    return "is not a WAV recording";
  if (WavDuration(path) <= 0) return "holds no PCM sound";
  // Find the data chunk and compare what its header promises with what the file holds.
  in.seekg(12);
  for (;;) {
    char id[4];
    unsigned char b[4];
    if (!in.read(id, 4) || !in.read(reinterpret_cast<char*>(b), 4)) return "holds no sound data";
    const uint64_t chunk = b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint64_t>(b[3]) << 24;
    if (std::memcmp(id, "data", 4) == 0) {
      const uint64_t start = static_cast<uint64_t>(in.tellg());
      if (start + chunk > size) return "is cut short";
      return "";
    }
    in.seekg(static_cast<std::streamoff>(chunk + (chunk & 1)), std::ios::cur);
  }
}
}  // namespace

TQtMediaEngine::TQtMediaEngine(QObject* parent) : QObject(parent) {
  player_.setAudioOutput(&output_);
  connect(&player_, &QMediaPlayer::mediaStatusChanged, this, &TQtMediaEngine::OnStatus);
  // Without a sound device the back-end reports errors of its own and the ride goes on silently;
  // a recording the back-end cannot decode is worth one warning.
  connect(&player_, &QMediaPlayer::errorOccurred, this,
          [this](QMediaPlayer::Error error, const QString& text) {
            if (error != QMediaPlayer::FormatError || warned_) return;
            warned_ = true;
            std::fprintf(stderr, "torvelin: warning: %s cannot be played (%s); that sound stays silent\n",
                         path_.c_str(), text.toLocal8Bit().constData());
          });
}

void TQtMediaEngine::Load(const std::string& path) {
  path_ = path;
  warned_ = false;
  atEnd_ = false;
  loaded_ = false;
  wantPlay_ = false;
  pending_ = -1;
  if (const std::string problem = RecordingProblem(path); !problem.empty()) {
    // The ride goes on; this one sound stays silent and stands still at 0.
    duration_ = 0;
    warned_ = true;
    std::fprintf(stderr, "torvelin: warning: %s %s; that sound stays silent\n", path.c_str(),
                 problem.c_str());
    player_.setSource(QUrl());
    return;
  }
  // The header gives the length at once; the back-end learns it only after opening the file.
  duration_ = WavDuration(path);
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
