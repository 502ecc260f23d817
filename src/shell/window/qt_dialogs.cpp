/*
 * Shows application-modal message boxes and waits for the answer; both public calls go through
 * Run, which brackets the blocking box with the hold callback, if one is set.
 */
#include "shell/window/qt_dialogs.h"

#include <QApplication>
#include <QMessageBox>

namespace {

int RunBox(QWindow* owner, QMessageBox::Icon icon, const std::string& text,
           QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) {
  // The owner may be null, never set or already destroyed (a QPointer clears itself); the box then
  // has a fixed caption and no parent window.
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

int TQtDialogs::Run(int icon, const std::string& text, int buttons, int defaultButton) {
  if (hold_) hold_(true);
  const int answer = RunBox(owner_, static_cast<QMessageBox::Icon>(icon), text,
                            QMessageBox::StandardButtons(buttons),
                            static_cast<QMessageBox::StandardButton>(defaultButton));
  // Must pair with the call above: a holder that counts, as TMainWindow::Hold does, would
  // otherwise stay held.
  if (hold_) hold_(false);
  return answer;
}

void TQtDialogs::ShowMessage(const std::string& text) {
  Run(QMessageBox::Information, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool TQtDialogs::ConfirmYesNo(const std::string& text) {
  // No is the default, so a reflexive Enter, like Esc, gives false.
  return Run(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
         QMessageBox::Yes;
}

// Only asks the event loop to end; the call returns and the caller runs on.
void TQtApplication::Terminate() { QCoreApplication::quit(); }
