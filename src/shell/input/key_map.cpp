/*
 * Links keys, commands and presses through one table indexed by TCommand. A key event becomes a
 * TKey in KeyOf, TKeyMap::CommandFor finds its command, and RidePress turns a ride command into
 * the press of its default key, so a rebinding changes the map but not what the form receives.
 * KeyName and KeyNamed carry keys to and from text. The pad skips the key map: PadPresses goes
 * from each button's command straight to a press, and ListPadOf reads such presses as moves in a
 * list.
 */
#include "shell/input/key_map.h"

#include <QKeySequence>

#include "app/catalogue.h"
#include "shell/input/key_translation.h"

namespace {

namespace tc = texts::commands;

// Leaves qtKey at 0, because TKey equality compares both fields: a default must equal what KeyOf
// makes of the same character.
TKey Char(const char* text) { return TKey{0, QString::fromUtf8(text)}; }
TKey Code(int qtKey) { return TKey{qtKey, {}}; }

// Rows must stand in TCommand's order, since they are found by position; a swapped pair would
// compile and give the wrong command. The default keys of the rows before Pause are also what
// RidePress sends to the form, so changing one changes more than a default.
const std::array<TCommandInfo, kCommandCount> kCommands = {{
    {"brake_up", tc::kBrakeUp.English, tc::kBrakeUp.Japanese, Char("a")},
    {"brake_down", tc::kBrakeDown.English, tc::kBrakeDown.Japanese, Char("z")},
    {"engine", tc::kEngine.English, tc::kEngine.Japanese, Char("i")},
    {"throttle_up", tc::kThrottleUp.English, tc::kThrottleUp.Japanese, Code(Qt::Key_Up)},
    {"throttle_down", tc::kThrottleDown.English, tc::kThrottleDown.Japanese, Code(Qt::Key_Down)},
    {"steer_left", tc::kSteerLeft.English, tc::kSteerLeft.Japanese, Code(Qt::Key_Left)},
    {"steer_right", tc::kSteerRight.English, tc::kSteerRight.Japanese, Code(Qt::Key_Right)},
    {"camera", tc::kCamera.English, tc::kCamera.Japanese, Char("c")},
    {"mirror_left", tc::kMirrorLeft.English, tc::kMirrorLeft.Japanese, Char("1")},
    {"mirror_right", tc::kMirrorRight.English, tc::kMirrorRight.Japanese, Char("2")},
    {"signal_left", tc::kSignalLeft.English, tc::kSignalLeft.Japanese, Char("s")},
    {"signal_right", tc::kSignalRight.English, tc::kSignalRight.Japanese, Char("x")},
    {"beam", tc::kBeam.English, tc::kBeam.Japanese, Char("l")},
    {"sound", tc::kSound.English, tc::kSound.Japanese, Char("v")},
    {"horn", tc::kHorn.English, tc::kHorn.Japanese, Char("h")},
    {"lamp_test", tc::kLampTest.English, tc::kLampTest.Japanese, Char("t")},
    {"key_list", tc::kKeyList.English, tc::kKeyList.Japanese, Code(Qt::Key_F1)},
    {"version", tc::kVersion.English, tc::kVersion.Japanese, Code(Qt::Key_F2)},
    {"quit", tc::kQuit.English, tc::kQuit.Japanese, Char("q")},
    {"pause", tc::kPause.English, tc::kPause.Japanese, Code(Qt::Key_Pause)},
    {"settings", tc::kSettings.English, tc::kSettings.Japanese, Code(Qt::Key_F5)},
    {"full_screen", tc::kFullScreen.English, tc::kFullScreen.Japanese, Code(Qt::Key_F11)},
    {"mission", tc::kMission.English, tc::kMission.Japanese, Char("m")},
    {"lessons", texts::lessons::kTitle.English, texts::lessons::kTitle.Japanese, Code(Qt::Key_F6)},
    {"learners", texts::learners::kCommand.English, texts::learners::kCommand.Japanese,
     Code(Qt::Key_F7)},
}};

// Space fails here and so is known by its key code, as are control characters such as the one
// Ctrl+A types. A character needing two UTF-16 units fails on size.
bool Printable(const QString& text) {
  return text.size() == 1 && text[0].isPrint() && !text[0].isSpace();
}

}  // namespace

