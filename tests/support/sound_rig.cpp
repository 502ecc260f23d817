#include "support/sound_rig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/wav.h"

#include <xcb/xcb.h>

// ---- analysis ------------------------------------------------------------------------------------

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Running sums of the squares: the energy of any piece in constant time.
std::vector<double> SquareSums(const std::vector<float>& s, size_t from, size_t to) {
  std::vector<double> sums(to - from + 1, 0.0);
  for (size_t i = from; i < to; ++i) sums[i - from + 1] = sums[i - from] + double(s[i]) * s[i];
  return sums;
}

size_t Samples(double seconds, int rate) {
  return static_cast<size_t>(std::max(1.0, std::round(seconds * rate)));
}

}  // namespace

size_t TSignal::Index(double seconds) const {
  if (!(seconds > 0)) return 0;
  return std::min(samples.size(), static_cast<size_t>(std::llround(seconds * rate)));
}

std::vector<double> WindowRms(const TSignal& s, double from, double to, double window, double hop) {
  const size_t a = s.Index(from), b = s.Index(to);
  const size_t n = Samples(window, s.rate), step = Samples(hop, s.rate);
  std::vector<double> rms;
  if (b < a + n) return rms;
  const std::vector<double> sums = SquareSums(s.samples, a, b);
  for (size_t i = 0; i + n <= b - a; i += step)
    rms.push_back(std::sqrt(std::max(0.0, sums[i + n] - sums[i]) / n));
  return rms;
}

double MedianWindowRms(const TSignal& s, double from, double to, double window) {
  std::vector<double> rms = WindowRms(s, from, to, window, 0.001);
  if (rms.empty()) return 0;
  std::nth_element(rms.begin(), rms.begin() + rms.size() / 2, rms.end());
  return rms[rms.size() / 2];
}

double QuietestWindowRms(const TSignal& s, double from, double to, double window) {
  const std::vector<double> rms = WindowRms(s, from, to, window, 0.001);
  return rms.empty() ? 0 : *std::min_element(rms.begin(), rms.end());
}

std::vector<TStretch> QuietStretches(const TSignal& s, double from, double to, double floor,
                                     double window) {
  const double hop = 0.001;
  const std::vector<double> rms = WindowRms(s, from, to, window, hop);
  const double start = static_cast<double>(s.Index(from)) / s.rate;
  const double step = static_cast<double>(Samples(hop, s.rate)) / s.rate;
  const double length = static_cast<double>(Samples(window, s.rate)) / s.rate;
  std::vector<TStretch> quiet;
  for (size_t i = 0; i < rms.size(); ++i) {
    if (rms[i] >= floor) continue;
    const TStretch piece{start + i * step, start + i * step + length};
    if (!quiet.empty() && piece.from <= quiet.back().to)
      quiet.back().to = piece.to;
    else
      quiet.push_back(piece);
  }
  return quiet;
}

std::vector<TStretch> SilentRuns(const TSignal& s, double from, double to, double minSeconds,
                                 double below) {
  std::vector<TStretch> runs;
  const size_t a = s.Index(from), b = s.Index(to), shortest = Samples(minSeconds, s.rate);
  for (size_t i = a; i < b;) {
    if (std::fabs(s.samples[i]) >= below) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < b && std::fabs(s.samples[j]) < below) ++j;
    if (j - i >= shortest)
      runs.push_back({static_cast<double>(i) / s.rate, static_cast<double>(j) / s.rate});
    i = j;
  }
  return runs;
}

TStep LargestStep(const TSignal& s, double from, double to) {
  TStep largest;
  const size_t a = s.Index(from), b = s.Index(to);
  for (size_t i = a + 1; i < b; ++i) {
    const double step = std::fabs(double(s.samples[i]) - s.samples[i - 1]);
    if (step > largest.size) largest = {step, static_cast<double>(i) / s.rate};
  }
  return largest;
}

double Onset(const TSignal& s, double from, double to, double level, double window) {
  const std::vector<double> rms = WindowRms(s, from, to, window, 0.001);
  const size_t start = s.Index(from), step = Samples(0.001, s.rate), n = Samples(window, s.rate);
  for (size_t i = 0; i < rms.size(); ++i) {
    if (rms[i] < level) continue;
    for (size_t k = start + i * step; k < start + i * step + n; ++k)
      if (std::fabs(s.samples[k]) >= level) return static_cast<double>(k) / s.rate;
    return static_cast<double>(start + i * step) / s.rate;
  }
  return kNaN;
}

