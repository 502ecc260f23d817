// What the program plays, heard through a sound server as a rider hears it. The real program runs
// under a virtual X server with a PulseAudio server of this test's own whose only sink is a null
// sink; everything played into it is recorded from its monitor while the ride is driven with real
// key presses, and the recording is compared with the key presses and with the six recordings in
// the program's sound folder.
//
// The ride: sound on, brake, engine on; idling past its loop point; one throttle step (the first
// running sound) past its loop point; throttle to the top (the second running sound) past its loop
// point; the horn; a turn signal on for two seconds and off; steering into the buildings until the
// crash; SIGTERM, which quits as 'q' does. Then the program without any sound server, and with its
// server killed in the middle of a ride and started again.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>

#include <sys/ptrace.h>
#include <sys/wait.h>

#include "support/sound_rig.h"
#include "support/startup_faults.h"

namespace {

TPulseServer* gServer = nullptr;

// ---- thresholds, from what the rig measured ----------------------------------------------------
// Key press (or crash) to its sound in the recording.
constexpr double kLatestSound = 0.5;
// Below this the recording is taken as silence (-60 dBFS); the quietest engine sound plays at
// more than -35 dBFS.
constexpr double kAudible = 0.001;
// The engine recordings play up to 6 % fast (the pitch rises with the speed within each band),
// and every jump, start and stop is crossfaded over about 5 ms.
constexpr double kFastestEngine = 1.06;
constexpr double kFade = 0.005;
// The output gain is estimated from medians of the level, good to a few per cent.
constexpr double kGainMargin = 1.10;

// The engine recordings: the part of each that is ever heard runs from the start to the end of its
// loop window (where the tick sends it back to 1.0 s) plus one tick.
struct TEngineSound {
  const char* file;
  double loopEnd;
};
const TEngineSound kIdling{"idling.wav", 27.1 + 0.1};
const TEngineSound kRunning1{"running1.wav", 14.1 + 0.1};
const TEngineSound kRunning2{"running2.wav", 8.1 + 0.1};
// The loop part, from which the level and the quietest moments of a sound are taken.
constexpr double kLoopStart = 1.0;

// Where the crash picture shows in the window (the form's crashPicture, 50 x 50 at 728, 144).
constexpr int kCrashX = 728, kCrashY = 144, kCrashSize = 50;

std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f s", s);
  return text;
}

// A ride of the real program, recorded: the start folder, the program, the recorder, and the time
// of every key press on the recording's clock.
class TRecordedRide {
 public:
  // `keepAs`: the name under which the recording is kept in the build folder if a check fails.
  TRecordedRide(TPulseServer* server, const char* keepAs) : server_(server), keepAs_(keepAs) {}
  ~TRecordedRide() { KeepIfFailed(); }

  // Starts recording, then the program, and waits for its window. Fatal failures on the way.
  void Start(const QStringList& args = {"--lang", "en"}) {
    QString error;
    ASSERT_TRUE(server_ && server_->Running()) << "no sound server for the ride";
    ASSERT_TRUE(recorder.Start(Environment(), &error)) << error.toStdString();
    run.Start(TORVELIN_PROGRAM, folder.Path(), args, Environment());
    if (::testing::Test::HasFatalFailure()) return;
    window = run.WaitForWindow("^Torvelin_V130", 30000);
    ASSERT_FALSE(window.isEmpty()) << "the main window did not show:\n" << run.Err().toStdString();
    XdoTool({"windowfocus", "--sync", window});
    // The output device may open only after the window shows.
    Wait(2.0);
  }

  QProcessEnvironment Environment() const {
    return server_->ClientEnvironment(DesktopEnvironment());
  }

  // Presses keys (X key names) one after another; returns the time of the first on the
  // recording's clock, taken as xdotool starts (the press itself follows a few ms later).
  double Press(const QStringList& keys, const std::string& label) {
    const double at = MonotonicSeconds();
    QStringList args = {"key", "--delay", "30"};
    args += keys;
    XdoTool(args);
    pressed_.emplace_back(label, at);
    return at;
  }

  // Lets the ride go on, reading the program's standard error and keeping the recorder's clock.
  void Wait(double seconds) {
    const double end = MonotonicSeconds() + seconds;
    while (MonotonicSeconds() < end) {
      run.Pause(static_cast<int>(std::clamp((end - MonotonicSeconds()) * 1000, 1.0, 50.0)));
      recorder.Refine();
    }
  }

  // Ends the program as SIGTERM does (the way 'q' quits), then the recording.
  double Quit() {
    const double at = MonotonicSeconds();
    run.process.terminate();
    ended = run.WaitForEnd(15000);
    recording = recorder.Stop();
    return at;
  }

