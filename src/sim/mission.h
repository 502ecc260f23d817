// The missions the start screen offers, by the number the form's MissionMode holds for them and by
// the name a ride file and a drive's report write them by. A script may set the mode to any
// number: the Real Drive's rules hold for every mode from the Real Drive's up, the Test Drive's for
// its own mode alone, and a mode below both keeps neither's.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

enum class TMission { TestDrive = 0, RealDrive = 1, Third = 2 };

inline constexpr int ModeOf(TMission mission) { return static_cast<int>(mission); }
// A fall ends the drive, a collision ends it, and the handle is not held back by the lean limit.
inline constexpr bool RealDriveRules(int mode) { return mode >= ModeOf(TMission::RealDrive); }
// The lean is held at its limit.
inline constexpr bool TestDriveRules(int mode) { return mode == ModeOf(TMission::TestDrive); }

// Each mission by its name.
struct TMissionName {
  TMission mission;
  std::string_view name;
};
inline constexpr std::array<TMissionName, 3> kMissionNames{
    {{TMission::TestDrive, "test"}, {TMission::RealDrive, "real"}, {TMission::Third, "third"}}};
static_assert(kMissionNames.size() == ModeOf(TMission::Third) + 1, "a mission without a name");
// What a mode no mission has is named by (a script's number), and a ride file's mission before
// its first drive.
inline constexpr std::string_view kNoMissionName = "none";

// The mission of a mode; none for a number no mission has.
inline constexpr std::optional<TMission> MissionOfMode(int mode) {
  for (const TMissionName& m : kMissionNames)
    if (ModeOf(m.mission) == mode) return m.mission;
  return std::nullopt;
}

inline constexpr std::string_view MissionName(TMission mission) {
  for (const TMissionName& m : kMissionNames)
    if (m.mission == mission) return m.name;
  return kNoMissionName;  // not reached: every mission has its name
}

// A mode by its mission's name; kNoMissionName for a mode no mission has.
inline std::string MissionName(int mode) {
  const std::optional<TMission> mission = MissionOfMode(mode);
  return std::string(mission ? MissionName(*mission) : kNoMissionName);
}

// The mission of a name MissionName gives; none for any other (kNoMissionName among them).
inline constexpr std::optional<TMission> MissionOfName(std::string_view name) {
  for (const TMissionName& m : kMissionNames)
    if (m.name == name) return m.mission;
  return std::nullopt;
}
