// The mixer rendered into plain buffers: exact positions, and no cut in the waveform where a voice
// jumps, stops or starts. And the players' promises, held alike by the headless players the
// trace tool uses and by the mixer's players the program uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

#include "audio/audio_media.h"
#include "audio/engine_pitch.h"
#include "audio/mixer.h"
#include "platform/headless.h"
#include "support/wav_test_files.h"

namespace {

constexpr int kRate = TMixer::kOutputRate;
// Player times count 100 ns units, so 1'000'000 of them make 0.1 s and a full second is
// 10'000'000.
constexpr int64_t kTenthOfASecond = 1'000'000;  // 100 ns units
constexpr int kFramesPerTenth = kRate / 10;

// Fills a recording at the mixer's own output rate, starting at phase 0, so its first sample is 0.
// A fractional length is cut to whole frames.
std::shared_ptr<TRecording> Sine(double seconds, double hz, double amplitude = 0.5) {
  auto r = std::make_shared<TRecording>();
  r->samples.resize(static_cast<size_t>(seconds * kRate));
  for (size_t i = 0; i < r->samples.size(); ++i)
    r->samples[i] = TRecording::Sample(amplitude * std::sin(2 * std::numbers::pi * hz * i / kRate));
  return r;
}

// Rendering is what moves time on: each call takes the playing voices further by this many frames.
// Several tests therefore call it and drop the result, just to let a fade run out or a position
// advance.
std::vector<float> Render(TMixer& mixer, int frames) {
  std::vector<float> out(frames);
  mixer.Render(out.data(), frames);
  return out;
}

// Compares neighbours inside one buffer only, so a seam between two Render calls is seen only
// after the buffers are joined. A buffer of one sample or none gives 0.
float LargestStep(const std::vector<float>& s) {
  float largest = 0;
  for (size_t i = 1; i < s.size(); ++i) largest = std::max(largest, std::abs(s[i] - s[i - 1]));
  return largest;
}

// Goes through Level so the result is on the mixer's float scale. Multiplied by kMasterGain, it
// can be compared with rendered output.
float LargestStep(const TRecording& r) {
  std::vector<float> s;
  for (const int16_t v : r.samples) s.push_back(static_cast<float>(TRecording::Level(v)));
  return LargestStep(s);
}

// ---- the players' promises, against both kinds of player --------------------------------------
// A player moved on by some time: the headless players by their clock, the mixer's by rendering.
struct PlayerKind {
  const char* name;
  // Makes a new factory on each call, so neither the clock nor the voices carry over from one
  // kind's run to the next.
  std::function<std::unique_ptr<IMediaFactory>()> make;
  // Casts the factory down to its concrete type, so it may only be given a factory built by the
  // make of the same entry.
  std::function<void(IMediaFactory&, int64_t)> advance;
};

// Keeps a mixer and the media that plays through it in one object, so a test holding only the
// IMediaFactory can still reach the mixer to render. The mixer must be declared first: media is
// built from it and must be destroyed before it.
struct MixerFactory : IMediaFactory {
  TMixer mixer;
  TMixerMedia media{mixer};
  std::unique_ptr<IMediaEngine> Create(const std::string& name) override {
    return media.Create(name);
  }
};

const PlayerKind kPlayerKinds[] = {
    {"headless", [] { return std::make_unique<THeadlessMedia>(); },
     [](IMediaFactory& f, int64_t t) { static_cast<THeadlessMedia&>(f).Advance(t); }},
    {"mixer", [] { return std::make_unique<MixerFactory>(); },
     [](IMediaFactory& f, int64_t t) {
       // Multiplies before dividing, in 64 bits: 3'000'000 units become 3'000'000 * kRate /
       // 10'000'000, which is 0.3 * kRate frames. Dividing first would give 0 for a time below one
       // second.
       std::vector<float> out(static_cast<size_t>(t * kRate / 10'000'000));
       static_cast<MixerFactory&>(f).mixer.Render(out.data(), static_cast<int>(out.size()));
     }},
};

enum class Op { Play, Stop, Set, Advance };
// The rows run in order on one player, so each starts from the state the row before left. Moving
// or removing a row changes what the later ones must expect.
struct Step {
  Op op;
  int64_t value;     // time set or advanced, 100 ns units
  int64_t position;  // read back after the step; -1 for the end (the duration)
  bool playing;
  const char* why;
};

// Runs the same script on both kinds, so a difference in behaviour between the trace tool's
// players and the program's shows up as a failure under the kind's name.
TEST(PlayerPromises, BothKindsOfPlayerKeepThem) {
  // One second of sound; every time is a whole number of frames, so the positions are exact.
  const Step steps[] = {
      {Op::Advance, 3 * kTenthOfASecond, 0, false, "a player not started stands at 0"},
      {Op::Play, 0, 0, true, "play starts from the position"},
      {Op::Advance, 3 * kTenthOfASecond, 3 * kTenthOfASecond, true,
       "playing moves the position on"},
      {Op::Play, 0, 3 * kTenthOfASecond, true, "play leaves a playing player undisturbed"},
      {Op::Stop, 0, 3 * kTenthOfASecond, false, "stop holds the position"},
      {Op::Advance, 2 * kTenthOfASecond, 3 * kTenthOfASecond, false,
       "a stopped player stands still"},
      {Op::Set, 0, 0, false, "setting the time does not start a stopped player"},
      {Op::Advance, kTenthOfASecond, 0, false, "still stopped"},
      {Op::Play, 0, 0, true, ""},
      {Op::Advance, 20 * kTenthOfASecond, -1, false, "at its end the time equals the duration"},
      {Op::Play, 0, -1, false, "play at the end stays at the end (it was started before)"},
      {Op::Set, 5 * kTenthOfASecond, 5 * kTenthOfASecond, true, "a time set at the end plays on"},
      {Op::Advance, kTenthOfASecond, 6 * kTenthOfASecond, true, "from the time set"},
      {Op::Set, 30 * kTenthOfASecond, -1, false, "a time past the end reads as the end"},
      {Op::Set, -kTenthOfASecond, 0, true, "a time before the start reads as 0, and plays"},
      {Op::Advance, kTenthOfASecond, kTenthOfASecond, true, ""},
  };
  TFreshFolder folder;
  TWavBytes wav;
  // kRate samples are meant to last one second; the duration check below confirms it before a step
  // relies on it.
  wav.data = Pcm16(std::vector<int16_t>(kRate, 1000));
  const std::string path = folder.File("one_second.wav");
  wav.Write(path);
  for (const PlayerKind& kind : kPlayerKinds) {
    SCOPED_TRACE(kind.name);
    auto factory = kind.make();
    // The player is declared after the factory it uses and so is destroyed before it.
    TMediaPlayer player("MediaPlayer1", *factory);
    player.SetFileName(path);
    // Stops the test here on a wrong length, since the end rows are compared with Duration() and
    // would otherwise agree with a wrong value.
    ASSERT_EQ(player.Duration(), 10 * kTenthOfASecond);
    for (const Step& s : steps) {
      SCOPED_TRACE(s.why);
      switch (s.op) {
        case Op::Play:
          player.Play();
          break;
        case Op::Stop:
          player.Stop();
          break;
        case Op::Set:
          player.SetCurrentTime(s.value);
          break;
        case Op::Advance:
          kind.advance(*factory, s.value);
          break;
      }
      // A negative expected position stands for the end: after advancing 20 tenths through 10
      // tenths of sound, the -1 becomes 10'000'000.
      EXPECT_EQ(player.CurrentTime(), s.position < 0 ? player.Duration() : s.position);
      EXPECT_EQ(player.Playing(), s.playing);
    }
  }
}

TEST(PlayerPromises, ADamagedRecordingIsSilentWithNoLength) {
  TFreshFolder folder;
  TWavBytes wav;
  wav.data = Pcm16({1, 2, 3});
  // Three 16-bit samples take six bytes; this makes the size given in the file disagree with them.
  wav.dataSizeAdjust = 100;
  const std::string path = folder.File("cut.wav");
  wav.Write(path);
  for (const PlayerKind& kind : kPlayerKinds) {
    SCOPED_TRACE(kind.name);
    auto factory = kind.make();
    TMediaPlayer player("MediaPlayer1", *factory);
    // The file exists, so naming it must not throw even though it cannot be decoded. The later
    // calls must then work on a player without sound.
    player.SetFileName(path);
    player.Play();
    kind.advance(*factory, kTenthOfASecond);
    EXPECT_EQ(player.Duration(), 0);
    EXPECT_EQ(player.CurrentTime(), 0);
    EXPECT_FALSE(player.Playing());
  }
}

// ---- the mixer ---------------------------------------------------------------------------------
class MixerTest : public ::testing::Test {
 protected:
  TMixer mixer;
  // Initialised from the mixer, so it has to stay declared after it.
  int voice = mixer.AddVoice();
};

TEST_F(MixerTest, PositionsCountTheFramesRenderedExactly) {
  mixer.Load(voice, Sine(2, 440));
  mixer.Play(voice);
  Render(mixer, kFramesPerTenth * 7);
  EXPECT_EQ(mixer.Position(voice), 7 * kTenthOfASecond);
  // Sends the position through 100 ns units and back to frames. A conversion that lost a frame on
  // the way would leave the last reading short of 8'000'000.
  mixer.SetPosition(voice, mixer.Position(voice));
  Render(mixer, kFramesPerTenth);
  EXPECT_EQ(mixer.Position(voice), 8 * kTenthOfASecond)
      << "a position read and set back must not move";
}

TEST_F(MixerTest, JumpsStopsAndStartsDoNotCutTheWaveform) {
  // A 440 Hz sine: its largest step from one sample to the next is what any seam may show.
  const auto sine = Sine(2, 440);
  // The rendered output carries the master gain, so the recording's own largest step is scaled by
  // it before the two are compared.
  const float inside = TMixer::kMasterGain * LargestStep(*sine);
  struct Seam {
    const char* what;
    std::function<void(TMixer&, int)> act;
  };
  const Seam seams[] = {
      // 1.0 s + 1/880 s is half a cycle on: the jump lands in opposite phase.
      {"jump out of phase",
       [](TMixer& m, int v) { m.SetPosition(v, 10 * kTenthOfASecond + 11363); }},
      {"stop", [](TMixer& m, int v) { m.Stop(v); }},
      {"stop and start again",
       [](TMixer& m, int v) {
         // No frame is rendered between these calls, so the restart comes before the stop's fade
         // has sounded at all.
         m.Stop(v);
         m.Play(v);
       }},
      {"stop, then start elsewhere",
       [](TMixer& m, int v) {
         m.Stop(v);
         // The voice is stopped here, so this only moves it; the Play that follows starts it from
         // 0.5003 s, in the middle of the recording.
         m.SetPosition(v, 5 * kTenthOfASecond + 3000);
         m.Play(v);
       }},
  };
  for (const Seam& seam : seams) {
    SCOPED_TRACE(seam.what);
    // A mixer for each seam, so a tail still fading from one case cannot add to the next.
    TMixer m;
    const int v = m.AddVoice();
    m.Load(v, sine);
    m.Play(v);
    std::vector<float> out = Render(m, 1000);
    seam.act(m, v);
    // Two fade lengths cover the fade and a stretch of settled sound after it, so a step at the
    // end of the fade is caught as well.
    const std::vector<float> after = Render(m, 2 * TMixer::kFadeFrames);
    // The change falls exactly between the last frame of the first buffer and the first of the
    // second. Joining them lets LargestStep measure that pair.
    out.insert(out.end(), after.begin(), after.end());
    // The fades themselves add at most 2 x 0.35 / kFadeFrames a sample, a seventh of this tone's
    // own largest step; a cut in opposite phase would step 30 times as far.
    EXPECT_LE(LargestStep(out), inside * 1.2f) << "a seam steps further than the sound itself does";
  }
}

TEST_F(MixerTest, AStopDiesAwayWithinTheFadeAndThenIsSilent) {
  mixer.Load(voice, Sine(1, 440));
  mixer.Play(voice);
  // The last level heard before the stop, which the fade has to start from.
  const float last = Render(mixer, 1000).back();
  mixer.Stop(voice);
  const std::vector<float> out = Render(mixer, TMixer::kFadeFrames + 100);
  EXPECT_NE(out[0], 0.0f) << "the sound must not be cut at once";
  EXPECT_NEAR(out[0], last, 0.05f);
  // Exact zero is required from the first frame after the fade, not merely a very small value.
  for (size_t i = TMixer::kFadeFrames; i < out.size(); ++i)
    ASSERT_EQ(out[i], 0.0f) << "at frame " << i;
}

TEST_F(MixerTest, ARecordingStartedAtItsBeginningIsNotFaded) {
  auto steady = std::make_shared<TRecording>();
  // With a constant level the output shows the gain directly: full gain gives 0.5 * kMasterGain,
  // and a fade appears as anything less.
  steady->samples.assign(kRate, TRecording::Sample(0.5));
  mixer.Load(voice, steady);
  mixer.Play(voice);
  EXPECT_FLOAT_EQ(Render(mixer, 1)[0], 0.5f * TMixer::kMasterGain)
      << "the first sample is the recording's own";
  mixer.Stop(voice);
  // Lets the stopped sound die away first; its tail would otherwise add to out[0] and hide the
  // fade-in.
  Render(mixer, TMixer::kFadeFrames);
  mixer.Play(voice);
  // One frame more than the fade, so back() is the first frame at full level.
  const std::vector<float> out = Render(mixer, TMixer::kFadeFrames + 1);
  EXPECT_LT(out[0], 0.01f) << "started in the middle, a voice fades in";
  EXPECT_FLOAT_EQ(out.back(), 0.5f * TMixer::kMasterGain);
}

TEST_F(MixerTest, APauseHoldsEveryVoiceWhereItStandsAndGoesOnWithoutACut) {
  const auto sine = Sine(2, 440);
  const float inside = TMixer::kMasterGain * LargestStep(*sine);
  mixer.Load(voice, sine);
  mixer.Play(voice);
  std::vector<float> out = Render(mixer, 1000);
  // Read before the pause, since the position must stay here even while the fade after SetPaused
  // still sounds.
  const int64_t before = mixer.Position(voice);
  mixer.SetPaused(true);
  const std::vector<float> paused = Render(mixer, TMixer::kFadeFrames + 2000);
  for (size_t i = TMixer::kFadeFrames; i < paused.size(); ++i)
    ASSERT_EQ(paused[i], 0.0f) << "at frame " << i;
  EXPECT_EQ(mixer.Position(voice), before) << "a paused voice does not move on";
  mixer.SetPaused(false);
  const std::vector<float> resumed = Render(mixer, 2 * TMixer::kFadeFrames);
  EXPECT_LT(std::abs(resumed[0]), 0.01f) << "it fades in";
  // Turns frames into time: kFramesPerTenth frames are 1'000'000 units. The voice must have moved
  // by exactly the frames rendered since the pause ended, fade-in included.
  EXPECT_EQ(mixer.Position(voice),
            before + 2 * TMixer::kFadeFrames * kTenthOfASecond / kFramesPerTenth);
  // The three buffers are joined in the order they were rendered, so both the pause and the
  // resumption lie inside the stretch that is measured.
  out.insert(out.end(), paused.begin(), paused.end());
  out.insert(out.end(), resumed.begin(), resumed.end());
  EXPECT_LE(LargestStep(out), inside * 1.2f) << "pausing or going on cuts the waveform";

  // Told to play while paused (a second press of the horn, say): heard only once the pause ends.
  mixer.Stop(voice);
  mixer.SetPosition(voice, 0);
  Render(mixer, TMixer::kFadeFrames);  // the stop dies away
  mixer.SetPaused(true);
  mixer.Play(voice);
  // Silence is required from the very first frame here, as the voice was not sounding when the
  // pause began and has nothing to fade out.
  for (float s : Render(mixer, 2000)) ASSERT_EQ(s, 0.0f);
  EXPECT_EQ(mixer.Position(voice), 0);
  mixer.SetPaused(false);
  // Looks at frame 50 because the sine's first sample is 0, so frame 0 would be silent even if the
  // voice had started properly.
  EXPECT_NE(Render(mixer, 100)[50], 0.0f);
}

TEST_F(MixerTest, AGainGlidesInAndStaysWithThePlayerAcrossRecordings) {
  auto steady = std::make_shared<TRecording>();
  steady->samples.assign(kRate, TRecording::Sample(0.5));
  mixer.Load(voice, steady);
  mixer.Play(voice);
  // Moves past the start, so the gain changes while the voice is already sounding.
  Render(mixer, 10);
  mixer.SetGain(voice, 0.5);
  // The samples stand at 0.5, so a glide covering one whole unit of gain in kFadeFrames steps by
  // 0.5 * kMasterGain / kFadeFrames a frame. The limit below is that step plus 1 % for rounding,
  // and the glide ends at 0.5 * 0.5 = 0.25.
  const std::vector<float> out = Render(mixer, TMixer::kFadeFrames + 10);
  EXPECT_GT(out[0], 0.49f * TMixer::kMasterGain) << "no jump to the new level";
  EXPECT_LE(LargestStep(out), 0.5f * TMixer::kMasterGain / TMixer::kFadeFrames * 1.01f);
  EXPECT_FLOAT_EQ(out.back(), 0.25f * TMixer::kMasterGain);
  mixer.Stop(voice);
  Render(mixer, TMixer::kFadeFrames);  // the stop dies away
  // Loading puts the voice back at the beginning, where a start is not faded. The first sample
  // therefore shows the kept gain at once, with no new glide from 1.
  mixer.Load(voice, steady);
  mixer.Play(voice);
  EXPECT_FLOAT_EQ(Render(mixer, 1)[0], 0.25f * TMixer::kMasterGain)
      << "another recording, the same gain";
  mixer.SetGain(voice, 0);
  EXPECT_EQ(Render(mixer, TMixer::kFadeFrames + 10).back(), 0.0f) << "0 is silent";
}

TEST_F(MixerTest, APlaceNeverHeardLeavesNothingBehind) {
  // Silence, then a loud second: a voice started there and sent back to 0 before the output asked
  // for a sample must not sound the loud part at all (the crash sound is started and rewound so).
  auto r = std::make_shared<TRecording>();
  r->samples.assign(2 * kRate, 0);
  std::fill(r->samples.begin() + kRate, r->samples.end(), TRecording::Sample(0.8));
  mixer.Load(voice, r);
  // 1.5 s lies inside the loud second, which begins at 1 s.
  mixer.SetPosition(voice, 15 * kTenthOfASecond);
  mixer.Play(voice);
  // Nothing was rendered since Play, so there is no earlier sound to fade from. Fading out the
  // place just left would let the 0.8 level through.
  mixer.SetPosition(voice, 0);
  for (float s : Render(mixer, 1000)) ASSERT_EQ(s, 0.0f);
}

TEST_F(MixerTest, ARateGlidesInAndMovesThePositionFaster) {
  mixer.Load(voice, Sine(3, 440));
  // Set before Play, yet the rate still glides from 1 once the voice runs, which is why the
  // position falls short of 1.05 s.
  mixer.SetRate(voice, 1.05);
  mixer.Play(voice);
  Render(mixer, kRate);
  // 0.1 s of glide from 1 to 1.05 loses half of 0.05 x 0.1 s against the full rate.
  EXPECT_NEAR(mixer.Position(voice), 10'500'000 - 25'000, 200);
}

TEST_F(MixerTest, VoicesAddUpAndTheSumStaysWithinFullScale) {
  auto loud = std::make_shared<TRecording>();
  loud->samples.assign(kRate, TRecording::Sample(0.9));
  const int second = mixer.AddVoice();
  mixer.Load(voice, loud);
  mixer.Load(second, loud);
  mixer.Play(voice);
  // One voice gives about 0.9 * 0.7 = 0.63, below the limit, so it must pass unchanged. Level is
  // used because the stored 16-bit sample is not exactly 0.9.
  EXPECT_FLOAT_EQ(Render(mixer, 1)[0], TRecording::Level(loud->samples[0]) * TMixer::kMasterGain);
  mixer.Play(second);
  const std::vector<float> out = Render(mixer, TMixer::kFadeFrames + 10);
  EXPECT_FLOAT_EQ(out.back(), 1.0f) << "1.26 must be limited to full scale";
}

TEST(RecordingLibrary, DecodesEachFileOnceAndRefusesDamagedOnes) {
  TFreshFolder folder;
  TWavBytes good;
  good.data = Pcm16({100, 200});
  good.Write(folder.File("good.wav"));
  // Copied from the good file so that the format tag is the only difference, and so the only cause
  // of the refusal.
  TWavBytes bad = good;
  bad.formatTag = 0x55;
  bad.Write(folder.File("bad.wav"));
  TRecordingLibrary library;
  const auto first = library.Get(folder.File("good.wav"));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->samples.size(), 2u);
  // Compares the pointers, not the contents: equal samples decoded a second time would fail.
  EXPECT_EQ(library.Get(folder.File("good.wav")), first)
      << "a second player must share the samples";
  EXPECT_EQ(library.Get(folder.File("bad.wav")), nullptr);
}

// ---- the engine's pitch ------------------------------------------------------------------------
TEST(EnginePitch, RisesAFewPercentAcrossEachBand) {
  struct Case {
    double speed, running1, running2;
  };
  // Each rate rises in a straight line across its band and then holds. 0.225 is half of 0.45, so
  // the first gives 1 + 0.04 / 2 = 1.02; 1.13 is midway from 0.46 to 1.8, so the second gives 1 +
  // 0.06 / 2 = 1.03.
  const Case cases[] = {
      {0.0, 1.0, 1.0},    {0.225, 1.02, 1.0}, {0.45, 1.04, 1.0}, {0.46, 1.04, 1.0},
      {1.13, 1.04, 1.03}, {1.8, 1.04, 1.06},  {2.5, 1.04, 1.06},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    EXPECT_NEAR(Running1Rate(c.speed), c.running1, 1e-9);
    EXPECT_NEAR(Running2Rate(c.speed), c.running2, 1e-9);
  }
}

}  // namespace
