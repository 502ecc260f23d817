// The command line of the program. Kept free of Qt so that it is read before the application
// object exists: the sound paths must be built first, and --help or --version must work where no
// display is.
#pragma once

#include <string>
#include <vector>

struct TOptions {
  // The text `languageSwitch` gets before the form is created: "0" English, "1" Japanese (as
  // shipped).
  std::string text1 = "1";
  // Whether --lang chose it; if not, the settings (or the system's language) do.
  bool languageGiven = false;
  // Draw the motion between ticks at the display's rate; off, the view shows each tick's state
  // as it is.
  bool smoothing = true;
  // Print the frame statistics to standard error at the end: over the whole ride, or over the
  // window of seconds after the first engine start given as FROM:TO.
  bool frameStats = false;
  double frameStatsFrom = 0;
  double frameStatsTo = -1;  // below 0: to the end
  // A file to write a line to for every tick and frame (see TViewOptions::frameLog); empty: none.
  std::string frameLog;
  // Play the engine recordings at their own pitch, not rising with the speed within each sound.
  bool plainEngineSound = false;
  // Print the sound output's figures to standard error at the end.
  bool audioStats = false;
  // Where ride files go: rides/ under this folder; empty for the user's data folder.
  std::string dataDir;
  // Record the session as a ride file.
  bool record = true;
  // A file to write the form's state to at the end, as `torvelin-trace` prints it for `dump`.
  std::string dumpOnExit;
  // A ride file to watch again instead of riding; empty for a ride.
  std::string replay;
  // Where the replay begins: SECONDS into drive DRIVE (from 1); 0 for the start of the file.
  int replayDrive = 0;
  double replaySeconds = 0;
  // The view the replay opens in: the rider's own (none given), or "above" (a lesson's hazard
  // seen from high above) or "seat" (from its other road user's seat). A ride with no lesson
  // opens in the rider's view whatever is given.
  std::string replayView;
  // `--report-pdf RIDEFILE OUT.pdf`: the report card of a drive of the ride file, written to OUT
  // without a window; empty for none. `reportDrive` the drive (from 1); 0 for the last.
  std::string reportRide;
  std::string reportOut;
  int reportDrive = 0;
  // `--export-csv OUT.csv`: every learner's drives of the data folder written to OUT as the
  // learners' record (shell/report/record_csv.h), without a window; empty for none.
  std::string exportCsv;
  bool help = false;
  bool version = false;
  // Empty when the command line was understood; otherwise what was wrong with it.
  std::string error;
};

// Reads the arguments after the program name.
TOptions ParseOptions(const std::vector<std::string>& args);
std::string UsageText(const std::string& programName);
std::string VersionText();
