// Modal message boxes for the core's dialogs, and the application object it may ask to quit.
#pragma once

#include <QPointer>
#include <QWindow>

#include "platform/components.h"

class TQtDialogs : public IDialogs {
 public:
  // The window the boxes belong to: they take its caption and sit over it.
  void SetOwner(QWindow* owner) { owner_ = owner; }
  void ShowMessage(const std::string& text) override;
  bool ConfirmYesNo(const std::string& text) override;

 private:
  QPointer<QWindow> owner_;
};

class TQtApplication : public IApplication {
 public:
  void Terminate() override;
};
