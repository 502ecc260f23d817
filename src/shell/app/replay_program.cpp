/*
 * Plays a recorded ride in a viewer window and returns the exit status. The sound folder, ride
 * file, requested drive and display are checked first, when a refusal needs only a line on
 * standard error: status 2 for the file or drive, 1 for the others. Then come the application,
 * sound, replay and window, in that order, because the window is built on the replay's form and
 * the replay is then attached to the window.
 */
#include "shell/app/replay_program.h"

#include <QApplication>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/app/options.h"
#include "shell/app/startup.h"
#include "shell/audio/replay_sound.h"
#include "shell/ride/replay_viewer.h"
#include "shell/view/view_sync.h"
#include "shell/window/frame_stats.h"
#include "shell/window/main_window.h"

int RunReplay(const TOptions& options, const std::string& soundBase) {
  if (soundBase.empty()) {
    std::fputs("torvelin: cannot replay: no sound folder\n", stderr);
    return 1;
  }
  std::string error;
  std::optional<TReplayScript> script = LoadReplayScript(options.replay, soundBase, error);
  if (!script) {
    std::fprintf(stderr, "torvelin: %s: %s\n", options.replay.c_str(), error.c_str());
    return 2;
  }
  // With two drives in the ride, 3 is refused and 2 accepted; 0 passes too and means no seek
  // below.
  if (options.replayDrive > static_cast<int>(script->drives.size())) {
    // Beginning somewhere else than asked would show a ride the rider did not mean.
    const size_t n = script->drives.size();
    const std::string has = n == 0   ? std::string("no drive")
                            : n == 1 ? std::string("only 1 drive")
                                     : "only " + std::to_string(n) + " drives";
    std::fprintf(stderr, "torvelin: %s: --replay-from names drive %d, but the ride has %s\n",
                 options.replay.c_str(), options.replayDrive, has.c_str());
    return 2;
  }
  if (!script->note.empty())
    std::fprintf(stderr, "torvelin: %s: %s\n", options.replay.c_str(), script->note.c_str());
  if (!DisplayAvailable()) {
    std::fputs(
        "torvelin: no display to open a window on (DISPLAY is not set, or no X server "
        "answers there).\n",
        stderr);
    return 1;
  }
  // Qt holds back a requested repaint for a few milliseconds unless this is 0; a value already in
  // the environment is kept.
  if (!qEnvironmentVariableIsSet("QT_QPA_UPDATE_IDLE_TIME"))
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
  // QApplication keeps references to these, so they must live as long as it does.
  int argc = 1;
  char name[] = "torvelin";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  NameTheApplication();
  QuitOnSignals(&app);

  TReplaySound sound(options.plainEngineSound);
  // Copied before the script is moved away on the next line; the seek below still needs the
  // drives.
  const std::vector<TReplayScript::TDrive> script0Drives = script->drives;
  TReplay replay(std::move(*script));
  TViewOptions viewOptions;
  viewOptions.smoothing = options.smoothing;
  viewOptions.ownTicks = false;
  // --frame-stats: the frames the replay showed, its seconds counted from the window's showing
  // (the replay's timer plays from there), as the benchmark compares its views.
  TFrameRecorder frames;
  if (options.frameStats) viewOptions.frames = &frames;
  std::unique_ptr<TMainWindow> window;
  try {
    window = std::make_unique<TMainWindow>(replay.Form(), viewOptions);
    window->Build();
  } catch (const std::exception& e) {
    ReportStartupError(e.what());
    return 1;
  }
  replay.Attach(*window, &sound);
  if (options.replayDrive > 0)
    replay.SeekTo(ReplayPositionOf(script0Drives, options.replayDrive, options.replaySeconds));
  if (options.replayView == "above") replay.SetView(TReplayView::Above);
  if (options.replayView == "seat") replay.SetView(TReplayView::Seat);
  window->show();
  if (options.frameStats) frames.RideStarted(ViewClockSeconds());
  const int status = app.exec();
  // The window was given a pointer to `frames`, so it goes before the recording is closed and
  // reported.
  window.reset();
  if (options.frameStats) {
    frames.RideStopped(ViewClockSeconds());
    std::fputs(
        frames.Report(options.frameStatsFrom, options.frameStatsTo, ViewClockSeconds()).c_str(),
        stderr);
    std::fflush(stderr);
  }
  return status;
}
