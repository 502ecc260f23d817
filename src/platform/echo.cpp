/*
 * Shortens quoted values by counting UTF-8 characters, not bytes, behind one atomic switch shared
 * by all threads.
 */
#include "platform/echo.h"

#include <atomic>

namespace {
std::atomic<bool> gCut{false};
}

void CutEchoes(bool on) { gCut = on; }

std::string Echo(const std::string& value) {
  if (!gCut) return value;
  // A character begins at every byte that does not continue one.
  auto starts = [&](size_t i) { return (static_cast<unsigned char>(value[i]) & 0xC0) != 0x80; };
  size_t characters = 0, cut = value.size();
  for (size_t i = 0; i < value.size(); ++i) {
    if (!starts(i)) continue;
    // With 80 characters already counted, the 81st starts here, so the cut falls between
    // characters.
    if (characters == kEchoCharacters) cut = i;
    ++characters;
  }
  if (characters <= kEchoCharacters) return value;
  return value.substr(0, cut) + "... (" + std::to_string(characters) + " characters)";
}
