/*
 * Turns the command line into trace options and an input stream, then hands both to RunTrace,
 * whose result becomes the exit status. The script comes from standard input unless a file is
 * named, in which case its text is first read into memory. Bad arguments, a file that cannot be
 * read and caught exceptions end in status 2.
 */
#include <cstring>
#include <iostream>
#include <new>
#include <optional>
#include <sstream>
#include <string>

#include "ride/ride_file.h"
#include "ride/script_session.h"

int main(int argc, char** argv) {
  TTraceOptions options;
  std::optional<std::string> path;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--text1") == 0 && i + 1 < argc) {
      // The next argument is taken whatever it looks like: `--text1 --help` sets the text to
      // "--help". A trailing `--text1` has no value and falls through to the unknown option error.
      options.text1 = argv[++i];
    } else if (std::strcmp(argv[i], "--help") == 0) {
      std::cout << "usage: torvelin-trace [--text1 TEXT] [FILE] < script\n"
                   "Drives the simulator without a window; run it from a folder holding sound/.\n"
                   "Commands: key NAME [COUNT], tick [COUNT], check NAME, answer yes|no,\n"
                   "          set TARGET VALUE, dump, restart, report, lesson ID.\n"
                   "'#' starts a comment.\n"
                   "A ride file recorded by torvelin runs as it is: its header gives the language\n"
                   "(--text1 still wins), and its drive marks are checked as the drive goes.\n"
                   "FILE is read instead of standard input, and only if it is a regular file.\n";
      return 0;
    } else if (argv[i][0] != '-' && !path) {
      path = argv[i];
    } else {
      // A second FILE also lands here, since `path` is already set.
      std::cerr << "torvelin-trace: unknown option " << argv[i] << " (try --help)\n";
      return 2;
    }
  }
  std::ios::sync_with_stdio(false);
  try {
    if (!path) return RunTrace(std::cin, std::cout, std::cerr, options);
    // A file named on the command line is opened here, where a FIFO or a device under its name is
    // refused at once; the shell's `<` would block on a FIFO before the tool ever ran.
    std::string error;
    std::optional<std::string> text = ReadRideText(*path, error);
    if (!text) {
      std::cerr << "torvelin-trace: " << *path << ": " << error << '\n';
      return 2;
    }
    std::istringstream in(std::move(*text));
    return RunTrace(in, std::cout, std::cerr, options);
  } catch (const std::bad_alloc&) {
    std::cerr << "torvelin-trace: out of memory\n";
  } catch (const std::exception& e) {
    std::cerr << "torvelin-trace: " << e.what() << '\n';
  }
  return 2;
}
