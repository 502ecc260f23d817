// Ride files: a whole session of the program as a `torvelin-trace` script. A header of comment
// lines names the program version, the date, the language and the mission; comment lines mark
// where each drive starts and ends. Being comments, all of these leave the script's meaning alone:
// a trace tool that knows nothing of them runs the file just the same.
#pragma once

#include <optional>
#include <string>

#include "sim/mission.h"  // a mission by its name, the header's and the drive marks'

// The first line of every ride file; only a script that starts with it has a header to read.
inline constexpr const char* kRideFirstLine = "# torvelin-trace ride";

// A line of a ride file as read, without the '\r' a file written on Windows ends it with.
std::string WithoutCarriageReturn(std::string line);
// True when `line` (as read, '\r' or not) is a ride file's first line.
bool IsRideFirstLine(const std::string& line);

// A day's riding of keys and ticks is a few megabytes; a file far past that is no ride file of
// ours, and is refused before it is read into memory.
inline constexpr long long kMostRideBytes = 256LL * 1024 * 1024;

// The whole of the ride file (or script) at `path`, read as the replay and the trace tool read
// one: a FIFO, a device or a folder is refused by name at once, a file past kMostRideBytes
// unread. Empty, with `error` set ("N bytes, more than a ride file holds (M)", "is a FIFO, not a
// regular file", "cannot be opened (...)"), when it cannot be read.
std::optional<std::string> ReadRideText(const std::string& path, std::string& error);

struct TRideHeader {
  std::string version;   // of the program that recorded the ride
  std::string date;      // when the ride began, UTC, ISO 8601
  std::string language;  // "en" or "ja"
  std::string mission;   // MissionName of the mode; kNoMissionName before the first drive
};

// The header lines, each ending in '\n'. The mission's value is padded to a fixed width so that
// it can be written over in place once the first drive starts; `missionOffset` gets where the
// value begins in the returned text.
std::string RideHeaderText(const TRideHeader& header, long* missionOffset = nullptr);
// The mission value as it is written over the padded field: same width as in the header.
std::string PaddedMission(const std::string& mission);

// Reads one header line (after the first) into `header`. Returns false for a line that is not a
// header line (the header has ended); throws std::runtime_error for a header line whose value
// is wrong.
bool ReadRideHeaderLine(const std::string& line, TRideHeader& header);

// < 0, 0, > 0 as version a is older than, equal to or newer than b ("1.3.0" against "1.10.2").
// Throws std::runtime_error when either is no dotted list of numbers.
int CompareVersions(const std::string& a, const std::string& b);

// The text of languageSwitch for a header language ("0" English, "1" Japanese) and back.
std::string Text1ForLanguage(const std::string& language);
std::string LanguageOfText1(const std::string& text1);

// Drive marks.
struct TDriveMark {
  bool start = true;
  int drive = 0;        // 1 for the session's first drive
  long long ticks = 0;  // timer events that had run the tick when the drive started or ended
  std::string detail;   // start: the mission; end: why it ended
};
std::string DriveMarkLine(const TDriveMark& mark);  // with its '\n'
// The mark a comment line holds, if it is one. Throws std::runtime_error for a line that starts
// like a mark but is not one.
std::optional<TDriveMark> ReadDriveMark(const std::string& line);

// The word for a key in a script: left, right, up, down, f1, f2, or the character itself
// (UTF-8). Empty for a key no script line can name (a blank, '#', a control character): none of
// them is a command.
std::string KeyWord(int keyCode, char32_t character);