const TCommandInfo& InfoOf(TCommand command) { return kCommands[static_cast<size_t>(command)]; }

// The text wins over the code: Shift with the A key gives {0, "A"}, while F1, which types nothing,
// gives {Key_F1, ""}.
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

// Portable text does not follow the desktop's language, so KeyNamed can read a written name back
// under another one.
QString KeyName(const TKey& key) {
  if (!key.text.isEmpty()) return key.text;
  return QKeySequence(key.qtKey).toString(QKeySequence::PortableText);
}

// Labels come from the rider's map, not the defaults. The lamp test and the commands from Pause on
// get no entry here.
TRideKeyNames RideKeyNames(const TKeyMap& keys) {
  const auto label = [&](TCommand command) { return KeyLabel(keys.Key(command)).toStdString(); };
  TRideKeyNames n;
  n.keyList = label(TCommand::KeyList);
  n.version = label(TCommand::Version);
  n.throttleUp = label(TCommand::ThrottleUp);
  n.throttleDown = label(TCommand::ThrottleDown);
  n.steerLeft = label(TCommand::SteerLeft);
  n.steerRight = label(TCommand::SteerRight);
  n.brakeUp = label(TCommand::BrakeUp);
  n.brakeDown = label(TCommand::BrakeDown);
  n.camera = label(TCommand::Camera);
  n.mirrorLeft = label(TCommand::MirrorLeft);
  n.mirrorRight = label(TCommand::MirrorRight);
  n.signalLeft = label(TCommand::SignalLeft);
  n.signalRight = label(TCommand::SignalRight);
  n.engine = label(TCommand::Engine);
  n.beam = label(TCommand::Beam);
  n.sound = label(TCommand::Sound);
  n.horn = label(TCommand::Horn);
  n.quit = label(TCommand::Quit);
  return n;
}

QString KeyLabel(const TKey& key) {
  if (key.text.isEmpty()) switch (key.qtKey) {
      case Qt::Key_Up:
        return QStringLiteral("↑");
      case Qt::Key_Down:
        return QStringLiteral("↓");
      case Qt::Key_Left:
        return QStringLiteral("←");
      case Qt::Key_Right:
        return QStringLiteral("→");
      default:
        break;
    }
  return KeyName(key);
}

TKey KeyNamed(const QString& name) {
  // Must come before QKeySequence, which reads "a" and "A" as the same key and would lose the
  // case.
  if (Printable(name)) return TKey{0, name};
  const QKeySequence sequence = QKeySequence::fromString(name, QKeySequence::PortableText);
  // An empty name counts 0 and "F1, F2" counts 2; neither is one key.
  if (sequence.count() != 1) return {};
  const QKeyCombination combination = sequence[0];
  // TKey has no place for a modifier, so "Ctrl+F1" is refused rather than cut down to F1.
  if (combination.keyboardModifiers() != Qt::NoModifier) return {};
  return KeyOf(combination.key(), {});
}

// Relies on the enum's order: ride commands stand before Pause, window commands from it on. With
// the horn moved to "b", this still gives the press of "h", the key the form knows.
std::optional<TKeyPress> RidePress(TCommand command) {
  if (command >= TCommand::Pause) return std::nullopt;
  const TKey& key = InfoOf(command).defaultKey;
  return TranslateKey(key.qtKey, key.text);
}

TKeyMap::TKeyMap() {
  for (size_t i = 0; i < kCommandCount; ++i) keys_[i] = kCommands[i].defaultKey;
}

std::optional<TCommand> TKeyMap::CommandFor(const TKey& key) const {
  // Without this, a lone Shift would match a command whose key is empty.
  if (!key.Valid()) return std::nullopt;
  for (size_t i = 0; i < kCommandCount; ++i)
    if (keys_[i] == key) return static_cast<TCommand>(i);
  return std::nullopt;
}

// Reports the first pair in enum order, the earlier command first. Two empty keys are equal too,
// so they count as a clash.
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
    // Pause passes with Esc, but not with F3 or F4.
    if ((code == Qt::Key_Escape && command != TCommand::Pause) || code == Qt::Key_F3 ||
        code == Qt::Key_F4)
      return command;
  }
  return std::nullopt;
}