TMatch FindSound(const TSignal& recording, double from, double to, const TSignal& reference,
                 double minScore) {
  TMatch match;
  const std::vector<float>& x = recording.samples;
  const std::vector<float>& y = reference.samples;
  const size_t m = y.size();
  if (m < 3 || x.size() < m) return match;
  const size_t n = m - 2;  // second differences of the reference
  const size_t first = recording.Index(from);
  const size_t last = std::min(recording.Index(to), x.size() - m + 1);  // starts before this
  if (first >= last) return match;

  // The second differences: d[k] = x[k + 2] - 2 x[k + 1] + x[k], at the start k.
  std::vector<float> ref(n);
  double refEnergy = 0;
  for (size_t j = 0; j < n; ++j) {
    ref[j] = y[j + 2] - 2 * y[j + 1] + y[j];
    refEnergy += double(ref[j]) * ref[j];
  }
  if (refEnergy <= 0) return match;
  const size_t lags = last - first;
  std::vector<float> r(lags + n - 1);
  for (size_t k = 0; k < r.size(); ++k)
    r[k] = x[first + k + 2] - 2 * x[first + k + 1] + x[first + k];
  const std::vector<double> sums = SquareSums(r, 0, r.size());
  // Below this the recording is silence: no match, whatever the shape of its rounding noise.
  const double silence = 1e-12 * n;
  auto score = [&](size_t lag) {  // the reference starting at sample first + lag
    const double energy = sums[lag + n] - sums[lag];
    if (energy <= silence) return 0.0;
    double dot = 0;
    for (size_t j = 0; j < n; ++j) dot += double(r[lag + j]) * ref[j];
    return dot / std::sqrt(energy * refEnergy);
  };

  std::vector<double> scores(lags);
  for (size_t lag = 0; lag < lags; ++lag) scores[lag] = score(lag);
  match.score = *std::max_element(scores.begin(), scores.end());
  if (match.score < minScore) return match;
  // A steady tone matches where the reference only partly overlaps it, up to the root of the
  // part that overlaps: the first start that is good enough may lie most of the reference's
  // length early, and the best start within one reference's length after it is the one. A sound
  // restarted again and again (the crash, every tick) or repeated (the relay click) has its first
  // start first, whatever the likeness of the later ones.
  const size_t lag = static_cast<size_t>(
      std::find_if(scores.begin(), scores.end(), [&](double sc) { return sc >= minScore; }) -
      scores.begin());
  const auto best =
      std::max_element(scores.begin() + lag, scores.begin() + std::min(lags, lag + n + 1));
  match.at = static_cast<double>(first + (best - scores.begin())) / recording.rate;
  match.score = *best;
  return match;
}

TSignal Attack(const TSignal& sound, double* onset) {
  TSignal attack;
  attack.rate = sound.rate;
  const std::vector<double> rms = WindowRms(sound, 0, sound.Seconds(), 0.005, 0.001);
  if (rms.empty()) return attack;
  const double loudest = *std::max_element(rms.begin(), rms.end());
  if (loudest <= 0) return attack;
  const double start = Onset(sound, 0, sound.Seconds(), 0.1 * loudest);
  const size_t a = sound.Index(start), limit = sound.Index(start + 0.100);
  double total = 0;
  for (size_t i = a; i < limit; ++i) total += double(sound.samples[i]) * sound.samples[i];
  size_t b = a;
  for (double sum = 0; b < limit && sum < 0.9 * total; ++b)
    sum += double(sound.samples[b]) * sound.samples[b];
  b = std::min(sound.samples.size(), std::max(b, a + Samples(0.010, sound.rate)));
  attack.samples.assign(sound.samples.begin() + a, sound.samples.begin() + b);
  if (onset) *onset = start;
  return attack;
}

double CrossfadedStepLimit(const TSignal& sound, double from, double to, double rate,
                           double fadeSeconds) {
  const size_t a = sound.Index(from), b = sound.Index(to);
  if (a >= b) return 0;
  double peak = 0;
  for (size_t i = a; i < b; ++i) peak = std::max(peak, double(std::fabs(sound.samples[i])));
  const double own = std::max(rate * LargestStep(sound, from, to).size,
                              a == 0 ? double(std::fabs(sound.samples[0])) : 0.0);
  return own + 2 * peak / (fadeSeconds * sound.rate);
}

