// A text picture of everything a key or a tick can change: every driving variable and every
// property of every component, as the property tables list them. Two equal snapshots mean nothing
// at all changed.
#pragma once

#include <sstream>
#include <string>
#include <type_traits>
#include <variant>

#include "app/form.h"
#include "platform/properties.h"

inline std::string Snapshot(TForm1& form) {
  std::ostringstream o;
  o.precision(17);
  for (const TGlobalRef& g : form.Globals()) {
    o << g.name << '=';
    std::visit(
        [&](auto p) {
          if constexpr (std::is_same_v<decltype(p), std::span<const double>>)
            for (double v : p) o << v << ',';
          else
            o << *p;
        },
        g.value);
    o << '\n';
  }
  for (TComponent* c : form.Components())
    for (const TProperty& p : PropertiesOf(c->Kind())) {
      o << c->Name << '.' << p.name << '=';
      std::visit([&](const auto& v) { o << v; }, p.get(*c));
      o << '\n';
    }
  return o.str();
}
