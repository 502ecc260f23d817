#include "shell/view/panel_notes.h"

#include <cmath>

namespace {

std::string Pick(bool english, const char* en, const char* ja) { return english ? en : ja; }

// An angle in degrees into (-180, 180].
double Signed(double degrees) {
  double a = std::fmod(degrees, 360.0);
  if (a > 180) a -= 360;
  if (a <= -180) a += 360;
  return a;
}

std::string Whole(double value) { return std::to_string(static_cast<long>(std::lround(value))); }

}  // namespace

std::string NewcomerHint(bool english) {
  return Pick(english, "First ride: a brake → i engine → z brake off → ↑ throttle · F1 all keys",
              "はじめて：a ブレーキ → i エンジン → z ブレーキ解除 → ↑ スロットル · F1 キー一覧");
}

std::string StopNote(bool english) {
  return Pick(english,
              "At 止まれ (a white bar across the street, a red sign): stop fully before the bar",
              "止まれ（白い停止線と赤い標識）：停止線の手前で完全に止まります");
}

std::string MoreKeysLine(bool english, bool inReport) {
  // The report's own key line already gives r and w.
  if (inReport)
    return Pick(english,
                "More keys: F3 ride report · F4 past drives · F5 settings · F6 lessons · F11 full "
                "screen · Pause/Esc pause · m mission",
                "その他のキー：F3 走行レポート · F4 過去の走行 · F5 設定 · F6 教習 · F11 全画面 · "
                "Pause/Esc 一時停止 · m ミッション");
  return Pick(
      english,
      "More keys: F3 ride report · F4 past drives · F5 settings · F6 lessons · F11 full "
      "screen · Pause/Esc pause · m mission · r ride again (report) · w watch (report)",
      "その他のキー：F3 走行レポート · F4 過去の走行 · F5 設定 · F6 教習 · F11 全画面 · "
      "Pause/Esc 一時停止 · m ミッション · r もう一度走る（レポート） · w 再生（レポート）");
}

TSoundState SoundState(const TForm1& form, bool deviceAnswers) {
  const TSoundSymbol symbol = !form.gbSound   ? TSoundSymbol::Off
                              : deviceAnswers ? TSoundSymbol::On
                                              : TSoundSymbol::NoDevice;
  return {symbol, form.hornPlayer.Playing()};
}

std::string SoundNote(const TSoundState& state, bool english) {
  std::string text;
  switch (state.symbol) {
    case TSoundSymbol::On:
      text = Pick(english, "Sound: on (v switches it off)", "サウンド：オン（v でオフ）");
      break;
    case TSoundSymbol::Off:
      text = Pick(english, "Sound: off (v switches it on)", "サウンド：オフ（v でオン）");
      break;
    case TSoundSymbol::NoDevice:
      text = Pick(english, "Sound: on, but no sound device answers",
                  "サウンド：オン（サウンドデバイスなし）");
      break;
  }
  if (state.horn) text += Pick(english, "\nHorn sounding", "\nホーン鳴動中");
  return text;
}

std::vector<std::pair<std::string, std::string>> InstrumentNotes(const TForm1& form) {
  const bool en = form.English();
  std::vector<std::pair<std::string, std::string>> notes;

  // 3 degrees of needle per km/h; the lever gauge shows the brake or the throttle level.
  std::string speed =
      Pick(en, "Speedometer: ", "速度計：") + Whole(form.speedNeedle.RotationAngle / 3.0) + " km/h";
  speed += Pick(en, "\nLevers: brake ", "\nレバー：ブレーキ ") + std::to_string(form.giBrake) +
           "/3" + Pick(en, ", throttle ", "、スロットル ") + std::to_string(form.giAcceleration) +
           "/6";
  notes.emplace_back("Image10", speed);

  const bool warning = form.speedWarningLamp.Bitmap == "PngImage_speed_h";
  notes.emplace_back("Image9", Pick(en, "Speed warning lamp: ", "速度警告灯：") +
                                   (warning ? Pick(en, "lit", "点灯") : Pick(en, "off", "消灯")) +
                                   Pick(en, " (lights from 38 km/h)", "（38 km/h から点灯）"));

  const bool high = form.headlightIndicator.Bitmap == "PngImage_light_h";
  notes.emplace_back("Image8", Pick(en, "Headlight: ", "前照灯：") +
                                   (high ? Pick(en, "high beam", "ハイビーム")
                                         : Pick(en, "low beam", "ロービーム")) +
                                   Pick(en, " (l switches)", "（l で切り替え）"));

  // The horizon disc turns against the body's roll.
  const double roll = Signed(-form.rollDisc.RotationAngle);
  std::string lean = Pick(en, "Attitude: ", "姿勢計：");
  if (std::lround(roll) == 0)
    lean += Pick(en, "upright", "直立");
  else
    lean += en ? Whole(std::abs(roll)) + (roll > 0 ? "° lean right" : "° lean left")
               : std::string(roll > 0 ? "右に " : "左に ") + Whole(std::abs(roll)) + "° 傾き";
  notes.emplace_back("Image6", lean);

  // The compass card turns against the heading.
  double heading = std::fmod(-form.compassCard.RotationAngle, 360.0);
  if (heading < 0) heading += 360;
  static const char* const kPointsEn[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
  static const char* const kPointsJa[] = {"北", "北東", "東", "南東", "南", "南西", "西", "北西"};
  const int point = static_cast<int>(std::lround(heading / 45.0)) % 8;
  notes.emplace_back("Image5", Pick(en, "Compass: heading ", "方位計：") +
                                   Whole(std::fmod(std::round(heading), 360.0)) +
                                   (en ? "° (" + std::string(kPointsEn[point]) + ")"
                                       : "°（" + std::string(kPointsJa[point]) + "）"));

  // The key: OFF at 90, ON at 180, and 210 while the engine runs.
  const double key = form.ignitionKey.RotationAngle;
  std::string ignition = Pick(en, "Ignition: ", "イグニッション：");
  if (key < 135)
    ignition += "OFF";
  else
    ignition += key >= 205 ? Pick(en, "ON, engine running", "ON（エンジン作動中）") : "ON";
  notes.emplace_back("Image7", ignition);

  notes.emplace_back(
      "Image2", Pick(en, "Left turn signal: ", "左ウインカー：") +
                    (form.gbWinkerL ? Pick(en, "flashing", "点滅中") : Pick(en, "off", "消灯")));
  notes.emplace_back(
      "Image3", Pick(en, "Right turn signal: ", "右ウインカー：") +
                    (form.gbWinkerR ? Pick(en, "flashing", "点滅中") : Pick(en, "off", "消灯")));
  return notes;
}
