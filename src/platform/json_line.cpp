/*
 * Writes a JSON document by walking it recursively and appending to a single string. Keys and
 * texts share one escaping routine, so both follow the same rules. Figures are formatted when the
 * document is built, travel through it as binary values and are copied out unquoted, which keeps
 * the library from reformatting them.
 */
#include "platform/json_line.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <vector>

using nlohmann::ordered_json;

namespace {

void AppendText(std::string& out, const std::string& s) {
  out += '"';
  for (const char ch : s) {
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (static_cast<unsigned char>(ch) < 0x20) {
      // Six characters and the terminating zero fit. The unsigned comparison above keeps UTF-8
      // bytes, negative where char is signed, out of this branch.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(ch));
      out += escape;
    } else {
      out += ch;
    }
  }
  out += '"';
}

void Append(std::string& out, const ordered_json& j) {
  switch (j.type()) {
    case ordered_json::value_t::object: {
      out += '{';
      bool first = true;
      for (auto member = j.begin(); member != j.end(); ++member) {
        if (!first) out += ',';
        first = false;
        AppendText(out, member.key());
        out += ':';
        Append(out, member.value());
      }
      out += '}';
      return;
    }
    case ordered_json::value_t::array: {
      out += '[';
      for (size_t i = 0; i < j.size(); ++i) {
        if (i) out += ',';
        Append(out, j[i]);
      }
      out += ']';
      return;
    }
    case ordered_json::value_t::string:
      AppendText(out, j.get_ref<const std::string&>());
      return;
    // The bytes go out raw, so a binary value not made by Figure would land in the line unescaped.
    case ordered_json::value_t::binary: {
      const std::vector<std::uint8_t>& text = j.get_binary();
      out.append(text.begin(), text.end());
      return;
    }
    case ordered_json::value_t::number_integer:
      out += std::to_string(j.get<std::int64_t>());
      return;
    case ordered_json::value_t::number_unsigned:
      out += std::to_string(j.get<std::uint64_t>());
      return;
    case ordered_json::value_t::boolean:
    case ordered_json::value_t::number_float:
    case ordered_json::value_t::null:
    case ordered_json::value_t::discarded:
      out += j.dump();
      return;
  }
}

}  // namespace

ordered_json Figure(double value, int decimals, std::size_t mostChars) {
  std::vector<char> text(mostChars + 1);  // and the terminating zero
  const int length = std::snprintf(text.data(), text.size(), "%.*f", decimals, value);
  // snprintf returns the length the whole text would have, even when it was cut, and a negative
  // number on failure. So 1234.5 with one decimal and mostChars 4 returns 6 and keeps "1234"; a
  // failure keeps nothing.
  const size_t kept = std::min(static_cast<size_t>(std::max(length, 0)), mostChars);
  return ordered_json::binary(std::vector<std::uint8_t>(text.begin(), text.begin() + kept));
}

std::string OneLineJson(const ordered_json& document) {
  std::string out;
  Append(out, document);
  return out;
}
