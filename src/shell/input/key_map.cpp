#include "shell/input/key_map.h"

#include <QKeySequence>

#include "shell/input/key_translation.h"

namespace {

TKey Char(const char* text) { return TKey{0, QString::fromUtf8(text)}; }
TKey Code(int qtKey) { return TKey{qtKey, {}}; }

const std::array<TCommandInfo, kCommandCount> kCommands = {{
    {"brake_up", "Brake +", "ブレーキ＋", Char("a")},
    {"brake_down", "Brake −", "ブレーキをゆるめる", Char("z")},
    {"engine", "Engine start / stop", "エンジン始動・停止", Char("i")},
    {"throttle_up", "Throttle +", "アクセル＋", Code(Qt::Key_Up)},
    {"throttle_down", "Throttle −", "アクセルを戻す", Code(Qt::Key_Down)},
    {"steer_left", "Steer left", "ハンドル左", Code(Qt::Key_Left)},
    {"steer_right", "Steer right", "ハンドル右", Code(Qt::Key_Right)},
    {"camera", "Camera", "カメラ切替", Char("c")},
    {"mirror_left", "Left mirror", "左ミラー", Char("1")},
    {"mirror_right", "Right mirror", "右ミラー", Char("2")},
    {"signal_left", "Left turn signal", "左ウインカー", Char("s")},
    {"signal_right", "Right turn signal", "右ウインカー", Char("x")},
    {"beam", "High / low beam", "ハイ・ロービーム", Char("l")},
    {"sound", "Sound on / off", "サウンド入・切", Char("v")},
    {"horn", "Horn", "ホーン", Char("h")},
    {"lamp_test", "Lamp test", "ランプテスト", Char("t")},
    {"key_list", "Key list", "キー一覧", Code(Qt::Key_F1)},
    {"version", "Version", "バージョン", Code(Qt::Key_F2)},
    {"quit", "Quit", "終了", Char("q")},
    {"pause", "Pause", "一時停止", Code(Qt::Key_Pause)},
    {"settings", "Settings", "設定", Code(Qt::Key_F5)},
    {"full_screen", "Full screen", "全画面", Code(Qt::Key_F11)},
    {"mission", "Next mission", "次のミッション", Char("m")},
    {"lessons", "Hazard lessons", "危険予測教習", Code(Qt::Key_F6)},
}};

bool Printable(const QString& text) {
  return text.size() == 1 && text[0].isPrint() && !text[0].isSpace();
}

}  // namespace

const TCommandInfo& InfoOf(TCommand command) { return kCommands[static_cast<size_t>(command)]; }

TKey KeyOf(int qtKey, const QString& text) {
  if (Printable(text)) return Char(text.toUtf8().constData());
  switch (qtKey) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_unknown:
    case 0:
      return {};
    default:
      return Code(qtKey);
  }
}

QString KeyName(const TKey& key) {
  if (!key.text.isEmpty()) return key.text;
  return QKeySequence(key.qtKey).toString(QKeySequence::PortableText);
}

TKey KeyNamed(const QString& name) {
  if (Printable(name)) return TKey{0, name};
  const QKeySequence sequence = QKeySequence::fromString(name, QKeySequence::PortableText);
  if (sequence.count() != 1) return {};
  const QKeyCombination combination = sequence[0];
  if (combination.keyboardModifiers() != Qt::NoModifier) return {};
  return KeyOf(combination.key(), {});
}

std::optional<TKeyPress> RidePress(TCommand command) {
  if (command >= TCommand::Pause) return std::nullopt;
  const TKey& key = InfoOf(command).defaultKey;
  return TranslateKey(key.qtKey, key.text);
}

TKeyMap::TKeyMap() {
  for (size_t i = 0; i < kCommandCount; ++i) keys_[i] = kCommands[i].defaultKey;
}

std::optional<TCommand> TKeyMap::CommandFor(const TKey& key) const {
  if (!key.Valid()) return std::nullopt;
  for (size_t i = 0; i < kCommandCount; ++i)
    if (keys_[i] == key) return static_cast<TCommand>(i);
  return std::nullopt;
}

std::optional<std::pair<TCommand, TCommand>> TKeyMap::Clash() const {
  for (size_t i = 0; i < kCommandCount; ++i)
    for (size_t j = i + 1; j < kCommandCount; ++j)
      if (keys_[i] == keys_[j])
        return std::pair{static_cast<TCommand>(i), static_cast<TCommand>(j)};
  return std::nullopt;
}

std::optional<TCommand> TKeyMap::Kept() const {
  for (size_t i = 0; i < kCommandCount; ++i) {
    const auto command = static_cast<TCommand>(i);
    const int code = keys_[i].text.isEmpty() ? keys_[i].qtKey : 0;
    if ((code == Qt::Key_Escape && command != TCommand::Pause) || code == Qt::Key_F3 ||
        code == Qt::Key_F4)
      return command;
  }
  return std::nullopt;
}

const TPadCommands& DefaultPadCommands() {
  static const TPadCommands commands = {
      TCommand::Engine,     TCommand::Horn,        TCommand::Beam,       TCommand::Camera,
      TCommand::SignalLeft, TCommand::SignalRight, TCommand::MirrorLeft, TCommand::MirrorRight,
      TCommand::LampTest,   TCommand::Mission,     TCommand::Sound,      TCommand::Pause,
  };
  return commands;
}

bool PadMayGive(TCommand command) {
  return command != TCommand::Settings && command != TCommand::FullScreen &&
         command != TCommand::Count;
}

const TPadButtonInfo& InfoOf(TPadButton button) {
  static const std::array<TPadButtonInfo, kPadButtonCount> buttons = {{
      {"a", "A", "A"},
      {"b", "B", "B"},
      {"x", "X", "X"},
      {"y", "Y", "Y"},
      {"left_shoulder", "Left shoulder", "左ショルダー"},
      {"right_shoulder", "Right shoulder", "右ショルダー"},
      {"dpad_left", "D-pad left", "十字キー左"},
      {"dpad_right", "D-pad right", "十字キー右"},
      {"dpad_up", "D-pad up", "十字キー上"},
      {"dpad_down", "D-pad down", "十字キー下"},
      {"back", "Back", "バック"},
      {"start", "Start", "スタート"},
  }};
  return buttons[static_cast<size_t>(button)];
}

TButtonPresses PadPresses(const TPadCommands& commands) {
  TButtonPresses presses{};
  for (size_t i = 0; i < kPadButtonCount; ++i) {
    const TCommand command = commands[i];
    if (command == TCommand::Pause) {
      presses[i] = {kPauseKeyCode, 0};
    } else if (command == TCommand::Mission) {
      presses[i] = {kMissionKeyCode, 0};
    } else if (command == TCommand::Lessons) {
      presses[i] = {kLessonsKeyCode, 0};
    } else if (const auto press = RidePress(command)) {
      presses[i] = *press;
    }
  }
  return presses;
}
