// Frame statistics for --frame-stats: when each frame reached the screen and when the ride ran,
// summed up at the end as frames per second and frame-time percentiles over the ride (or over a
// window of it). Idle stretches draw no frames at all, so only frames drawn while the tick timer
// runs are counted. Plain C++, so the arithmetic tests without a display.
#pragma once

#include <mutex>
#include <string>
#include <vector>

struct TSpan {
  double start, end;  // seconds on one steady clock; end < 0 while still open
};

struct TFrameSummary {
  size_t frames = 0;     // frames shown inside the window
  double seconds = 0;    // riding time inside the window
  double fpsMedian = 0;  // 1000 / frame-time median
  double fpsMean = 0;    // frames / seconds
  double medianMs = 0, p95Ms = 0, p99Ms = 0;
};

// The value at or below which `share` (0..1) of the values lie: the nearest rank, so always one
// of the values. 0 for none.
double Percentile(std::vector<double> values, double share);

// Sums up the frames (times on the clock of `rides`) drawn during the rides, within the window
// from `from` to `to` seconds after the first ride began (`to` < 0: no end). A frame time is the
// gap between two frames of one ride, both inside the window. `end` closes a ride still open.
TFrameSummary SummarizeFrames(const std::vector<double>& frames, const std::vector<TSpan>& rides,
                              double from, double to, double end);

// The summary as printed to standard error: one "frame-stats: NAME VALUE" line each.
std::string FrameReport(const TFrameSummary& summary, double firstFrameSeconds);

// Collects frame and ride times; Frame may be called from the render thread.
class TFrameRecorder {
 public:
  void Frame(double now);
  void RideStarted(double now);
  void RideStopped(double now);
  // Seconds from process start to the first frame shown; < 0 before it.
  void FirstFrame(double secondsAfterStart);
  std::string Report(double from, double to, double now) const;

 private:
  mutable std::mutex mutex_;
  std::vector<double> frames_;
  std::vector<TSpan> rides_;
  double firstFrame_ = -1;
};
