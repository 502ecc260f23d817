/*
 * Shows the core's messages and yes/no questions as modal boxes, each blocking its caller in a
 * nested event loop until it is answered, and turns the core's wish to quit into Qt's.
 */
#include "qt_dialogs.h"

#include <QApplication>
#include <QMessageBox>

namespace {

int RunBox(QWindow* owner, QMessageBox::Icon icon, const std::string& text,
           QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) {
  QMessageBox box(icon, owner ? owner->title() : QStringLiteral("Torvelin"),
                  QString::fromStdString(text), buttons);
  box.setDefaultButton(defaultButton);
  box.setWindowModality(Qt::ApplicationModal);
  if (owner) {
    box.winId();  // creates the native window so that it can be tied to its owner
    box.windowHandle()->setTransientParent(owner);
  }
  return box.exec();
}

}  // namespace

void TQtDialogs::ShowMessage(const std::string& text) {
  RunBox(owner_, QMessageBox::Information, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool TQtDialogs::ConfirmYesNo(const std::string& text) {
  // No is the default, so Enter on the untouched box declines.
  return RunBox(owner_, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No,
                QMessageBox::No) == QMessageBox::Yes;
}

// Takes effect once control is back in the event loop, so code after the call still runs.
void TQtApplication::Terminate() { QCoreApplication::quit(); }
