// A value read from a file or the command line, as a message quotes it back: whole when it is
// short, else its first characters and its length, so that a line of standard error or a message
// box stays a line whatever the file held.
#pragma once

#include <cstddef>
#include <string>

// The most characters of a value a message quotes.
constexpr size_t kEchoCharacters = 80;

// `value` itself up to kEchoCharacters characters (UTF-8 code points; bytes that are no UTF-8
// count one each); longer, its first kEchoCharacters and "... (N characters)". Only once
// CutEchoes(true) was called: the program calls it at start-up; the trace tool never does, and
// its messages quote every value whole as they always have (scripts are compared by them).
std::string Echo(const std::string& value);
// For the whole process; off until set.
void CutEchoes(bool on);
