// The sound rig: what the program plays, heard from outside. A private PulseAudio server with one
// null sink, a recorder on that sink's monitor, and the analysis of what was recorded: where the
// sound goes quiet, the largest jump from one sample to the next, when a sound starts, and where a
// known recording (the horn, the relay click, the crash) begins inside a mix of several.
//
// The analysis is plain arithmetic on mono samples (full scale +-1) and knows nothing of Qt; the
// server and the recorder run as child processes through QProcess.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <limits>
#include <memory>
#include <string>
#include <vector>

// ---- analysis ------------------------------------------------------------------------------------

// Mono samples and their rate; times are seconds from the first sample.
struct TSignal {
  std::vector<float> samples;
  int rate = 44100;

  double Seconds() const { return rate > 0 ? static_cast<double>(samples.size()) / rate : 0; }
  // The sample at `seconds`, clamped to the signal.
  size_t Index(double seconds) const;
};

// A stretch of time, in seconds.
struct TStretch {
  double from = 0, to = 0;
  double Length() const { return to - from; }
};

// RMS of every `window`-long piece of [from, to), one starting every `hop` seconds.
std::vector<double> WindowRms(const TSignal& s, double from, double to, double window, double hop);
// Median and smallest of those (20 ms pieces, 1 ms apart unless told); 0 when [from, to) holds
// not one whole piece.
double MedianWindowRms(const TSignal& s, double from, double to, double window = 0.020);
double QuietestWindowRms(const TSignal& s, double from, double to, double window = 0.020);

// Where, inside [from, to), the sound stays below `floor`: every stretch in which each 20 ms
// piece (1 ms apart) has an RMS below it, as the union of those pieces. A gap of silence shorter
// than the window dents the RMS without crossing a floor set well below the level, and is not
// found here (the largest step finds its edges).
std::vector<TStretch> QuietStretches(const TSignal& s, double from, double to, double floor,
                                     double window = 0.020);

// Where the sound is cut to silence inside [from, to): every run of at least `minSeconds` of
// samples within `below` of zero (by default, 16-bit silence). An output stream that runs dry
// plays exact zeros however short the moment; a sound itself crosses zero and moves on.
std::vector<TStretch> SilentRuns(const TSignal& s, double from, double to, double minSeconds,
                                 double below = 1.5 / 32768);

// The largest difference between two neighbouring samples inside [from, to) and where it is.
struct TStep {
  double size = 0;
  double at = 0;
};
TStep LargestStep(const TSignal& s, double from, double to);

// Where sound starts after silence: in the first 5 ms piece of [from, to) (1 ms apart) whose RMS
// reaches `level`, the first sample as loud as `level`. NaN when no piece reaches it.
double Onset(const TSignal& s, double from, double to, double level, double window = 0.005);

// Where `reference` starts inside `recording`. Both are compared in their second differences
// (x[k+2] - 2 x[k+1] + x[k], the highs brought up): the engine's strength lies low, the horn's,
// the click's and the crash's higher up, and there the engine alone looks less like any of
// them. The likeness is the normalised cross-correlation: 1 for a copy at any gain, near 0 for
// unrelated sound. The first
// start in [from, to) whose likeness reaches `minScore` counts, moved to the best start within
// one reference's length after it (a steady tone matches well even where the reference only
// partly overlaps it). `at` is NaN when no start reaches `minScore`; `score` is the likeness
// there, or the best found.
struct TMatch {
  double at = std::numeric_limits<double>::quiet_NaN();
  double score = 0;
  bool Found() const { return at == at; }
};
TMatch FindSound(const TSignal& recording, double from, double to, const TSignal& reference,
                 double minScore);
// The likeness at which a known recording counts as found. Measured with the program's
// recordings mixed at their own levels (as the mixer plays them), the worst of several places:
// the horn 0.78 and more over any engine sound, the crash 0.86, the relay click 0.57 over the
// loudest (running2) and 0.70 over the others; each engine sound alone reaches 0.09 against the
// horn, 0.15 against the crash and 0.28 against the click's 13 ms. Halfway between.
constexpr double kSameSound = 0.42;

// The attack of a recording, to look for with FindSound: from its onset (the first sample as loud
// as a tenth of its loudest 5 ms) for the shortest span that holds nine tenths of the energy of
// the 100 ms after the onset, and at least 10 ms. `onset` receives where it starts.
TSignal Attack(const TSignal& sound, double* onset = nullptr);

// The largest step between neighbouring samples a player can make of `sound`, played at up to
// `rate` times its speed (linear interpolation between samples), started from silence at its
// beginning, and jumped or stopped with a linear crossfade of `fadeSeconds`: the two runs of
// samples a crossfade mixes are each at most the peak away from zero, so the fade adds at most
// twice the peak spread over the fade's length. Anything larger in a recording of it is a click.
double CrossfadedStepLimit(const TSignal& sound, double from, double to, double rate,
                           double fadeSeconds);

