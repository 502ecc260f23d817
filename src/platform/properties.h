// The one list of every component kind's properties. The trace tool's state dump and its `set`
// command, the tests' snapshot, the shell's sync pass and ride again all walk these tables instead
// of naming the properties themselves, so a property added here reaches all five at once, and they
// cannot disagree about what a kind has.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "platform/components.h"

// A property's value in the very type the component keeps it in: the state dump writes every
// number in the shortest form of its own type (a float as a float, a time as a whole number), so
// the type must survive the trip through the table.
using TPropertyValue = std::variant<bool, int, int64_t, uint32_t, float, std::string>;

// Which of the alternatives above a property holds, in the same order.
enum class TPropertyType { Bool, Int, Int64, Color, Float, Text };

// What ride again (app/form_restart.h) does to give a component a property as a new window has it.
enum class TRideAgain {
  // Writes the new window's value through `restore`.
  Write,
  // Copies the whole that the property is a part of in one piece, by a rule of ride again's own:
  // part by part it would not come out the same (a 3-D object's turn).
  Whole,
  // Writes nothing: the value follows from the sound file that the creation handler opens again.
  Reopened
};

struct TProperty {
  // A part of a compound value is named with a dot ("Position.X"); the dump writes the parts
  // that follow each other as one nested object.
  std::string_view name;
  TPropertyType type;
  // Part of the state dump. The dump writes a kind's properties in table order, so the order of
  // each table is the order of the dump's keys.
  bool dumped;
  std::function<TPropertyValue(const TComponent&)> get;
  // Empty where tools may only read: fixed by the window's layout, kept by the component itself
  // (a player's position in its file) or left to the rules.
  std::function<void(TComponent&, const TPropertyValue&)> set;
  // How ride again writes a new window's value back: `set` where tools may write, otherwise a
  // setter of the layer's own that nothing else uses (tools may only read the value, yet ride
  // again puts back every value a new window has, whatever changed it). Empty unless `rideAgain`
  // is Write.
  std::function<void(TComponent&, const TPropertyValue&)> restore;
  TRideAgain rideAgain;

  bool ReadOnly() const { return !set; }
};

// Every property of a kind, in table order.
std::span<const TProperty> PropertiesOf(TComponentKind kind);

// The property of that name, or nullptr when the kind has none.
const TProperty* FindProperty(TComponentKind kind, std::string_view name);

// The kind's name as the components' class names spell it without their T: "Model3D", "Label".
const char* KindName(TComponentKind kind);

// Every kind, for walks over all tables.
std::span<const TComponentKind> AllKinds();