TSignal Resampled(const TSignal& s, int rate) {
  if (s.rate == rate || s.samples.empty()) return s;
  TSignal out;
  out.rate = rate;
  const size_t n = static_cast<size_t>(std::floor(s.Seconds() * rate));
  out.samples.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const double x = static_cast<double>(i) * s.rate / rate;
    const size_t k = static_cast<size_t>(x);
    const double f = x - k;
    const float a = s.samples[k], b = s.samples[std::min(k + 1, s.samples.size() - 1)];
    out.samples[i] = static_cast<float>(a + (b - a) * f);
  }
  return out;
}

TSignal ReadSound(const std::string& path, int rate, std::string* error) {
  TWavSound wav = ReadWav(path);
  if (!wav.file.error.empty()) {
    if (error) *error = path + " " + wav.file.error;
    return TSignal{{}, rate};
  }
  return Resampled(TSignal{std::move(wav.samples), static_cast<int>(wav.file.format.sampleRate)},
                   rate);
}

// ---- the private sound server and the recorder --------------------------------------------------

double MonotonicSeconds() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

namespace {

// The environment of the server and of our own clients (pactl, parec): no DISPLAY, so that
// neither tries to start a D-Bus session through the X server.
QProcessEnvironment ToolEnvironment(const QProcessEnvironment& client) {
  QProcessEnvironment env = client;
  env.remove("DISPLAY");
  env.remove("DBUS_SESSION_BUS_ADDRESS");
  return env;
}

}  // namespace

TPulseServer::TPulseServer() {
  // QTemporaryDir makes the folder 0700, which libpulse insists on for a runtime folder.
  QDir(dir_.path()).mkpath("state");
  QFile config(dir_.path() + "/client.conf");
  if (config.open(QIODevice::WriteOnly)) config.write("autospawn = no\n");
}

TPulseServer::~TPulseServer() { Stop(); }

QProcessEnvironment TPulseServer::ClientEnvironment(QProcessEnvironment base) const {
  base.insert("XDG_RUNTIME_DIR", dir_.path());
  base.remove("PULSE_SERVER");
  base.remove("PULSE_SINK");
  base.remove("PULSE_SOURCE");
  base.insert("PULSE_COOKIE", dir_.path() + "/cookie");
  base.insert("PULSE_CLIENTCONFIG", dir_.path() + "/client.conf");
  base.insert("PULSE_STATE_PATH", dir_.path() + "/state");
  return base;
}

bool TPulseServer::Answers(int timeoutMs) const {
  QProcess pactl;
  pactl.setProcessEnvironment(
      ToolEnvironment(ClientEnvironment(QProcessEnvironment::systemEnvironment())));
  pactl.start("pactl", {"info"});
  if (!pactl.waitForFinished(timeoutMs)) {
    pactl.kill();
    pactl.waitForFinished();
    return false;
  }
  return pactl.exitStatus() == QProcess::NormalExit && pactl.exitCode() == 0;
}

