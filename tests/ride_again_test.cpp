// Riding again (the report's `r`): the form goes back to a new window's state, in the language it
// has, and a ride file that holds the restart runs through the trace tool with its drive marks.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "controls/key_codes.h"
#include "app/form.h"
#include "app/form_restart.h"
#include "platform/headless.h"
#include "platform/properties.h"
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

// A value of the property's type other than `now`. A light's type is one of its three names.
TPropertyValue OtherValue(const TProperty& p, const TPropertyValue& now) {
  if (p.name == "LightType")
    return std::string(std::get<std::string>(now) == "Spot" ? "Point" : "Spot");
  switch (p.type) {
    case TPropertyType::Bool:
      return !std::get<bool>(now);
    case TPropertyType::Int:
      return std::get<int>(now) + 7;
    case TPropertyType::Int64:
      return std::get<int64_t>(now) + 1000;
    case TPropertyType::Color:
      return std::get<uint32_t>(now) ^ 0xFFu;
    case TPropertyType::Float:
      return std::get<float>(now) == 1.5f ? 2.5f : 1.5f;
    case TPropertyType::Text:
      return std::get<std::string>(now) + " and more";
  }
  return now;
}

std::string NameOf(const TComponent& c, const TProperty& p) {
  return c.Name + "." + std::string(p.name);
}

// Every property the table lists, of every component, written to another value than a new
// window's, whether tools may write it or not; ride again must bring back each one, as a new
// window in the same language has it. A property that ride again fails to carry over, or one
// added to the table that it does not know, shows here by name.
TEST(RideAgain, EveryPropertyOfTheTableComesBackAsANewWindowHasIt) {
  const TSoundPaths paths = BuildSoundPaths(GetCurrentDir());
  THeadlessPlatform headless;
  TForm1 form(headless.Platform(), paths);
  form.languageSwitch.Text = "0";
  form.FormCreate();

  // Each player holds the next one's file: what follows from the file (its name, its length)
  // differs too, and only the creation handler, opening the file again, brings it back.
  std::vector<TMediaPlayer*> players;
  for (TComponent* c : form.Components())
    if (c->Kind() == TComponentKind::MediaPlayer) players.push_back(static_cast<TMediaPlayer*>(c));
  ASSERT_EQ(players.size(), 6u);
  std::vector<std::string> files;
  for (TMediaPlayer* player : players) files.push_back(player->FileName());
  for (size_t i = 0; i < players.size(); ++i)
    players[i]->SetFileName(files[(i + 1) % files.size()]);

  // The rest through the table: by ride again's own setter, or by the tools' one where ride
  // again copies a whole (an angle written alone turns the object on from where it is).
  int written = 0;
  for (TComponent* c : form.Components())
    for (const TProperty& p : PropertiesOf(c->Kind())) {
      if (p.rideAgain == TRideAgain::Reopened) continue;
      const auto& write = p.rideAgain == TRideAgain::Write ? p.restore : p.set;
      ASSERT_TRUE(write) << NameOf(*c, p) << " has no setter to write it with";
      write(*c, OtherValue(p, p.get(*c)));
      ++written;
    }
  EXPECT_GT(written, 500);

  // A new window in the language the form has now: ride again keeps the rider's language.
  THeadlessPlatform other;
  TForm1 fresh(other.Platform(), paths);
  fresh.languageSwitch.Text = form.languageSwitch.Text;
  fresh.FormCreate();
  const std::vector<TComponent*>& now = form.Components();
  const std::vector<TComponent*>& first = fresh.Components();
  ASSERT_EQ(now.size(), first.size());
  std::vector<unsigned> placements;
  for (size_t i = 0; i < now.size(); ++i) {
    ASSERT_EQ(now[i]->Name, first[i]->Name);
    for (const TProperty& p : PropertiesOf(now[i]->Kind())) {
      if (now[i] != &form.languageSwitch) {
        ASSERT_NE(p.get(*now[i]), p.get(*first[i])) << NameOf(*now[i], p) << " is as new already";
      }
    }
    if (now[i]->Kind() == TComponentKind::Model3D)
      placements.push_back(static_cast<TModel3D*>(now[i])->Placements);
  }

  RestartForm(form);

  size_t model = 0;
  for (size_t i = 0; i < now.size(); ++i) {
    for (const TProperty& p : PropertiesOf(now[i]->Kind()))
      EXPECT_EQ(p.get(*now[i]), p.get(*first[i]))
          << NameOf(*now[i], p) << " was not carried over by ride again";
    // What the table cannot show: the turn that the angles were written in, and the placement.
    if (const auto* o = dynamic_cast<const TObject3D*>(now[i])) {
      const TQuaternion& q = o->RotationAngle.Orientation();
      const TQuaternion& want =
          static_cast<const TObject3D*>(first[i])->RotationAngle.Orientation();
      EXPECT_TRUE(q.W == want.W && q.X == want.X && q.Y == want.Y && q.Z == want.Z)
          << now[i]->Name << " is not turned as a new window's is";
    }
    if (now[i]->Kind() == TComponentKind::Model3D) {
      EXPECT_GT(static_cast<TModel3D*>(now[i])->Placements, placements[model++])
          << now[i]->Name << ": the view would glide it back instead of cutting";
    }
  }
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
