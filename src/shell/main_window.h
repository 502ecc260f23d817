// The program's one window: the QML view of the form, the tick timer and the keyboard. Every key
// press goes to the form (no control of the window takes keyboard focus), every timer event runs
// the form's tick while `Timer1` is enabled, and after each the view shows the new state.
#pragma once

#include <QPointer>
#include <QQuickView>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>

#include "app/form.h"
#include "frame_driver.h"
#include "frame_stats.h"
#include "view_sync.h"

struct TViewOptions {
  // Glide between ticks at the display's rate (the program's default). Off, every frame shows the
  // latest tick's state as it is.
  bool smoothing = false;
  // Where to note each frame shown and each ride; nullptr for none.
  TFrameRecorder* frames = nullptr;
  // Where to write a line for every tick, every frame prepared (with where a building and the
  // camera were drawn) and every frame swapped, to see how even the motion is; nullptr for none.
  std::FILE* frameLog = nullptr;
  // Whether a sound device plays the program's sound now; none, and the panel takes one as there.
  std::function<bool()> soundDeviceAnswers;
};

class TMainWindow : public QQuickView {
  Q_OBJECT
 public:
  explicit TMainWindow(TForm1& form, TViewOptions options = {});
  ~TMainWindow() override;

  // Loads the view and ties it to the form. Throws std::runtime_error naming what is wrong.
  void Build();
  // Shows the form's present state; after a tick, the glide towards it.
  void SyncView(TSyncCause cause = TSyncCause::Event);
  TViewSync& View() { return *sync_; }
  QTimer& TickTimer() { return timer_; }

  // Runs one of the form's handlers: an exception it throws is shown in a message box and the
  // program goes on. Then the view follows and the tick timer matches `Timer1`.
  template <class Handler>
  void RunHandler(Handler&& handler, TSyncCause cause = TSyncCause::Event);

 signals:
  // A timer event has run the form's tick.
  void ticked();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void OnTimer();
  void ShowError(const std::string& text);
  void FollowTimer1();
  bool ShowFrame(bool* changed);
  // The panel's own notes: the start screen's newcomer line, the sound symbol and the instruments'
  // tooltips, from the form as it is now.
  void WriteNotes();

  TForm1& form_;
  TViewOptions options_;

  QTimer timer_;
  // Refreshes the notes between events: the horn ends and a sound device comes and goes on their own.
  QTimer notesTimer_;
  std::unique_ptr<TViewSync> sync_;
  // The items of the notes that are no component of the form.
  QPointer<QObject> hint_, soundSymbol_;
  // Draws the glide; only while smoothing.
  std::unique_ptr<TFrameDriver> frames_;
  bool showingError_ = false;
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