// In the button order of InfoOf(TPadButton): A starts at Engine, d-pad down is Mission. ListPadOf
// knows these defaults by their presses, so the two change together.
const TPadCommands& DefaultPadCommands() {
  static const TPadCommands commands = {
      TCommand::Engine,     TCommand::Horn,        TCommand::Beam,       TCommand::Camera,
      TCommand::SignalLeft, TCommand::SignalRight, TCommand::MirrorLeft, TCommand::MirrorRight,
      TCommand::LampTest,   TCommand::Mission,     TCommand::Sound,      TCommand::Pause,
  };
  return commands;
}

// The letters are default keys: 't' the lamp test (d-pad up), 'i' the engine (A), 'h' the horn
// (B). A letter counts only with code 0. Mission is tested first, so it means Down even if
// listKeyCode were the same.
TListPad ListPadOf(int code, char32_t character, int listKeyCode) {
  if (code == kMissionKeyCode) return TListPad::Down;
  if (code == 0 && character == U't') return TListPad::Up;
  if (code == 0 && character == U'i') return TListPad::Take;
  if ((code == 0 && character == U'h') || code == kPauseKeyCode || code == listKeyCode)
    return TListPad::Close;
  return TListPad::None;
}

// The action called must be set, as calling an empty std::function throws.
void ApplyListPad(int code, char32_t character, int listKeyCode, const TListPadActions& actions) {
  switch (ListPadOf(code, character, listKeyCode)) {
    case TListPad::Down:
      actions.move(1);
      break;
    case TListPad::Up:
      actions.move(-1);
      break;
    case TListPad::Take:
      actions.take();
      break;
    case TListPad::Close:
      actions.close();
      break;
    case TListPad::None:
      break;
  }
}

// Count is refused because it is no command and would index past the tables.
bool PadMayGive(TCommand command) {
  return command != TCommand::Settings && command != TCommand::FullScreen &&
         command != TCommand::Count;
}

const TPadButtonInfo& InfoOf(TPadButton button) {
  static const std::array<TPadButtonInfo, kPadButtonCount> buttons = {{
      {"a", texts::pad::kA.English, texts::pad::kA.Japanese},
      {"b", texts::pad::kB.English, texts::pad::kB.Japanese},
      {"x", texts::pad::kX.English, texts::pad::kX.Japanese},
      {"y", texts::pad::kY.English, texts::pad::kY.Japanese},
      {"left_shoulder", texts::pad::kLeftShoulder.English, texts::pad::kLeftShoulder.Japanese},
      {"right_shoulder", texts::pad::kRightShoulder.English, texts::pad::kRightShoulder.Japanese},
      {"dpad_left", texts::pad::kDpadLeft.English, texts::pad::kDpadLeft.Japanese},
      {"dpad_right", texts::pad::kDpadRight.English, texts::pad::kDpadRight.Japanese},
      {"dpad_up", texts::pad::kDpadUp.English, texts::pad::kDpadUp.Japanese},
      {"dpad_down", texts::pad::kDpadDown.English, texts::pad::kDpadDown.Japanese},
      {"back", texts::pad::kBack.English, texts::pad::kBack.Japanese},
      {"start", texts::pad::kStart.English, texts::pad::kStart.Japanese},
  }};
  return buttons[static_cast<size_t>(button)];
}

TButtonPresses PadPresses(const TPadCommands& commands) {
  // Starts each press empty; a button given Settings or FullScreen keeps it so, as no branch below
  // answers for them.
  TButtonPresses presses{};
  for (size_t i = 0; i < kPadButtonCount; ++i) {
    const TCommand command = commands[i];
    // Window commands need codes of their own here, since RidePress returns nothing for them.
    if (command == TCommand::Pause) {
      presses[i] = {kPauseKeyCode, 0};
    } else if (command == TCommand::Mission) {
      presses[i] = {kMissionKeyCode, 0};
    } else if (command == TCommand::Lessons) {
      presses[i] = {kLessonsKeyCode, 0};
    } else if (command == TCommand::Learners) {
      presses[i] = {kLearnersKeyCode, 0};
    } else if (const auto press = RidePress(command)) {
      presses[i] = *press;
    }
  }
  return presses;
}
