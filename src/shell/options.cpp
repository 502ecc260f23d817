/*
 * Turns the command line into a TOptions, driven by one table of rules. ParseOptions finds the row
 * for each argument, works out from it whether a value is required, optional or refused, and lets
 * the row's `apply` store the result or return an error text. The first error ends the parsing and
 * comes back in `error`, beside whatever earlier arguments had set. UsageText walks the same
 * table, so a new row is enough to add an option to both.
 */
#include "options.h"

#include <cstdlib>
#include <functional>

#ifndef TORVELIN_VERSION
// A build that defines this itself must give a quoted string, since VersionText joins it to other
// text.
#define TORVELIN_VERSION "unknown"
#endif

namespace {

struct TOptionRule {
  const char* name;
  const char* shortName;  // nullptr when there is none
  const char* valueName;  // nullptr for a switch
  // A row that sets this needs a valueName as well: the usage and error texts append it without
  // testing for null.
  bool optionalValue;     // a switch that may take a value after '='
  const char* help;
  // Applies the option; returns an error text, empty when the value is fine.
  std::function<std::string(TOptions&, const std::string&)> apply;
};

// One row per option: the parser, the usage text and the checks all follow this table.
const std::vector<TOptionRule>& Rules() {
  // Built at the first call and not changed afterwards, so ParseOptions can keep a pointer to a
  // row.
  static const std::vector<TOptionRule> rules = {
      {"--lang", nullptr, "en|ja", false, "language of the texts (default: ja)",
       [](TOptions& o, const std::string& v) -> std::string {
         if (v == "en") o.text1 = "0";
         else if (v == "ja") o.text1 = "1";
         else return "--lang takes en or ja, not '" + v + "'";
         return {};
       }},
      {"--no-smoothing", nullptr, nullptr, false,
       "draw each tick's state as it is, without the motion in between",
       [](TOptions& o, const std::string&) -> std::string {
         o.smoothing = false;
         return {};
       }},
      {"--frame-stats", nullptr, "FROM:TO", true,
       "at the end, print frames per second and frame times to standard error, over the "
       "ride or over seconds FROM to TO after the engine start",
       [](TOptions& o, const std::string& v) -> std::string {
         o.frameStats = true;
         // The bare switch is valid and leaves the FROM and TO defaults alone.
         if (v.empty()) return {};
         const std::string bad = "--frame-stats takes FROM:TO in seconds, not '" + v + "'";
         const auto colon = v.find(':');
         if (colon == std::string::npos) return bad;
         double numbers[2];
         const std::string parts[2] = {v.substr(0, colon), v.substr(colon + 1)};
         for (int i = 0; i < 2; ++i) {
           char* end = nullptr;
           numbers[i] = std::strtod(parts[i].c_str(), &end);
           // strtod leaves `end` at the first character it could not use, so "12x" and the second
           // half of "3:4:5" are refused. An empty part, as in "5:", would read as 0 and needs its
           // own test. Writing !(x >= 0) rejects NaN along with negative numbers.
           if (parts[i].empty() || *end != '\0' || !(numbers[i] >= 0)) return bad;
         }
         // FROM and TO may not be equal: 10:10 is refused, 10:11 is accepted.
         if (!(numbers[1] > numbers[0])) return bad;
         o.frameStatsFrom = numbers[0];
         o.frameStatsTo = numbers[1];
         return {};
       }},
      {"--frame-log", nullptr, "FILE", false,
       "write a line for every tick and frame to FILE, with where a building was drawn",
       [](TOptions& o, const std::string& v) -> std::string {
         // `--frame-log=` gets this far with an empty value, because ParseOptions checks only that
         // a value was given.
         if (v.empty()) return "--frame-log needs a file name";
         o.frameLog = v;
         return {};
       }},
      {"--plain-engine-sound", nullptr, nullptr, false,
       "play the engine sounds at their own pitch, not rising with the speed",
       [](TOptions& o, const std::string&) -> std::string {
         o.plainEngineSound = true;
         return {};
       }},
      {"--audio-stats", nullptr, nullptr, false,
       "at the end, print the sound output's buffer, mixing time and late buffers to standard error",
       [](TOptions& o, const std::string&) -> std::string {
         o.audioStats = true;
         return {};
       }},
      {"--help", "-h", nullptr, false, "show this help and exit",
       [](TOptions& o, const std::string&) -> std::string {
         o.help = true;
         return {};
       }},
      {"--version", "-v", nullptr, false, "show the version and exit",
       [](TOptions& o, const std::string&) -> std::string {
         o.version = true;
         return {};
       }},
  };
  return rules;
}

}  // namespace

TOptions ParseOptions(const std::vector<std::string>& args) {
  TOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::string value;
    // Tells `--frame-stats=` from plain `--frame-stats`; `value` is empty for both.
    bool hasValue = false;
    // Splits at the first '=', so a file name may contain others: `--frame-log=a=b` gives "a=b".
    // Short options are not split, which makes `-h=1` unknown.
    if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      hasValue = true;
    }
    const TOptionRule* rule = nullptr;
    for (const auto& s : Rules())
      if (arg == s.name || (s.shortName && arg == s.shortName)) rule = &s;
    if (!rule) {
      options.error = "unknown option '" + args[i] + "'";
      return options;
    }
    if (rule->optionalValue) {
      // Its value, if any, comes after '=': a following argument is an option of its own.
      if (hasValue && value.empty()) {
        options.error = std::string(rule->name) + "= needs a value (" + rule->valueName + ")";
        return options;
      }
    } else if (rule->valueName && !hasValue) {
      if (i + 1 >= args.size()) {
        options.error = std::string(rule->name) + " needs a value (" + rule->valueName + ")";
        return options;
      }
      // Takes the next argument whatever it looks like, and steps over it: in `--lang --help`,
      // "--help" becomes the language and is refused.
      value = args[++i];
    } else if (!rule->valueName && hasValue) {
      options.error = std::string(rule->name) + " takes no value";
      return options;
    }
    options.error = rule->apply(options, value);
    if (!options.error.empty()) return options;
  }
  return options;
}

std::string UsageText(const std::string& programName) {
  std::string text = "Usage: " + programName + " [options]\n"
                     "Rides a small motor scooter through an endless town.\n"
                     "Run it from a folder that holds the sound/ folder.\n\nOptions:\n";
  for (const auto& s : Rules()) {
    std::string left = std::string("  ") + (s.shortName ? std::string(s.shortName) + ", " : "") + s.name;
    if (s.optionalValue) left += std::string("[=") + s.valueName + "]";
    else if (s.valueName) left += std::string(" ") + s.valueName;
    // Pads short entries so the help texts line up: "  -h, --help" grows from 12 characters to 22.
    // The test matters because resize would cut a longer one, such as the 25 characters of "
    // --frame-stats[=FROM:TO]".
    if (left.size() < 22) left.resize(22, ' ');
    text += left + "  " + s.help + "\n";
  }
  return text;
}

std::string VersionText() { return std::string("torvelin ") + TORVELIN_VERSION + "\n"; }
