/*
 * Holds the text format of ride files: header lines, drive marks and the words for keys, each
 * turned from values into text or back. Nothing is kept between calls. RideHeaderText pairs with
 * ReadRideHeaderLine and DriveMarkLine with ReadDriveMark, so a change of wording on one side
 * needs the same change on the other. The readers tell two cases apart: a line of another kind
 * gives false or nothing, while one of the right kind with a bad value throws std::runtime_error.
 */
#include "ride/ride_file.h"

#include <cstdio>
#include <sstream>
#include <sys/stat.h>
#include <stdexcept>
#include <vector>

#include "app/form.h"
#include "controls/key_codes.h"
#include "platform/echo.h"
#include "platform/regular_file.h"
#include "sim/mission.h"

namespace {

// Wide enough for every mission name, so that the first drive can write its own over "none".
constexpr size_t kMissionWidth = 5;

std::string Trim(const std::string& s) {
  // Blanks inside the text stay, and a text of blanks alone becomes empty. Taking '\r' as well
  // cleans values from files with Windows line ends.
  const size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

std::vector<long long> VersionNumbers(const std::string& v) {
  std::vector<long long> numbers;
  size_t pos = 0;
  while (true) {
    const size_t dot = v.find('.', pos);
    const std::string part =
        v.substr(pos, dot == std::string::npos ? std::string::npos : dot - pos);
    // At most nine digits a part, so std::stoll cannot overflow. The test for an empty part
    // refuses "", "1." and "1..2", while "1.10.2" gives 1, 10, 2.
    if (part.empty() || part.size() > 9 ||
        part.find_first_not_of("0123456789") != std::string::npos)
      throw std::runtime_error("not a version number: '" + Echo(v) + "'");
    numbers.push_back(std::stoll(part));
    if (dot == std::string::npos) return numbers;
    pos = dot + 1;
  }
}

}  // namespace

std::optional<std::string> ReadRideText(const std::string& path, std::string& error) {
  // A regular file is named with its size before a byte is read; the reader's own cap then
  // holds for a file that grows while it is read.
  struct stat st {};
  // When stat fails the test is passed over, and ReadRegularFile is left to give the error.
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > kMostRideBytes) {
    error = std::to_string(st.st_size) + " bytes, more than a ride file holds (" +
            std::to_string(kMostRideBytes) + ")";
    return std::nullopt;
  }
  return ReadRegularFile(path, static_cast<std::size_t>(kMostRideBytes), error);
}

