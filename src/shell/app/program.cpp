#include "shell/app/program.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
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
#include "shell/app/export_csv_program.h"
#include "shell/app/replay_program.h"
#include "shell/app/report_card_program.h"
#include "shell/app/startup.h"
#include "shell/learners/learner_desk.h"
#include "shell/learners/learner_record.h"
#include "shell/learners/learners.h"
#include "shell/lesson/lesson_desk.h"
#include "shell/report/report_desk.h"
#include "shell/ride/ride_session.h"
#include "shell/app/sound_folder.h"
#include "shell/audio/pulse_audio_output.h"
#include "audio/audio_media.h"
#include "shell/audio/engine_sound.h"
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

// What the command line asks for that needs no window: a refused option, the help or the version.
// The exit status when it asked for one of them, none when the program goes on.
std::optional<int> AnswerWithoutWindow(const TOptions& options, const std::string& programName) {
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
  return std::nullopt;
}

void SayNoDisplay() {
  std::fputs(
      "torvelin: no display to open a window on (DISPLAY is not set, or no X server "
      "answers there).\n"
      "Start it from a desktop session, or under a virtual X server (xvfb-run).\n",
      stderr);
}

// The settings as stored (the defaults when there is no store or it cannot be read, said on
// standard error), and the store to write them back to.
struct TStoredSettings {
  std::unique_ptr<QSettings> store;
  TSettings settings;
};
TStoredSettings ReadStoredSettings() {
  std::string settingsProblem;
  std::unique_ptr<QSettings> store = OpenSettingsStore(&settingsProblem);
  TSettings settings = store ? LoadSettings(*store, &settingsProblem) : DefaultSettings();
  if (!settingsProblem.empty()) std::fprintf(stderr, "torvelin: %s\n", settingsProblem.c_str());
  return {std::move(store), std::move(settings)};
}

// The language a report card or the learners' record is written in: --lang's, else the
// settings' (at first the system's).
bool WrittenInEnglish(const TOptions& options) {
  if (options.languageGiven) return options.text1 == "0";
  return ReadStoredSettings().settings.language == "en";
}