bool TPulseServer::Start(QString* error) {
  Stop();
  server_ = std::make_unique<QProcess>();
  server_->setProcessEnvironment(
      ToolEnvironment(ClientEnvironment(QProcessEnvironment::systemEnvironment())));
  server_->setProcessChannelMode(QProcess::MergedChannels);
  server_->setStandardOutputFile(dir_.path() + "/server.log", QIODevice::Append);
  logFrom_ = QFileInfo(dir_.path() + "/server.log").size();
  startedAt_ = MonotonicSeconds();
  // Running as root only earns a warning ("not intended to be run as root"): a per-user server
  // started by hand is allowed, and it is what CI does as well. -n: no default script, so no
  // hardware, no saved state, no X11 or D-Bus modules; only what is loaded here. High priority
  // and a real-time sink thread, as a desktop's server gets them from rtkit: a gap in the
  // recording is then the program's, not the server's (without the privilege the server says
  // so in its log and runs as it can). Its debug log, with times, says when a client's stream
  // ran dry (a few hundred lines a minute). No shared memory: with it the server logged "Cannot send
  // block reference with non-registered memfd" for every client and fell back to the socket.
  server_->start(
      "pulseaudio",
      {"-n", "--daemonize=no", "--system=no", "--exit-idle-time=-1", "--disallow-exit",
       "--use-pid-file=no", "--realtime=yes", "--high-priority=yes", "--no-cpu-limit",
       "--disable-shm=yes", "--log-target=stderr", "--log-level=debug", "--log-time=yes", "-L",
       QString("module-null-sink sink_name=%1 rate=%2 channels=1").arg(SinkName()).arg(kRate), "-L",
       QString("module-null-sink sink_name=%1 rate=%2 channels=1")
           .arg(ReferenceSinkName())
           .arg(kRate),
       "-L", "module-native-protocol-unix auth-anonymous=1 auth-cookie-enabled=0"});
  if (!server_->waitForStarted(10000)) {
    if (error) *error = "cannot start pulseaudio: " + server_->errorString();
    return false;
  }
  for (int i = 0; i < 100; ++i) {
    if (server_->state() != QProcess::Running) break;
    if (Answers(2000)) {
      QProcess pactl;
      pactl.setProcessEnvironment(
          ToolEnvironment(ClientEnvironment(QProcessEnvironment::systemEnvironment())));
      pactl.start("pactl", {"set-default-sink", SinkName()});
      pactl.waitForFinished(5000);
      if (pactl.exitCode() == 0) return true;
      if (error) *error = "pactl set-default-sink failed";
      return false;
    }
    QThread::msleep(100);
  }
  if (error) *error = "pulseaudio did not answer; its log:\n" + QString::fromUtf8(Log());
  return false;
}

void TPulseServer::Kill() {
  if (!server_) return;
  if (server_->state() != QProcess::NotRunning) {
    server_->kill();
    server_->waitForFinished(5000);
  }
  server_.reset();
}

void TPulseServer::Stop() {
  if (!server_) return;
  if (server_->state() != QProcess::NotRunning) {
    server_->terminate();
    if (!server_->waitForFinished(5000)) {
      server_->kill();
      server_->waitForFinished(5000);
    }
  }
  server_.reset();
}

bool TPulseServer::Running() const { return server_ && server_->state() == QProcess::Running; }

