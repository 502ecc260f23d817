// What the main window tells whoever watches the session beside it (the ride recorder, the ride
// report): every key the form has handled, every timer event and every error box, each once the
// window's ride watch has judged it. Kept apart from the window so that recording and reporting
// stay out of it; an observer overrides what it watches.
#pragma once

#include <string>

class TWindowObserver {
 public:
  virtual ~TWindowObserver() = default;
  // The form's key handler has returned (confirmation boxes inside it included).
  virtual void KeyHandled(int /*keyCode*/, char32_t /*character*/) {}
  // The tick timer fired; `ran` tells whether the form's tick ran.
  virtual void TimerHandled(bool /*ran*/) {}
  // A handler threw and its error was shown in a box.
  virtual void ErrorShown(const std::string& /*text*/) {}
};