  // The time `t` (monotonic) on the recording's clock.
  double Rec(double t) const { return recorder.At(t); }

  // Keeps the recording in the build folder when a check has failed, and says where.
  void KeepIfFailed() const {
    if (!::testing::Test::HasFailure() || recording.samples.empty()) return;
    const QString path = QString(TORVELIN_BUILD_DIR) + "/" + keepAs_ + ".raw";
    if (WriteRaw(recording, path))
      std::printf("the recording is kept in %s (raw 16-bit mono, 44100 Hz)\n", qPrintable(path));
  }

  // Every key press and where it fell in the recording, for messages.
  std::string Timeline() const {
    std::ostringstream out;
    for (const auto& [label, t] : pressed_)
      out << "  " << label << " at " << Seconds(Rec(t)) << "\n";
    return out.str();
  }

  TSignal Sound(const TEngineSound& s) const { return Sound(s.file); }
  TSignal Sound(const char* file) const {
    std::string error;
    TSignal sound = ReadSound(folder.Sound(file).toStdString(), TPulseServer::kRate, &error);
    EXPECT_FALSE(sound.samples.empty()) << error;
    return sound;
  }

  TStartFolder folder{TORVELIN_BUILD_DIR};
  TProgramRun run;
  TRecorder recorder;
  QString window;
  TSignal recording;
  bool ended = false;

 private:
  TPulseServer* server_;
  const char* keepAs_;
  std::vector<std::pair<std::string, double>> pressed_;
};

// Where a known recording starts after a moment in the ride, against the moment, less where the
// sound starts inside its own file: the time from the moment to the sound.
struct TDelay {
  TMatch match;
  double seconds = 0;
};
TDelay DelayOf(const TSignal& recording, const TSignal& sound, double moment, double searchFrom,
               double searchTo) {
  double onsetInFile = 0;
  const TSignal attack = Attack(sound, &onsetInFile);
  TDelay d;
  d.match = FindSound(recording, searchFrom, searchTo, attack, kSameSound);
  d.seconds = d.match.at - onsetInFile - moment;
  return d;
}

// Lines of standard error that speak of sound, but for the statistics asked for.
int SoundLines(const QByteArray& err) {
  static const QRegularExpression sound("sound|audio|pulse",
                                        QRegularExpression::CaseInsensitiveOption);
  int n = 0;
  for (const QByteArray& line : err.split('\n'))
    if (!line.startsWith("audio-stats:") && sound.match(QString::fromUtf8(line)).hasMatch()) ++n;
  return n;
}

// The line --audio-stats prints at the end (buffers the program itself found late), for messages.
std::string AudioStats(const QByteArray& err) {
  for (const QByteArray& line : err.split('\n'))
    if (line.startsWith("audio-stats:")) return line.toStdString();
  return "(no audio-stats line)";
}

// ---- the ride through every sound ---------------------------------------------------------------

