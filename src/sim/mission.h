// The missions the start screen offers, by the number the form's MissionMode holds for them (and
// a ride file's and a report's files name them by). A script may set the mode to any number: the
// Real Drive's rules hold for every mode from the Real Drive's up, the Test Drive's for its own
// mode alone, and a mode below both keeps neither's.
#pragma once

enum class TMission { TestDrive = 0, RealDrive = 1, Third = 2 };

inline constexpr int ModeOf(TMission mission) { return static_cast<int>(mission); }
// A fall ends the drive, a collision ends it, and the handle is not held back by the lean limit.
inline constexpr bool RealDriveRules(int mode) { return mode >= ModeOf(TMission::RealDrive); }
// The lean is held at its limit.
inline constexpr bool TestDriveRules(int mode) { return mode == ModeOf(TMission::TestDrive); }
