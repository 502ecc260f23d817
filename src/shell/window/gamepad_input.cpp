#include "shell/window/gamepad_input.h"

#include <QApplication>

#include "app/form.h"
#include "shell/window/main_window.h"

namespace {
constexpr int kPollMs = 30;
constexpr int kLookForPadMs = 1000;
}  // namespace

TGamepadInput::TGamepadInput(TForm1& form, TMainWindow& window) : form_(form), window_(window) {
  if (!pads_.Ready()) return;  // no pads to be had: the keyboard alone, as always
  timer_.setInterval(kPollMs);
  connect(&timer_, &QTimer::timeout, this, &TGamepadInput::Poll);
  timer_.start();
}

void TGamepadInput::Poll() {
  TPadState pad;
  bool changed = false;
  const bool present = pads_.Read(&pad, &changed);
  if (changed) mapper_.Reset();
  // With no pad there is only the plugging in to notice: once a second, so that a program left on
  // the start screen does not wake the processor 33 times a second for nothing.
  const int every = present ? kPollMs : kLookForPadMs;
  if (timer_.interval() != every) {
    // On the whole second, with the window's own look once a second.
    timer_.setTimerType(present ? Qt::CoarseTimer : Qt::VeryCoarseTimer);
    timer_.setInterval(every);
  }
  if (!present) return;
  const bool act = QApplication::activeModalWidget() == nullptr;
  const TLevers levers{form_.giAcceleration, form_.giBrake, form_.giHandle};
  // Paused, the window refuses the ride's presses; a lever's walk goes on after the pause.
  for (const TKeyPress& press : mapper_.Poll(pad, levers, act))
    window_.PadPress(press.code, press.character);
}
