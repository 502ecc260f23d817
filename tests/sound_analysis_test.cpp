// The sound rig's analysis on signals made here, where the answer is known: a gap is found and a
// steady sound is not mistaken for one, a click is told from a crossfade, an onset is timed to the
// millisecond, and a known recording is found inside a mix (and not where it is missing), also
// with the program's own recordings at the levels they play at.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "support/sound_rig.h"

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// An engine-like sound: a few harmonics of `hz` and a little rumble (noise with its highs cut, as
// an engine's is), at about `level` RMS.
TSignal Engine(double seconds, double hz = 45, double level = 0.1, unsigned seed = 1) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> noise(0, 1);
  TSignal s{std::vector<float>(static_cast<size_t>(seconds * kRate)), kRate};
  double r1 = 0, r2 = 0, rumble = 0;
  for (size_t i = 0; i < s.samples.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    double v = 0;
    for (int h = 1; h <= 4; ++h) v += std::sin(2 * kPi * hz * h * t + h) / h;
    // Three poles at about 140 Hz: the highs fall off steeply.
    r1 += 0.02 * (4 * noise(rng) - r1);
    r2 += 0.02 * (r1 - r2);
    rumble += 0.02 * (r2 - rumble);
    s.samples[i] = static_cast<float>(level * (0.75 * v + rumble));
  }
  return s;
}

TSignal Tone(double seconds, double hz, double amplitude, double phase = 0) {
  TSignal s{std::vector<float>(static_cast<size_t>(seconds * kRate)), kRate};
  for (size_t i = 0; i < s.samples.size(); ++i)
    s.samples[i] = static_cast<float>(amplitude * std::sin(2 * kPi * hz * i / kRate + phase));
  return s;
}

// `sound` added into `mix` from `at` seconds on, times `gain`.
void AddAt(TSignal& mix, const TSignal& sound, double at, double gain = 1) {
  const size_t start = static_cast<size_t>(std::llround(at * kRate));
  for (size_t i = 0; i < sound.samples.size() && start + i < mix.samples.size(); ++i)
    mix.samples[start + i] += static_cast<float>(gain * sound.samples[i]);
}

void SilenceBetween(TSignal& s, double from, double to) {
  for (size_t i = s.Index(from); i < s.Index(to); ++i) s.samples[i] = 0;
}

// ---- gaps ---------------------------------------------------------------------------------------

TEST(QuietStretches, ASilentGapOf30MsIsFoundWhereItIs) {
  TSignal s = Engine(2.0);
  SilenceBetween(s, 1.000, 1.030);
  const double floor = 0.1 * MedianWindowRms(s, 0, 2);
  const auto gaps = QuietStretches(s, 0, 2, floor);
  ASSERT_EQ(gaps.size(), 1u) << "a 30 ms gap in a steady sound must be found once";
  // The 20 ms pieces that lie (nearly) inside the gap: it is found within a few ms of its edges.
  EXPECT_NEAR(gaps[0].from, 1.000, 0.005);
  EXPECT_NEAR(gaps[0].to, 1.030, 0.005);
}

TEST(QuietStretches, SteadySoundLevelChangesAndCrossfadeDipsAreNoGaps) {
  struct TCase {
    const char* name;
    void (*shape)(TSignal&);
  };
  const TCase cases[] = {
      {"steady", [](TSignal&) {}},
      // One sound handing over to a quieter one (idling after running): a third of the level.
      {"drop to a third",
       [](TSignal& s) {
         for (size_t i = s.Index(1.0); i < s.samples.size(); ++i) s.samples[i] /= 3;
       }},
      // An equal-gain crossfade of two unrelated sounds dips by about 3 dB for 5 ms.
      {"crossfade dip",
       [](TSignal& s) {
         for (size_t i = s.Index(1.0); i < s.Index(1.005); ++i) s.samples[i] *= 0.5f;
       }},
      // A gap shorter than the 20 ms window is the click detector's to find, not this one's.
      {"gap of 5 ms", [](TSignal& s) { SilenceBetween(s, 1.0, 1.005); }},
  };
  for (const TCase& c : cases) {
    TSignal s = Engine(2.0);
    const double floor = 0.1 * MedianWindowRms(s, 0, 1);
    c.shape(s);
    EXPECT_TRUE(QuietStretches(s, 0, 2, floor).empty()) << c.name;
  }
}

TEST(QuietStretches, PulsesWithQuietBetweenThemPassAFloorBelowTheirOwnQuietest) {
  // A slow engine: 20 ms bursts ten times a second, near silence between them. Its own quietest
  // 20 ms sets the floor, and only a real hole goes under it.
  TSignal s{std::vector<float>(2 * kRate), kRate};
  const TSignal burst = Tone(0.05, 300, 0.3);
  for (double t = 0; t < 2; t += 0.1) AddAt(s, burst, t);
  AddAt(s, Engine(2.0, 45, 0.003), 0);
  const double floor = 0.5 * QuietestWindowRms(s, 0, 2);
  ASSERT_GT(floor, 0);
  EXPECT_TRUE(QuietStretches(s, 0, 2, floor).empty());
  SilenceBetween(s, 1.0, 1.1);
  const auto gaps = QuietStretches(s, 0, 2, floor);
  ASSERT_EQ(gaps.size(), 1u) << "a missing pulse is a dropout";
  EXPECT_NEAR(gaps[0].from, 1.0, 0.06);
}

