// The ride recorder on a headless form, and the trace tool reading what it wrote: a recorded ride
// run through the trace tool ends in the state the recorded form ended in; the header and drive
// marks are read, checked, and refused when wrong.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>

#include "controls/key_codes.h"
#include "ride/ride_recorder.h"
#include "ride/state_dump.h"
#include "support/scratch_file.h"
#include "support/form_fixture.h"
#include "ride/script_session.h"

namespace {

struct TTraceRun {
  int status;
  std::string out, err;
};

TTraceRun Trace(const std::string& script, TTraceOptions options = {}) {
  std::istringstream in(script);
  std::ostringstream out, err;
  const int status = RunTrace(in, out, err, options);
  return {status, out.str(), err.str()};
}

// The program's boxes as the recorder sees them: the texts shown, the replies passed on.
class TAnsweringDialogs : public IDialogs {
 public:
  explicit TAnsweringDialogs(std::mt19937& random) : random_(random) {}
  void ShowMessage(const std::string& text) override { shown.push_back(text); }
  bool ConfirmYesNo(const std::string& text) override {
    shown.push_back(text);
    const bool yes = random_() % 4 == 0;
    if (recorder) recorder->Answer(yes);
    return yes;
  }
  TRideRecorder* recorder = nullptr;
  std::vector<std::string> shown;

 private:
  std::mt19937& random_;
};

class RideRecorder : public ::testing::TestWithParam<unsigned> {};

// A random session over every key the form knows, with quit questions answered both ways, the
// mission chosen or not, falls and engine stops as they come: the file the recorder wrote, run
// through the trace tool, must print exactly the recorded form's end state.
TEST_P(RideRecorder, ARecordedSessionRunsToTheSameEndState) {
  std::mt19937 random(GetParam());
  THeadlessPlatform headless;
  TAnsweringDialogs dialogs(random);
  const TPlatform platform{headless.Media, dialogs, headless.Application, headless.Resources};
  TForm1 form(platform, BuildSoundPaths(GetCurrentDir()));
  form.languageSwitch.Text = "0";
  form.FormCreate();

  TScratchFile scratch;
  ASSERT_NE(scratch.File(), nullptr);
  TRideRecorder recorder(form, scratch.File(), {"1.3.0", "2026-01-01T00:00:00Z", "en", "none"});
  dialogs.recorder = &recorder;

  if (random() % 2) {  // the view's mouse choice: one radio button checked, the others not
    form.missionTestDrive.IsChecked = false;
    form.missionRealDrive.IsChecked = true;
  }
  struct TKey {
    int code;
    char32_t c;
  };
  const std::vector<TKey> keys = {{0, U'a'},   {0, U'z'},    {0, U'i'}, {vkUp, 0}, {vkDown, 0},
                                  {vkLeft, 0}, {vkRight, 0}, {0, U'c'}, {0, U'1'}, {0, U'2'},
                                  {0, U's'},   {0, U'x'},    {0, U'l'}, {0, U'v'}, {0, U'h'},
                                  {0, U't'},   {0, U'q'},    {vkF1, 0}, {0, U'#'}, {0, U' '}};
  long long ticks = 0;
  for (int step = 0; step < 400; ++step) {
    // The start screen's few keys, a throttle opened wide: the drive gets going on most seeds.
    const TKey k = step < 3 ? TKey{0, U"aiz"[step]} : keys[random() % keys.size()];
    form.FormKeyDown(k.code, k.c);
    recorder.Key(k.code, k.c);
    for (unsigned n = random() % 12; n > 0; --n) {
      headless.Media.Advance(1'000'000);
      const bool ran = form.DeliverTimerEvent();
      ticks += ran;
      recorder.TimerEvent(ran);
    }
    if (step % 50 == 0) recorder.Flush();
  }
  recorder.Finish();
  EXPECT_EQ(recorder.Error(), "");

  const std::string script = scratch.Text();

  const TTraceRun run = Trace(script);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, DumpState(form, ticks, dialogs.shown, headless.Application.Terminated) + "\n")
      << "the ride file does not end where the form ended; it reads:\n"
      << script;
  EXPECT_GT(ticks, 0) << "the random ride never drove: a poor seed";
}

INSTANTIATE_TEST_SUITE_P(Seeds, RideRecorder, ::testing::Values(1u, 2u, 3u, 17u, 99u));