TEST(SoundRide, EverySoundIsHeardInTimeWithoutDropoutsOrClicks) {
  ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "run this test under xvfb-run";
  // Beside the program's stream, one that only a stall of the whole machine runs dry.
  TReferenceStream reference;
  QString referenceError;
  ASSERT_TRUE(reference.Start(gServer->ClientEnvironment(DesktopEnvironment()), &referenceError))
      << referenceError.toStdString();
  TRecordedRide ride(gServer, "sound_ride_failed");
  ride.Start({"--lang", "en", "--audio-stats"});
  if (HasFatalFailure()) return;

  ride.Press({"v"}, "v (sound on)");
  ride.Press({"a"}, "a (brake)");
  const double engineOn = ride.Press({"i"}, "i (engine on)");
  // Idling reaches its loop point about 27 s after the engine start.
  ride.Wait(28.5);
  ride.Press({"z"}, "z (brake off)");
  const double firstStep = ride.Press({"Up"}, "Up (throttle 1)");
  // The first running sound reaches its loop point 14 s after it started.
  ride.Wait(15.5);
  const double topThrottle = ride.Press({"Up", "Up", "Up", "Up", "Up"}, "Up x5 (throttle 6)");
  // Past 15 km/h half a second later; the second running sound loops 8 s after that.
  ride.Wait(10.0);
  const double horn = ride.Press({"h"}, "h (horn)");
  ride.Wait(1.5);
  const double signalOn = ride.Press({"s"}, "s (left signal on)");
  ride.Wait(2.0);
  const double signalOff = ride.Press({"s"}, "s (left signal off)");
  ride.Wait(1.0);

  // Into the buildings on the left: one step of the bar and the scooter drifts into the row of
  // houses within 3.5 s wherever along the street it is (traced with torvelin-trace over a whole
  // length of the street). Harder steering circles through the cross streets and may miss them
  // for good; riding straight on, the kei car ahead would be hit a few seconds later. The crash
  // picture shows from the first crash on; the rider watches for it.
  const QByteArray noCrash =
      GrabWindowRegion(ride.window, kCrashX, kCrashY, kCrashSize, kCrashSize);
  ASSERT_FALSE(noCrash.isEmpty()) << "cannot read the window's pixels from the X server";
  const double steer = ride.Press({"Left"}, "Left (into the buildings)");
  double lastClear = steer, crashSeen = 0;
  while (MonotonicSeconds() - steer < 6.0) {
    const double grabbed = MonotonicSeconds();
    const QByteArray now = GrabWindowRegion(ride.window, kCrashX, kCrashY, kCrashSize, kCrashSize);
    int differ = 0;
    for (int i = 0; i < std::min(now.size(), noCrash.size()); ++i) differ += now[i] != noCrash[i];
    if (now.size() == noCrash.size() && differ > noCrash.size() / 5) {
      crashSeen = MonotonicSeconds();
      break;
    }
    lastClear = grabbed;
    ride.Wait(0.02);
  }
  ride.Wait(1.5);
  ASSERT_TRUE(ride.run.Running()) << "the program ended during the ride:\n"
                                  << ride.run.Err().toStdString();
  const double quit = ride.Quit();
  EXPECT_TRUE(ride.ended) << "the program did not end on SIGTERM";
  EXPECT_EQ(ride.run.process.exitStatus(), QProcess::NormalExit) << "crashed:\n"
                                                                 << ride.run.Err().toStdString();
  EXPECT_EQ(ride.run.process.exitCode(), 0) << ride.run.Err().toStdString();
  EXPECT_EQ(SoundLines(ride.run.Err()), 0)
      << "with a sound server that answers the program has nothing to say about sound:\n"
      << ride.run.Err().toStdString();
  std::printf("%s\n", AudioStats(ride.run.Err()).c_str());

  const TSignal& rec = ride.recording;
  auto at = [&](double t) { return ride.Rec(t); };
  const std::string timeline = "Key presses on the recording's clock:\n" + ride.Timeline() +
                               "Standard error:\n" + ride.run.Err().toStdString();
  // Nothing lost between the server and the file: otherwise every time below is off.
  ASSERT_NEAR(rec.Seconds(), ride.recorder.WallSeconds(), 0.25)
      << "the recording does not cover the ride: parec lost samples (the machine too busy?); "
      << ride.recorder.Errors().toStdString();
  // The ride covered every loop point (waits that came out short would skip one).
  ASSERT_GE(firstStep - engineOn, 27.4) << "the ride left idling before its loop point";
  ASSERT_GE(topThrottle - firstStep, 14.4)
      << "the ride left the first running sound before its loop point";
  ASSERT_GE(horn - topThrottle, 9.0)
      << "the ride left the second running sound before its loop point";

  // The six recordings as the program reads them.
  const TSignal idling = ride.Sound(kIdling), running1 = ride.Sound(kRunning1),
                running2 = ride.Sound(kRunning2);
  const TSignal winker = ride.Sound("winker2.wav"), crash = ride.Sound("break2.wav"),
                hornSound = ride.Sound("horn2.wav");
  if (HasFailure()) return;

  // Each engine sound where it plays steadily: idling from 2 s after the start, the first running
  // sound from 1.5 s after the throttle step, the second from 2 s after full throttle (it takes
  // over about 0.5 s after the key) to the horn.
  struct TPart {
    const char* name;
    const TEngineSound& sound;
    const TSignal& file;
    TStretch inRide;
  };
  const TPart parts[] = {
      {"idling", kIdling, idling, {at(engineOn) + 2, at(firstStep)}},
      {"running1", kRunning1, running1, {at(firstStep) + 1.5, at(topThrottle)}},
      {"running2", kRunning2, running2, {at(topThrottle) + 2, at(horn)}},
  };
  // The output gain of each: its level in the ride against its level in the file. From it, what
  // each may do when played without fault: its largest step (played up to 6 % fast, started,
  // jumped and stopped with crossfades) and its quietest 20 ms.
  double limit[3] = {}, quietest = 1e9, restsOnZero = 0;
  for (int i = 0; i < 3; ++i) {
    const TPart& p = parts[i];
    const double heard = MedianWindowRms(rec, p.inRide.from, p.inRide.to);
    const double inFile = MedianWindowRms(p.file, kLoopStart, p.sound.loopEnd);
    ASSERT_GT(heard, kAudible) << p.name << " is not heard (median level " << heard
                               << "): the program plays nothing into the sound server, or at no "
                                  "volume\n"
                               << timeline;
    const double gain = heard / inFile;
    const double fileLimit = CrossfadedStepLimit(p.file, 0, p.sound.loopEnd, kFastestEngine, kFade);
    const double fileQuietest = QuietestWindowRms(p.file, kLoopStart, p.sound.loopEnd);
    std::printf(
        "%-9s level %.4f in the ride, %.4f in the file: gain %.3f; steps up to %.4f "
        "when played; quietest 20 ms %.4f in the file\n",
        p.name, heard, inFile, gain, fileLimit, fileQuietest);
    limit[i] = gain * fileLimit * kGainMargin;
    quietest = std::min(quietest, gain * fileQuietest);
    // The longest the recording itself stays within 16-bit silence at this gain.
    for (const TStretch& r : SilentRuns(p.file, 0, p.sound.loopEnd, 0, 1.5 / 32768 / gain))
      restsOnZero = std::max(restsOnZero, r.Length());
  }

  // The engine is heard within half a second of the key, where idling.wav itself starts to sound.
  const double idlingLevel = MedianWindowRms(rec, parts[0].inRide.from, parts[0].inRide.to);
  double idlingOnsetInFile = 0;
  Attack(idling, &idlingOnsetInFile);
  const double engineHeard = Onset(rec, at(engineOn) - 0.5, at(engineOn) + 3, 0.1 * idlingLevel);
  ASSERT_TRUE(engineHeard == engineHeard) << "no engine sound within 3 s of the engine start\n"
                                          << timeline;
  const double engineDelay = engineHeard - idlingOnsetInFile - at(engineOn);
  std::printf("engine start: heard %.3f s after the key\n", engineDelay);
  EXPECT_GE(engineDelay, -0.05) << "engine sound before the key: the rig's clock is off";
  EXPECT_LE(engineDelay, kLatestSound)
      << "the engine is heard " << engineDelay << " s after 'i': the output stream's buffer is "
      << "too deep, or the mixer starts a voice only at a later tick\n"
      << timeline;

  // No dropout from the engine start to the end. Two signs of one:
  // - a 20 ms stretch quieter than a tenth of the engine's median, or than half the quietest
  //   20 ms of any engine recording's loop at the ride's gain (computed from the files: a slow
  //   engine's firings may leave quiet moments between them; the recordings of this writing keep
  //   their quietest 20 ms at about half their median): a voice gone silent at a loop point or at
  //   a switch of sounds, or a stream that ran dry for that long;
  // - any moment of digital silence of 2 ms or more: a stream that ran dry plays exact zeros,
  //   and the engine itself rests on zero only in passing (idling.wav for 1.2 ms at most, the
  //   running sounds well under 1 ms; taken from the files, the limit is twice that if longer).
  const TStretch engine{engineHeard + 0.05, at(quit) - 0.05};
  const double floor = std::min(0.1 * MedianWindowRms(rec, engine.from, engine.to), 0.5 * quietest);
  ASSERT_GT(floor, 0) << "an engine recording is silent for 20 ms inside its loop: a dropout "
                         "could not be told from it";
  // Moments the whole machine stalled: the reference stream, with the program's buffer and
  // priority, ran dry. What happens to the sound within a moment of one is not the program's.
  std::vector<double> stalls;
  for (const double t : gServer->Underruns(TReferenceStream::Name())) stalls.push_back(at(t));
  auto inStall = [&](double t) {
    return std::any_of(stalls.begin(), stalls.end(),
                       [t](double s) { return std::abs(t - s) < 0.3; });
  };
  auto programs = [&](std::vector<TStretch> found) {
    std::erase_if(found, [&](const TStretch& s) { return inStall(s.from) || inStall(s.to); });
    return found;
  };
  std::ostringstream stallList;
  for (const double t : stalls)
    if (t > engine.from && t < engine.to) stallList << " " << Seconds(t);
  std::printf("the machine stalled (the reference stream ran dry) at:%s\n",
              stallList.str().c_str());
  // What the server saw: the moments the program's stream ran dry while the engine ran.
  std::ostringstream underruns;
  int serverUnderruns = 0;
  for (const double t : gServer->Underruns("Scooter"))
    if (at(t) > engine.from && at(t) < engine.to && !inStall(at(t))) {
      underruns << (serverUnderruns++ ? ", " : "") << Seconds(at(t));
    }
  std::printf(
      "the server found the program's stream run dry %d times while the engine ran, "
      "outside the machine's stalls%s%s\n",
      serverUnderruns, serverUnderruns ? ": " : "", underruns.str().c_str());
  // Up to two underruns of at most 30 ms in a minute's ride are let pass, and said: on the shared
  // virtual machines this runs on, the program's sound thread is now and then held up for 40 ms
  // or more while the reference stream is not (in 5 rides of 60 s with a queue of a fixed 50 ms:
  // 0, 1 of 15 ms, 0, 2 of 10 ms, 0; once 20 ms in CI). The program answers the first near-miss
  // with a deeper queue, so a second is rarer still. A systematic fault (a voice cut at a loop
  // point, a thread that cannot keep up) shows more often or longer, and still fails.
  constexpr int kLetPass = 2;
  constexpr double kShortUnderrun = 0.030;
  if (serverUnderruns > 0 && serverUnderruns <= kLetPass) {
    for (const double t : gServer->Underruns("Scooter")) {
      if (at(t) <= engine.from || at(t) >= engine.to || inStall(at(t))) continue;
      const std::vector<TStretch> silence = SilentRuns(rec, std::max(engine.from, at(t) - 0.3),
                                                       std::min(engine.to, at(t) + 0.3), 0.002);
      const bool isShort = std::all_of(silence.begin(), silence.end(), [](const TStretch& r) {
        return r.Length() <= kShortUnderrun;
      });
      std::printf("underrun at %.3f s: %s\n", at(t),
                  isShort ? "short, reported and let pass" : "longer than 30 ms");
      if (isShort) stalls.push_back(at(t));
    }
  }
  const std::string serverSaw = "The server found the program's stream run dry " +
                                std::to_string(serverUnderruns) + " times while the engine ran" +
                                (serverUnderruns ? ", at " + underruns.str() : "") + ".\n";
  auto list = [&](const std::vector<TStretch>& stretches) {
    std::ostringstream out;
    for (size_t i = 0; i < std::min<size_t>(stretches.size(), 10); ++i)
      out << "  " << Seconds(stretches[i].from) << " for " << stretches[i].Length() * 1000
          << " ms (" << stretches[i].from - at(engineOn) << " s after the engine start)\n";
    return out.str();
  };
  const std::vector<TStretch> gaps = programs(QuietStretches(rec, engine.from, engine.to, floor));
  EXPECT_TRUE(gaps.empty()) << gaps.size() << " stretches below " << floor
                            << " while the engine runs (a voice went silent at a loop point or "
                               "a switch of sounds, or the output stream ran dry):\n"
                            << list(gaps) << serverSaw << timeline;
  const std::vector<TStretch> cuts =
      programs(SilentRuns(rec, engine.from, engine.to, std::max(0.002, 2 * restsOnZero)));
  EXPECT_TRUE(cuts.empty()) << cuts.size() << " moments of silence while the engine runs: the "
                            << "output stream ran dry (an underrun: the buffer too small for this "
                            << "machine, or the sound thread held up):\n"
                            << list(cuts) << serverSaw << timeline;

  // No click while only the engine plays (engine start to horn: three loop points, two switches
  // of sounds, voices started and stopped): a jump of position or a voice cut off without a
  // crossfade makes a step larger than the sound playing may make. Where one sound hands over to
  // the next (within a second of the throttle step, a second and a half of full throttle) both
  // may sound at once.
  const struct {
    const char* name;
    TStretch inRide;
    double limit;
  } stretches[] = {
      {"idling", {at(engineOn), at(firstStep)}, limit[0]},
      {"idling to running1", {at(firstStep), at(firstStep) + 1.0}, limit[0] + limit[1]},
      {"running1", {at(firstStep) + 1.0, at(topThrottle)}, limit[1]},
      {"running1 to running2", {at(topThrottle), at(topThrottle) + 1.5}, limit[1] + limit[2]},
      {"running2", {at(topThrottle) + 1.5, at(horn)}, limit[2]},
  };
  // The largest step of a stretch, leaving out the edges of the machine's stalls.
  auto largestStep = [&](TStretch part) {
    std::vector<double> cutsAt = {part.from};
    for (const double t : stalls)
      if (t > part.from && t < part.to) cutsAt.push_back(t);
    cutsAt.push_back(part.to);
    TStep largest;
    for (size_t i = 0; i + 1 < cutsAt.size(); ++i) {
      const double from = i == 0 ? cutsAt[i] : cutsAt[i] + 0.3;
      const double to = i + 2 == cutsAt.size() ? cutsAt[i + 1] : cutsAt[i + 1] - 0.3;
      if (to <= from) continue;
      const TStep step = LargestStep(rec, from, to);
      if (step.size > largest.size) largest = step;
    }
    return largest;
  };
  for (const auto& part : stretches) {
    const TStep step = largestStep(part.inRide);
    std::printf("largest step, %s: %.4f at %.3f s; allowed %.4f\n", part.name, step.size, step.at,
                part.limit);
    EXPECT_LE(step.size, part.limit)
        << "a click at " << Seconds(step.at) << " (" << step.at - at(engineOn)
        << " s after the engine start, " << part.name << "): a step of " << step.size
        << " where the engine (at the ride's gain) makes at most " << part.limit
        << "; a position jump or a voice start/stop without a crossfade, or the output cut off\n"
        << timeline;
  }

  // The horn, the relay click and the crash, each found by its own waveform over the engine.
  const TDelay hornDelay = DelayOf(rec, hornSound, at(horn), at(horn) - 0.2, at(horn) + 1.5);
  EXPECT_TRUE(hornDelay.match.Found() && hornDelay.seconds <= kLatestSound)
      << "horn: "
      << (hornDelay.match.Found()
              ? "heard " + Seconds(hornDelay.seconds) + " after 'h'"
              : "not heard (best likeness " + std::to_string(hornDelay.match.score) + ")")
      << "\n"
      << timeline;
  std::printf("horn: heard %.3f s after the key (likeness %.2f)\n", hornDelay.seconds,
              hornDelay.match.score);

  const TDelay click = DelayOf(rec, winker, at(signalOn), at(signalOn) - 0.2, at(signalOn) + 1.5);
  EXPECT_TRUE(click.match.Found() && click.seconds <= kLatestSound)
      << "turn signal click: "
      << (click.match.Found()
              ? "heard " + Seconds(click.seconds) + " after 's'"
              : "not heard (best likeness " + std::to_string(click.match.score) + ")")
      << "\n"
      << timeline;
  std::printf("turn signal: first click %.3f s after the key (likeness %.2f)\n", click.seconds,
              click.match.score);
  // It repeats while the signal is on, and stops with it.
  const TDelay repeat = DelayOf(rec, winker, at(signalOn), at(signalOn) + 1.0, at(signalOff));
  EXPECT_TRUE(repeat.match.Found())
      << "the relay click does not repeat while the signal is on (best likeness "
      << repeat.match.score << ")\n"
      << timeline;
  const TDelay after = DelayOf(rec, winker, at(signalOff), at(signalOff) + 0.3, at(steer));
  EXPECT_FALSE(after.match.Found())
      << "the relay click goes on " << after.seconds << " s after the signal was switched off\n"
      << timeline;

  ASSERT_GT(crashSeen, 0) << "no crash within 6 s of steering into the buildings (the crash "
                             "picture never showed)\n"
                          << timeline;
  // The crash came between the last look without the picture (less a frame or two: the picture
  // shows with the next frame) and the first look with it.
  const TDelay crashDelay =
      DelayOf(rec, crash, at(lastClear), at(lastClear) - 0.2, at(crashSeen) + 1.5);
  std::printf("crash: picture seen between %.3f and %.3f s, sound at %.3f s (likeness %.2f)\n",
              at(lastClear), at(crashSeen), crashDelay.match.at, crashDelay.match.score);
  EXPECT_TRUE(crashDelay.match.Found())
      << "crash: not heard (best likeness " << crashDelay.match.score << ")\n"
      << timeline;
  if (crashDelay.match.Found()) {
    EXPECT_GE(crashDelay.seconds, -0.15) << "crash sound before the crash showed";
    EXPECT_LE(crashDelay.seconds, crashSeen - lastClear + kLatestSound)
        << "the crash is heard " << crashDelay.seconds << " s after it happened\n"
        << timeline;
  }
}

