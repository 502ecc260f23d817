#include "shell/app/options.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <functional>
#include <map>

#include "platform/echo.h"

#ifndef TORVELIN_VERSION
#define TORVELIN_VERSION "unknown"
#endif

namespace {

// Applies an option's value; returns an error text, empty when the value is fine.
using TApply = std::function<std::string(TOptions&, const std::string&)>;

struct TOptionRule {
  const char* name;
  const char* shortName;  // nullptr when there is none
  const char* valueName;  // nullptr for a switch
  bool optionalValue;     // a switch that may take a value after '='
  const char* help;
  TApply apply;
  // How many arguments follow the option: an option of two gets them as one value, joined by a
  // NUL, which no argument can hold.
  int values = 1;
};

// A switch: it sets `field` to `value`.
TApply Sets(bool TOptions::*field, bool value) {
  return [field, value](TOptions& o, const std::string&) -> std::string {
    o.*field = value;
    return {};
  };
}

// A name taken as it is into `field`; without one, `missing` says what is lacking.
TApply Keeps(std::string TOptions::*field, const char* missing) {
  return [field, missing](TOptions& o, const std::string& v) -> std::string {
    if (v.empty()) return missing;
    o.*field = v;
    return {};
  };
}

std::string ApplyLanguage(TOptions& o, const std::string& v) {
  if (v == "en")
    o.text1 = "0";
  else if (v == "ja")
    o.text1 = "1";
  else
    return "--lang takes en or ja, not '" + Echo(v) + "'";
  o.languageGiven = true;
  return {};
}

// Bare, the whole ride; with FROM:TO, the seconds between, FROM before TO.
std::string ApplyFrameStats(TOptions& o, const std::string& v) {
  o.frameStats = true;
  if (v.empty()) return {};
  const std::string bad = "--frame-stats takes FROM:TO in seconds, not '" + Echo(v) + "'";
  const auto colon = v.find(':');
  if (colon == std::string::npos) return bad;
  double numbers[2];
  const std::string parts[2] = {v.substr(0, colon), v.substr(colon + 1)};
  for (int i = 0; i < 2; ++i) {
    char* end = nullptr;
    numbers[i] = std::strtod(parts[i].c_str(), &end);
    if (parts[i].empty() || *end != '\0' || !(numbers[i] >= 0)) return bad;
  }
  if (!(numbers[1] > numbers[0])) return bad;
  o.frameStatsFrom = numbers[0];
  o.frameStatsTo = numbers[1];
  return {};
}

std::string ApplyReplayFrom(TOptions& o, const std::string& v) {
  const auto colon = v.find(':');
  const std::string bad = "--replay-from takes DRIVE:SECONDS, as 2:41.5";
  if (colon == std::string::npos) return bad;
  try {
    size_t used = 0;
    const int drive = std::stoi(v.substr(0, colon), &used);
    if (used != colon || drive < 1) return bad;
    const std::string rest = v.substr(colon + 1);
    const double seconds = std::stod(rest, &used);
    if (used != rest.size() || !(seconds >= 0) || seconds > 1e7) return bad;
    o.replayDrive = drive;
    o.replaySeconds = seconds;
  } catch (const std::exception&) {
    return bad;
  }
  return {};
}

std::string ApplyReplayView(TOptions& o, const std::string& v) {
  if (v != "rider" && v != "above" && v != "seat")
    return "--replay-view takes rider, above or seat, not '" + v + "'";
  o.replayView = v;
  return {};
}

std::string ApplyReportPdf(TOptions& o, const std::string& v) {
  const auto nul = v.find('\0');
  const std::string ride = v.substr(0, nul);
  const std::string out = nul == std::string::npos ? std::string() : v.substr(nul + 1);
  if (ride.empty() || out.empty())
    return "--report-pdf needs a ride file and the PDF file to write";
  o.reportRide = ride;
  o.reportOut = out;
  return {};
}

std::string ApplyDrive(TOptions& o, const std::string& v) {
  const std::string bad =
      "--drive takes the drive's number, 1 for the first, not '" + Echo(v) + "'";
  char* end = nullptr;
  const long n = std::strtol(v.c_str(), &end, 10);
  if (v.empty() || *end != '\0' || n < 1 || n > 1'000'000) return bad;
  o.reportDrive = static_cast<int>(n);
  return {};
}

// One row per option: the parser, the usage text and the checks all follow this table.
const std::vector<TOptionRule>& Rules() {
  static const std::vector<TOptionRule> rules = {
      {"--lang", nullptr, "en|ja", false,
       "language of the texts for this run (default: as set with F5, at first the system's)",
       ApplyLanguage},
      {"--no-smoothing", nullptr, nullptr, false,
       "draw each tick's state as it is, without the motion in between",
       Sets(&TOptions::smoothing, false)},
      {"--frame-stats", nullptr, "FROM:TO", true,
       "at the end, print frames per second and frame times to standard error, over the "
       "ride or over seconds FROM to TO after the engine start",
       ApplyFrameStats},
      {"--frame-log", nullptr, "FILE", false,
       "write a line for every tick and frame to FILE, with where a building was drawn",
       Keeps(&TOptions::frameLog, "--frame-log needs a file name")},
      {"--plain-engine-sound", nullptr, nullptr, false,
       "play the engine sounds at their own pitch, not rising with the speed",
       Sets(&TOptions::plainEngineSound, true)},
      {"--audio-stats", nullptr, nullptr, false,
       "at the end, print the sound output's buffer, mixing time and late buffers to standard error",
       Sets(&TOptions::audioStats, true)},
      {"--data-dir", nullptr, "DIR", false,
       "record ride files into DIR/rides instead of the user's data folder",
       Keeps(&TOptions::dataDir, "--data-dir needs a folder")},
      {"--no-record", nullptr, nullptr, false, "record no ride file",
       Sets(&TOptions::record, false)},
      {"--dump-on-exit", nullptr, "FILE", false,
       "at the end, write the state to FILE as torvelin-trace's dump prints it",
       Keeps(&TOptions::dumpOnExit, "--dump-on-exit needs a file name")},
      {"--replay", nullptr, "FILE", false, "watch the ride in the ride file FILE again",
       Keeps(&TOptions::replay, "--replay needs a ride file")},
      {"--replay-from", nullptr, "DRIVE:SECONDS", false,
       "with --replay, begin at SECONDS into drive DRIVE (1 for the first) of the ride",
       ApplyReplayFrom},
      {"--replay-view", nullptr, "VIEW", false,
       "with --replay, open in VIEW: rider (the rider's own), above (a lesson's hazard from high "
       "above) or seat (from its other road user's seat)",
       ApplyReplayView},
      {"--report-pdf", nullptr, "RIDEFILE OUT.pdf", false,
       "write the report card of a drive of the ride file RIDEFILE to OUT.pdf (A4), in the "
       "language of --lang or the settings, without a window, and exit",
       ApplyReportPdf, 2},
      {"--drive", nullptr, "N", false,
       "with --report-pdf, the drive of the ride (1 for the first; the last when not given)",
       ApplyDrive},
      {"--export-csv", nullptr, "OUT.csv", false,
       "write every learner's drives of the data folder (see --data-dir) to OUT.csv, one row a "
       "drive, for a spreadsheet, in the language of --lang or the settings, without a window, "
       "and exit",
       Keeps(&TOptions::exportCsv, "--export-csv needs the CSV file to write")},
      {"--help", "-h", nullptr, false, "show this help and exit", Sets(&TOptions::help, true)},
      {"--version", "-v", nullptr, false, "show the version and exit",
       Sets(&TOptions::version, true)},
  };
  return rules;
}

const TOptionRule* RuleNamed(const std::string& name) {
  for (const auto& rule : Rules())
    if (name == rule.name) return &rule;
  return nullptr;
}

// CLI11 reads `--switch=true` as the switch itself, `--frame-stats=true` as a bare --frame-stats
// and an empty value after '=' as no value at all; our command line has always refused all three,
// with a message that names the option. This looks at the '=' forms only, before CLI11 reads the
// line.
std::string CheckValuesAfterEquals(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    const auto eq = arg.find('=');
    if (arg.rfind("--", 0) != 0 || eq == std::string::npos) continue;
    const TOptionRule* rule = RuleNamed(arg.substr(0, eq));
    if (!rule) continue;  // CLI11 leaves it over: an unknown option
    const std::string value = arg.substr(eq + 1);
    if (!rule->valueName) return std::string(rule->name) + " takes no value";
    if (rule->optionalValue && value.empty())
      return std::string(rule->name) + "= needs a value (" + rule->valueName + ")";
    if (!rule->optionalValue && !value.empty()) continue;  // CLI11 hands it over as it is
    TOptions scratch;
    if (std::string error = rule->apply(scratch, value); !error.empty()) return error;
  }
  return {};
}

