// What the main window tells whoever records the session: every key the form has handled, every
// timer event and every error box. Kept apart from the window so that recording stays out of it.
#pragma once

#include <string>

class TWindowObserver {
 public:
  virtual ~TWindowObserver() = default;
  // The form's key handler has returned (confirmation boxes inside it included).
  virtual void KeyHandled(int keyCode, char32_t character) = 0;
  // The tick timer fired; `ran` tells whether the form's tick ran.
  virtual void TimerHandled(bool ran) = 0;
  // A handler threw and its error was shown in a box.
  virtual void ErrorShown(const std::string& text) = 0;
};