// ---- the program held up ------------------------------------------------------------------------

// Holds one thread of the program where it is for `seconds` (the others run on), through ptrace:
// the way a busy machine holds the window's thread while the sound thread, at its raised
// priority, keeps playing. False when the thread cannot be held.
bool HoldThread(pid_t tid, const std::function<void()>& meanwhile) {
  if (::ptrace(PTRACE_SEIZE, tid, nullptr, nullptr) != 0) return false;
  int status = 0;
  const bool held = ::ptrace(PTRACE_INTERRUPT, tid, nullptr, nullptr) == 0 &&
                    ::waitpid(tid, &status, __WALL) == tid;
  if (held) meanwhile();
  ::ptrace(PTRACE_DETACH, tid, nullptr, nullptr);
  return held;
}

// At full throttle the program is held up twice for 2.5 s, each time from shortly before the
// second running sound's loop window: first its window's thread alone (the sound card's clock
// takes the player past the window before the tick comes back), then the whole program
// (SIGSTOP). After each the engine must be heard again at once and stay heard until the next.
TEST(SoundRide, TheEngineIsHeardAgainRightAfterTheProgramWasHeldUp) {
  ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "run this test under xvfb-run";
  TRecordedRide ride(gServer, "sound_stall_failed");
  ride.Start({"--lang", "en", "--audio-stats"});
  if (HasFatalFailure()) return;
  ride.Press({"v"}, "v (sound on)");
  ride.Press({"a"}, "a (brake)");
  ride.Press({"i"}, "i (engine on)");
  ride.Wait(1.5);
  const double topThrottle =
      ride.Press({"z", "Up", "Up", "Up", "Up", "Up", "Up"}, "z, Up x6 (throttle 6)");
  const auto pid = static_cast<pid_t>(ride.run.process.processId());
  ASSERT_GT(pid, 0);
  // The second running sound takes over about 0.5 s after the key and reaches its loop window
  // (7.9 s into it) 8.4 s after the key; held from 7 s on, it is past the window when let go.
  ride.Wait(7.0);
  struct THold {
    const char* what;
    double from, to;
  };
  std::vector<THold> holds;
  holds.push_back({"the window's thread held", MonotonicSeconds(), 0});
  ASSERT_TRUE(HoldThread(pid, [&] { ride.Wait(2.5); }))
      << "cannot hold the program's main thread: " << std::strerror(errno);
  holds.back().to = MonotonicSeconds();
  // Looped back to 1.0 s at the resume, the sound is 6.9 s from its window 6 s later.
  ride.Wait(6.0);
  holds.push_back({"the program stopped", MonotonicSeconds(), 0});
  ASSERT_EQ(::kill(pid, SIGSTOP), 0);
  ride.Wait(2.5);
  holds.back().to = MonotonicSeconds();
  ASSERT_EQ(::kill(pid, SIGCONT), 0);
  ride.Wait(5.0);
  ASSERT_TRUE(ride.run.Running()) << "the program ended after it was held up:\n"
                                  << ride.run.Err().toStdString();
  const double quit = ride.Quit();
  EXPECT_TRUE(ride.ended) << "the program did not end on SIGTERM";
  std::printf("%s\n", AudioStats(ride.run.Err()).c_str());
  const TSignal& rec = ride.recording;
  auto at = [&](double t) { return ride.Rec(t); };
  std::string timeline = "Key presses on the recording's clock:\n" + ride.Timeline();
  for (const THold& h : holds)
    timeline += std::string("  ") + h.what + " from " + Seconds(at(h.from)) + " to " +
                Seconds(at(h.to)) + "\n";
  timeline += "Standard error:\n" + ride.run.Err().toStdString();

  // The engine at full throttle before the first hold is the measure of what is heard after each.
  const double level = MedianWindowRms(rec, at(topThrottle) + 2, at(holds[0].from));
  ASSERT_GT(level, kAudible) << "the engine is not heard before the first hold\n" << timeline;
  for (size_t i = 0; i < holds.size(); ++i) {
    const double resumed = at(holds[i].to);
    const double until = i + 1 < holds.size() ? at(holds[i + 1].from) : at(quit);
    const double heardAgain = Onset(rec, resumed, until, 0.3 * level);
    ASSERT_TRUE(heardAgain == heardAgain)
        << holds[i].what << ": the engine is not heard again before " << Seconds(until) << "\n"
        << timeline;
    std::printf("%s: engine heard %.3f s after the resume\n", holds[i].what, heardAgain - resumed);
    EXPECT_LE(heardAgain - resumed, 0.3) << holds[i].what << ": the engine is heard only "
                                         << heardAgain - resumed << " s after the resume\n"
                                         << timeline;
    // And it stays: no 20 ms below a third of its level until the next hold or the end.
    const std::vector<TStretch> quiet =
        QuietStretches(rec, heardAgain + 0.05, until - 0.05, 0.3 * level);
    std::ostringstream list;
    for (size_t j = 0; j < std::min<size_t>(quiet.size(), 10); ++j)
      list << "  " << Seconds(quiet[j].from) << " for " << quiet[j].Length() * 1000 << " ms\n";
    EXPECT_TRUE(quiet.empty()) << holds[i].what << ": " << quiet.size() << " stretches below "
                               << 0.3 * level
                               << " after the engine was heard again (the player ran past its "
                                  "loop and was not brought back):\n"
                               << list.str() << timeline;
  }
}

