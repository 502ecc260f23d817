#include "shell/window/qt_dialogs.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

namespace {

int RunBox(QWindow* owner, QMessageBox::Icon icon, const std::string& text,
           QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) {
  QMessageBox box(icon, owner ? owner->title() : QStringLiteral("Torvelin"),
                  QString::fromStdString(text), buttons);
  // The text may quote a file (a lesson's), and a box would take markup in it as rich text.
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(defaultButton);
  box.setWindowModality(Qt::ApplicationModal);
  if (owner) {
    box.winId();  // creates the native window so that it can be tied to its owner
    box.windowHandle()->setTransientParent(owner);
  }
  return box.exec();
}

}  // namespace

bool FollowQtLanguage(bool english) {
  // One translator for the program's life, in the application while Japanese is spoken.
  static QTranslator* translator = nullptr;
  static bool loaded = false, installed = false;
  if (english) {
    if (installed) QCoreApplication::removeTranslator(translator);
    installed = false;
    return true;
  }
  if (!translator) {
    translator = new QTranslator(QCoreApplication::instance());
    loaded =
        translator->load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  }
  if (loaded && !installed) installed = QCoreApplication::installTranslator(translator);
  return installed;
}

int TQtDialogs::Run(int icon, const std::string& text, int buttons, int defaultButton) {
  if (english_) FollowQtLanguage(english_());
  if (hold_) hold_(true);
  const int answer = RunBox(owner_, static_cast<QMessageBox::Icon>(icon), text,
                            QMessageBox::StandardButtons(buttons),
                            static_cast<QMessageBox::StandardButton>(defaultButton));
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
