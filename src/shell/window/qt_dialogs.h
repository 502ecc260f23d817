// Modal message boxes for the core's dialogs, and the application object it may ask to quit.
#pragma once

#include <QPointer>
#include <QWindow>
#include <functional>

#include "platform/components.h"

class TQtDialogs : public IDialogs {
 public:
  // The window the boxes belong to: they take its caption and sit over it. `hold` is called with
  // true as a box opens and false as it closes (the window holds the ride meanwhile).
  void SetOwner(QWindow* owner, std::function<void(bool)> hold = {}) {
    owner_ = owner;
    hold_ = std::move(hold);
  }
  // The language of the moment, asked as each box opens: Qt's own button texts follow it.
  void SetLanguage(std::function<bool()> english) { english_ = std::move(english); }
  void ShowMessage(const std::string& text) override;
  bool ConfirmYesNo(const std::string& text) override;

 private:
  int Run(int icon, const std::string& text, int buttons, int defaultButton);

  QPointer<QWindow> owner_;
  std::function<void(bool)> hold_;
  std::function<bool()> english_;
};

// Qt's own texts (the buttons of a message box, of the settings' OK and Cancel) in English, or
// in Japanese from Qt's translations where they are installed. Returns false when Japanese was
// asked and no translation could be loaded: the English texts stay.
bool FollowQtLanguage(bool english);

class TQtApplication : public IApplication {
 public:
  void Terminate() override;
};