// ---- no sound server ------------------------------------------------------------------------------

TEST(SoundRide, WithoutAnySoundServerTheRideGoesOnWithOneMessage) {
  ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "run this test under xvfb-run";
  TStartFolder folder(TORVELIN_BUILD_DIR);
  QTemporaryDir empty;  // 0700, as a runtime folder is
  QProcessEnvironment env = DesktopEnvironment();
  env.insert("XDG_RUNTIME_DIR", empty.path());
  env.remove("PULSE_SERVER");
  // Nor may the sound library start a server of its own.
  QFile config(folder.Path() + "/client.conf");
  ASSERT_TRUE(config.open(QIODevice::WriteOnly));
  config.write("autospawn = no\n");
  config.close();
  env.insert("PULSE_CLIENTCONFIG", config.fileName());
  env.insert("PULSE_COOKIE", folder.Path() + "/cookie");

  TProgramRun run;
  run.Start(TORVELIN_PROGRAM, folder.Path(), {"--lang", "en"}, env);
  if (HasFatalFailure()) return;
  const QString window = run.WaitForWindow("^Torvelin_V130", 30000);
  ASSERT_FALSE(window.isEmpty()) << "the main window did not show:\n" << run.Err().toStdString();
  run.Pause(2000);
  // Every sound: engine, both running sounds, horn, click.
  run.Keys(window, {"v", "a", "i"});
  run.Pause(1500);
  run.Keys(window, {"z", "Up"});
  run.Pause(1500);
  run.Keys(window, {"Up", "Up", "Up", "Up", "Up", "h", "s"});
  run.Pause(3000);
  run.Keys(window, {"s"});
  run.Pause(500);
  ASSERT_TRUE(run.Running()) << "the program ended without a sound server:\n"
                             << run.Err().toStdString();
  run.process.terminate();
  ASSERT_TRUE(run.WaitForEnd(15000)) << "the program did not end on SIGTERM";
  EXPECT_EQ(run.process.exitStatus(), QProcess::NormalExit) << "crashed:\n"
                                                            << run.Err().toStdString();
  EXPECT_EQ(run.process.exitCode(), 0) << run.Err().toStdString();
  EXPECT_EQ(SoundLines(run.Err()), 1)
      << "without a sound server the program says so once (not once per sound or per retry); "
         "standard error:\n"
      << run.Err().toStdString();
}

