/*
 * Feeds small scripts to the trace tool and checks what comes back, along two paths. Most tests go
 * through RunScript, which hands a whole script to RunTrace and keeps the exit status, the dump
 * text and the error text; they look for fragments in the dump, so the order and number of its
 * other fields do not matter. The tests of refused constants and of writable names also hold a
 * TTraceSession, run one line at a time and look straight into its form. Such a session is given
 * Create before its first Run.
 */
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <type_traits>
#include <variant>

#include "platform/properties.h"
#include "ride/script_session.h"

namespace {

struct TraceRun {
  int status;
  std::string out, err;
};

// Works on string streams alone. A script that is refused still returns a result, so a test that
// reads `out` should check `status` first, or an early stop looks like a missing field.
TraceRun RunScript(const std::string& script, TTraceOptions options = {}) {
  std::istringstream in(script);
  std::ostringstream out, err;
  const int status = RunTrace(in, out, err, options);
  return {status, out.str(), err.str()};
}

TEST(Trace, DumpRightAfterStartShowsTheJapaneseStartState) {
  const TraceRun r = RunScript("dump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\"Caption\":\"Torvelin_V130J\""), std::string::npos);
  EXPECT_NE(r.out.find("\"Label1\":{\"Text\":\"「i」キーを押してエンジン始動して下さい\""),
            std::string::npos);
  EXPECT_NE(r.out.find("\"giHandle\":35"), std::string::npos);
  EXPECT_NE(r.out.find("\"gdTargetSpeed\":[0,3,6,9,12,15,18]"), std::string::npos);
  EXPECT_NE(r.out.find("\"Timer1\":{\"Enabled\":false}"), std::string::npos);
  EXPECT_NE(r.out.find("\"terminated\":false"), std::string::npos);
  // Here npos is the wanted answer: a dump made with the default options carries no position
  // record.
  EXPECT_EQ(r.out.find("gaSavedPos"), std::string::npos);
}

TEST(Trace, Text1OptionSelectsEnglish) {
  TTraceOptions o;
  o.text1 = "0";
  const TraceRun r = RunScript("dump\n", o);
  EXPECT_NE(r.out.find("\"Caption\":\"Torvelin_V130E\""), std::string::npos) << r.out;
}

TEST(Trace, SetWritesGlobalsAndPropertiesAndCommentsAreSkipped) {
  const TraceRun r = RunScript(
      "# a comment line\n"
      "set giHandle 30   # steer left\n"
      "set Model3D8.Position.Z -12.5\n"
      "set Model3D1.RotationAngle.Z 360\n"
      "set Label1.Text hello # world\n"
      "check RadioButton2\n"
      "dump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\"giHandle\":30"), std::string::npos);
  // The script sets Z alone; X and Y must still show the values the model started with.
  EXPECT_NE(r.out.find("\"Model3D8\":{\"Position\":{\"X\":-11.7,\"Y\":0,\"Z\":-12.5}"),
            std::string::npos);
  EXPECT_NE(r.out.find("\"Z\":360}"), std::string::npos) << "0 -> 360 reads back 360";
  EXPECT_NE(r.out.find("\"Label1\":{\"Text\":\"hello # world\""), std::string::npos)
      << "text values run to the end of the line";
  // The script names only RadioButton2, so this shows that checking one button clears the other.
  EXPECT_NE(r.out.find("\"RadioButton1\":{\"Text\":\"テスト走行\",\"IsChecked\":false"),
            std::string::npos);
  EXPECT_NE(r.out.find("\"RadioButton2\":{\"Text\":\"本番走行 (Ver1.0)\",\"IsChecked\":true"),
            std::string::npos);
}

// A refused line ends the run with status 2. The first case has a good line before the bad one,
// which pins the count: lines are numbered from 1, and the number belongs to the line at fault.
TEST(Trace, BadLinesStopWithTheirNumber) {
  const struct {
    const char* script;
    const char* says;
  } cases[] = {
      {"dump\nfly away\n", "line 2"},
      {"set giHandle lots\n", "line 1"},
      {"set gdTargetSpeed 3\n", "constant"},
      {"key ab\n", "unknown key"},
      {"tick -1\n", "count"},
      {"check Label1\n", "no radio button"},
      {"answer maybe\n", "answer"},
      {"set Nothing.Visible true\n", "unknown component"},
  };
  for (const auto& c : cases) {
    const TraceRun r = RunScript(c.script);
    EXPECT_EQ(r.status, 2) << c.script;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.script << " -> " << r.err;
  }
}

