/*
 * Writes a form's globals and components, together with the tick count, dialog texts and quit flag
 * it is handed, as one JSON object built up by appending to strings. DumpState walks the form's
 * two lists and passes each entry to GlobalJson or ComponentJson, which choose the output by the
 * type a variant holds and end in Quote, Num or Bool. Entries keep the order in which the form
 * lists them, and line breaks inside texts are escaped, so the result stays on one line.
 */
#include "ride/state_dump.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <type_traits>
#include <variant>

#include "app/form.h"
#include "platform/properties.h"

namespace {

std::string Quote(const std::string& s) {
  std::string o = "\"";
  // The bytes must be unsigned: as a signed char, a UTF-8 byte such as 0xC3 would be negative and
  // fall into the escape for codes below 0x20. Here bytes from 0x80 up pass through unchanged.
  for (unsigned char c : s) {
    switch (c) {
      case '"':
        o += "\\\"";
        break;
      case '\\':
        o += "\\\\";
        break;
      case '\n':
        o += "\\n";
        break;
      case '\r':
        o += "\\r";
        break;
      case '\t':
        o += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          o += buf;
        } else {
          o += static_cast<char>(c);
        }
    }
  }
  return o + "\"";
}

template <typename T>
std::string Num(T v) {
  // JSON has no number for these three values, so they go out as strings.
  if (!std::isfinite(v)) return Quote(std::isnan(v) ? "NaN" : (v > 0 ? "Infinity" : "-Infinity"));
  char buf[64];
  // Without a precision, to_chars gives the shortest text that reads back as the same value, in
  // any locale: 0.1 stays 0.1. It adds no terminating null, so the length comes from r.ptr.
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string Bool(bool b) { return b ? "true" : "false"; }

std::string ValueJson(const TPropertyValue& value) {
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, bool>)
          return Bool(v);
        else if constexpr (std::is_same_v<T, std::string>)
          return Quote(v);
        else
          return Num(v);
      },
      value);
}

// The dumped properties of a component in the order of its kind's table. Parts of one compound
// value that follow each other ("Position.X", "Position.Y") become one nested object.
std::string ComponentJson(const TComponent& c) {
  // Position.X = 1, Position.Y = 2 and Text = "a" give {"Position":{"X":1,"Y":2},"Text":"a"}.
  // Parts of one value must be neighbours in the table; with another dumped property between them,
  // the key would appear twice.
  std::string o = "{";
  std::string_view group;  // the compound value open at the moment, empty for none
  for (const TProperty& p : PropertiesOf(c.Kind())) {
    if (!p.dumped) continue;
    const size_t dot = p.name.find('.');
    const bool isPart = dot != std::string_view::npos;
    const std::string_view head = isPart ? p.name.substr(0, dot) : p.name;
    if (!group.empty() && (!isPart || head != group)) {
      o += "}";
      group = {};
    }
    if (isPart && head == group) {
      o += ",";
    } else {
      // A length of 1 means only the opening brace is there, so the first entry gets no comma.
      if (o.size() > 1) o += ",";
      o += Quote(std::string(head)) + ":";
      if (isPart) {
        o += "{";
        group = head;
      }
    }
    if (isPart) o += Quote(std::string(p.name.substr(dot + 1))) + ":";
    o += ValueJson(p.get(c));
  }
  // A compound value at the end of the table has no successor to close it in the loop.
  if (!group.empty()) o += "}";
  return o + "}";
}

std::string GlobalJson(const TGlobalRef& g) {
  return std::visit(
      [](auto p) -> std::string {
        using P = decltype(p);
        if constexpr (std::is_same_v<P, std::span<const double>>) {
          std::string o = "[";
          for (size_t i = 0; i < p.size(); ++i) o += (i ? "," : "") + Num(p[i]);
          return o + "]";
        } else if constexpr (std::is_same_v<P, bool*>) {
          return Bool(*p);
        } else if constexpr (std::is_same_v<P, std::string*>) {
          return Quote(*p);
        } else {
          return Num(*p);
        }
      },
      g.value);
}

}  // namespace

std::string JsonQuote(const std::string& text) { return Quote(text); }

std::string DumpState(TForm1& form, long long ticks, const std::vector<std::string>& dialogs,
                      bool terminated) {
  std::string o = "{\"ticks\":" + Num(ticks) + ",\"globals\":{";
  bool first = true;
  for (const TGlobalRef& g : form.Globals()) {
    o += (first ? "" : ",") + Quote(g.name) + ":" + GlobalJson(g);
    first = false;
  }
  o += "},\"components\":{";
  first = true;
  for (TComponent* c : form.Components()) {
    o += (first ? "" : ",") + Quote(c->Name) + ":" + ComponentJson(*c);
    first = false;
  }
  o += "},\"dialogs\":[";
  for (size_t i = 0; i < dialogs.size(); ++i) o += (i ? "," : "") + Quote(dialogs[i]);
  o += "],\"terminated\":" + Bool(terminated) + "}";
  return o;
}