// The window's size is Qt's scale factor, which only counts when set before the application
// object is made. A size kept from a larger screen would cut the window off at its bottom: the
// largest that fits this one, for this run (the setting stays until it is changed).
void ScaleWindow(const QString& sizeSetting, bool fullScreen) {
  const QSize screen = XScreenSize();
  const QString windowSize = FittingWindowSize(sizeSetting, screen);
  if (windowSize != sizeSetting) {
    const auto pixels = [](const QString& scale) {
      return std::to_string(qRound(kFormWidth * scale.toDouble())) + " x " +
             std::to_string(qRound(kFormHeight * scale.toDouble()));
    };
    std::fprintf(stderr, "torvelin: a %s window does not fit the %d x %d screen; %s instead\n",
                 pixels(sizeSetting).c_str(), screen.width(), screen.height(),
                 pixels(windowSize).c_str());
  }
  if (!fullScreen && windowSize != QStringLiteral("1") &&
      !qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
    qputenv("QT_SCALE_FACTOR", windowSize.toUtf8());
}

using TFrameLog = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// The view's options the command line gives: smoothing, the frame statistics and the frame log.
// False, with the error box shown, when the frame log cannot be written.
bool SetViewOptions(const TOptions& options, TFrameRecorder& frames, TFrameLog& frameLog,
                    TViewOptions& viewOptions) {
  viewOptions.smoothing = options.smoothing;
  if (options.frameStats) viewOptions.frames = &frames;
  if (!options.frameLog.empty()) {
    frameLog.reset(std::fopen(options.frameLog.c_str(), "w"));
    if (!frameLog) {
      ReportStartupError("cannot write the frame log " + options.frameLog);
      return false;
    }
    viewOptions.frameLog = frameLog.get();
  }
  return true;
}

// The form and what is built around it, in the order it is built; it goes in reverse.
struct TRide {
  std::unique_ptr<TForm1> form;
  std::unique_ptr<TReportDesk> desk;
  std::unique_ptr<TLessonDesk> lessons;
  std::unique_ptr<TMainWindow> window;
};

// Builds the form, the report's and the lessons' desks and the window, and ties them together.
// Throws what any of them throws; what was built by then stays in `ride`.
void BuildRide(TRide& ride, const TPlatform& platform, const TSoundPaths& paths,
               const std::string& text1, const TOptions& options, const std::string& soundFolder,
               TRideSession& session, TViewOptions& viewOptions) {
  auto& [form, desk, lessons, window] = ride;
  form = std::make_unique<TForm1>(platform, paths);
  form->languageSwitch.Text = text1;
  form->FormCreate();
  // The report sees every key and tick after the recorder has written it.
  desk = std::make_unique<TReportDesk>(*form, &session, TRideSession::RidesFolder(options.dataDir));
  viewOptions.observers = {&session, desk.get()};
  // The lessons lie beside the sounds; their best points in the data folder beside the rides.
  const std::string lessonFolder =
      FindLessonFolder(soundFolder, GetCurrentDir(), InstalledDataDir(RunningProgramPath()));
  const QString ridesFolder = TRideSession::RidesFolder(options.dataDir);
  lessons = std::make_unique<TLessonDesk>(
      *form, lessonFolder.empty() ? TLessonLibrary{} : ReadLessonFolder(lessonFolder), &session,
      QDir(QFileInfo(ridesFolder).path()).filePath(QStringLiteral("lessons-best.json")));
  viewOptions.lesson = &lessons->Engine();
  session.SetLesson(&lessons->Engine());
  viewOptions.course = &lessons->Course();
  session.SetCourse(&lessons->Course());
  window = std::make_unique<TMainWindow>(*form, viewOptions);
  window->Build();
  desk->Attach(*window);
  lessons->Attach(*window);
}

// The volumes: the whole, the three engine sounds, the others (turn signal, crash, horn).
void HearVolumes(TMixerMedia& media, const TForm1& form, const TSettings& s) {
  const double master = s.masterVolume / 100.0;
  for (const TMediaPlayer* p : {&form.idlingPlayer, &form.running1Player, &form.running2Player})
    if (TMixerMediaEngine* e = media.Engine(p->Name)) e->SetGain(master * s.engineVolume / 100.0);
  for (const TMediaPlayer* p : {&form.winkerPlayer, &form.crashPlayer, &form.hornPlayer})
    if (TMixerMediaEngine* e = media.Engine(p->Name)) e->SetGain(master * s.effectsVolume / 100.0);
}

// The settings box over the held window; what OK gives takes effect at once and is written back.
void EditAndKeepSettings(TMainWindow& window, const TForm1& form, TSettings& settings,
                         const std::function<void(const TSettings&)>& hear, TGamepadInput& gamepad,
                         QSettings* store) {
  window.Hold(true);
  if (EditSettings(&window, form.English(), settings, hear, ScreenPixels(&window))) {
    window.SetKeys(settings.keys);
    gamepad.SetButtons(PadPresses(settings.padButtons));
    // With no store the name stood for no regular file at the start: it is not written over.
    QString why = QStringLiteral("it is no regular file, and is left as it is");
    if (!store || !SaveSettings(*store, settings, &why))
      std::fprintf(stderr, "torvelin: the settings cannot be written to %s: %s\n",
                   SettingsPath().toLocal8Bit().constData(), why.toLocal8Bit().constData());
  }
  window.Hold(false);
}

// The settings in force: the volumes, the keys and the pad's buttons, and the settings box to
// change them. Returns the pad, to be let go of before the window.
std::unique_ptr<TGamepadInput> ApplySettings(TStoredSettings& stored, TMainWindow& window,
                                             TForm1& form, TMixerMedia& media) {
  const TSettings& settings = stored.settings;
  const auto hear = [&media, &form](const TSettings& s) { HearVolumes(media, form, s); };
  hear(settings);
  window.SetKeys(settings.keys);
  auto gamepad = std::make_unique<TGamepadInput>(form, window);
  gamepad->SetButtons(PadPresses(settings.padButtons));
  QObject::connect(&window, &TMainWindow::settingsRequested, &window,
                   [&stored, &window, &form, hear, pad = gamepad.get()] {
                     EditAndKeepSettings(window, form, stored.settings, hear, *pad,
                                         stored.store.get());
                   });
  return gamepad;
}

// Boxes shown over the window hold it while they are up, and speak the form's language.
void TieDialogs(TQtDialogs& dialogs, TMainWindow& window, const TForm1& form) {
  dialogs.SetOwner(&window, [w = &window](bool on) { w->Hold(on); });
  dialogs.SetLanguage([f = &form] { return f->English(); });
  FollowQtLanguage(form.English());
}

// The speed each tick has left decides the engine's pitch until the next tick.
void FollowSpeedWithEnginePitch(TMainWindow& window, TMixerMedia& media, const TForm1& form) {
  QObject::connect(&window, &TMainWindow::ticked, &window,
                   [&media, &form] { FollowEnginePitch(media, form); });
}

// How long the program took to show its first frame, counted from the process's start.
void NoteFirstFrame(TMainWindow& window, TFrameRecorder& frames) {
  QObject::connect(
      &window, &QQuickWindow::frameSwapped, &window,
      [&frames] { frames.FirstFrame(SecondsSinceProcessStart()); },
      Qt::ConnectionType(Qt::DirectConnection | Qt::SingleShotConnection));
}

// The figures asked for on the command line, on standard error once the window is gone.
void PrintEndFigures(const TOptions& options, const TAudioOutput& audio,
                     const TFrameRecorder& frames) {
  if (options.audioStats) std::fputs(audio.StatsLine().c_str(), stderr);
  if (options.frameStats) {
    std::fputs(
        frames.Report(options.frameStatsFrom, options.frameStatsTo, ViewClockSeconds()).c_str(),
        stderr);
    std::fflush(stderr);
  }
}

// Everything from the sound output to the end of the event loop, under the application object.
int RunWindow(const TOptions& options, TStoredSettings& stored, const std::string& text1,
              bool fullScreen, const TSoundFolder& sounds, const TSoundPaths& paths) {
  TFrameRecorder frames;
  TViewOptions viewOptions;
  TFrameLog frameLog(nullptr, &std::fclose);
  if (!SetViewOptions(options, frames, frameLog, viewOptions)) return 1;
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

  // Each learner rides in a folder of their own under the data folder; the first one in the data
  // folder itself. The rest of the ride is built for the learner chosen last time.
  TLearners learners(TRideSession::DataFolder(options.dataDir));
  TOptions riding = options;
  riding.dataDir = learners.FolderOf(learners.Chosen()).toStdString();
  TRide ride;
  try {
    BuildRide(ride, platform, paths, text1, riding, sounds.folder, session, viewOptions);
  } catch (const std::exception& e) {
    ReportStartupError(e.what());
    return 1;
  } catch (...) {
    ReportStartupError("");
    return 1;
  }
  TForm1& form = *ride.form;
  // Reached through its owner: it is let go of below, before the form.
  std::unique_ptr<TMainWindow>& window = ride.window;

  TieDialogs(dialogs, *window, form);
  TLearnerDesk learnerDesk(form, learners,
                           RideInLearnersFolder(session, *ride.desk, *ride.lessons));
  learnerDesk.Attach(*window);
  // The progress page and the report cards name the learner riding; the page lists the lessons
  // in their teaching order.
  ride.desk->SetLearnerName(
      [&learnerDesk](bool english) { return learnerDesk.RidingName(english); });
  std::vector<std::string> lessonOrder;
  for (const TLesson& lesson : ride.lessons->Library().lessons) lessonOrder.push_back(lesson.id);
  ride.desk->SetLessonOrder(std::move(lessonOrder));
  // C on the progress page: the record of the learner riding, as CSV in their folder.
  ride.desk->SetRecordWriter(
      [&] {
        return RecordCsvPathIn(learners.FolderOf(learnerDesk.Riding()),
                               QDateTime::currentDateTime());
      },
      [&](const QString& path, bool english, QString* error) {
        return WriteRecordCsv(LearnerRecordOf(learners, learnerDesk.Riding(), english), english,
                              path, error);
      });
  std::unique_ptr<TGamepadInput> gamepad = ApplySettings(stored, *window, form, media);
  // A pause or a box over the window silences every sound where it stands.
  QObject::connect(window.get(), &TMainWindow::heldChanged, window.get(),
                   [&mixer](bool held) { mixer.SetPaused(held); });
  if (!options.plainEngineSound) FollowSpeedWithEnginePitch(*window, media, form);
  if (options.frameStats) NoteFirstFrame(*window, frames);
  if (options.record)
    session.StartRecording(form, TRideSession::RidesFolder(riding.dataDir), text1);
  window->show();
  if (fullScreen) window->SetFullScreen(true);
  const int status = QApplication::exec();
  ride.desk->EndSession();
  session.FinishRecording();
  // The window goes before the form whose components it shows, and the pad before the window.
  gamepad.reset();
  window.reset();
  if (!options.dumpOnExit.empty()) session.WriteDump(form, options.dumpOnExit);
  PrintEndFigures(options, audio, frames);
  return status;
}

}  // namespace

