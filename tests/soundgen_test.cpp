// The generated sounds as the simulator will find them in sound/ (tests run in the build folder).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "platform/wav.h"
#include "soundgen/sounds.h"

namespace {

struct Wav {
  std::string error;  // empty when the file parsed
  uint16_t format = 0;
  uint16_t channels = 0;
  uint16_t bits = 0;
  uint32_t rate = 0;
  std::vector<int16_t> samples;

  double Seconds() const { return rate ? static_cast<double>(samples.size()) / rate : 0.0; }
  long At(double seconds) const { return std::lround(seconds * rate); }
};

// The file as the program reads it (the one WAV reader), in the 16-bit samples the synthesiser
// wrote, and beside that the writer's own promise: the RIFF size in the header is the file's.
Wav LoadWav(const std::string& path) {
  Wav wav;
  const TWavSound sound = ReadWav(path);
  wav.error = sound.file.error;
  wav.format = sound.file.format.formatTag;
  wav.channels = sound.file.format.channels;
  wav.bits = sound.file.format.bitsPerSample;
  wav.rate = sound.file.format.sampleRate;
  if (!wav.error.empty()) return wav;
  const float scale = static_cast<float>(1 << (wav.bits - 1)) * wav.channels;
  wav.samples.reserve(sound.samples.size());
  for (float s : sound.samples) wav.samples.push_back(static_cast<int16_t>(std::lround(s * scale)));
  std::ifstream in(path, std::ios::binary);
  unsigned char header[8];
  in.read(reinterpret_cast<char*>(header), 8);
  const uint64_t riffSize =
      header[4] | header[5] << 8 | header[6] << 16 | static_cast<uint64_t>(header[7]) << 24;
  std::error_code ec;
  if (riffSize + 8 != std::filesystem::file_size(path, ec))
    wav.error = "RIFF size does not match the file size";
  return wav;
}

const Wav& Sound(const std::string& name) {
  static std::map<std::string, Wav> cache;
  auto it = cache.find(name);
  if (it == cache.end()) it = cache.emplace(name, LoadWav("sound/" + name)).first;
  return it->second;
}

double Rms(const std::vector<int16_t>& s, long from, long to) {
  double sum = 0;
  for (long i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
  return std::sqrt(sum / std::max(1L, to - from));
}

// The rewind windows the simulator uses: the position is checked every 100 ms, and one lying in
// [begin, end] (both included) jumps back to 1.0 s, crossfading over about 5 ms. Each file also
// holds the revs it stands for, as firing rates: a four-stroke fires once every two revolutions.
struct EngineFile {
  const char* name;
  double windowBegin;
  double windowEnd;
  double minRpm;
  double maxRpm;
};
constexpr EngineFile kEngineFiles[] = {
    {"idling.wav", 26.9, 27.1, 1200, 1500},
    {"running1.wav", 13.8, 14.1, 3000, 4000},
    {"running2.wav", 7.9, 8.1, 5500, 6500},
};

// Engine levels below are fractions of this.
constexpr double kFullScale = 32768.0;

// The loop part: from 1.0 s to a little past the window, as far as a late position check could
// still let it play. The file's last tenth of a second, further on, is its fade-out.
long LoopBegin(const Wav& wav) { return wav.At(1.0); }
long LoopEnd(const Wav& wav, const EngineFile& file) { return wav.At(file.windowEnd + 0.25); }

template <typename S>
double Mean(const S& s, long from, long to) {
  double sum = 0;
  for (long i = from; i < to; ++i) sum += s[i];
  return sum / std::max(1L, to - from);
}

// In-place radix-2 FFT of re + i*im (size a power of two).
void Fft(std::vector<double>& re, std::vector<double>& im) {
  const size_t n = re.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) {
      std::swap(re[i], re[j]);
      std::swap(im[i], im[j]);
    }
  }
  std::vector<double> cosines(n / 2), sines(n / 2);
  for (size_t k = 0; k < n / 2; ++k) {
    cosines[k] = std::cos(2 * std::numbers::pi * k / n);
    sines[k] = -std::sin(2 * std::numbers::pi * k / n);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    for (size_t i = 0; i < n; i += len) {
      for (size_t k = 0; k < len / 2; ++k) {
        const double wr = cosines[k * (n / len)], wi = sines[k * (n / len)];
        const size_t a = i + k, b = i + k + len / 2;
        const double vr = re[b] * wr - im[b] * wi, vi = re[b] * wi + im[b] * wr;
        re[b] = re[a] - vr;
        im[b] = im[a] - vi;
        re[a] += vr;
        im[a] += vi;
      }
    }
  }
}

