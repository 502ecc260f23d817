#include "options.h"

#include <functional>

#ifndef TORVELIN_VERSION
#define TORVELIN_VERSION "unknown"
#endif

namespace {

struct TOptionRule {
  const char* name;
  const char* shortName;  // nullptr when there is none
  const char* valueName;  // nullptr for a switch
  const char* help;
  // Applies the option; returns an error text, empty when the value is fine.
  std::function<std::string(TOptions&, const std::string&)> apply;
};

// One row per option: the parser, the usage text and the checks all follow this table.
const std::vector<TOptionRule>& Rules() {
  static const std::vector<TOptionRule> rules = {
      {"--lang", nullptr, "en|ja", "language of the texts (default: ja)",
       [](TOptions& o, const std::string& v) -> std::string {
         if (v == "en") o.text1 = "0";
         else if (v == "ja") o.text1 = "1";
         else return "--lang takes en or ja, not '" + v + "'";
         return {};
       }},
      {"--help", "-h", nullptr, "show this help and exit",
       [](TOptions& o, const std::string&) -> std::string {
         o.help = true;
         return {};
       }},
      {"--version", "-v", nullptr, "show the version and exit",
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
    bool hasValue = false;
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
    if (rule->valueName && !hasValue) {
      if (i + 1 >= args.size()) {
        options.error = std::string(rule->name) + " needs a value (" + rule->valueName + ")";
        return options;
      }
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
    if (s.valueName) left += std::string(" ") + s.valueName;
    if (left.size() < 22) left.resize(22, ' ');
    text += left + "  " + s.help + "\n";
  }
  return text;
}

std::string VersionText() { return std::string("torvelin ") + TORVELIN_VERSION + "\n"; }
