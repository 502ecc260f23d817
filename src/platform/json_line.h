// The one-line JSON the trace tool's `report` prints (the judge's drive, a lesson's hazards added
// to it): a document of the JSON library, written in the form that line has always had, for the
// scripts and their readers compare it byte for byte. The library's own writer would change it: it
// writes a tab or a line feed in a text as \t or \n where the line has \u0009 and \u000a, refuses a
// text that is no UTF-8 (a Japanese finding cut inside a character by a speed of 140 digits),
// and writes a number in the fewest digits that read back (1e+20, null for inf) where the line
// gives each figure to its decimals.
#pragma once

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <string>

// A figure as the line writes it: printf's "%.*f" of `value` to `decimals`, cut after `mostChars`
// characters as the line's fixed buffers have always cut it (only a figure of well over a hundred
// digits, from a speed no ride has, is that long). It stands in the document as that text, held as
// a binary value: no JSON text holds one, so nothing read or built otherwise is taken for it.
nlohmann::ordered_json Figure(double value, int decimals, std::size_t mostChars);

// The document on one line, without blanks: members in the order they were added; a text with
// '"', '\' and each control character escaped (as \u00XX) and every other byte as it is; a whole
// number in full; a Figure as its text; any other number as the library writes it.
std::string OneLineJson(const nlohmann::ordered_json& document);
