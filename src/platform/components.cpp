/*
 * Turns angle writes, player commands and name lookups into stored state. An angle write changes
 * both the number read back and the quaternion, so the two stay in step. A player keeps its own
 * started flag beside the engine; choosing a file clears it, so Play has to be called again
 * afterwards. Picture and file names are checked before they are stored, so a refused one leaves
 * the previous value in place.
 */
#include "platform/components.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <numbers>

namespace {
constexpr double kDegToRad = std::numbers::pi / 180.0;

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}
}  // namespace

// Only the address is stored: the derived part is not built yet, so Kind() must not be called
// here.
TComponent::TComponent(TForm& owner, std::string name) : Name(std::move(name)) {
  owner.components_.push_back(this);
}

TQuaternion TQuaternion::AxisAngle(int axis, double degrees) {
  const double half = degrees * kDegToRad / 2;
  TQuaternion q;
  q.W = std::cos(half);
  const double s = std::sin(half);
  q.X = axis == 0 ? s : 0;
  q.Y = axis == 1 ? s : 0;
  q.Z = axis == 2 ? s : 0;
  return q;
}

// In q * r, r turns about the axes q has already turned; nothing renormalises the product.
TQuaternion TQuaternion::operator*(const TQuaternion& r) const {
  TQuaternion o;
  o.W = W * r.W - X * r.X - Y * r.Y - Z * r.Z;
  o.X = W * r.X + X * r.W + Y * r.Z - Z * r.Y;
  o.Y = W * r.Y - X * r.Z + Y * r.W + Z * r.X;
  o.Z = W * r.Z + X * r.Y - Y * r.X + Z * r.W;
  return o;
}

void TRotationAngle::Write(int axis, float v) {
  const float old = angle_[axis];
  float stored = v;
  const double change = static_cast<double>(v) - old;
  // From 350, writing 370 is a change of 20, so 10 is stored and the turn below is 10 - 350 = -340
  // degrees, which ends in the same orientation as +20. From 0, writing 360 skips the reduction.
  if (std::fmod(change, 360.0) != 0.0) {
    double r = std::fmod(static_cast<double>(v), 360.0);
    if (r < 0) r += 360.0;
    stored = static_cast<float>(r);
    if (stored >= 360.0f) stored = 0.0f;  // a hair below 0 rounds up to 360 in single precision
  }
  angle_[axis] = stored;
  // Turn about the object's own axis: multiply on the right.
  q_ = q_ * TQuaternion::AxisAngle(axis, static_cast<double>(stored) - old);
}

void TRotationAngle::Init(float x, float y, float z) {
  SetX(x);
  SetY(y);
  SetZ(z);
}

void TImage::LoadFromResource(const TResources& resources, const std::string& name) {
  Bitmap = resources.Find(name);
}

const std::string& TResources::Find(const std::string& name) const {
  const std::string key = Lower(name);
  for (const auto& n : names_)
    if (Lower(n) == key) return n;
  throw EResNotFound("Resource " + name + " not found");
}

// The base is built before engine_, so Name is already set for Create, while the parameter has
// been moved from.
TMediaPlayer::TMediaPlayer(std::string name, IMediaFactory& factory)
    : TComponent(std::move(name)), engine_(factory.Create(Name)) {}

TMediaPlayer::TMediaPlayer(TForm& owner, std::string name, IMediaFactory& factory)
    : TComponent(owner, std::move(name)), engine_(factory.Create(Name)) {}

void TMediaPlayer::SetFileName(const std::string& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status) || std::filesystem::is_directory(status))
    throw EFileNotFoundException("Cannot open file \"" + path +
                                 "\". The system cannot find the file specified.");
  fileName_ = path;
  started_ = false;
  engine_->Load(path);
}

// started_ stays true when the sound reaches its end, so another Play there does nothing until
// Stop or SetFileName clears it.
void TMediaPlayer::Play() {
  if (started_) return;
  started_ = true;
  engine_->Play();
}

void TMediaPlayer::Stop() {
  started_ = false;
  engine_->Stop();
}

int64_t TMediaPlayer::CurrentTime() const { return engine_->Position(); }

void TMediaPlayer::SetCurrentTime(int64_t time) {
  engine_->SetPosition(time);
  if (started_) engine_->Play();
}

int64_t TMediaPlayer::Duration() const { return engine_->Duration(); }

bool TMediaPlayer::Playing() const { return started_ && CurrentTime() < Duration(); }

std::string GetCurrentDir() {
  std::string dir = std::filesystem::current_path().string();
  while (dir.size() > 1 && dir.back() == PathSeparator()) dir.pop_back();
  return dir;
}

char PathSeparator() { return static_cast<char>(std::filesystem::path::preferred_separator); }

void StopSystemSound() {}
