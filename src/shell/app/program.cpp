#include "shell/app/program.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>
#include <string>
#include <vector>

#include "app/form.h"
#include "shell/window/frame_stats.h"
#include "shell/window/main_window.h"
#include "shell/app/options.h"
#include "shell/view/pictures.h"
#include "shell/window/qt_dialogs.h"
#include "shell/app/replay_program.h"
#include "shell/app/startup.h"
#include "shell/lesson/lesson_desk.h"
#include "shell/report/report_desk.h"
#include "shell/ride/ride_session.h"
#include "shell/app/sound_folder.h"
#include "shell/audio/pulse_audio_output.h"
#include "audio/audio_media.h"
#include "audio/engine_pitch.h"
#include "platform/echo.h"
#include "shell/window/gamepad_input.h"
#include "shell/settings/settings.h"
#include "shell/settings/settings_dialog.h"

namespace {

// Seconds since this process was started, by the kernel's count (10 ms steps); -1 if unknown.
double SecondsSinceProcessStart() {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The command name may hold spaces; the fields after it are counted from its closing bracket.
  const auto bracket = text.rfind(')');
  if (bracket == std::string::npos) return -1;
  std::istringstream fields(text.substr(bracket + 2));
  std::string field;
  unsigned long long startTicks = 0;
  for (int i = 3; i <= 22 && fields >> field; ++i)
    if (i == 22) startTicks = std::stoull(field);
  timespec now{};
  if (startTicks == 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
  return now.tv_sec + now.tv_nsec * 1e-9 - double(startTicks) / sysconf(_SC_CLK_TCK);
}

}  // namespace

int RunProgram(int argc, char** argv) {
  // Whatever a file or the command line held, a message quotes at most a line of it.
  CutEchoes(true);
  const std::string programName = argc > 0 ? argv[0] : "torvelin";
  const TOptions options = ParseOptions(std::vector<std::string>(argv + (argc > 0), argv + argc));
  if (!options.error.empty()) {
    std::fprintf(stderr, "torvelin: %s\n%s", options.error.c_str(), UsageText(programName).c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(UsageText(programName).c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::fputs(VersionText().c_str(), stdout);
    return 0;
  }

  // The sound files are named before anything else: sound/ in the folder the program is started
  // from, as in the build folder, else the installed copy beside the program (a desktop menu
  // starts it in the home folder). When neither has them, start-up stops below, once a message
  // box can say so.
  const TSoundFolder sounds =
      FindSoundFolder(GetCurrentDir(), InstalledDataDir(RunningProgramPath()));
  const TSoundPaths paths = BuildSoundPaths(sounds.folder);
  if (!options.replay.empty()) return RunReplay(options, sounds.folder);

  if (!DisplayAvailable()) {
    std::fputs(
        "torvelin: no display to open a window on (DISPLAY is not set, or no X server "
        "answers there).\n"
        "Start it from a desktop session, or under a virtual X server (xvfb-run).\n",
        stderr);
    return 1;
  }

  // The settings come before the application object: the window's size is Qt's scale factor,
  // which only counts when set before. A setting given on the command line wins for this run.
  std::string settingsProblem;
  const std::unique_ptr<QSettings> store = OpenSettingsStore(&settingsProblem);
  TSettings settings = store ? LoadSettings(*store, &settingsProblem) : DefaultSettings();
  if (!settingsProblem.empty()) std::fprintf(stderr, "torvelin: %s\n", settingsProblem.c_str());
  const std::string text1 =
      options.languageGiven ? options.text1 : (settings.language == "en" ? "0" : "1");
  const bool fullScreen = settings.windowSize == QStringLiteral("full");
  // A size kept from a larger screen would cut the window off at its bottom: the largest that fits
  // this one, for this run (the setting stays until it is changed).
  const QSize screen = XScreenSize();
  const QString windowSize = FittingWindowSize(settings.windowSize, screen);
  if (windowSize != settings.windowSize) {
    const auto pixels = [](const QString& scale) {
      return std::to_string(qRound(800 * scale.toDouble())) + " x " +
             std::to_string(qRound(600 * scale.toDouble()));
    };
    std::fprintf(stderr, "torvelin: a %s window does not fit the %d x %d screen; %s instead\n",
                 pixels(settings.windowSize).c_str(), screen.width(), screen.height(),
                 pixels(windowSize).c_str());
  }
  if (!fullScreen && windowSize != QStringLiteral("1") &&
      !qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
    qputenv("QT_SCALE_FACTOR", windowSize.toUtf8());

  // Qt holds every request for a new frame back by 5 ms to gather more changes into it. The frame
  // driver asks for exactly one frame when the one before is out; waiting on top of that would cost
  // a third of a frame, every frame.
  if (!qEnvironmentVariableIsSet("QT_QPA_UPDATE_IDLE_TIME"))
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("torvelin"));
  QApplication::setApplicationVersion(QStringLiteral(TORVELIN_VERSION));

  QuitOnSignals(&app);

  TFrameRecorder frames;
  TViewOptions viewOptions;
  viewOptions.smoothing = options.smoothing;
  if (options.frameStats) viewOptions.frames = &frames;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> frameLog(nullptr, &std::fclose);
  if (!options.frameLog.empty()) {
    frameLog.reset(std::fopen(options.frameLog.c_str(), "w"));
    if (!frameLog) {
      ReportStartupError("cannot write the frame log " + options.frameLog);
      return 1;
    }
    viewOptions.frameLog = frameLog.get();
  }
  if (sounds.folder.empty()) {
    ReportStartupError(sounds.error);
    return 1;
  }

  // The sound output opens now: a device takes a moment to start, and the first sound of the ride
  // (the engine) must not wait for it. Locals go in reverse order: the form and its players first,
  // then the output's thread, and the mixer it feeds from last.
  TMixer mixer;
  TMixerMedia media(mixer);
  TAudioOutput audio(mixer);
  audio.Start();
  viewOptions.soundDeviceAnswers = [&audio] { return audio.Playing(); };
  TQtDialogs dialogs;
  TQtApplication application;
  // The form's boxes and its quit pass through the session, which records the ride.
  TRideSession session(dialogs, application);
  const TResources resources(EmbeddedPictureNames());
  const TPlatform platform{media, session, session, resources};

  std::unique_ptr<TForm1> form;
  std::unique_ptr<TReportDesk> desk;
  std::unique_ptr<TLessonDesk> lessons;
  std::unique_ptr<TMainWindow> window;
  try {
    form = std::make_unique<TForm1>(platform, paths);
    form->languageSwitch.Text = text1;
    form->FormCreate();
    // The report sees every key and tick after the recorder has written it.
    desk =
        std::make_unique<TReportDesk>(*form, &session, TRideSession::RidesFolder(options.dataDir));
    viewOptions.observers = {&session, desk.get()};
    // The lessons lie beside the sounds; their best points in the data folder beside the rides.
    const std::string lessonFolder =
        FindLessonFolder(sounds.folder, GetCurrentDir(), InstalledDataDir(RunningProgramPath()));
    const QString ridesFolder = TRideSession::RidesFolder(options.dataDir);
    lessons = std::make_unique<TLessonDesk>(
        *form, lessonFolder.empty() ? TLessonLibrary{} : ReadLessonFolder(lessonFolder), &session,
        QDir(QFileInfo(ridesFolder).path()).filePath(QStringLiteral("lessons-best.json")));
    viewOptions.lesson = &lessons->Engine();
    session.SetLesson(&lessons->Engine());
    window = std::make_unique<TMainWindow>(*form, viewOptions);
    window->Build();
    desk->Attach(*window);
    lessons->Attach(*window);
  } catch (const std::exception& e) {
    ReportStartupError(e.what());
    return 1;
  } catch (...) {
    ReportStartupError("");
    return 1;
  }

  dialogs.SetOwner(window.get(), [w = window.get()](bool on) { w->Hold(on); });
  dialogs.SetLanguage([f = form.get()] { return f->English(); });
  FollowQtLanguage(form->English());
  // The volumes: the whole, the three engine sounds, the others (turn signal, crash, horn).
  auto hear = [&media](const TSettings& s) {
    const double master = s.masterVolume / 100.0;
    for (const char* player : {"MediaPlayer1", "MediaPlayer2", "MediaPlayer3"})
      if (TMixerMediaEngine* e = media.Engine(player)) e->SetGain(master * s.engineVolume / 100.0);
    for (const char* player : {"MediaPlayer4", "MediaPlayer5", "MediaPlayer6"})
      if (TMixerMediaEngine* e = media.Engine(player)) e->SetGain(master * s.effectsVolume / 100.0);
  };
  hear(settings);
  window->SetKeys(settings.keys);
  auto gamepad = std::make_unique<TGamepadInput>(*form, *window);
  gamepad->SetButtons(PadPresses(settings.padButtons));
  QObject::connect(window.get(), &TMainWindow::settingsRequested, window.get(), [&] {
    window->Hold(true);
    if (EditSettings(window.get(), form->English(), settings, hear, ScreenPixels(window.get()))) {
      window->SetKeys(settings.keys);
      gamepad->SetButtons(PadPresses(settings.padButtons));
      // With no store the name stood for no regular file at the start: it is not written over.
      QString why = QStringLiteral("it is no regular file, and is left as it is");
      if (!store || !SaveSettings(*store, settings, &why))
        std::fprintf(stderr, "torvelin: the settings cannot be written to %s: %s\n",
                     SettingsPath().toLocal8Bit().constData(), why.toLocal8Bit().constData());
    }
    window->Hold(false);
  });
  // A pause or a box over the window silences every sound where it stands.
  QObject::connect(window.get(), &TMainWindow::heldChanged, window.get(),
                   [&mixer](bool held) { mixer.SetPaused(held); });
  if (!options.plainEngineSound) {
    // The speed each tick has left decides the engine's pitch until the next tick.
    QObject::connect(window.get(), &TMainWindow::ticked, window.get(), [&media, &form] {
      const double speed = form->gdAcceleration;
      if (TMixerMediaEngine* running1 = media.Engine("MediaPlayer2"))
        running1->SetRate(Running1Rate(speed));
      if (TMixerMediaEngine* running2 = media.Engine("MediaPlayer3"))
        running2->SetRate(Running2Rate(speed));
    });
  }
  if (options.frameStats) {
    QObject::connect(
        window.get(), &QQuickWindow::frameSwapped, window.get(),
        [&frames] { frames.FirstFrame(SecondsSinceProcessStart()); },
        Qt::ConnectionType(Qt::DirectConnection | Qt::SingleShotConnection));
  }
  if (options.record)
    session.StartRecording(*form, TRideSession::RidesFolder(options.dataDir), text1);
  window->show();
  if (fullScreen) window->SetFullScreen(true);
  const int status = app.exec();
  desk->EndSession();
  session.FinishRecording();
  // The window goes before the form whose components it shows, and the pad before the window.
  gamepad.reset();
  window.reset();
  if (!options.dumpOnExit.empty()) session.WriteDump(*form, options.dumpOnExit);
  if (options.audioStats) std::fputs(audio.StatsLine().c_str(), stderr);
  if (options.frameStats) {
    std::fputs(
        frames.Report(options.frameStatsFrom, options.frameStatsTo, ViewClockSeconds()).c_str(),
        stderr);
    std::fflush(stderr);
  }
  return status;
}