// ---- the server goes away and comes back ----------------------------------------------------------

TEST(SoundRide, ASoundServerKilledMidRideIsFoundAgainWhenItReturns) {
  ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "run this test under xvfb-run";
  TRecordedRide ride(gServer, "sound_reconnect_failed");
  ride.Start();
  if (HasFatalFailure()) return;
  ride.Press({"v"}, "v");
  ride.Press({"a"}, "a");
  const double engineOn = ride.Press({"i"}, "i");
  ride.Wait(3.0);
  const TSignal before = ride.recorder.Stop();
  const double level = MedianWindowRms(before, ride.Rec(engineOn) + 1, before.Seconds());
  ASSERT_GT(level, kAudible) << "the engine is not heard before the server goes away\n"
                             << ride.run.Err().toStdString();

  gServer->Kill();
  ride.Wait(3.0);
  ASSERT_TRUE(ride.run.Running()) << "the program ended when its sound server went away:\n"
                                  << ride.run.Err().toStdString();

  // A new server on the same socket; the program looks for one again every couple of seconds.
  QString error;
  ASSERT_TRUE(gServer->Start(&error)) << error.toStdString();
  const double restarted = MonotonicSeconds();
  TRecorder again;
  ASSERT_TRUE(again.Start(ride.Environment(), &error)) << error.toStdString();
  const double deadline = 8.0;
  ride.run.Pause(static_cast<int>(deadline * 1000));
  again.Refine();
  const TSignal after = again.Stop();
  const double back = Onset(after, 0, after.Seconds(), 0.1 * level);
  ASSERT_TRUE(ride.run.Running()) << ride.run.Err().toStdString();
  EXPECT_TRUE(back == back) << "no sound within " << deadline
                            << " s of a new server at the same socket: the program does not "
                               "reconnect; standard error:\n"
                            << ride.run.Err().toStdString();
  if (back == back)
    std::printf("sound back %.2f s after the new server answered\n", back - again.At(restarted));
  ride.run.process.terminate();
  EXPECT_TRUE(ride.run.WaitForEnd(15000));
  EXPECT_EQ(ride.run.process.exitStatus(), QProcess::NormalExit) << ride.run.Err().toStdString();
}

// One server for the whole program, started before the first test.
class TServerEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    QString error;
    if (!server.Start(&error)) {
      std::fprintf(stderr, "cannot start the private sound server: %s\n", qPrintable(error));
      return;
    }
    gServer = &server;
  }
  void TearDown() override {
    server.Stop();
    gServer = nullptr;
  }
  TPulseServer server;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new TServerEnvironment);
  return RUN_ALL_TESTS();
}
