// `torvelin --replay FILE`: a ride file watched again in the program's own window. The ride runs
// on a headless core exactly as the trace tool runs it, one timer event at a time on a timer of
// the replay's own; the window shows that form as it shows a live one. Seeking runs the core again
// from the start to the target, and the view cuts to it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ride/script_session.h"
#include "shell/ride/replay_bar.h"
#include "shell/ride/replay_story.h"
#include "shell/ride/replay_views.h"
#include "sim/instruments.h"

class TMainWindow;
class TReplaySound;

// A ride file read and checked whole.
struct TReplayScript {
  std::vector<std::string> lines;
  TTraceOptions options;
  std::vector<long long> timerEvents;  // per line: the timer events it holds (0 but for ticks)
  long long length = 0;                // timer events in the whole file
  struct TDrive {
    long long from, to;  // timer events before its start and its end
    int mission;         // the form's MissionMode
  };
  std::vector<TDrive> drives;
  // What the viewer says of the file before it plays it, when anything (a last line cut off).
  std::string note;
};

// Reads `path` and runs it once through a headless session, as the trace tool would, drive marks
// checked. Returns nullopt with `error` set ("line N: what", or why the file cannot be read) for
// a file that is no ride file or does not run.
std::optional<TReplayScript> LoadReplayScript(const std::string& path, const std::string& soundBase,
                                              std::string& error);

class TReplay : public QObject {
  Q_OBJECT
 public:
  explicit TReplay(TReplayScript script);

  // The form the window shows: the same object for the replay's whole life, seeks included.
  TForm1& Form() { return session_->Form(); }
  // Starts playing in `window`: its keys come here, the bar goes along the bottom of its view.
  // With `sound`, the ride is heard as it plays at 1x.
  void Attach(TMainWindow& window, TReplaySound* sound = nullptr);

  long long Position() const { return position_; }
  long long Length() const { return script_.length; }
  double Speed() const { return speed_; }
  bool Paused() const { return paused_; }

  // The replay's keys: Space, Left, Right, Up, Down, Home, c, 1, 2, Escape (Qt key codes); with
  // a lesson in the ride also b (from above), o (from the other road user's seat) and n (to the
  // next hazard's onset).
  void Press(int qtKey);
  // Runs the ride again from the start up to `position` timer events; the view cuts to it.
  void SeekTo(long long position);
  // The seek keys only aim: the run to where they aim comes once the keys waiting have been read,
  // so that a held key costs one run to its last target and no other key waits behind seeks.
  bool SeekPending() const { return aim_.has_value(); }
  // Runs made to a target, since the replay began (for the tests of the above).
  long long SeeksRun() const { return seeksRun_; }

  // The view chosen: the rider's own cameras, from above or from the other road user's seat. A
  // ride with no lesson has only the rider's.
  void SetView(TReplayView view);
  TReplayView View() const { return view_; }
  // What the lesson's run ahead collected, and what the views drew last.
  const TLessonStory& Story() const { return story_; }
  const TReplayViews& Views() const { return views_; }
  // The session the window shows (for the tests: its form and lesson as the core has them).
  TTraceSession& Session() { return *session_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Restart();
  void RunLinesUpToTheNextTimerEvent();
  bool Step();
  void OnTimer();
  void ApplyCamera();
  void SetSpeed(double speed);
  void SetPaused(bool paused);
  void UpdateBar();
  void FollowSound();
  void Show(bool cut);
  // Where the seeks asked for so far aim: the pending target, or the position.
  long long Aimed() const { return aim_.value_or(position_); }
  void Aim(long long target);
  void RunPendingSeek();

  void ShowLessonOnBar();

  TReplayScript script_;
  TLessonStory story_;
  TReplayViews views_{story_};
  TReplayView view_ = TReplayView::Rider;
  // The language and the lesson (its part of the ride) the bar tells of.
  std::optional<std::pair<bool, size_t>> barTold_;
  std::optional<TTraceSession> session_;
  size_t line_ = 0;           // the next line to run
  long long doneInLine_ = 0;  // timer events of that line already run
  long long position_ = 0;    // timer events run
  // The camera the viewer chose; none while the ride's own camera shows.
  std::optional<TCameraMode> camera_;

  QTimer timer_;
  QTimer seekTimer_;  // runs the pending seek once the event loop has read the keys waiting
  std::optional<long long> aim_;
  long long seeksRun_ = 0;
  double speed_ = 1;
  bool paused_ = false;
  TMainWindow* window_ = nullptr;
  TReplaySound* sound_ = nullptr;
  QPointer<TReplayBarModel> bar_;  // the bar's own, gone with the bar
};

// The position (timer events) `seconds` into drive `drive` (from 1; a number past the last is the
// last), kept within that drive.
long long ReplayPositionOf(const std::vector<TReplayScript::TDrive>& drives, int drive,
                           double seconds);
