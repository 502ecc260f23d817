#include "shell/window/gamepad_input.h"

#include <QApplication>

#include "app/form.h"
#include "shell/window/main_window.h"

TGamepadInput::TGamepadInput(TForm1& form, TMainWindow& window) : form_(form), window_(window) {
  if (!pads_.Ready()) return;  // no pads to be had: the keyboard alone, as always
  timer_.setInterval(30);
  connect(&timer_, &QTimer::timeout, this, &TGamepadInput::Poll);
  timer_.start();
}

void TGamepadInput::Poll() {
  TPadState pad;
  bool changed = false;
  const bool present = pads_.Read(&pad, &changed);
  if (changed) mapper_.Reset();
  if (!present) return;
  const bool act = QApplication::activeModalWidget() == nullptr;
  const TLevers levers{form_.giAcceleration, form_.giBrake, form_.giHandle};
  // Paused, the window refuses the ride's presses; a lever's walk goes on after the pause.
  for (const TKeyPress& press : mapper_.Poll(pad, levers, act))
    window_.PadPress(press.code, press.character);
}
