// The generated sounds as the simulator will find them in sound/ (tests run in the build folder).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "sounds.h"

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

uint32_t LE(const std::vector<unsigned char>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(b[at + i]) << (8 * i);
  return v;
}

// Walks the RIFF chunks the way a media back-end does, rather than trusting a fixed header size.
Wav ReadWav(const std::string& path) {
  Wav wav;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    wav.error = "cannot open " + path;
    return wav;
  }
  const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
      std::string(b.begin() + 8, b.begin() + 12) != "WAVE") {
    wav.error = "not a RIFF/WAVE file";
    return wav;
  }
  if (LE(b, 4, 4) + 8 != b.size()) wav.error = "RIFF size does not match the file size";
  bool haveFormat = false, haveData = false;
  for (size_t at = 12; at + 8 <= b.size();) {
    const std::string id(b.begin() + at, b.begin() + at + 4);
    const uint32_t size = LE(b, at + 4, 4);
    if (at + 8 + size > b.size()) {
      wav.error = "chunk '" + id + "' runs past the end";
      return wav;
    }
    if (id == "fmt ") {
      wav.format = LE(b, at + 8, 2);
      wav.channels = LE(b, at + 10, 2);
      wav.rate = LE(b, at + 12, 4);
      wav.bits = LE(b, at + 22, 2);
      haveFormat = true;
    } else if (id == "data") {
      for (size_t i = 0; i + 1 < size; i += 2) wav.samples.push_back(static_cast<int16_t>(LE(b, at + 8 + i, 2)));
      haveData = true;
    }
    at += 8 + size + (size & 1);
  }
  if (!haveFormat || !haveData) wav.error = "missing fmt or data chunk";
  return wav;
}

const Wav& Sound(const std::string& name) {
  static std::map<std::string, Wav> cache;
  auto it = cache.find(name);
  if (it == cache.end()) it = cache.emplace(name, ReadWav("sound/" + name)).first;
  return it->second;
}