// Spectral centroid in Hz of a stretch: the power spectrum averaged over half-overlapping
// Hann-windowed frames of 2048 samples, and its centre of mass.
template <typename S>
double SpectralCentroid(const S& s, long from, long to, double rate) {
  constexpr size_t kFrame = 2048;
  std::vector<double> power(kFrame / 2, 0.0), re(kFrame), im(kFrame);
  for (long at = from; at + static_cast<long>(kFrame) <= to; at += kFrame / 2) {
    for (size_t i = 0; i < kFrame; ++i) {
      re[i] = s[at + i] * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / kFrame));
      im[i] = 0;
    }
    Fft(re, im);
    for (size_t k = 0; k < kFrame / 2; ++k) power[k] += re[k] * re[k] + im[k] * im[k];
  }
  double moment = 0, total = 0;
  for (size_t k = 1; k < kFrame / 2; ++k) {
    moment += power[k] * k * rate / kFrame;
    total += power[k];
  }
  return total > 0 ? moment / total : 0.0;
}

// Pearson correlation of the stretch [from, from + length) with itself `lag` samples later.
template <typename S>
double Correlation(const S& s, long from, long length, long lag) {
  double xy = 0, xx = 0, yy = 0;
  for (long i = from; i < from + length; ++i) {
    const double x = s[i], y = s[i + lag];
    xy += x * y;
    xx += x * x;
    yy += y * y;
  }
  return xy / std::sqrt(xx * yy + 1e-9);
}

// The stretch [from, to) through two one-pole low passes at `hz`.
template <typename S>
std::vector<double> LowBand(const S& s, long from, long to, double hz, double rate) {
  const double a = 1 - std::exp(-2 * std::numbers::pi * hz / rate);
  std::vector<double> out;
  double y1 = 0, y2 = 0;
  for (long i = from; i < to; ++i) {
    y1 += a * (s[i] - y1);
    y2 += a * (y1 - y2);
    out.push_back(y2);
  }
  return out;
}

// Firing rate in Hz over a stretch of half a second or more, searched between loHz and hiHz: the rate
// whose first three harmonics carry the most power in the loudness envelope (4 ms RMS every 1 ms).
// The envelope, not the waveform: no two firings are alike in detail, but they come at one rate.
double FiringRate(const Wav& wav, double fromSeconds, double toSeconds, double loHz, double hiHz) {
  const long hop = wav.At(0.001), width = wav.At(0.004);
  std::vector<double> envelope;
  for (long i = wav.At(fromSeconds); i + width <= wav.At(toSeconds); i += hop)
    envelope.push_back(Rms(wav.samples, i, i + width));
  const double mean = Mean(envelope, 0, static_cast<long>(envelope.size()));
  for (double& v : envelope) v -= mean;
  const double envelopeRate = static_cast<double>(wav.rate) / hop;
  double best = -1, bestHz = 0;
  for (double hz = loHz; hz <= hiHz; hz *= 1.0005) {  // steps of 0.05 %
    double power = 0;
    for (int harmonic = 1; harmonic <= 3; ++harmonic) {
      const double c = 2 * std::cos(2 * std::numbers::pi * harmonic * hz / envelopeRate);
      double s1 = 0, s2 = 0;  // Goertzel
      for (double v : envelope) {
        const double s0 = v + c * s1 - s2;
        s2 = s1;
        s1 = s0;
      }
      power += s1 * s1 + s2 * s2 - c * s1 * s2;
    }
    if (power > best) {
      best = power;
      bestHz = hz;
    }
  }
  return bestHz;
}

