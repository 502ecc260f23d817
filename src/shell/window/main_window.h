// The program's one window: the QML view of the form, the tick timer and the keyboard. Every key
// press goes to the form (no control of the window takes keyboard focus), every timer event runs
// the form's tick while `tickTimer` is enabled, and after each the view shows the new state.
#pragma once

#include <QPointer>
#include <QQuickView>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "app/form.h"
#include "ride/ride_watch.h"
#include "shell/window/frame_driver.h"
#include "shell/window/frame_stats.h"
#include "shell/input/key_map.h"
#include "shell/view/lesson_scene.h"
#include "shell/view/panel_notes.h"
#include "shell/view/view_sync.h"
#include "shell/view/window_notes.h"
#include "shell/window/window_observer.h"

// The keys the panel's notes and the report's hints name, as `keys` gives them.
THintKeys HintKeys(const TKeyMap& keys);

struct TViewOptions {
  // Glide between ticks at the display's rate (the program's default). Off, every frame shows the
  // latest tick's state as it is.
  bool smoothing = false;
  // Where to note each frame shown and each ride; nullptr for none.
  TFrameRecorder* frames = nullptr;
  // Where to write a line for every tick, every frame prepared (with where a building and the
  // camera were drawn) and every frame swapped, to see how even the motion is; nullptr for none.
  std::FILE* frameLog = nullptr;
  // Told of every key, timer event and error box, in this order: the ride recorder before
  // whoever reads what it has recorded (the ride report keeps a drive only once it is in the ride
  // file).
  std::vector<TWindowObserver*> observers;
  // The tick timer runs while tickTimer is enabled, as in a ride. Off, the window never ticks the
  // form itself: a replay moves it on.
  bool ownTicks = true;
  // Whether a sound device plays the program's sound now; none, and the panel takes one as there.
  std::function<bool()> soundDeviceAnswers;
  // The lesson engine the window drives beside the form (through its ride watch): told of every
  // key the form handled and every tick, at the moment each came (the view's clock, in ms), and of
  // the first frame that shows a hazard's onset. nullptr for none; it does nothing until a lesson
  // is chosen.
  TLessonEngine* lesson = nullptr;
  // The course engine, driven and told as the lesson engine is, after it; nullptr for none.
  TCourseEngine* course = nullptr;
};

class TMainWindow : public QQuickView {
  Q_OBJECT
 public:
  explicit TMainWindow(TForm1& form, const TViewOptions& options = {});
  ~TMainWindow() override;

  // Loads the view and ties it to the form. Throws std::runtime_error naming what is wrong.
  void Build();
  // Shows the form's present state; after a tick, the glide towards it.
  void SyncView(TSyncCause cause = TSyncCause::Event);
  TViewSync& View() { return *sync_; }
  // Every key and tick the window runs goes through here (the form, the lesson, the judge).
  TRideWatch& Watch() { return watch_; }
  QTimer& TickTimer() { return timer_; }

  // The rider's pause (Pause or Esc, the pad's Start): the tick stops, every sound is silenced
  // where it stands and "Paused" shows over the view; the same again goes on exactly there. While
  // paused only F1, F2 and q reach the form.
  void TogglePause();
  bool Paused() const { return paused_; }
  // A box over the window (the key list, the version, the quit question, an error) holds the
  // ride the same way while it is open, without the word over the view. Calls nest.
  void Hold(bool on);
  // Full screen (F11): the whole layout scaled to the screen, keeping its proportions, with the
  // window's gray in the bars left over. Off, the window as it was.
  void SetFullScreen(bool on);
  bool FullScreen() const { return fullScreen_; }
  // On the start screen, the next mission that may be chosen (as a click on it would); false
  // elsewhere.
  bool ChooseNextMission();
  // The keys of the commands (the defaults until set).
  void SetKeys(const TKeyMap& keys) {
    keys_ = keys;
    form_.rideKeyNames = RideKeyNames(keys);
  }
  const TKeyMap& Keys() const { return keys_; }
  // A press from the gamepad: the window's own keys (pause, mission, lessons) here, the ride's to
  // the form, unless the pad filter takes it first.
  void PadPress(int code, char32_t character);
  // A key of the ride that no press brought (ride again's own sound key): run, judged and told to
  // the observers as the rider's keys are, so that the ride file holds it.
  void PressForRide(int code, char32_t character);
  // Sees every press of the pad first, as an event filter sees the keys: a view over the window
  // (the lessons' list) takes the presses it answers. Returns whether it took the press.
  // Each list over the window adds one; the first that takes a press has it.
  void AddPadFilter(std::function<bool(int code, char32_t character)> filter) {
    padFilters_.push_back(std::move(filter));
  }
  // A view of its own over the window's content (a report, a list, a bar), made from the QML at
  // `url` with `properties` set as it is made (its required ones), and parented to the content, so
  // that it scales with the layout in full screen. nullptr, after a line on standard error naming
  // `what`, when it cannot be made.
  QQuickItem* AddView(const QString& url, const char* what, const QVariantMap& properties = {});
  // The lesson whose actors the scene shows: the window's own (TViewOptions::lesson) unless set
  // here (the replay shows its session's). nullptr shows none.
  void ShowLesson(const TLessonEngine* lesson) { shownLesson_ = lesson; }
  // The course whose current lesson's actors the scene shows while a course is chosen: the
  // window's own (TViewOptions::course) unless set here. nullptr shows none.
  void ShowCourse(const TCourseEngine* course) { shownCourse_ = course; }

