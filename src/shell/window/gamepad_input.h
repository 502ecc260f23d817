// The gamepad in the program: polled every 30 ms from the event loop (about the rate at which a
// held key repeats, so the pad steers as fast as the arrow keys do) while one is plugged in, and
// once a second for one to be plugged in while none is; its presses sent through the
// same handler as the keyboard's. While a message box or question is open the pad is only watched:
// the keyboard cannot reach the ride behind a box either.
#pragma once

#include <QObject>
#include <QTimer>

#include "controls/gamepad.h"
#include "shell/input/sdl_gamepad.h"

class TForm1;
class TMainWindow;

class TGamepadInput : public QObject {
 public:
  TGamepadInput(TForm1& form, TMainWindow& window);
  // What each button presses.
  void SetButtons(const TButtonPresses& presses) { mapper_.SetButtonPresses(presses); }

 private:
  void Poll();

  TForm1& form_;
  TMainWindow& window_;
  TSdlGamepads pads_;
  TPadMapper mapper_;
  QTimer timer_;
};
