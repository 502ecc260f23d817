/*
 * Supplies the form's numbered texts, the key list and the version dialog's lines in either
 * language. A lookup goes from a TMsg through the table to an English and Japanese pair, and the
 * language flag then picks one side. Texts made of pieces live in function-local statics, built at
 * first use and unchanged afterwards, so the raw pointers taken from them stay usable. The key
 * list is the exception: it is built on every call, because the key names are an argument.
 */
#include "app/catalogue.h"

#include <array>

// The program's version, from the build: the caption and the version dialog show it.
#ifndef TORVELIN_VERSION
#error "the build defines TORVELIN_VERSION"
#endif

// The extern declarations in the header give these three external linkage; a const at namespace
// scope would otherwise be private to its own file.
const char* const kManualAddress = "https://torvelin.example.org/manual/";
const char* const kContactEmail = "support@torvelin.example.org";
const char* const kCopyright = "Copyright (C) 2026 The Torvelin developers";

namespace {
// Built once, the texts made of pieces: the manual line and those that carry the version.
const std::string& ManualLine() {
  static const std::string line = std::string("Operating manual ") + kManualAddress;
  return line;
}

// "Torvelin Ver1.3.0".
const std::string& VersionTitle() {
  // The std::string has to come first, since + cannot join two plain character pointers.
  static const std::string title = std::string("Torvelin Ver") + TORVELIN_VERSION;
  return title;
}

// "Torvelin_V130E", "Torvelin_V130J": the version's digits and the language's letter.
const std::string& Caption(bool english) {
  static const auto make = [](char letter) {
    std::string caption = "Torvelin_V";
    // Only dots are dropped, so a suffix in the version would stay in the caption.
    for (const char c : std::string(TORVELIN_VERSION))
      if (c != '.') caption += c;
    return caption + letter;
  };
  // Both captions are made on the first call, whichever language it asks for.
  static const std::string en = make('E'), ja = make('J');
  return english ? en : ja;
}

// Rows are matched to TMsg by position alone: TMsg::Title is 1, so it takes the second row. A new
// message needs its row at the same place as its enumerator. A surplus row fails to compile, but a
// forgotten one does not: later texts shift up and the last pair is left with null pointers.
const std::array<TTextPair, static_cast<size_t>(TMsg::Count)>& Table() {
  static const std::array<TTextPair, static_cast<size_t>(TMsg::Count)> table = {{
      {Caption(true).c_str(), Caption(false).c_str()},
      {VersionTitle().c_str(), VersionTitle().c_str()},
      {"Mission", "Mission"},
      {"Test Drive", "テスト走行"},
      {"Real Drive (Ver1.0)", "本番走行 (Ver1.0)"},
      {"", ""},
      {ManualLine().c_str(), ManualLine().c_str()},
      {kCopyright, kCopyright},
      {"Please press the 'I' key to start the engine", "「i」キーを押してエンジン始動して下さい"},
      {"Left steering wheel operation", "左ハンドル操作"},
      {"Right steering wheel operation", "右ハンドル操作"},
      {"Accelerator(＋)", "アクセル(＋)"},
      {"Accelerator(－)", "アクセル(－)"},
      {"Line of sight camera", "視線カメラ"},
      {"Standard camera", "標準カメラ"},
      {"Left Side mirror", "左サイドミラー"},
      {"Right Side mirror", "右サイドミラー"},
      {"Please brake at engine start", "エンジン始動時にはブレーキを掛けて下さい"},
      {"Engine start...", "エンジン始動中..."},
      {"Please press the 'i' key to start the engine", "「i」キーを押してエンジン始動して下さい"},
      {"Brake(＋)", "ブレーキ(＋)"},
      {"Brake(－)", "ブレーキ(－)"},
      {"Light up", "ハイビーム"},
      {"Light downward", "ロービーム"},
      {"Warning light ON During testing", "警告灯点灯テスト中"},
      {"Warning light ON Test end", "警告灯点灯テスト終了"},
      {"Left turn signal ON", "左方向指示器点灯"},
      {"Left turn signal OFF", "左方向指示器消灯"},
      {"Right turn signal ON", "右方向指示器点灯"},
      {"Right turn signal OFF", "右方向指示器消灯"},
      {"Sound ON", "サウンドON"},
      {"Sound OFF", "サウンドOFF"},
      {"Horn", "ホーン"},
      {"The motorcycle has fallen! game over!", "スクータは転倒しました。ゲームオーバ"},
      {"Collision to building 2", "建物2へ衝突"},
      {"Collision to building 3", "建物3へ衝突"},
      {"Collision to building 4", "建物4へ衝突"},
      {"Collision to building 5", "建物5へ衝突"},
      {"Collision to building 6", "建物6へ衝突"},
      {"Collision to building 7", "建物7へ衝突"},
      {"Collision to building 8", "建物8へ衝突"},
      {"Collision to building 9", "建物9へ衝突"},
      {"Collision to coniferous trees 1", "針葉樹1へ衝突"},
      {"Collision to coniferous trees 2", "針葉樹2へ衝突"},
      {"Collision to hardwoods trees 1", "広葉樹1へ衝突"},
      {"Collision to hardwoods trees 2", "広葉樹2へ衝突"},
      {"Collision to automobile 1", "自動車1へ衝突"},
      {"Do you want to quit?", "終了しますか？"},
  }};
  return table;
}
}  // namespace

