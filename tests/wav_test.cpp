// The one WAV reader: whole PCM files of every width and channel count are read; anything else is
// refused with a reason and a duration of 0, which the headless players report too.
#include <gtest/gtest.h>

#include "platform/headless.h"
#include "platform/wav.h"
#include "support/wav_test_files.h"

namespace {

struct WavCase {
  const char* what;
  TWavBytes wav;
  const char* error;  // "" for a file that must be read
  int64_t duration;   // 100 ns units
  float firstSample;  // of the samples mixed to one channel
};

TWavBytes With(auto change) {
  TWavBytes w;
  w.data = Pcm16({16384, -16384, 0, 0});
  change(w);
  return w;
}

TEST(WavReader, ReadsWholePcmFilesAndRefusesTheRest) {
  const WavCase cases[] = {
      {"16-bit mono", With([](TWavBytes&) {}), "", 4 * 10'000'000 / 44100, 0.5f},
      // 8-bit samples are unsigned around 128.
      {"8-bit mono", With([](TWavBytes& w) {
         w.bits = 8;
         w.sampleRate = 8000;
         w.data = {192, 64, 128, 128};
       }),
       "", 4 * 10'000'000 / 8000, 0.5f},
      {"24-bit mono", With([](TWavBytes& w) {
         w.bits = 24;
         w.data = {0, 0, 0xC0, 0, 0, 0x40};
       }),
       "", 2 * 10'000'000 / 44100, -0.5f},
      // Two channels are one frame: 1000 and 3000 average to 2000.
      {"16-bit stereo", With([](TWavBytes& w) {
         w.channels = 2;
         w.data = Pcm16({1000, 3000, 0, 0});
       }),
       "", 2 * 10'000'000 / 44100, 2000.0f / 32768},
      // An odd-sized chunk is padded to an even length before the next one starts.
      {"odd chunk before the data", With([](TWavBytes& w) {
         w.extraChunks = {{"LIST", {1, 2, 3}}};
       }),
       "", 4 * 10'000'000 / 44100, 0.5f},
      {"MP3 tag", With([](TWavBytes& w) { w.formatTag = 0x55; }), "holds no PCM sound", 0, 0},
      {"float tag", With([](TWavBytes& w) {
         w.formatTag = 3;
         w.bits = 32;
       }),
       "holds no PCM sound", 0, 0},
      {"data runs past the end", With([](TWavBytes& w) { w.dataSizeAdjust = 1000; }),
       "is cut short", 0, 0},
      {"no format block", With([](TWavBytes& w) { w.formatChunk = false; }), "has no format block",
       0, 0},
      {"12-bit samples", With([](TWavBytes& w) { w.bits = 12; }), "does not add up", 0, 0},
      {"no channels", With([](TWavBytes& w) { w.channels = 0; }), "does not add up", 0, 0},
  };
  TFreshFolder folder;
  for (const WavCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = folder.File("case.wav");
    c.wav.Write(path);
    const TWavSound sound = ReadWav(path);
    if (*c.error == '\0') {
      EXPECT_EQ(sound.file.error, "");
      ASSERT_FALSE(sound.samples.empty());
      EXPECT_FLOAT_EQ(sound.samples[0], c.firstSample) << "sample scaling or channel mixing";
    } else {
      EXPECT_NE(sound.file.error.find(c.error), std::string::npos) << "got: " << sound.file.error;
      EXPECT_TRUE(sound.samples.empty()) << "a refused file must give no sound";
    }
    EXPECT_EQ(sound.file.Duration(), c.duration);
    EXPECT_EQ(WavDuration(path), c.duration) << "the headless players must read the same length";
  }
}

TEST(WavReader, SaysWhatIsWrongWithFilesThatAreNoRecordingAtAll) {
  TFreshFolder folder;
  const std::string empty = folder.File("empty.wav");
  std::ofstream(empty).close();
  const std::string text = folder.File("text.wav");
  std::ofstream(text) << "this is no recording at all";
  EXPECT_EQ(ReadWavHeader(empty).error, "is empty");
  EXPECT_EQ(ReadWavHeader(text).error, "is not a WAV recording");
  EXPECT_EQ(ReadWavHeader(folder.File("missing.wav")).error, "cannot be read");
}

}  // namespace
