// The program's one window: the QML view of the form, the tick timer and the keyboard. Every key
// press goes to the form (no control of the window takes keyboard focus), every timer event runs
// the form's tick while `Timer1` is enabled, and after each the view shows the new state.
#pragma once

#include <QQuickView>
#include <QTimer>
#include <memory>

#include "app/form.h"
#include "view_sync.h"

class TMainWindow : public QQuickView {
  Q_OBJECT
 public:
  explicit TMainWindow(TForm1& form);
  ~TMainWindow() override;

  // Loads the view and ties it to the form. Throws std::runtime_error naming what is wrong.
  void Build();
  // Shows the form's present state.
  void SyncView();
  TViewSync& View() { return *sync_; }
  QTimer& TickTimer() { return timer_; }

  // Runs one of the form's handlers: an exception it throws is shown in a message box and the
  // program goes on. Then the view follows and the tick timer matches `Timer1`.
  template <class Handler>
  void RunHandler(Handler&& handler);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void OnTimer();
  void ShowError(const std::string& text);
  void FollowTimer1();

  TForm1& form_;
  QTimer timer_;
  std::unique_ptr<TViewSync> sync_;
  bool showingError_ = false;
};

template <class Handler>
void TMainWindow::RunHandler(Handler&& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    ShowError(e.what());
  } catch (...) {
    ShowError("");
  }
  FollowTimer1();
  SyncView();
}