QByteArray TPulseServer::Log() const {
  QFile log(dir_.path() + "/server.log");
  return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

std::vector<double> TPulseServer::Underruns(const QString& stream) const {
  // "(  12.345|   0.001) D: [null-sink] protocol-native.c: Implicit underrun of 'Audio Stream'"
  // ("Actual underrun" when the client had asked for it); the time is since the server started.
  std::vector<double> moments;
  const QList<QByteArray> lines = Log().mid(logFrom_).split('\n');
  const QByteArray named = " underrun of '" + stream.toUtf8() + "'";
  for (const QByteArray& line : lines) {
    if (!line.contains(" underrun of '")) continue;
    if (!stream.isEmpty() && !line.contains(named)) continue;
    double seconds = 0;
    if (std::sscanf(line.constData(), " (%lf|", &seconds) == 1)
      moments.push_back(startedAt_ + seconds);
  }
  return moments;
}

TRecorder::~TRecorder() {
  if (parec_.state() != QProcess::NotRunning) {
    parec_.kill();
    parec_.waitForFinished(5000);
  }
}

bool TRecorder::Start(const QProcessEnvironment& env, QString* error) {
  if (!file_.open()) {
    if (error) *error = "cannot make a file to record into";
    return false;
  }
  parec_.setProcessEnvironment(ToolEnvironment(env));
  parec_.setStandardOutputFile(file_.fileName(), QIODevice::Truncate);
  // 10 ms blocks: the clock below is that close.
  parec_.start("parec", {QString("--device=%1.monitor").arg(TPulseServer::SinkName()),
                         "--format=s16le", QString("--rate=%1").arg(TPulseServer::kRate),
                         "--channels=1", "--raw", "--latency-msec=10"});
  if (!parec_.waitForStarted(10000)) {
    if (error) *error = "cannot start parec: " + parec_.errorString();
    return false;
  }
  zero_ = 1e300;
  const double started = MonotonicSeconds();
  while (MonotonicSeconds() - started < 10) {
    if (QFileInfo(file_.fileName()).size() > 0) {
      Refine();
      return true;
    }
    if (parec_.state() != QProcess::Running) break;
    QThread::usleep(1000);
  }
  errors_ += parec_.readAllStandardError();
  if (error) *error = "parec recorded nothing: " + QString::fromUtf8(errors_);
  return false;
}

void TRecorder::Refine() {
  const double now = MonotonicSeconds();
  const qint64 bytes = QFileInfo(file_.fileName()).size();
  zero_ = std::min(zero_, now - static_cast<double>(bytes / 2) / TPulseServer::kRate);
}

TSignal TRecorder::Stop() {
  Refine();
  stoppedAt_ = MonotonicSeconds();
  if (parec_.state() != QProcess::NotRunning) {
    parec_.terminate();
    if (!parec_.waitForFinished(5000)) {
      parec_.kill();
      parec_.waitForFinished(5000);
    }
  }
  errors_ += parec_.readAllStandardError();
  QFile in(file_.fileName());
  TSignal s{{}, TPulseServer::kRate};
  if (!in.open(QIODevice::ReadOnly)) return s;
  const QByteArray bytes = in.readAll();
  s.samples.resize(static_cast<size_t>(bytes.size()) / 2);
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
  for (size_t i = 0; i < s.samples.size(); ++i)
    s.samples[i] = static_cast<int16_t>(p[2 * i] | p[2 * i + 1] << 8) / 32768.0f;
  return s;
}

bool WriteRaw(const TSignal& s, const QString& path) {
  QFile out(path);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  QByteArray bytes(static_cast<qsizetype>(s.samples.size() * 2), '\0');
  for (size_t i = 0; i < s.samples.size(); ++i) {
    const long v = std::lround(std::clamp(s.samples[i] * 32768.0f, -32768.0f, 32767.0f));
    bytes[2 * i] = static_cast<char>(v & 0xff);
    bytes[2 * i + 1] = static_cast<char>((v >> 8) & 0xff);
  }
  return out.write(bytes) == bytes.size();
}

QByteArray GrabWindowRegion(const QString& window, int x, int y, int width, int height) {
  // One connection to the X server for the whole test program; reading a few pixels through it
  // costs next to nothing, where starting a program to do it would take CPU from the ride.
  static xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (!connection || xcb_connection_has_error(connection)) return {};
  bool ok = false;
  const xcb_window_t id = window.toUInt(&ok);
  if (!ok) return {};
  xcb_get_image_reply_t* reply = xcb_get_image_reply(
      connection,
      xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, id, static_cast<int16_t>(x),
                    static_cast<int16_t>(y), static_cast<uint16_t>(width),
                    static_cast<uint16_t>(height), ~0u),
      nullptr);
  if (!reply) return {};
  const QByteArray pixels(reinterpret_cast<const char*>(xcb_get_image_data(reply)),
                          xcb_get_image_data_length(reply));
  std::free(reply);
  return pixels;
}

// ---- the reference stream ----------------------------------------------------------------------

TReferenceStream::~TReferenceStream() {
  if (pacat_.state() != QProcess::NotRunning) {
    pacat_.kill();
    pacat_.waitForFinished(5000);
  }
}

bool TReferenceStream::Start(const QProcessEnvironment& env, QString* error) {
  pacat_.setProcessEnvironment(env);
  pacat_.setStandardInputFile("/dev/zero");
  pacat_.setStandardOutputFile(QProcess::nullDevice());
  pacat_.setStandardErrorFile(QProcess::nullDevice());
  // The program's stream: 50 ms queued, topped up every 10 ms, its thread real-time at the lowest
  // priority where that is allowed, else at nice -10. The same here, so that what runs this one
  // dry would run the program's dry too.
  const QStringList pacat = {"pacat",
                             "--playback",
                             "--device=" + QString(TPulseServer::ReferenceSinkName()),
                             "--stream-name=" + QString(Name()),
                             "--format=float32le",
                             "--rate=44100",
                             "--channels=1",
                             "--latency-msec=50",
                             "--process-time-msec=10"};
  if (QProcess::execute("chrt", {"--rr", "1", "true"}) == 0)
    pacat_.start("chrt", QStringList{"--rr", "1"} + pacat);
  else
    pacat_.start("nice", QStringList{"-n", "-10"} + pacat);
  if (!pacat_.waitForStarted(5000)) {
    if (error) *error = "cannot start pacat: " + pacat_.errorString();
    return false;
  }
  return true;
}