// The firing rate over four seconds of the loop part, searched from 300 rpm to 6,000 rpm, once per file.
double LoopFiringRate(const Wav& wav) {
  static std::map<const Wav*, double> cache;
  auto it = cache.find(&wav);
  if (it == cache.end()) it = cache.emplace(&wav, FiringRate(wav, 1.0, 5.0, 2.5, 100.0)).first;
  return it->second;
}

// Strength of one frequency (Goertzel), over a stretch of samples.
double Power(const std::vector<int16_t>& s, long from, long to, double freq, double rate) {
  const double w = 2 * std::numbers::pi * freq / rate;
  double s1 = 0, s2 = 0;
  for (long i = from; i < to; ++i) {
    const double s0 = s[i] + 2 * std::cos(w) * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2;
}

struct FileCase {
  const char* name;
  double minSeconds;
  double maxSeconds;
};
constexpr FileCase kAllFiles[] = {
    {"idling.wav", 27.1 + 0.3, 40.0},  // runs on past its window
    {"running1.wav", 14.1 + 0.3, 30.0}, {"running2.wav", 8.1 + 0.3, 20.0},
    {"winker2.wav", 0.3, 0.5},  // a short relay click pair, restarted by the player
    {"break2.wav", 1.5, 2.5},           {"horn2.wav", 0.8, 1.2},
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class SoundFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(SoundFile, IsSixteenBitMonoPcmOfItsLength) {
  const Wav& wav = Sound(GetParam().name);
  ASSERT_EQ(wav.error, "") << "the build did not write sound/" << GetParam().name
                           << " (torvelin_sounds)";
  EXPECT_EQ(wav.format, 1) << "not plain PCM";
  EXPECT_EQ(wav.channels, 1);
  EXPECT_EQ(wav.bits, 16);
  EXPECT_TRUE(wav.rate == 22050 || wav.rate == 44100) << wav.rate;
  EXPECT_GE(wav.Seconds(), GetParam().minSeconds)
      << "too short: the simulator would never reach its rewind window";
  EXPECT_LE(wav.Seconds(), GetParam().maxSeconds);
}

TEST_P(SoundFile, IsAudibleNeverClipsAndStartsAndEndsWithoutAClick) {
  const Wav& wav = Sound(GetParam().name);
  ASSERT_EQ(wav.error, "");
  ASSERT_GT(wav.samples.size(), 100u);
  int peak = 0;
  for (int16_t s : wav.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  EXPECT_LT(peak, 32000) << "reaches full scale: the level or the saturation is set too hot";
  EXPECT_GT(Rms(wav.samples, 0, static_cast<long>(wav.samples.size())), 300.0) << "next to silent";
  // A file that starts or stops away from zero clicks when the player starts, stops or restarts it.
  EXPECT_LE(std::abs(wav.samples.front()), 64) << "no fade-in";
  EXPECT_LE(std::abs(wav.samples.back()), 64) << "no fade-out";
  EXPECT_LE(std::abs(wav.samples[1] - wav.samples[0]), 256) << "starts with a step";
}

INSTANTIATE_TEST_SUITE_P(All, SoundFile, ::testing::ValuesIn(kAllFiles), [](const auto& info) {
  std::string n = info.param.name;
  return n.substr(0, n.find('.'));
});

void PrintTo(const EngineFile& f, std::ostream* os) { *os << f.name; }

class EngineLoop : public ::testing::TestWithParam<EngineFile> {};

TEST_P(EngineLoop, KeepsOneLevelAndToneFromOneSecondToPastItsWindow) {
  // Half-second blocks, overlapping by half, cover the loop part from the one just after 1.0 s
  // (where every jump lands) to the one ending past the window (where every jump leaves).
  const Wav& wav = Sound(GetParam().name);
  ASSERT_EQ(wav.error, "");
  const long begin = LoopBegin(wav), end = LoopEnd(wav, GetParam()), block = wav.At(0.5);
  ASSERT_LE(end, static_cast<long>(wav.samples.size())) << "file ends too soon after its window";
  const double loopRms = Rms(wav.samples, begin, end);
  std::vector<std::pair<long, double>> centroids;
  for (long at = begin; at + block <= end; at += block / 2) {
    const double seconds = static_cast<double>(at) / wav.rate;
    const double level = Rms(wav.samples, at, at + block) / loopRms;
    EXPECT_GE(level, 0.85)
        << "the half second from " << seconds << " s is quieter than the rest of the loop: "
        << "the start-up has not settled by 1.0 s, or the engine wanders too far";
    EXPECT_LE(level, 1.15) << "the half second from " << seconds
                           << " s is louder than the rest of the loop";
    centroids.emplace_back(at, SpectralCentroid(wav.samples, at, at + block, wav.rate));
  }
  const double landing = Rms(wav.samples, begin, begin + block),
               leaving = Rms(wav.samples, end - block, end);
  EXPECT_NEAR(landing / leaving, 1.0, 0.15)
      << "the half second after 1.0 s and the one through the window differ in "
      << "level: every jump would step in loudness";
  ASSERT_GE(centroids.size(), 4u);
  std::vector<double> sorted;
  for (const auto& c : centroids) sorted.push_back(c.second);
  std::sort(sorted.begin(), sorted.end());
  const double median = sorted[sorted.size() / 2];
  for (const auto& [at, centroid] : centroids) {
    EXPECT_NEAR(centroid / median, 1.0, 0.2)
        << "the half second from " << static_cast<double>(at) / wav.rate
        << " s has its spectral centroid at " << centroid << " Hz against " << median
        << " Hz for the loop: a different engine note there";
  }
}

TEST_P(EngineLoop, HoldsItsRevsFromOneSecondToPastItsWindow) {
  // Different revs where a jump lands and where it leaves would be a step in pitch at every jump,
  // however smooth the crossfade. Half a second holds only five firings at idle and the revs
  // wander by about a percent, so each half second may stray a little from the loop's rate.
  const Wav& wav = Sound(GetParam().name);
  ASSERT_EQ(wav.error, "");
  const double rate = LoopFiringRate(wav);
  ASSERT_GT(rate, 0.0) << "no firing rate found";
  for (double at = 1.0; at + 0.5 <= GetParam().windowEnd + 0.25; at += 0.25) {
    const double here = FiringRate(wav, at, at + 0.5, 0.8 * rate, 1.25 * rate);
    EXPECT_NEAR(here / rate, 1.0, 0.06)
        << "fires at " << here << " Hz in the half second from " << at << " s against " << rate
        << " Hz over the loop: the revs are not settled by 1.0 s, or drift";
  }
}

TEST_P(EngineLoop, NeverDropsNearSilentBetweenFirings) {
  // A running engine is never quiet for a moment: the floor of flow, mechanism and intake noise
  // carries it between the exhaust pulses.
  const Wav& wav = Sound(GetParam().name);
  ASSERT_EQ(wav.error, "");
  const long begin = LoopBegin(wav), end = LoopEnd(wav, GetParam()), window = wav.At(0.02);
  const double loopRms = Rms(wav.samples, begin, end);
  double quietest = loopRms;
  long quietestAt = begin;
  for (long at = begin; at + window <= end; at += window / 4) {
    const double level = Rms(wav.samples, at, at + window);
    if (level < quietest) {
      quietest = level;
      quietestAt = at;
    }
  }
  EXPECT_GE(quietest, 0.25 * loopRms)
      << "20 ms from " << static_cast<double>(quietestAt) / wav.rate << " s fall to "
      << quietest / loopRms
      << " of the loop's level: a gap between firings, the floor noise is too weak";
}

TEST_P(EngineLoop, FiringsDifferFromCycleToCycle) {
  // An engine whose every cycle is the same buzzes. Below 250 Hz the exhaust pulses stand clear of
  // the noise floor, so there the sound one firing later must be clearly unlike the present one;
  // and nothing, noise included, may come back 0.1 s later, as it did when the loop was one 0.1 s
  // period repeated. Checked where the loop starts and up to the window's end.
  const Wav& wav = Sound(GetParam().name);
  ASSERT_EQ(wav.error, "");
  const double rate = LoopFiringRate(wav);
  ASSERT_GT(rate, 0.0) << "no firing rate found";
  const long length = wav.At(2.0), firstLag = wav.At(0.85 / rate), lastLag = wav.At(1.15 / rate);
  for (const long from : {LoopBegin(wav), wav.At(GetParam().windowEnd) - length - lastLag}) {
    const std::vector<double> low =
        LowBand(wav.samples, from, from + length + lastLag + 1, 250.0, wav.rate);
    double alike = -1;
    for (long lag = firstLag; lag <= lastLag; ++lag)
      alike = std::max(alike, Correlation(low, 0, length, lag));
    EXPECT_LT(alike, 0.85) << "from " << static_cast<double>(from) / wav.rate
                           << " s the exhaust one firing later"
                           << " correlates " << alike
                           << " with itself: the firings do not vary from cycle to cycle";
    double repeats = -1;
    for (long lag = wav.At(0.098); lag <= wav.At(0.102); ++lag)
      repeats = std::max(repeats, Correlation(wav.samples, from, length, lag));
    EXPECT_LT(repeats, 0.8) << "from " << static_cast<double>(from) / wav.rate
                            << " s the sound 0.1 s later correlates " << repeats
                            << " with itself: it repeats a 0.1 s pattern";
  }
}

TEST_P(EngineLoop, CrossfadedJumpFromAnywhereInTheWindowIsAsSmoothAsTheLoop) {
  // What the mixer plays at a jump from position p: up to p the file as it is, then for 5 ms the
  // file from p fading out under the file from 1.0 s fading in (linearly), then on from 1.0 s.
  // No sample step across it may exceed the largest step the loop makes on its own, and the 20 ms
  // around it may not dip below the loop's floor.
  const Wav& wav = Sound(GetParam().name);
  ASSERT_EQ(wav.error, "");
  const auto& s = wav.samples;
  const long begin = LoopBegin(wav), end = LoopEnd(wav, GetParam()), fade = wav.At(0.005),
             half = wav.At(0.01);
  const double loopRms = Rms(s, begin, end);
  double largestStep = 0;
  for (long i = begin; i + 1 < end; ++i)
    largestStep = std::max(largestStep, std::abs(static_cast<double>(s[i + 1]) - s[i]));

  double worstStep = 0, quietest = loopRms;
  long worstAt = 0, quietestAt = 0;
  std::vector<double> played;
  for (long p = wav.At(GetParam().windowBegin); p <= wav.At(GetParam().windowEnd); ++p) {
    played.clear();
    for (long i = -half; i < fade + half; ++i) {
      const double w = std::clamp(static_cast<double>(i) / fade, 0.0, 1.0);
      played.push_back(i < 0 ? s[p + i] : (1 - w) * s[p + i] + w * s[begin + i]);
    }
    for (size_t i = 1; i < played.size(); ++i) {
      const double step = std::abs(played[i] - played[i - 1]);
      if (step > worstStep) {
        worstStep = step;
        worstAt = p;
      }
    }
    double power = 0;
    for (double v : played) power += v * v;
    const double level = std::sqrt(power / static_cast<double>(played.size()));
    if (level < quietest) {
      quietest = level;
      quietestAt = p;
    }
  }
  EXPECT_LE(worstStep, largestStep)
      << "the jump from " << static_cast<double>(worstAt) / wav.rate << " s steps by " << worstStep
      << " against at most " << largestStep
      << " inside the loop: the two ends of the jump do not match";
  EXPECT_GE(quietest, 0.25 * loopRms)
      << "the jump from " << static_cast<double>(quietestAt) / wav.rate << " s dips to "
      << quietest / loopRms << " of the loop's level";
}

TEST_P(EngineLoop, LoopHasNoDcOffsetAndCarriesSound) {
  const Wav& wav = Sound(GetParam().name);
  ASSERT_EQ(wav.error, "");
  const long begin = LoopBegin(wav), end = LoopEnd(wav, GetParam());
  EXPECT_LT(std::abs(Mean(wav.samples, begin, end)), 0.002 * kFullScale) << "DC offset in the loop";
  EXPECT_GT(Rms(wav.samples, begin, begin + wav.At(0.1)), 0.03 * kFullScale)
      << "the loop is next to silent where it starts";
}

TEST_P(EngineLoop, FirstSecondIsTheStartUpNotTheLoop) {
  // The starter or the rising revs live in the first second, heard when a sound starts from the
  // beginning: its opening half second must stand out from the loop (in level or tone) clearly
  // more than any half second of the loop stands out from the rest of it.
  const Wav& wav = Sound(GetParam().name);
  ASSERT_EQ(wav.error, "");
  const long begin = LoopBegin(wav), end = LoopEnd(wav, GetParam()), block = wav.At(0.5);
  const double loopRms = Rms(wav.samples, begin, end);
  const double loopCentroid = SpectralCentroid(wav.samples, begin, end, wav.rate);
  auto distance = [&](long from) {
    return std::max(std::abs(std::log(Rms(wav.samples, from, from + block) / loopRms)),
                    std::abs(std::log(SpectralCentroid(wav.samples, from, from + block, wav.rate) /
                                      loopCentroid)));
  };
  double loopSpread = 0;
  for (long at = begin; at + block <= end; at += block / 2)
    loopSpread = std::max(loopSpread, distance(at));
  const double opening = distance(wav.At(0.02));
  EXPECT_GT(opening, 1.5 * loopSpread)
      << "the first half second sounds like the loop (" << opening << " against up to "
      << loopSpread << " within it): the start-up is missing";
}

INSTANTIATE_TEST_SUITE_P(Engine, EngineLoop, ::testing::ValuesIn(kEngineFiles),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           return n.substr(0, n.find('.'));
                         });

TEST(EngineSound, FiringRateRisesFromIdlingToRunning1ToRunning2) {
  double rates[3] = {};
  for (int i = 0; i < 3; ++i) {
    const Wav& wav = Sound(kEngineFiles[i].name);
    ASSERT_EQ(wav.error, "");
    rates[i] = LoopFiringRate(wav);
    // Once every two revolutions: rpm = 120 * firings per second.
    EXPECT_GE(120 * rates[i], kEngineFiles[i].minRpm)
        << kEngineFiles[i].name << " fires at " << rates[i]
        << " Hz: revs too low for its speed band";
    EXPECT_LE(120 * rates[i], kEngineFiles[i].maxRpm)
        << kEngineFiles[i].name << " fires at " << rates[i]
        << " Hz: revs too high for its speed band";
  }
  SCOPED_TRACE(::testing::Message() << "firing rates: idling " << rates[0] << " Hz, running1 "
                                    << rates[1] << " Hz, running2 " << rates[2] << " Hz");
  EXPECT_LT(rates[0], rates[1]) << "running1 does not rev above idling";
  EXPECT_LT(rates[1], rates[2]) << "running2 does not rev above running1";
}

TEST(EngineSound, LoopGetsLouderFromIdlingToRunning1ToRunning2WithoutClipping) {
  // Speeding up has to sound like more engine; the player only switches recordings.
  double levels[3] = {};
  for (int i = 0; i < 3; ++i) {
    const Wav& wav = Sound(kEngineFiles[i].name);
    ASSERT_EQ(wav.error, "");
    levels[i] = Rms(wav.samples, LoopBegin(wav), LoopEnd(wav, kEngineFiles[i])) / kFullScale;
    double peak = 0;
    for (const auto v : wav.samples) peak = std::max(peak, std::abs(static_cast<double>(v)));
    EXPECT_LT(peak / kFullScale, 0.9)
        << kEngineFiles[i].name << " peaks at " << peak / kFullScale
        << " of full scale: set too hot, it will clip once mixed or sped up";
  }
  SCOPED_TRACE(::testing::Message() << "loop RMS (of full scale): idling " << levels[0]
                                    << ", running1 " << levels[1] << ", running2 " << levels[2]);
  EXPECT_GE(levels[0], 0.05) << "idling is hard to hear";
  EXPECT_GE(levels[1], 1.4 * levels[0]) << "pulling away from idle does not sound like more engine";
  EXPECT_GE(levels[2], 1.25 * levels[1]) << "running2 is not louder than running1";
}

TEST(ShortSounds, HornSoundsTwoDetunedTonesBetween400And500Hz) {
  const Wav& wav = Sound("horn2.wav");
  ASSERT_EQ(wav.error, "");
  const long from = wav.At(0.1), to = wav.At(0.85);
  std::vector<std::pair<double, double>> spectrum;  // (Hz, power)
  for (double f = 300; f <= 700; f += 1)
    spectrum.emplace_back(f, Power(wav.samples, from, to, f, wav.rate));
  std::vector<std::pair<double, double>> peaks;
  for (size_t i = 1; i + 1 < spectrum.size(); ++i) {
    if (spectrum[i].second > spectrum[i - 1].second &&
        spectrum[i].second >= spectrum[i + 1].second) {
      peaks.push_back(spectrum[i]);
    }
  }
  std::sort(peaks.begin(), peaks.end(), [](auto a, auto b) { return a.second > b.second; });
  ASSERT_GE(peaks.size(), 2u);
  SCOPED_TRACE(::testing::Message()
               << "strongest peaks at " << peaks[0].first << " and " << peaks[1].first << " Hz");
  for (int i = 0; i < 2; ++i) {
    EXPECT_GE(peaks[i].first, 400.0) << "horn pitch too low";
    EXPECT_LE(peaks[i].first, 500.0) << "horn pitch too high";
  }
  EXPECT_GE(std::abs(peaks[0].first - peaks[1].first), 8.0) << "the two tones are not detuned";
  EXPECT_GE(peaks[1].second, 0.2 * peaks[0].second) << "the second tone is too weak to be heard";
}

TEST(ShortSounds, WinkerIsTwoClicksWithSilenceBetween) {
  const Wav& wav = Sound("winker2.wav");
  ASSERT_EQ(wav.error, "");
  const long window = wav.At(0.005);
  std::vector<double> envelope;
  for (long i = 0; i + window <= static_cast<long>(wav.samples.size()); i += window) {
    envelope.push_back(Rms(wav.samples, i, i + window));
  }
  const double top = *std::max_element(envelope.begin(), envelope.end());
  std::vector<size_t> onsets;
  bool loud = false;
  for (size_t i = 0; i < envelope.size(); ++i) {
    const bool now = envelope[i] > 0.2 * top;
    if (now && !loud) onsets.push_back(i);
    loud = now;
  }
  ASSERT_EQ(onsets.size(), 2u) << "expected a tick and a tock";
  EXPECT_GE((onsets[1] - onsets[0]) * 0.005, 0.1) << "tick and tock run together";
}

TEST(ShortSounds, CrashHitsHardAtOnceAndDiesAway) {
  const Wav& wav = Sound("break2.wav");
  ASSERT_EQ(wav.error, "");
  const long end = static_cast<long>(wav.samples.size());
  const double impact = Rms(wav.samples, 0, wav.At(0.2));
  const double slide = Rms(wav.samples, wav.At(0.3), wav.At(1.0));
  const double tail = Rms(wav.samples, end - wav.At(0.2), end);
  EXPECT_GT(impact, slide) << "the impact should be the loudest part";
  EXPECT_GT(slide, 4 * tail) << "no scraping after the impact, or it does not die away";
}

TEST(Synthesiser, WritesTheSameSamplesEveryTime) {
  // The build's files come from a separate run of the program; equal samples here show the
  // synthesis is deterministic (fixed seeds, no clock, no uninitialised state).
  for (const auto& sound : torvelin::soundgen::MakeAllSounds()) {
    const Wav& wav = Sound(sound.fileName);
    ASSERT_EQ(wav.error, "") << sound.fileName;
    ASSERT_EQ(wav.samples.size(), sound.samples.size()) << sound.fileName;
    EXPECT_TRUE(wav.samples == sound.samples) << sound.fileName << " differs between two runs";
  }
}

}  // namespace