// The samples at another rate (linear interpolation); the same signal when the rates agree.
TSignal Resampled(const TSignal& s, int rate);

// A recording from the sound folder, mixed to mono, at `rate`. Empty samples when it cannot be
// read; `error` then says why.
TSignal ReadSound(const std::string& path, int rate, std::string* error);

// ---- the private sound server and the recorder --------------------------------------------------

// Seconds on the machine's monotonic clock: key presses, the recorder and the screen are all
// timed on it.
double MonotonicSeconds();

// A PulseAudio server of our own: a private runtime folder (0700, as the sound library wants it),
// one null sink `cap` at 44100 Hz mono as the default, the native protocol on
// <folder>/pulse/native with anonymous access, no cookie, no saved state, nothing in $HOME.
class TPulseServer {
 public:
  TPulseServer();
  ~TPulseServer();

  // Starts the server (again, at the same socket, after Kill) and waits until it answers.
  // False with `error` set when it does not.
  bool Start(QString* error);
  // Ends it at once, as a crash would (SIGKILL): clients see their connection drop.
  void Kill();
  // Ends it and waits.
  void Stop();
  bool Running() const;

  // `base` with this server as the only one a sound client finds: XDG_RUNTIME_DIR, no
  // PULSE_SERVER, cookie and client configuration inside the private folder.
  QProcessEnvironment ClientEnvironment(QProcessEnvironment base) const;
  // The server's own messages so far.
  QByteArray Log() const;
  // The moments (monotonic seconds; its log counts from its first line, some ms after the start)
  // at which the server found a client's stream run dry since it last started: the program's
  // underruns, in the server's own word (its debug log).
  // Only those of the stream named `stream`, when it is given.
  std::vector<double> Underruns(const QString& stream = {}) const;

  static const char* SinkName() { return "cap"; }
  // A second null sink, for the reference stream: heard by nobody, recorded by nobody.
  static const char* ReferenceSinkName() { return "ref"; }
  static constexpr int kRate = 44100;

 private:
  bool Answers(int timeoutMs) const;

  QTemporaryDir dir_;
  std::unique_ptr<QProcess> server_;
  double startedAt_ = 0;  // monotonic seconds, as the server's log counts from
  qint64 logFrom_ = 0;    // where its log starts in the file (a server started again appends)
};

// Records the null sink's monitor with parec into a file, raw 16-bit mono at 44100 Hz, and keeps
// the clock of that recording. The file never holds more than the time since its first sample
// was taken: whenever it is looked at, (now - what it holds) is no earlier than that moment, and
// the earliest of these bounds is the clock's zero. Samples reach the file in blocks of about
// 10 ms, sometimes much later on a busy machine; the bounds of a quiet ride spread over 16 ms, so
// the zero is up to about that late, and key presses put on its clock up to that much early.
class TRecorder {
 public:
  ~TRecorder();
  // Starts recording; waits until the first samples have arrived (false with `error` if not).
  bool Start(const QProcessEnvironment& env, QString* error);
  // Looks at the file again to tighten the clock; call it now and then while recording.
  void Refine();
  // Seconds into the recording that the monotonic time `t` falls at.
  double At(double monotonicSeconds) const { return monotonicSeconds - zero_; }
  // Stops recording and returns all of it.
  TSignal Stop();
  // Seconds the recorder was running, from the first sample to Stop(); compare with the
  // recording's length to see that nothing was lost on the way.
  double WallSeconds() const { return stoppedAt_ - zero_; }
  QByteArray Errors() const { return errors_; }

 private:
  QProcess parec_;
  QTemporaryFile file_;
  double zero_ = 0;
  double stoppedAt_ = 0;
  QByteArray errors_;
};

// Writes the samples as raw 16-bit mono, the way parec recorded them, to look at or listen to
// (sox -t raw -r 44100 -e signed -b 16 -c 1 FILE out.wav). False when it cannot.
bool WriteRaw(const TSignal& s, const QString& path);

// The pixels of a part of a window as the X server ($DISPLAY) shows them, empty when it cannot be
// read. `window` is the window's id in decimal, as xdotool gives it.
QByteArray GrabWindowRegion(const QString& window, int x, int y, int width, int height);

// A stream of silence with the program's own buffer and priority, played into the reference sink
// for as long as it lives. When the machine stalls (the virtual machines tests run on stop for tens
// of milliseconds now and then), every stream of the server runs dry at once, this one too: a
// moment when the program's stream ran dry but this one did not is the program's own.
class TReferenceStream {
 public:
  ~TReferenceStream();
  bool Start(const QProcessEnvironment& env, QString* error);
  static const char* Name() { return "reference"; }

 private:
  QProcess pacat_;
};
