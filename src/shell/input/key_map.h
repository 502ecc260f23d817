// Which key gives which command. Every command of the ride (the form's keys) and of the window
// (pause, settings, full screen, the mission choice, the lessons) has a key of the rider's choosing; the
// defaults are the keys the ride has always had. A character key is known by the character it
// types, so 'a' and 'A' (Shift) are two keys, as the form has always told them apart; any other
// key by its key code (arrows, F1, Pause).
#pragma once

#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <utility>

#include "app/catalogue.h"
#include "controls/gamepad.h"
#include "controls/key_press.h"

enum class TCommand {
  BrakeUp,
  BrakeDown,
  Engine,
  ThrottleUp,
  ThrottleDown,
  SteerLeft,
  SteerRight,
  Camera,
  MirrorLeft,
  MirrorRight,
  SignalLeft,
  SignalRight,
  Beam,
  Sound,
  Horn,
  LampTest,
  KeyList,
  Version,
  Quit,
  Pause,
  Settings,
  FullScreen,
  Mission,
  Lessons,
  Learners,
  Count
};
constexpr size_t kCommandCount = static_cast<size_t>(TCommand::Count);

struct TKey {
  int qtKey = 0;  // for keys that type no character
  QString text;   // the character typed, for keys that type one
  bool Valid() const { return qtKey != 0 || !text.isEmpty(); }
  bool operator==(const TKey&) const = default;
};

class TKeyMap;

struct TCommandInfo {
  const char* id;  // its name in the settings file
  const char* english;
  const char* japanese;
  TKey defaultKey;
};
const TCommandInfo& InfoOf(TCommand command);

// The key a press was, as the map names keys: its character when it types a printable one, else
// its key code; an invalid key for a modifier alone.
TKey KeyOf(int qtKey, const QString& text);
// How a key is written in the settings file and shown in the settings box ("a", "Up", "F1").
QString KeyName(const TKey& key);
// How a key is shown in a line of hints: as its name, the arrows as arrows ("a", "↑", "F1").
QString KeyLabel(const TKey& key);
// The ride's keys as the key list (F1) names them, from the rider's map.
TRideKeyNames RideKeyNames(const TKeyMap& keys);
// The key a name stands for; an invalid key for a name no key has.
TKey KeyNamed(const QString& name);
// The form's own press for a command of the ride; nothing for the window's commands.
std::optional<TKeyPress> RidePress(TCommand command);

class TKeyMap {
 public:
  TKeyMap();  // the defaults
  const TKey& Key(TCommand command) const { return keys_[static_cast<size_t>(command)]; }
  void Set(TCommand command, const TKey& key) { keys_[static_cast<size_t>(command)] = key; }
  std::optional<TCommand> CommandFor(const TKey& key) const;
  // Two commands given the same key, if any.
  std::optional<std::pair<TCommand, TCommand>> Clash() const;
  // A command given a key the window keeps for itself, so that the command would never come:
  // Esc (it always pauses; the pause may have it), F3 and F4 (the report and the past drives).
  std::optional<TCommand> Kept() const;
  bool operator==(const TKeyMap&) const = default;

 private:
  std::array<TKey, kCommandCount> keys_;
};

// ---- the gamepad's buttons ---------------------------------------------------------------------
// Each button gives one command of the rider's choosing; all but the settings and full screen,
// which want the keyboard anyway.
using TPadCommands = std::array<TCommand, kPadButtonCount>;
const TPadCommands& DefaultPadCommands();
bool PadMayGive(TCommand command);
// What a press of the pad's default buttons does in a list over the window (the lessons', the
// learners'), whatever command the rider gave them: the d-pad down and up choose, A takes the row
// chosen, B, Start or the list's own button (`listKeyCode`) close it.
enum class TListPad { None, Down, Up, Take, Close };
TListPad ListPadOf(int code, char32_t character, int listKeyCode);
// What a list does for each: moves its choice by one (down +1), takes the row, closes.
struct TListPadActions {
  std::function<void(int by)> move;
  std::function<void()> take, close;
};
void ApplyListPad(int code, char32_t character, int listKeyCode, const TListPadActions& actions);
struct TPadButtonInfo {
  const char* id;  // its name in the settings file
  const char* english;
  const char* japanese;
};
const TPadButtonInfo& InfoOf(TPadButton button);
// What the buttons press, for the pad's mapper.
TButtonPresses PadPresses(const TPadCommands& commands);