int RunProgram(int argc, char** argv) {
  // Whatever a file or the command line held, a message quotes at most a line of it.
  CutEchoes(true);
  const std::string programName = argc > 0 ? argv[0] : "torvelin";
  const TOptions options = ParseOptions(std::vector<std::string>(argv + (argc > 0), argv + argc));
  if (const std::optional<int> status = AnswerWithoutWindow(options, programName)) return *status;

  // The sound files are named before anything else: sound/ in the folder the program is started
  // from, as in the build folder, else the installed copy beside the program (a desktop menu
  // starts it in the home folder). When neither has them, start-up stops below, once a message
  // box can say so.
  const TSoundFolder sounds =
      FindSoundFolder(GetCurrentDir(), InstalledDataDir(RunningProgramPath()));
  const TSoundPaths paths = BuildSoundPaths(sounds.folder);
  if (!options.replay.empty()) return RunReplay(options, sounds.folder);
  if (!options.reportRide.empty())
    return RunReportCard(options, sounds.folder, WrittenInEnglish(options));
  if (!options.exportCsv.empty()) return RunExportCsv(options, WrittenInEnglish(options));

  if (!DisplayAvailable()) {
    SayNoDisplay();
    return 1;
  }

  // The settings come before the application object, for the window's size. A setting given on
  // the command line wins for this run.
  TStoredSettings stored = ReadStoredSettings();
  const std::string text1 =
      options.languageGiven ? options.text1 : (stored.settings.language == "en" ? "0" : "1");
  const bool fullScreen = stored.settings.windowSize == QStringLiteral("full");
  ScaleWindow(stored.settings.windowSize, fullScreen);

  // Qt holds every request for a new frame back by 5 ms to gather more changes into it. The frame
  // driver asks for exactly one frame when the one before is out; waiting on top of that would cost
  // a third of a frame, every frame.
  if (!qEnvironmentVariableIsSet("QT_QPA_UPDATE_IDLE_TIME"))
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
  QApplication app(argc, argv);
  NameTheApplication();
  QApplication::setApplicationVersion(QStringLiteral(TORVELIN_VERSION));

  QuitOnSignals(&app);
  return RunWindow(options, stored, text1, fullScreen, sounds, paths);
}