using TCliOptions = std::map<const TOptionRule*, CLI::Option*>;

// Every row of the table as CLI11 is to read it.
TCliOptions DeclareOptions(CLI::App& app) {
  TCliOptions cliOptions;
  for (const auto& rule : Rules()) {
    const std::string names =
        rule.shortName ? std::string(rule.shortName) + "," + rule.name : rule.name;
    CLI::Option* option = nullptr;
    if (!rule.valueName || rule.optionalValue) {
      // A flag: its value, if any, comes after '='; a following argument is an option of its own.
      option = app.add_flag(names);
    } else {
      // Exactly one value per use, taken from the next argument whatever it looks like.
      option = app.add_option(names)
                   ->expected(rule.values)
                   ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    }
    cliOptions[&rule] = option;
  }
  return cliOptions;
}

// Has CLI11 read the line; what it refuses, or leaves over, said as our command line says it.
// Empty when the line reads.
std::string ReadLine(CLI::App& app, const std::vector<std::string>& args) {
  // CLI11 takes the arguments last-first, as argv without the program name.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ArgumentMismatch&) {
    // An option that takes a value came last, with nothing after it.
    const std::string last = args.back().substr(0, args.back().find('='));
    const TOptionRule* rule = RuleNamed(last);
    return rule && rule->valueName
               ? std::string(rule->name) + " needs a value (" + rule->valueName + ")"
               : "unknown option '" + Echo(args.back()) + "'";
  } catch (const CLI::ParseError& e) {
    return e.what();
  }
  if (const auto rest = app.remaining(); !rest.empty())
    return "unknown option '" + Echo(rest.front()) + "'";
  return {};
}

