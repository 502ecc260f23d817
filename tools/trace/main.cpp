/*
 * Turns the command line into trace options, then hands the standard streams to RunTrace and exits
 * with the status it returns; help and bad options end the program before any script is read.
 */
#include <cstring>
#include <iostream>

#include "ride/script_session.h"

int main(int argc, char** argv) {
  TTraceOptions options;
  for (int i = 1; i < argc; ++i) {
    // A trailing --text1 with no value fails the bound test and falls through to the
    // unknown-option error.
    if (std::strcmp(argv[i], "--text1") == 0 && i + 1 < argc) {
      options.text1 = argv[++i];
    } else if (std::strcmp(argv[i], "--help") == 0) {
      std::cout << "usage: torvelin-trace [--text1 TEXT] < script\n"
                   "Drives the simulator without a window; run it from a folder holding sound/.\n"
                   "Commands: key NAME [COUNT], tick [COUNT], check NAME, answer yes|no,\n"
                   "          set TARGET VALUE, dump, restart, report, lesson ID.\n"
                   "'#' starts a comment.\n"
                   "A ride file recorded by torvelin runs as it is: its header gives the language\n"
                   "(--text1 still wins), and its drive marks are checked as the drive goes.\n";
      return 0;
    } else {
      std::cerr << "torvelin-trace: unknown option " << argv[i] << " (try --help)\n";
      return 2;
    }
  }
  // Must come before the first stream use on this path.
  std::ios::sync_with_stdio(false);
  return RunTrace(std::cin, std::cout, std::cerr, options);
}