TEST(SilentRuns, AMomentOfDigitalSilenceIsFoundAQuietSoundIsNot) {
  // A quiet engine, 16-bit as the recorder delivers it: it crosses zero all the time.
  TSignal s = Engine(2.0, 45, 0.01);
  for (float& x : s.samples) x = std::round(x * 32768) / 32768;
  EXPECT_TRUE(SilentRuns(s, 0, 2, 0.001).empty()) << "zero crossings are no dropout";
  SilenceBetween(s, 1.2, 1.207);  // the output ran dry for 7 ms
  const auto runs = SilentRuns(s, 0, 2, 0.001);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_NEAR(runs[0].from, 1.2, 0.0005);
  EXPECT_NEAR(runs[0].Length(), 0.007, 0.0005);
  EXPECT_TRUE(SilentRuns(s, 0, 1.19, 0.001).empty()) << "only the stretch asked for counts";
}

// ---- clicks -------------------------------------------------------------------------------------

TEST(LargestStep, AJumpOfPositionIsAClickACrossfadedOneIsNot) {
  // A steady tone; at 0.5 s its position jumps by a quarter period (a loop point), cut over or
  // crossfaded over 5 ms, and the same tone played 6 % fast.
  const double hz = 220, a = 0.5;
  const TSignal before = Tone(1.0, hz, a), after = Tone(1.0, hz, a, kPi / 2);
  const double limit = CrossfadedStepLimit(before, 0, 1, 1.06, 0.005);
  const double ownStep = LargestStep(before, 0, 1).size;
  ASSERT_NEAR(ownStep, 2 * kPi * hz * a / kRate, 1e-4);

  TSignal jump = before;
  for (size_t i = jump.Index(0.5); i < jump.samples.size(); ++i) jump.samples[i] = after.samples[i];
  const TStep click = LargestStep(jump, 0, 1);
  EXPECT_GT(click.size, 5 * ownStep) << "a jump without crossfade must stand out";
  EXPECT_GT(click.size, 2 * limit) << "and stay above what a crossfaded player can make";
  EXPECT_NEAR(click.at, 0.5, 0.001) << "where it is";

  TSignal faded = before;
  const size_t from = faded.Index(0.5), n = faded.Index(0.005);
  for (size_t i = from; i < faded.samples.size(); ++i) {
    const double w = std::min(1.0, static_cast<double>(i - from) / n);
    faded.samples[i] = static_cast<float>((1 - w) * before.samples[i] + w * after.samples[i]);
  }
  EXPECT_GT(LargestStep(faded, 0, 1).size, ownStep) << "the fade adds a little";
  EXPECT_LE(LargestStep(faded, 0, 1).size, limit) << "but makes no click";
  EXPECT_LE(LargestStep(Tone(1.0, hz * 1.06, a), 0, 1).size, limit) << "nor does playing 6 % fast";
}

TEST(LargestStep, AVoiceCutOffIsAClickAndOnlyTheStretchAskedForCounts) {
  TSignal s = Tone(1.0, 220, 0.5, kPi / 2);
  SilenceBetween(s, 0.5, 1.0);  // stopped at a crest without fading out
  EXPECT_GT(LargestStep(s, 0, 1).size, 0.4);
  EXPECT_LT(LargestStep(s, 0, 0.49).size, 0.02);
  EXPECT_LT(LargestStep(s, 0.51, 1).size, 1e-9);
}

// ---- onsets ---------------------------------------------------------------------------------------

TEST(Onset, SoundAfterSilenceIsTimedToTheMillisecond) {
  const struct { double at, fadeIn; } cases[] = {{0.300, 0}, {0.7371, 0}, {0.300, 0.005}};
  for (const auto& c : cases) {
    TSignal s{std::vector<float>(kRate), kRate};
    TSignal tone = Tone(0.2, 440, 0.3);
    for (size_t i = 0; i < tone.Index(c.fadeIn); ++i)
      tone.samples[i] *= static_cast<float>(i) / tone.Index(c.fadeIn);
    AddAt(s, tone, c.at);
    const double onset = Onset(s, 0, 1, 0.1 * 0.3 / std::sqrt(2.0));
    EXPECT_NEAR(onset, c.at, c.fadeIn + 0.001) << "sound at " << c.at << ", fade-in " << c.fadeIn;
  }
  TSignal silence{std::vector<float>(kRate), kRate};
  EXPECT_TRUE(std::isnan(Onset(silence, 0, 1, 0.001))) << "silence has no onset";
}

// ---- known recordings inside a mix -------------------------------------------------------------

