// The whole state of a form as one line of JSON: what `torvelin-trace` prints for `dump`, and
// what the program writes at its end with --dump-on-exit, so that the two can be compared.
#pragma once

#include <string>
#include <vector>

class TForm1;

// `ticks`: timer events that ran the tick; `dialogs`: texts of the dialogs to list, in order;
// `terminated`: quitting was confirmed. No line end.
std::string DumpState(TForm1& form, long long ticks, const std::vector<std::string>& dialogs,
                      bool terminated);

// A text as a JSON string, quotes included.
std::string JsonQuote(const std::string& text);