TEST(Trace, TicksCountOnlyWhileTheTimerRuns) {
  // The first 5 ticks come while the timer is off and count for nothing; the 3 after it is
  // switched on do, so the dump must say 3 and not 8.
  const TraceRun r = RunScript("tick 5\nset Timer1.Enabled true\ntick 3\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // rfind from position 0 can match only at the very start, so this also requires the tick count
  // to be the first field of the output.
  EXPECT_EQ(r.out.rfind("{\"ticks\":3,", 0), 0u) << r.out.substr(0, 40);
}

// The error text is compared whole, with program name, line number and final newline, so any
// change of wording shows here. Image1.Bitmap and Label1.Bitmap differ on purpose: the first
// exists but cannot be written, the second does not exist for that kind of component.
TEST(Trace, ConstantsAndReadOnlyPropertiesAreRefusedByName) {
  const struct {
    const char* script;
    const char* err;
  } cases[] = {
      {"dump\nset gdPi 3\n", "torvelin-trace: line 2: gdPi is a constant\n"},
      {"set gdTargetSpeed 1\n", "torvelin-trace: line 1: gdTargetSpeed is a constant table\n"},
      {"set gdBrakeDecel 0 # all of it\n",
       "torvelin-trace: line 1: gdBrakeDecel is a constant table\n"},
      {"set MediaPlayer1.Duration 5\n",
       "torvelin-trace: line 1: MediaPlayer1.Duration is read-only\n"},
      {"set Label1.Position.Y 5\n", "torvelin-trace: line 1: Label1.Position.Y is read-only\n"},
      {"set Image1.Bitmap speed\n", "torvelin-trace: line 1: Image1.Bitmap is read-only\n"},
      {"set Label1.Bitmap speed\n", "torvelin-trace: line 1: unknown property 'Label1.Bitmap'\n"},
  };
  for (const auto& c : cases) {
    const TraceRun r = RunScript(c.script);
    EXPECT_EQ(r.status, 2) << c.script;
    EXPECT_EQ(r.err, c.err) << c.script;
  }
  // The refused line leaves the constant as it was.
  TTraceSession session({});
  session.Create();
  // Run on a session throws for a refused line, where RunTrace gives status 2 and a message.
  EXPECT_THROW(session.Run("set gdPi 3", std::cout), TTraceLineError);
  EXPECT_EQ(session.Form().gdPi, 3.14);
}

// Every variable and property that `set` accepts, written through the trace tool and read back
// from the form: texts keep their whole line, '#' and blanks too; all else takes one word.
TEST(Trace, SetReachesEveryWritableVariableAndProperty) {
  TTraceSession session({});
  session.Create();
  TForm1& form = session.Form();
  std::ostringstream out;
  int written = 0;
  for (const TGlobalRef& g : form.Globals()) {
    if (g.Constant()) continue;
    // Each global holds a typed pointer to the form's own variable, so reading *p after Run shows
    // what the script line really wrote. The pointer's type picks the text to send.
    std::visit(
        [&](auto p) {
          using P = decltype(p);
          if constexpr (std::is_same_v<P, bool*>) {
            // The opposite of the present value is written; writing the same value would pass even
            // if `set` did nothing.
            const bool value = !*p;
            session.Run(std::string("set ") + g.name + (value ? " true" : " false") + " # flip",
                        out);
            EXPECT_EQ(*p, value) << g.name;
          } else if constexpr (std::is_same_v<P, std::string*>) {
            // The '#' and the inner blanks stay in the text, while the blank at the end of the
            // line is dropped.
            session.Run(std::string("set ") + g.name + " a # b ", out);
            EXPECT_EQ(*p, "a # b") << g.name;
          } else if constexpr (std::is_same_v<P, int*> || std::is_same_v<P, double*>) {
            session.Run(std::string("set ") + g.name + " 2 # two", out);
            EXPECT_EQ(*p, 2) << g.name;
          }
        },
        g.value);
    ++written;
  }
  for (TComponent* c : form.Components())
    for (const TProperty& p : PropertiesOf(c->Kind())) {
      if (p.ReadOnly()) continue;
      const std::string target = c->Name + "." + std::string(p.name);
      TPropertyValue expected;
      switch (p.type) {
        case TPropertyType::Bool:
          // Flipped for the same reason as the bool globals, and written as 1 or 0 here, so both
          // spellings of a bool are covered.
          expected = !std::get<bool>(p.get(*c));
          session.Run("set " + target + (std::get<bool>(expected) ? " 1" : " 0"), out);
          break;
        case TPropertyType::Text:
          // Variants are equal only when they hold the same type, so the expected value is built
          // as exactly the type the getter returns: std::string here, float and int64_t below.
          expected = std::string("x  # y");
          session.Run("set " + target + " x  # y", out);
          break;
        case TPropertyType::Float:
          // 2.5 has an exact float form, so the plain equality check below is sound.
          expected = 2.5f;
          session.Run("set " + target + " 2.5 # a comment", out);
          break;
        case TPropertyType::Int64:
          expected = int64_t{1000};
          session.Run("set " + target + " 1000", out);
          break;
        default:
          ADD_FAILURE() << target << " is settable but `set` has no value of its type";
          // Goes on to the next property, skipping the comparison below, as nothing was written.
          continue;
      }
      EXPECT_EQ(p.get(*c), expected) << target;
      ++written;
    }
  // With empty lists both loops would pass without testing anything.
  EXPECT_GT(written, 0);
}

}  // namespace