  // Runs one of the form's handlers: an exception it throws is shown in a message box and the
  // program goes on. Then the view follows and the tick timer matches `tickTimer`.
  template <class Handler>
  void RunHandler(Handler&& handler, TSyncCause cause = TSyncCause::Event);

 signals:
  // A timer event has run the form's tick.
  void ticked();
  // The ride stopped (a pause, a box open) or went on: the sound follows.
  void heldChanged(bool held);
  // F5: the rider asks for the settings box.
  void settingsRequested();
  // F6 or the pad: the rider asks for the lessons.
  void lessonsRequested();
  // The pad's button of the learners' command (the keyboard's key goes to the learners' desk).
  void learnersRequested();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void OnTimer();
  // One press for the form's key handler, from the keyboard or the pad, told to the observers.
  void PressForm(int code, char32_t character);
  // The key through the ride watch, judged, then told to the observers; `start` on the view's
  // clock, in seconds.
  void RunKey(int code, char32_t character, double start);
  void ShowError(const std::string& text);
  void FollowTimer1();
  bool ShowFrame(bool* changed);
  bool Held() const { return paused_ || holds_ > 0; }
  // After a change of the pause or a hold: the timer, the sound and the word over the view.
  void FollowHold(bool wasHeld);
  // The panel's own notes: the start screen's newcomer line, the sound symbol and the instruments'
  // tooltips, from the form as it is now.
  void WriteNotes();
  // The lesson's actors into the scene's slots, as the lesson shown has them now.
  void FollowLesson();
  // Tells the lesson engine when the next frame, the first to show a hazard in sight, is swapped.
  void TimeSightFrame();

  TForm1& form_;
  TViewOptions options_;
  TRideWatch watch_;
  const TLessonEngine* shownLesson_ = nullptr;
  const TCourseEngine* shownCourse_ = nullptr;
  TLessonScene lessonScene_;
  std::vector<TPropertyWriter> actorKinds_;  // the kind and brake lamps of each slot's item
  bool sightFramePending_ = false;
  std::vector<std::function<bool(int, char32_t)>> padFilters_;

  QTimer timer_;
  // Refreshes the notes between events: the horn ends and a sound device comes and goes on their own.
  QTimer notesTimer_;
  std::unique_ptr<TViewSync> sync_;
  // The items of the notes that are no component of the form.
  // What the window says beyond the form's components (Main.qml's WindowNotes).
  QPointer<TWindowNotes> notes_;
  // Draws the glide; only while smoothing.
  std::unique_ptr<TFrameDriver> frames_;
  bool showingError_ = false;
  bool paused_ = false;
  int holds_ = 0;
  bool fullScreen_ = false;
  TKeyMap keys_;
  // Scales the layout to the window in full screen; 1 and at the corner otherwise.
  void FitLayout();
};

template <class Handler>
void TMainWindow::RunHandler(Handler&& handler, TSyncCause cause) {
  try {
    handler();
  } catch (const std::exception& e) {
    ShowError(e.what());
  } catch (...) {
    ShowError("");
  }
  FollowTimer1();
  SyncView(cause);
}
