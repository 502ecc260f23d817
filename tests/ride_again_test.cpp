// Riding again (the report's `r`): the form goes back to a new window's state, in the language it
// has, and a ride file that holds the restart runs through the trace tool with its drive marks.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "controls/key_codes.h"
#include "app/form_restart.h"
#include "ride/ride_recorder.h"
#include "ride/state_dump.h"
#include "support/scratch_file.h"
#include "ride/script_session.h"

namespace {

// The state a trace session's form is in after `script`, as dump prints it (the session's own
// counters left out, so that a ridden form and a new one compare).
std::string StateAfter(const std::string& text1, const std::string& script) {
  TTraceOptions options;
  options.text1 = text1;
  TTraceSession session(options);
  session.Create();
  std::istringstream lines(script);
  std::ostringstream out;
  for (std::string line; std::getline(lines, line);) session.Run(line, out);
  return DumpState(session.Form(), 0, {}, false);
}

TEST(RideAgain, TheRestartedFormIsTheFormOfANewWindow) {
  const struct {
    const char* why;
    std::string script;
  } cases[] = {
      // Turned, signalled, the world moved on: every pose and lamp goes back.
      {"after an engine stop",
       "key a 3\nkey i\nkey z 3\nkey up 4\ntick 60\nkey right 6\nkey s\ntick 40\n"
       "key down 4\nkey a 3\ntick 80\nkey i\nrestart\n"},
      {"in the middle of a drive", "key a\nkey i\nkey z\nkey up 6\nkey x\ntick 50\nrestart\n"},
      // The fall leaves the ticks stopped with the engine running: the one way on.
      {"after a fall", "key a\nkey i\nkey z\nkey up 6\ntick 30\nkey right 20\ntick 60\nrestart\n"},
      {"with the second mission chosen",
       "check RadioButton2\nkey a\nkey i\nkey z\nkey up 3\ntick 20\nrestart\n"},
  };
  for (const char* text1 : {"0", "1"}) {
    const std::string fresh = StateAfter(text1, "");
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.why) + ", Text1 " + text1);
      EXPECT_EQ(StateAfter(text1, c.script), fresh)
          << "the restart left something of the ride behind";
    }
  }
  // And the ride before it did change the form: otherwise the comparison shows nothing.
  EXPECT_NE(StateAfter("0", cases[0].script.substr(0, cases[0].script.size() - 8)),
            StateAfter("0", ""));
}

// The recorder writes a restart; the trace tool runs the file to the end state of the form,
// the drive marks checked, with the mission chosen again after the start screen came back.
TEST(RideAgain, ARecordedRestartRunsThroughTheTraceToolWithItsMarks) {
  THeadlessPlatform headless;
  TForm1 form(headless.Platform(), BuildSoundPaths(GetCurrentDir()));
  form.languageSwitch.Text = "0";
  form.FormCreate();
  TScratchFile scratch;
  ASSERT_NE(scratch.File(), nullptr);
  TRideRecorder recorder(form, scratch.File(), {"1.3.0", "2026-01-01T00:00:00Z", "en", "none"});
  long long ticks = 0;
  const auto key = [&](int code, char32_t c) {
    form.FormKeyDown(code, c);
    recorder.Key(code, c);
  };
  const auto tick = [&](int n) {
    for (int i = 0; i < n; ++i) {
      headless.Media.Advance(1'000'000);
      const bool ran = form.DeliverTimerEvent();
      ticks += ran;
      recorder.TimerEvent(ran);
    }
  };
  const auto drive = [&] {
    form.missionTestDrive.IsChecked = false;
    form.missionRealDrive.IsChecked = true;  // the Real Drive, by mouse
    key(0, U'a');
    key(0, U'i');
    key(0, U'z');
    key(vkUp, 0);
    tick(25);
  };
  drive();
  RestartForm(form);  // in the middle of the drive
  recorder.Restarted();
  EXPECT_TRUE(form.startScreen.Visible) << "the start screen must be back";
  EXPECT_TRUE(form.missionTestDrive.IsChecked) << "the start screen's first choice, as at start";
  drive();  // the same mission chosen again: it must be written again
  recorder.Finish();
  ASSERT_EQ(recorder.Error(), "");

  const std::string script = scratch.Text();
  EXPECT_NE(script.find("restart\n# drive 1 ends at tick 25: ride again\n"), std::string::npos)
      << script;
  EXPECT_NE(script.find("# drive 2 starts at tick 25: mission real"), std::string::npos) << script;

  std::istringstream in(script);
  std::ostringstream out, err;
  ASSERT_EQ(RunTrace(in, out, err, {}), 0) << err.str() << "\n" << script;
  EXPECT_EQ(out.str(), DumpState(form, ticks, headless.Dialogs.Shown, false) + "\n")
      << "the ride file does not end where the form ended:\n"
      << script;
}

}  // namespace