// A horn-like sound: a tone with harmonics, a 10 ms attack.
TSignal HornLike() {
  TSignal s = Tone(0.5, 410, 0.3);
  const TSignal fifth = Tone(0.5, 512, 0.2);
  for (size_t i = 0; i < s.samples.size(); ++i) {
    s.samples[i] += fifth.samples[i];
    s.samples[i] *= static_cast<float>(std::min(1.0, i / (0.01 * kRate)));
  }
  return s;
}

TEST(FindSound, FindsWhereARecordingStartsUnderALouderEngine) {
  const TSignal horn = HornLike();
  const TSignal attack = Attack(horn);
  TSignal mix = Engine(3.0, 45, 0.2);
  AddAt(mix, horn, 1.234, 0.5);
  const TMatch m = FindSound(mix, 0.5, 2.5, attack, kSameSound);
  ASSERT_TRUE(m.Found()) << "best likeness " << m.score;
  // A tone matches itself a period away almost as well, and the louder engine may tip the
  // balance: within about a period (2.4 ms) of its start.
  EXPECT_NEAR(m.at, 1.234, 0.003);

  const TSignal engineOnly = Engine(3.0, 45, 0.2);
  EXPECT_FALSE(FindSound(engineOnly, 0.5, 2.5, attack, kSameSound).Found())
      << "the engine alone must not pass for the horn";
}

TEST(FindSound, ASoundRestartedEveryTickIsFoundAtItsFirstStart) {
  // The crash in the Test Drive: sent back to its start on every tick while the footprints meet.
  std::mt19937 rng(3);
  std::normal_distribution<float> noise(0, 0.3f);
  TSignal crash{std::vector<float>(static_cast<size_t>(0.3 * kRate)), kRate};
  for (size_t i = 0; i < crash.samples.size(); ++i)
    crash.samples[i] = noise(rng) * static_cast<float>(std::exp(-10.0 * i / kRate));
  TSignal mix = Engine(3.0, 45, 0.1);
  for (double t = 1.0; t < 1.35; t += 0.1) AddAt(mix, crash, t);
  const TMatch m = FindSound(mix, 0.2, 2.5, Attack(crash), kSameSound);
  ASSERT_TRUE(m.Found());
  EXPECT_NEAR(m.at, 1.0, 0.001);
}

TEST(Attack, StartsWhereTheRecordingStartsToSoundAndHoldsItsBurst) {
  TSignal s{std::vector<float>(kRate / 2), kRate};
  AddAt(s, HornLike(), 0.030);
  double onset = 0;
  const TSignal steady = Attack(s, &onset);
  EXPECT_NEAR(onset, 0.030, 0.002) << "its 10 ms ramp reaches a tenth of the level after 1 ms";
  EXPECT_NEAR(steady.Seconds(), 0.090, 0.010) << "a steady sound: most of 100 ms";

  // A click of 10 ms and a long faint tail: the click alone.
  TSignal click{std::vector<float>(kRate / 2), kRate};
  AddAt(click, Tone(0.010, 2000, 0.5), 0.012);
  AddAt(click, Tone(0.3, 700, 0.01), 0.022);
  const TSignal burst = Attack(click, &onset);
  EXPECT_NEAR(onset, 0.012, 0.001);
  EXPECT_NEAR(burst.Seconds(), 0.010, 0.002);
}

// The rig's threshold against the program's own recordings, mixed at their own levels as the
// mixer plays them: each short sound found at its start over each engine sound wherever it falls
// in the engine's cycle, and no engine sound alone taken for one of them.
TEST(FindSound, TheProgramsRecordingsAreFoundOverEachEngineAndOnlyThere) {
  std::string error;
  for (const char* engineName : {"idling.wav", "running1.wav", "running2.wav"}) {
    const TSignal whole = ReadSound(std::string("sound/") + engineName, kRate, &error);
    ASSERT_FALSE(whole.samples.empty()) << error << " (run from the build folder)";
    // Four seconds of the loop part.
    const TSignal engine{std::vector<float>(whole.samples.begin() + whole.Index(1.0),
                                            whole.samples.begin() + whole.Index(5.0)),
                         kRate};
    for (const char* name : {"horn2.wav", "winker2.wav", "break2.wav"}) {
      const TSignal sound = ReadSound(std::string("sound/") + name, kRate, &error);
      ASSERT_FALSE(sound.samples.empty()) << error;
      double onset = 0;
      const TSignal attack = Attack(sound, &onset);
      const TMatch alone = FindSound(engine, 0, 3.5, attack, kSameSound);
      EXPECT_FALSE(alone.Found()) << engineName << " alone passes for " << name << " at "
                                  << alone.at << " s (likeness " << alone.score << ")";
      for (const double at : {0.5, 1.13, 1.71, 2.37}) {
        TSignal mix = engine;
        AddAt(mix, sound, at);
        const TMatch m = FindSound(mix, at - 0.2, at + 0.2, attack, kSameSound);
        EXPECT_TRUE(m.Found()) << name << " not found over " << engineName << " at " << at
                               << " s, best likeness " << m.score;
        EXPECT_NEAR(m.at - onset, at, 0.003) << name << " over " << engineName;
      }
    }
  }
}

}  // namespace