// Ride files through the trace tool: what the header and the marks do, and what is refused.
TEST(RideFileInTheTraceTool, HeaderAndMarksAreReadCheckedAndRefusedWhenWrong) {
  const std::string head =
      "# torvelin-trace ride\n# version: 1.3.0\n# date: 2026-01-01T00:00:00Z\n";
  struct TCase {
    const char* what;
    std::string script;
    std::optional<std::string> text1;
    int status;
    const char* out;  // a piece of standard output, or of standard error for a refused file
  } cases[] = {
      {"the header's language picks English", head + "# language: en\n# mission: none \ndump\n",
       std::nullopt, 0, "\"Caption\":\"Torvelin_V130E\""},
      {"--text1 still wins over the header", head + "# language: en\n# mission: none \ndump\n", "1",
       0, "\"Caption\":\"Torvelin_V130J\""},
      {"marks that agree with the drive pass",
       head +
           "# language: ja\n# mission: test \nkey a\nkey i\n# drive 1 starts at tick 0: mission test\n"
           "tick 3\n# drive 1 ends at tick 3: end of session\ndump\n",
       std::nullopt, 0, "\"ticks\":3,"},
      {"a ride from a newer program is refused at its version line",
       "# torvelin-trace ride\n# version: 1.10.0\n# language: en\ndump\n", std::nullopt, 2,
       "line 2: this ride was recorded by torvelin 1.10.0, newer than this program (1.3.0)"},
      {"a header without a version is refused", "# torvelin-trace ride\n# language: en\ndump\n",
       std::nullopt, 2, "line 1: a ride file without its '# version:' line"},
      {"a language that is none", head + "# language: fr\ndump\n", std::nullopt, 2,
       "line 4: language is en or ja, not 'fr'"},
      {"a mark where the drive is elsewhere",
       head + "# language: en\nkey a\nkey i\ntick 2\n# drive 1 starts at tick 0: mission test\n",
       std::nullopt, 2, "line 8: the ride went otherwise here: drive 1 started at tick 0"},
      {"a mark that cannot be read", head + "# language: en\n# drive one starts\n", std::nullopt, 2,
       "line 5: a drive mark reads"},
      {"without the first line, marks are plain comments",
       "# drive 1 starts at tick 9: mission test\n# version: 99\ndump\n", std::nullopt, 0,
       "\"ticks\":0,"},
  };
  for (const TCase& c : cases) {
    TTraceOptions options;
    options.text1 = c.text1;
    const TTraceRun run = Trace(c.script, options);
    EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.err;
    const std::string& where = c.status == 0 ? run.out : run.err;
    EXPECT_NE(where.find(c.out), std::string::npos) << c.what << ": got\n" << where;
  }
}

}  // namespace

namespace {

// The drives a ride file holds are those whose start reached the disk: on a full disk (/dev/full
// takes writes into its buffer and refuses them at the flush) the drive started is not among them,
// and a report must not claim it.
TEST(RideRecorderOnDisk, ADriveCountsOnlyOnceItsStartReachedTheDisk) {
  for (const bool full : {false, true}) {
    THeadlessPlatform headless;
    const TPlatform platform{headless.Media, headless.Dialogs, headless.Application,
                             headless.Resources};
    TForm1 form(platform, BuildSoundPaths(GetCurrentDir()));
    form.languageSwitch.Text = "0";
    form.FormCreate();
    TScratchFile scratch;
    std::FILE* file = full ? std::fopen("/dev/full", "w") : scratch.File();
    ASSERT_NE(file, nullptr);
    TRideRecorder recorder(form, file, {"1.3.0", "2026-01-01T00:00:00Z", "en", "none"});
    for (const char32_t c : {U'a', U'i'}) {
      form.FormKeyDown(0, c);
      recorder.Key(0, c);
    }
    ASSERT_TRUE(form.tickTimer.Enabled) << "the drive did not start";
    EXPECT_EQ(recorder.DrivesOnDisk(), 0) << "before any flush, full " << full;
    recorder.Flush();
    EXPECT_EQ(recorder.DrivesOnDisk(), full ? 0 : 1) << "full " << full;
    EXPECT_EQ(recorder.Error().empty(), !full) << recorder.Error();
    recorder.Finish();
  }
}

}  // namespace