std::string WithoutCarriageReturn(std::string line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

bool IsRideFirstLine(const std::string& line) {
  return WithoutCarriageReturn(line) == kRideFirstLine;
}

std::string PaddedMission(const std::string& mission) {
  std::string padded = mission;
  // Only ever lengthens: "test" gets one blank to fill five bytes. A mission name longer than
  // kMissionWidth would run over the line end when written in place, so the width must grow with
  // the names.
  if (padded.size() < kMissionWidth) padded.resize(kMissionWidth, ' ');
  return padded;
}

std::string RideHeaderText(const TRideHeader& h, long* missionOffset) {
  std::string text = std::string(kRideFirstLine) + "\n";
  text += "# version: " + h.version + "\n";
  text += "# date: " + h.date + "\n";
  text += "# language: " + h.language + "\n";
  text += "# mission: ";
  // Counted in bytes from the start of this text, so it serves as a file position only when the
  // header is written at the very start of the file.
  if (missionOffset) *missionOffset = static_cast<long>(text.size());
  text += PaddedMission(h.mission) + "\n";
  return text;
}

bool ReadRideHeaderLine(const std::string& line, TRideHeader& header) {
  if (line.rfind("# ", 0) != 0) return false;
  // The first colon ends the name, so a date keeps the colons of its time of day.
  const size_t colon = line.find(':');
  if (colon == std::string::npos) return false;
  const std::string name = line.substr(2, colon - 2);
  const std::string value = Trim(line.substr(colon + 1));
  if (name == "version") {
    VersionNumbers(value);  // throws for a version that is none
    header.version = value;
  } else if (name == "date") {
    header.date = value;
  } else if (name == "language") {
    if (value != "en" && value != "ja")
      throw std::runtime_error("language is en or ja, not '" + Echo(value) + "'");
    header.language = value;
  } else if (name == "mission") {
    // Trim has already taken off the padding, so the bare name is compared.
    if (value != kNoMissionName && !MissionOfName(value)) {
      std::string names(kNoMissionName);  // "none, test, real or third"
      for (const TMissionName& m : kMissionNames)
        names += (&m == &kMissionNames.back() ? " or " : ", ") + std::string(m.name);
      throw std::runtime_error("mission is " + names + ", not '" + Echo(value) + "'");
    }
    header.mission = value;
  } else {
    // An unknown name ends the header instead of throwing, so a plain comment with a colon in it
    // does no harm.
    return false;
  }
  return true;
}

int CompareVersions(const std::string& a, const std::string& b) {
  std::vector<long long> x = VersionNumbers(a), y = VersionNumbers(b);
  // The shorter version is filled up with zeros, which makes "1.3" equal to "1.3.0". Parts compare
  // as numbers: "1.3.0" against "1.10.2" gives -1 because 3 < 10, where a comparison of text would
  // say the opposite.
  x.resize(std::max(x.size(), y.size()), 0);
  y.resize(x.size(), 0);
  for (size_t i = 0; i < x.size(); ++i)
    if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
  return 0;
}

// Anything but "en" becomes "1", and in the function below anything but "0" reads as "ja", so
// neither reports an unknown value.
std::string Text1ForLanguage(const std::string& language) { return language == "en" ? "0" : "1"; }
std::string LanguageOfText1(const std::string& text1) { return text1 == "0" ? "en" : "ja"; }

std::string DriveMarkLine(const TDriveMark& m) {
  return "# drive " + std::to_string(m.drive) + (m.start ? " starts" : " ends") + " at tick " +
         std::to_string(m.ticks) + ": " + m.detail + "\n";
}

std::optional<TDriveMark> ReadDriveMark(const std::string& line) {
  if (line.rfind("# drive ", 0) != 0) return std::nullopt;
  TDriveMark m;
  std::istringstream in(line.substr(8));
  std::string verb, at, tick, ticks;
  const auto bad = [&] {
    return std::runtime_error("a drive mark reads '# drive N starts|ends at tick T: DETAIL'");
  };
  // The colon is read as part of the tick word: "# drive 2 ends at tick 340: fall" gives "340:"
  // here, and the colon is dropped below.
  if (!(in >> m.drive >> verb >> at >> tick >> ticks) || m.drive < 1 || at != "at" ||
      tick != "tick" || (verb != "starts" && verb != "ends") || ticks.empty() ||
      ticks.back() != ':')
    throw bad();
  ticks.pop_back();
  // Eighteen digits always fit a long long, so std::stoll cannot throw. The empty test catches a
  // colon standing alone.
  if (ticks.empty() || ticks.find_first_not_of("0123456789") != std::string::npos ||
      ticks.size() > 18)
    throw bad();
  m.start = verb == "starts";
  m.ticks = std::stoll(ticks);
  // The rest of the line is the detail, blanks inside it included; an empty one is accepted.
  std::string rest;
  std::getline(in, rest);
  m.detail = Trim(rest);
  return m;
}

std::string KeyWord(int keyCode, char32_t c) {
  switch (keyCode) {
    case vkLeft:
      return "left";
    case vkRight:
      return "right";
    case vkUp:
      return "up";
    case vkDown:
      return "down";
    case vkF1:
      return "f1";
    case vkF2:
      return "f2";
    // Code 0 means the key is told by its character alone. Any other code not listed above has no
    // word, whatever the character.
    case 0:
      break;
    default:
      return "";
  }
  // Besides blanks, controls and '#', this refuses surrogates and values above 0x10FFFF, which
  // have no valid UTF-8 form.
  if (c <= 0x20 || c == 0x7F || c == U'#' || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) ||
      (c >= 0x80 && c < 0xA0))
    return "";
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    // The first byte carries the high bits and each further byte six more: U+00E9 gives 0xC0 | 3 =
    // 0xC3, then 0x80 | 0x29 = 0xA9.
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  // Words are split at blanks: a character the script reader would take for one cannot be named.
  if (c == 0x3000 || c == 0x00A0) return "";
  return s;
}