double Rms(const std::vector<int16_t>& s, long from, long to) {
  double sum = 0;
  for (long i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
  return std::sqrt(sum / std::max(1L, to - from));
}

// The rewind windows the simulator uses: the position is checked every 100 ms, and one lying in
// [begin, end] (both included) jumps back to 1.0 s.
struct EngineFile {
  const char* name;
  double windowBegin;
  double windowEnd;
};
constexpr EngineFile kEngineFiles[] = {
    {"idling.wav", 26.9, 27.1},
    {"running1.wav", 13.8, 14.1},
    {"running2.wav", 7.9, 8.1},
};

// Firing rate in Hz from the repeating part: the shortest lag at which the waveform matches
// itself nearly as well as at its best lag. The loop's 0.1 s is always such a lag, so a rate of
// 10 Hz is the floor; an engine firing several times per loop shows a shorter one.
double FiringRate(const Wav& wav) {
  const long from = wav.At(1.0), length = wav.At(0.4);
  const long minLag = wav.At(0.004), maxLag = wav.At(0.12);
  std::vector<double> r(maxLag + 1, 0.0);
  for (long lag = minLag; lag <= maxLag; ++lag) {
    double xy = 0, xx = 0, yy = 0;
    for (long i = from; i < from + length; ++i) {
      const double x = wav.samples[i], y = wav.samples[i + lag];
      xy += x * y;
      xx += x * x;
      yy += y * y;
    }
    r[lag] = xy / std::sqrt(xx * yy + 1e-9);
  }
  const double best = *std::max_element(r.begin(), r.end());
  for (long lag = minLag + 1; lag < maxLag; ++lag) {
    if (r[lag] >= 0.8 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) return static_cast<double>(wav.rate) / lag;
  }
  return 0.0;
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
    {"idling.wav", 27.1 + 0.3, 40.0},   // runs on past its window
    {"running1.wav", 14.1 + 0.3, 30.0},
    {"running2.wav", 8.1 + 0.3, 20.0},
    {"winker2.wav", 0.3, 0.5},          // a short relay click pair, restarted by the player
    {"break2.wav", 1.5, 2.5},
    {"horn2.wav", 0.8, 1.2},
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class SoundFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(SoundFile, IsSixteenBitMonoPcmOfItsLength) {
  const Wav& wav = Sound(GetParam().name);
  ASSERT_EQ(wav.error, "") << "the build did not write sound/" << GetParam().name << " (torvelin_sounds)";
  EXPECT_EQ(wav.format, 1) << "not plain PCM";
  EXPECT_EQ(wav.channels, 1);
  EXPECT_EQ(wav.bits, 16);
  EXPECT_TRUE(wav.rate == 22050 || wav.rate == 44100) << wav.rate;
  EXPECT_GE(wav.Seconds(), GetParam().minSeconds) << "too short: the simulator would never reach its rewind window";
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

INSTANTIATE_TEST_SUITE_P(All, SoundFile, ::testing::ValuesIn(kAllFiles),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           return n.substr(0, n.find('.'));
                         });

void PrintTo(const EngineFile& f, std::ostream* os) { *os << f.name; }

class EngineLoop : public ::testing::TestWithParam<EngineFile> {};

TEST_P(EngineLoop, JumpBackFromEveryStepInTheWindowIsSampleExact) {
  const Wav& wav = Sound(GetParam().name);
  ASSERT_EQ(wav.error, "");
  const long loopStart = wav.At(1.0), step = wav.At(0.1), compare = wav.At(0.5);
  int positions = 0;
  for (long n = 1; loopStart + n * step <= wav.At(GetParam().windowEnd); ++n) {
    const long from = loopStart + n * step;
    if (from < wav.At(GetParam().windowBegin)) continue;
    ++positions;
    ASSERT_LE(from + compare, static_cast<long>(wav.samples.size())) << "file ends too soon after its window";
    for (long i = 0; i < compare; ++i) {
      ASSERT_EQ(wav.samples[from + i], wav.samples[loopStart + i])
          << "jump back from " << static_cast<double>(from) / wav.rate << " s is not seamless: sample " << i
          << " after the jump differs; the loop's period does not divide 0.1 s or something in it does not repeat";
    }
  }
  EXPECT_GE(positions, 2) << "window holds too few 0.1 s steps: wrong window";
}

TEST_P(EngineLoop, RepeatsEveryTenthOfASecondFromOneSecondOn) {
  const Wav& wav = Sound(GetParam().name);
  ASSERT_EQ(wav.error, "");
  const long step = wav.At(0.1);
  for (long i = wav.At(1.0); i + step <= wav.At(GetParam().windowEnd); ++i) {
    ASSERT_EQ(wav.samples[i], wav.samples[i + step])
        << "not periodic at " << static_cast<double>(i) / wav.rate << " s: the loop would click where it is cut";
  }
}

TEST_P(EngineLoop, LoopHasNoDcOffsetAndCarriesSound) {
  const Wav& wav = Sound(GetParam().name);
  ASSERT_EQ(wav.error, "");
  const long from = wav.At(1.0), to = wav.At(1.1);
  double mean = 0;
  for (long i = from; i < to; ++i) mean += wav.samples[i];
  mean /= static_cast<double>(to - from);
  EXPECT_LT(std::abs(mean), 0.002 * 32768) << "DC offset in the loop";
  EXPECT_GT(Rms(wav.samples, from, to), 1000.0) << "the loop is next to silent";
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
    rates[i] = FiringRate(wav);
  }
  SCOPED_TRACE(::testing::Message() << "firing rates: idling " << rates[0] << " Hz, running1 " << rates[1]
                                    << " Hz, running2 " << rates[2] << " Hz");
  EXPECT_GE(rates[0], 8.0) << "idling has no measurable firing rate";
  EXPECT_LT(rates[0], rates[1]) << "running1 does not rev above idling";
  EXPECT_LT(rates[1], rates[2]) << "running2 does not rev above running1";
  // A small single at full revs fires well under 100 times a second.
  EXPECT_LT(rates[2], 100.0);
}

TEST(EngineSound, StartsOnlyOnceTheFirstSecondIsNotPartOfTheLoop) {
  // The starter and the rising revs live in the first second; if that second merely repeated the
  // loop, the start-up would be lost.
  for (const EngineFile& file : kEngineFiles) {
    const Wav& wav = Sound(file.name);
    ASSERT_EQ(wav.error, "");
    const long step = wav.At(0.1);
    long differing = 0;
    // 1.0 s later is the same place in the loop, had the loop started at once.
    for (long i = wav.At(0.1); i < wav.At(0.5); ++i) differing += wav.samples[i] != wav.samples[i + 10 * step];
    EXPECT_GT(differing, wav.At(0.2)) << file.name << ": the first second looks like the loop; no start-up";
  }
}

TEST(ShortSounds, HornSoundsTwoDetunedTonesBetween400And500Hz) {
  const Wav& wav = Sound("horn2.wav");
  ASSERT_EQ(wav.error, "");
  const long from = wav.At(0.1), to = wav.At(0.85);
  std::vector<std::pair<double, double>> spectrum;  // (Hz, power)
  for (double f = 300; f <= 700; f += 1) spectrum.emplace_back(f, Power(wav.samples, from, to, f, wav.rate));
  std::vector<std::pair<double, double>> peaks;
  for (size_t i = 1; i + 1 < spectrum.size(); ++i) {
    if (spectrum[i].second > spectrum[i - 1].second && spectrum[i].second >= spectrum[i + 1].second) {
      peaks.push_back(spectrum[i]);
    }
  }
  std::sort(peaks.begin(), peaks.end(), [](auto a, auto b) { return a.second > b.second; });
  ASSERT_GE(peaks.size(), 2u);
  SCOPED_TRACE(::testing::Message() << "strongest peaks at " << peaks[0].first << " and " << peaks[1].first << " Hz");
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
