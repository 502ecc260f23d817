/*
 * Records the times of frames and rides and turns them into a short text of frame rates and gaps.
 * The recorder's methods append under one mutex, and Report summarizes the lists while holding it,
 * so they cannot change underneath. Times must share one clock, and frames must arrive in time
 * order, since gaps are differences of neighbours.
 */
#include "shell/window/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

double Percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // Nearest rank, without interpolation: for 10, 20, 30, 40 a share of 0.5 gives rank 2, so 20,
  // and 0.95 gives rank 4, so 40.
  const double rank = std::ceil(std::clamp(share, 0.0, 1.0) * values.size());
  const size_t index = rank < 1 ? 0 : static_cast<size_t>(rank) - 1;
  return values[std::min(index, values.size() - 1)];
}

TFrameSummary SummarizeFrames(const std::vector<double>& frames, const std::vector<TSpan>& rides,
                              double from, double to, double end) {
  TFrameSummary summary;
  if (rides.empty()) return summary;
  // Both limits count from the first ride's start; a negative upper limit means none.
  const double windowStart = rides.front().start + from;
  const double windowEnd = to < 0 ? INFINITY : rides.front().start + to;
  std::vector<double> gaps;
  for (const TSpan& ride : rides) {
    const double start = std::max(ride.start, windowStart);
    // A negative end marks a ride still running, which is counted up to the given end.
    const double stop = std::min(ride.end < 0 ? end : ride.end, windowEnd);
    if (stop <= start) continue;
    summary.seconds += stop - start;
    // Starting afresh for each ride keeps the pause between two rides out of the gaps.
    double previous = NAN;
    for (double t : frames) {
      if (t < start || t >= stop) continue;
      ++summary.frames;
      if (!std::isnan(previous)) gaps.push_back((t - previous) * 1000);
      previous = t;
    }
  }
  summary.medianMs = Percentile(gaps, 0.5);
  summary.p95Ms = Percentile(gaps, 0.95);
  summary.p99Ms = Percentile(gaps, 0.99);
  summary.fpsMedian = summary.medianMs > 0 ? 1000 / summary.medianMs : 0;
  summary.fpsMean = summary.seconds > 0 ? summary.frames / summary.seconds : 0;
  return summary;
}

std::string FrameReport(const TFrameSummary& s, double firstFrameSeconds) {
  char text[512];
  std::snprintf(text, sizeof text,
                "frame-stats: frames %zu\n"
                "frame-stats: riding-seconds %.2f\n"
                "frame-stats: fps-median %.1f\n"
                "frame-stats: fps-mean %.1f\n"
                "frame-stats: frame-ms-median %.2f\n"
                "frame-stats: frame-ms-p95 %.2f\n"
                "frame-stats: frame-ms-p99 %.2f\n"
                "frame-stats: first-frame-seconds %.3f\n",
                s.frames, s.seconds, s.fpsMedian, s.fpsMean, s.medianMs, s.p95Ms, s.p99Ms,
                firstFrameSeconds);
  return text;
}

void TFrameRecorder::Frame(double now) {
  std::lock_guard lock(mutex_);
  frames_.push_back(now);
}

void TFrameRecorder::RideStarted(double now) {
  std::lock_guard lock(mutex_);
  // A start during an open ride is ignored, so rides never nest.
  if (rides_.empty() || rides_.back().end >= 0) rides_.push_back({now, -1});
}

void TFrameRecorder::RideStopped(double now) {
  std::lock_guard lock(mutex_);
  if (!rides_.empty() && rides_.back().end < 0) rides_.back().end = now;
}

void TFrameRecorder::FirstFrame(double secondsAfterStart) {
  std::lock_guard lock(mutex_);
  if (firstFrame_ < 0) firstFrame_ = secondsAfterStart;
}

std::string TFrameRecorder::Report(double from, double to, double now) const {
  std::lock_guard lock(mutex_);
  return FrameReport(SummarizeFrames(frames_, rides_, from, to, now), firstFrame_);
}
