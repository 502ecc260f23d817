#include <gtest/gtest.h>

#include <sstream>

#include "trace.h"

namespace {

struct TraceRun {
  int status;
  std::string out, err;
};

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
  EXPECT_NE(r.out.find("\"Label1\":{\"Text\":\"「i」キーを押してエンジン始動して下さい\""), std::string::npos);
  EXPECT_NE(r.out.find("\"giHandle\":35"), std::string::npos);
  EXPECT_NE(r.out.find("\"gdTargetSpeed\":[0,3,6,9,12,15,18]"), std::string::npos);
  EXPECT_NE(r.out.find("\"Timer1\":{\"Enabled\":false}"), std::string::npos);
  EXPECT_NE(r.out.find("\"terminated\":false"), std::string::npos);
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
  EXPECT_NE(r.out.find("\"Model3D8\":{\"Position\":{\"X\":-11.7,\"Y\":0,\"Z\":-12.5}"),
            std::string::npos);
  EXPECT_NE(r.out.find("\"Z\":360}"), std::string::npos) << "0 -> 360 reads back 360";
  EXPECT_NE(r.out.find("\"Label1\":{\"Text\":\"hello # world\""), std::string::npos)
      << "text values run to the end of the line";
  EXPECT_NE(r.out.find("\"RadioButton1\":{\"Text\":\"テスト走行\",\"IsChecked\":false"),
            std::string::npos);
  EXPECT_NE(r.out.find("\"RadioButton2\":{\"Text\":\"本番走行 (Ver1.0)\",\"IsChecked\":true"),
            std::string::npos);
}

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
  const TraceRun r = RunScript("tick 5\nset Timer1.Enabled true\ntick 3\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("{\"ticks\":3,", 0), 0u) << r.out.substr(0, 40);
}

}  // namespace
