/*
 * Pins the program's texts in both languages, as a changed character would otherwise go unnoticed.
 * A language flag, true for English, selects the text for a message, the key list and the version
 * lines. Other tests cover the rule that derives this flag from a setting and the helper that
 * fills placeholders. The expected strings are literals, so changing a text means changing it here
 * too.
 */
#include <gtest/gtest.h>

#include "app/catalogue.h"

namespace {

TEST(Catalogue, LanguageRuleIsEnglishOnlyForExactlyZero) {
  EXPECT_TRUE(IsEnglishText("0"));
  // Near misses of "0": the empty text, added spaces, a doubled zero and the letter O. The
  // comparison must be exact, not numeric.
  for (const char* other : {"1", "", " 0", "0 ", "00", "O"})
    EXPECT_FALSE(IsEnglishText(other)) << "'" << other << "' must select Japanese";
}

TEST(Catalogue, LeverMessagesUseFullWidthSigns) {
  EXPECT_STREQ(Text(TMsg::ThrottleUp, true), "Accelerator(\uFF0B)");
  EXPECT_STREQ(Text(TMsg::ThrottleDown, true), "Accelerator(\uFF0D)");
  EXPECT_STREQ(Text(TMsg::BrakeUp, false), "ブレーキ(\uFF0B)");
  EXPECT_STREQ(Text(TMsg::BrakeDown, false), "ブレーキ(\uFF0D)");
  // Searches for the ASCII byte, which cannot occur inside the UTF-8 form of the full-width sign.
  EXPECT_EQ(std::string(Text(TMsg::ThrottleUp, true)).find('+'), std::string::npos)
      << "an ASCII plus sign slipped into the lever message";
}

TEST(Catalogue, EveryPairExistsAndTheEnginePromptsDiffer) {
  // Relies on Count coming last and the messages being numbered from 0 without gaps.
  for (int i = 0; i < static_cast<int>(TMsg::Count); ++i) {
    const TTextPair& pair = TextPair(static_cast<TMsg>(i));
    ASSERT_NE(pair.English, nullptr) << "entry " << i;
    ASSERT_NE(pair.Japanese, nullptr) << "entry " << i;
  }
  EXPECT_STREQ(Text(TMsg::FirstPrompt, true), "Please press the 'I' key to start the engine");
  EXPECT_STREQ(Text(TMsg::EngineStopPrompt, true), "Please press the 'i' key to start the engine");
  // The English prompts differ only in the case of the key letter, while the Japanese text is the
  // same for both.
  EXPECT_STREQ(Text(TMsg::FirstPrompt, false), Text(TMsg::EngineStopPrompt, false));
  EXPECT_STREQ(Text(TMsg::QuitQuestion, false), "終了しますか？");
  EXPECT_STREQ(Text(TMsg::CollisionKeiCar, false), "自動車1へ衝突");
}

TEST(Catalogue, KeyListsHaveTheirLinesWithTheirBrackets) {
  const auto& en = KeyListLines(true);
  const auto& ja = KeyListLines(false);
  // The sizes are asserted first because fixed indices up to 18 and 10 are read below.
  ASSERT_EQ(en.size(), 19u);
  ASSERT_EQ(ja.size(), 11u);
  EXPECT_EQ(en[0], "*Key operation list*");
  EXPECT_EQ(en[3], "Accelerator(＋) : ｢↑｣") << "half-width corner brackets and arrows";
  EXPECT_EQ(en[18], "Quit : ｢q｣");
  EXPECT_EQ(ja[3], "視線/標準カメラ : 「c」 左サイドミラー : 「1」 右サイドミラー : 「2」");
  EXPECT_EQ(ja[10], "終了 : 「q」");
  for (const auto& line : en) EXPECT_EQ(line.find("｢t｣"), std::string::npos);
}

// Filling takes a single pass over the pattern. With "%1%2" and the arguments "%2" and "%1" the
// result is "%2%1"; replacing one placeholder after another would expand the inserted text again.
TEST(Catalogue, FilledPutsEachArgumentInItsPlaceholderOnce) {
  const struct {
    const char* pattern;
    std::vector<std::string> args;
    const char* filled;
  } cases[] = {
      {"%1 and %2", {"a", "b"}, "a and b"},
      {"教習「%2」の%1", {"ball", "x"}, "教習「x」のball"},  // out of order
      {"%1 · %1", {"F6"}, "F6 · F6"},                        // twice
      {"%1%2", {"%2", "%1"}, "%2%1"},                        // an argument's % stays as it is
      {"100% %3 %", {"a"}, "100% %3 %"},                     // no argument: the text as it is
      {"", {"a"}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Filled(c.pattern, c.args), c.filled) << c.pattern;
}

TEST(Catalogue, CaptionCarriesTheVersionAndTheLanguage) {
  EXPECT_STREQ(Text(TMsg::Caption, true), "Torvelin_V130E");
  EXPECT_STREQ(Text(TMsg::Caption, false), "Torvelin_V130J");
}

TEST(Catalogue, VersionTextHasFiveLinesWithAnEmptySecond) {
  for (bool english : {true, false}) {
    const auto& lines = VersionLines(english);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "Torvelin Ver1.3.0");
    EXPECT_NE(lines[3].find('@'), std::string::npos) << "line 4 is the contact e-mail";
  }
  EXPECT_EQ(VersionLines(true)[0], "version information");
  EXPECT_EQ(VersionLines(false)[0], "バージョン情報");
  // The break goes between lines only: the empty entry gives two in a row, and none follows the
  // last line.
  EXPECT_EQ(JoinLines({"a", "", "b"}), "a\n\nb");
}

}  // namespace