// There is no range check: msg must be a real message, as TMsg::Count lies one past the last row.
const TTextPair& TextPair(TMsg msg) { return Table()[static_cast<size_t>(msg)]; }

// The whole string is compared without trimming or parsing, so "00" gives Japanese.
bool IsEnglishText(const std::string& text1) { return text1 == "0"; }

// Returns the pair's own pointer, not a copy.
const char* Text(const TTextPair& pair, bool english) {
  return english ? pair.English : pair.Japanese;
}

const char* Text(TMsg msg, bool english) { return Text(TextPair(msg), english); }

std::string Filled(const char* pattern, const std::vector<std::string>& args) {
  std::string out;
  for (const char* p = pattern; *p; ++p) {
    // args.size() stands for "no placeholder here". With two arguments, %2 gives n = 1 and is
    // replaced, while %3 gives n = 2 and is copied as it stands. Only one digit is read, so %10
    // means %1 followed by a 0. A '%' at the very end is fine: p[1] is then the terminator.
    const size_t n = p[0] == '%' && p[1] >= '1' && p[1] <= '9' ? size_t(p[1] - '1') : args.size();
    if (n < args.size()) {
      out += args[n];
      // Steps over the digit; the loop's own ++p passes the '%'.
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

// The two lists differ in shape: English has a heading and one key a line, 19 lines in all, while
// Japanese groups related keys into 11 lines and leaves out keyList. A line's index therefore
// means nothing across languages.
std::vector<std::string> KeyListLines(bool english, const TRideKeyNames& k) {
  if (english) {
    return {
        "*Key operation list*",
        "Reference display : ｢" + k.keyList + "｣",
        "Version display : ｢" + k.version + "｣",
        "Accelerator(＋) : ｢" + k.throttleUp + "｣",
        "Accelerator(－) : ｢" + k.throttleDown + "｣",
        "Left handle : ｢" + k.steerLeft + "｣",
        "Right handle : ｢" + k.steerRight + "｣",
        "Brake(＋) : ｢" + k.brakeUp + "｣",
        "Brake(－) : ｢" + k.brakeDown + "｣",
        "Line of sight/Standard camera : ｢" + k.camera + "｣",
        "Left Side mirror : ｢" + k.mirrorLeft + "｣",
        "Right Side mirror : ｢" + k.mirrorRight + "｣",
        "Left turn signal ON/OFF : ｢" + k.signalLeft + "｣",
        "Right turn signal ON/OFF : ｢" + k.signalRight + "｣",
        "Engine start/stop : ｢" + k.engine + "｣",
        "Light up/Light downward : ｢" + k.beam + "｣",
        "Sound ON/OFF : ｢" + k.sound + "｣",
        "Horn : ｢" + k.horn + "｣",
        "Quit : ｢" + k.quit + "｣",
    };
  }
  return {
      "アクセル(＋) : 「" + k.throttleUp + "」 アクセル(－) : 「" + k.throttleDown + "」",
      "左ハンドル : 「" + k.steerLeft + "」 右ハンドル : 「" + k.steerRight + "」",
      "ブレーキ(＋) : 「" + k.brakeUp + "」 ブレーキ(－) : 「" + k.brakeDown + "」",
      "視線/標準カメラ : 「" + k.camera + "」 左サイドミラー : 「" + k.mirrorLeft +
          "」 右サイドミラー : 「" + k.mirrorRight + "」",
      "左方向指示器 : 「" + k.signalLeft + "」 右方向指示器 : 「" + k.signalRight + "」",
      "エンジン始動/停止 : 「" + k.engine + "」",
      "ハイ/ロービーム切替 : 「" + k.beam + "」",
      "サウンドON/OFF : 「" + k.sound + "」",
      "ホーン : 「" + k.horn + "」",
      "バージョン情報 : 「" + k.version + "」",
      "終了 : 「" + k.quit + "」",
  };
}

// Nothing here depends on the rider's settings, so both lists are built once and returned by
// reference.
const std::vector<std::string>& VersionLines(bool english) {
  static const std::vector<std::string> en = {"version information", "", VersionTitle(),
                                              kContactEmail, kCopyright};
  static const std::vector<std::string> ja = {"バージョン情報", "", VersionTitle(), kContactEmail,
                                              kCopyright};
  return english ? en : ja;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    // The break goes before each line but the first, so none trails: "a", "b" gives "a\nb", and an
    // empty list gives an empty string.
    if (i) out += '\n';
    out += lines[i];
  }
  return out;
}
