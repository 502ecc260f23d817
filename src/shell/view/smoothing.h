// Smooth motion between ticks. The simulation moves everything in steps of one tick (100 ms); the
// view draws at the display's rate and shows each moving thing part of the way from where it was
// drawn when the latest tick came to where that tick left it, reaching it one tick later. So the
// view lags the simulation by at most one tick, and a late or early tick never makes anything
// step back.
//
// Plain C++ on the core's own types (the scene's frame: X right, Y down, Z ahead), so that it can
// be tested without a display; the shell maps the results to Qt as it writes them.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/components.h"

// ---- interpolation -----------------------------------------------------------------------------
// t is the share of the way, 0..1; at 1 each returns `to` exactly, so a finished glide shows the
// tick's own state.
TPoint3D Lerp(const TPoint3D& from, const TPoint3D& to, double t);
// The shorter arc between two orientations (q and -q are the same turn).
TQuaternion Slerp(const TQuaternion& from, const TQuaternion& to, double t);
// A needle or dial angle in degrees, turning the shorter way round; half a turn goes through the
// angles between the written values (360 -> 180 and 180 -> 360 both pass 270). The result may
// leave 0..360 on the way (350 -> 10 passes 360).
double LerpAngle(double from, double to, double t);

// ---- the tracks --------------------------------------------------------------------------------
struct TPose {
  TPoint3D position;
  TQuaternion rotation;
};

// One thing's glide: from what showed when the latest tick came to that tick's state.
template <class T>
struct TGlide {
  T from, to;
};

class TMotionSmoother {
 public:
  explicit TMotionSmoother(double tickSeconds = 0.1) { SetTickSeconds(tickSeconds); }
  void SetTickSeconds(double seconds) { tickSeconds_ = seconds > 0 ? seconds : 0.1; }

  // Every track starts at rest at its first state. Returns its index.
  size_t AddPose(const TPose& state);
  size_t AddAngle(double degrees);

  // A tick has run at `now` (seconds, any steady clock): the states given until the next Begin…
  // glide from what is shown now to the new state over one tick. `cut` shows every pose at once
  // (the camera changed its mode: nothing of the old view may sweep into the new one).
  void BeginTick(double now, bool cut);
  // Anything else ran (a key, a click, a dialog's answer): what it changed shows at once, as key
  // feedback must; tracks it did not change glide on.
  void BeginEvent(double now);

  // The state a track is in after the event begun last. `snap` shows it at once whatever the
  // event: a thing the town's rules put somewhere new (it then goes on moving with the town from
  // there), a picture or visibility change of a dial.
  void SetPose(size_t track, const TPose& state, bool snap = false);
  void SetAngle(size_t track, double degrees, bool snap = false);

  TPose PoseAt(size_t track, double now) const;
  double AngleAt(size_t track, double now) const;
  // The state the track glides to.
  const TPose& PoseTarget(size_t track) const { return poses_[track].to; }

  // Whether anything still moves at `now`; frames are needed until it stops.
  bool Gliding(double now) const;

 private:
  double Share(double now) const;
  template <class T>
  void Retarget(TGlide<T>& track, const T& state, bool snap);

  double tickSeconds_ = 0.1;
  double start_ = 0;       // when the latest tick came
  double shownStart_ = 0;  // when the tick before it came: what showed when the latest one came
  double now_ = 0;         // when the event begun last came
  bool inTick_ = false;    // whether that event is a tick
  bool cut_ = false;
  bool moving_ = false;  // whether the latest tick left anything gliding
  std::vector<TGlide<TPose>> poses_;
  std::vector<TGlide<double>> angles_;
};
