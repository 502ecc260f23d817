// The program's sound: every recording decoded once into memory, one voice per player with a
// sample cursor, all summed into one output stream. Positions are exact and every play, stop and
// jump takes effect at the next sample the output asks for.
//
// The simulator reads positions whenever its tick comes round and jumps a loop back from wherever
// it happens to be, so a jump lands out of phase with what was playing. Cutting there would click;
// instead the old run of samples fades out while the new one fades in, over kFadeFrames. A voice
// that stops fades out the same way, and one that starts in the middle of its recording fades in.
//
// Thread use: the output calls Render from its own thread; everything else comes from the program's
// thread. One mutex guards the voices; Render holds it for one buffer (well under a millisecond).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// Kept as 16-bit samples, as the recordings are on disk: half the memory of floats, and for 16-bit
// files the very same values (each is exact either way).
struct TRecording {
  static constexpr double kFullScale = 32768;
  std::vector<int16_t> samples;  // mono, full scale at +-kFullScale
  int sampleRate = 44100;

  // A level from -1 to 1 as a sample, rounded and limited to what 16 bits hold.
  static int16_t Sample(double level);
  static double Level(int16_t sample) { return sample / kFullScale; }
};

class TMixer {
 public:
  static constexpr int kOutputRate = 44100;
  // About 5 ms: short enough that a jump is not heard as a gap, long enough not to click.
  static constexpr int kFadeFrames = 220;
  // All six sounds at once must not clip: the sum is scaled, then limited to full scale.
  static constexpr float kMasterGain = 0.7f;
  // How fast a voice's playback rate may move, per second; a new rate glides in instead of
  // stepping every tick.
  static constexpr double kRateGlidePerSecond = 0.5;

  TMixer();

  // A new voice, silent and empty; the number names it from then on.
  int AddVoice();
  // Gives the voice a recording (nullptr for none); it stands stopped at the start.
  void Load(int voice, std::shared_ptr<const TRecording> recording);
  // Plays on from the position; a voice at the end of its recording stays there, silent.
  void Play(int voice);
  // Stands still where it is.
  void Stop(int voice);
  // In units of 100 ns; at the end, exactly Duration.
  int64_t Position(int voice) const;
  // Clamped to the recording; a playing voice plays on from the new position.
  void SetPosition(int voice, int64_t position);
  int64_t Duration(int voice) const;
  // Playback speed: 1 is the recording's own pitch. Glides to the new rate.
  void SetRate(int voice, double rate);
  // The rate the voice glides to (or plays at, once there).
  double Rate(int voice) const;
  // Loudness, 0 (silent) to 1 (as recorded); a new gain glides in over kFadeFrames.
  void SetGain(int voice, double gain);

  // Silences every voice where it stands, fading it out, and holds it there; unpaused, each goes
  // on from exactly where it was, fading in. Players may be started, stopped and moved meanwhile:
  // what they are told takes effect when the pause ends.
  void SetPaused(bool paused);

  // The next `frames` samples of the output, mono at kOutputRate. Moves every playing voice on.
  void Render(float* out, int frames);

  // True while Render gives silence and moves nothing: no voice plays (or all are paused) and
  // nothing is dying away. The output stops asking then, and waits for the wake below.
  bool Silent() const;
  // Called, on the thread of the call that did it, when a voice starts playing or a pause ends,
  // so that an output waiting on a silent mixer goes on. Set once, before the output starts.
  void SetWake(std::function<void()> wake);

 private:
  struct Voice {
    std::shared_ptr<const TRecording> recording;
    double cursor = 0;  // in frames of the recording
    bool playing = false;
    bool heard = false;  // rendered since it last started or jumped
    int fadeIn = 0;      // frames of fade-in still to come
    double rate = 1;
    double targetRate = 1;
    double gain = 1;
    double targetGain = 1;
  };
  // What a voice was playing before a jump or stop, dying away.
  struct Tail {
    std::shared_ptr<const TRecording> recording;
    double cursor = 0;
    double rate = 1;
    double level = 1;  // where the voice's own fade-in had got to, times its gain
    int left = 0;      // frames until silent
  };

  static double FramesOf(const Voice& v);
  // The recording's length in units of 100 ns; 0 without one.
  static int64_t DurationOf(const Voice& v);
  static double SampleAt(const TRecording& r, double cursor);
  void LeaveTail(const Voice& v);
  // One voice's contribution added to `out`; a voice that reaches its end stops there.
  void RenderVoice(Voice& v, float* out, int frames);
  static void RenderTail(Tail& t, float* out, int frames);

  mutable std::mutex mutex_;
  std::function<void()> wake_;
  bool paused_ = false;
  std::vector<Voice> voices_;
  std::vector<Tail> tails_;
};