// The options in the order given: the last of a repeated option wins, the first bad value is
// the one named (what came before it stays applied).
std::string ApplyInOrder(const CLI::App& app, const TCliOptions& cliOptions, TOptions& options) {
  std::map<const CLI::Option*, size_t> used;
  for (const CLI::Option* option : app.parse_order()) {
    const TOptionRule* rule = nullptr;
    for (const auto& [r, o] : cliOptions)
      if (o == option) rule = r;
    if (!rule) continue;
    const std::vector<std::string>& results = option->results();
    // CLI11 lists an option of several values once for each of them: the values are taken as
    // they come, `values` at a time.
    const size_t count = static_cast<size_t>(rule->values);
    const size_t from = used[option];
    if (count > 1 && from > 0 && from >= results.size()) continue;
    used[option] += count;
    std::string value;
    for (size_t k = 0; k < count; ++k) {
      if (k > 0) value += '\0';
      if (from + k < results.size()) value += results[from + k];
    }
    // A flag given without '=' reads as "true" (a value "true" after '=' was refused above).
    if (rule->optionalValue && value == "true") value.clear();
    if (std::string error = rule->apply(options, value); !error.empty()) return error;
  }
  return {};
}

}  // namespace

TOptions ParseOptions(const std::vector<std::string>& args) {
  TOptions options;
  if (options.error = CheckValuesAfterEquals(args); !options.error.empty()) return options;

  CLI::App app;
  app.set_help_flag();     // --help and --version are rows of our table, with our texts
  app.allow_extras(true);  // what CLI11 does not know is left over; we name the first of it
  const TCliOptions cliOptions = DeclareOptions(app);
  if (options.error = ReadLine(app, args); !options.error.empty()) return options;
  if (options.error = ApplyInOrder(app, cliOptions, options); !options.error.empty())
    return options;
  // Without a ride to watch there is nothing to begin in: said, rather than ignored.
  if (options.replayDrive > 0 && options.replay.empty())
    options.error = "--replay-from needs --replay FILE: it tells where to begin in that ride";
  else if (!options.replayView.empty() && options.replay.empty())
    options.error = "--replay-view needs --replay FILE: it tells how to watch that ride";
  else if (options.reportDrive > 0 && options.reportRide.empty())
    options.error = "--drive needs --report-pdf RIDEFILE OUT.pdf: it tells which drive to print";
  else if (!options.exportCsv.empty() && !options.reportRide.empty())
    options.error = "--export-csv and --report-pdf are runs of their own: give one of them";
  return options;
}

std::string UsageText(const std::string& programName) {
  std::string text =
      "Usage: " + programName +
      " [options]\n"
      "Rides a small motor scooter through an endless town.\n"
      "Its sounds come from sound/ in the folder it starts in, else from where it is\n"
      "installed.\n\nOptions:\n";
  for (const auto& s : Rules()) {
    std::string left =
        std::string("  ") + (s.shortName ? std::string(s.shortName) + ", " : "") + s.name;
    if (s.optionalValue)
      left += std::string("[=") + s.valueName + "]";
    else if (s.valueName)
      left += std::string(" ") + s.valueName;
    // The help wrapped at word ends to 80 columns, the lines after the first under the first;
    // an option too long for its column has its help begin on the next line.
    constexpr size_t kColumn = 24, kWidth = 80;
    if (left.size() + 2 > kColumn) {
      text += left + "\n";
      left.clear();
    }
    left.resize(kColumn, ' ');
    std::string line = left;
    const std::string help = s.help;
    size_t at = 0;
    while (at < help.size()) {
      size_t end = help.find(' ', at);
      if (end == std::string::npos) end = help.size();
      const std::string word = help.substr(at, end - at);
      if (line.size() > kColumn && line.size() + 1 + word.size() > kWidth) {
        text += line + "\n";
        line = std::string(kColumn, ' ');
      }
      if (line.size() > kColumn) line += ' ';
      line += word;
      at = end + 1;
    }
    text += line + "\n";
  }
  return text;
}

std::string VersionText() { return std::string("torvelin ") + TORVELIN_VERSION + "\n"; }
