#include "main_window.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QQmlEngine>
#include <QQuickItem>
#include <stdexcept>

#include "key_translation.h"

TMainWindow::TMainWindow(TForm1& form) : form_(form) {
  // A fixed 800 x 600 client area with the system menu, minimize and close, and no maximize.
  setFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setMinimumSize(QSize(800, 600));
  setMaximumSize(QSize(800, 600));
  resize(800, 600);
  // The form's background B5FFFFFF is drawn over nothing: white at 0xB5 over black.
  setColor(QColor(181, 181, 181));
  setResizeMode(QQuickView::SizeRootObjectToView);

  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &TMainWindow::OnTimer);
}

TMainWindow::~TMainWindow() {
  // QQuickView deletes its items before the window lets go of its render thread, and that thread
  // may still be preparing the 3-D scene from them. Hiding waits for the frame in flight to end
  // and draws no more.
  timer_.stop();
  hide();
}

void TMainWindow::Build() {
  setSource(QUrl(QStringLiteral("qrc:/qml/Main.qml")));
  if (status() != QQuickView::Ready || !rootObject()) {
    QString text = QStringLiteral("The window could not be built:");
    for (const QQmlError& e : errors()) text += "\n" + e.toString();
    throw std::runtime_error(text.toStdString());
  }
  sync_ = std::make_unique<TViewSync>(form_, rootObject(), this, [this] { RunHandler([] {}); });
  FollowTimer1();
}

void TMainWindow::SyncView() {
  if (sync_) sync_->Sync();
}

void TMainWindow::keyPressEvent(QKeyEvent* event) {
  // Nothing in the view handles keys: each press, auto-repeats included, is one press for the form.
  event->accept();
  const auto key = TranslateKey(event->key(), event->text());
  if (!key) return;
  RunHandler([&] { form_.FormKeyDown(key->code, key->character); });
}

void TMainWindow::OnTimer() {
  // While an error box is open its own event loop would tick on and stack up more boxes.
  if (showingError_) return;
  RunHandler([this] { form_.DeliverTimerEvent(); });
}

void TMainWindow::FollowTimer1() {
  // The tick is 100 ms after the engine start, not whenever a free-running timer comes round.
  // Setting the interval of a running QTimer restarts it: done after every key, a steady stream
  // of keys would hold the tick off for as long as the keys come.
  if (timer_.interval() != form_.Timer1.Interval) timer_.setInterval(form_.Timer1.Interval);
  if (form_.Timer1.Enabled && !timer_.isActive()) timer_.start();
  else if (!form_.Timer1.Enabled && timer_.isActive()) timer_.stop();
}

void TMainWindow::ShowError(const std::string& text) {
  showingError_ = true;
  QMessageBox box(QMessageBox::Critical, title(), QString::fromStdString(text), QMessageBox::Ok);
  box.winId();
  box.windowHandle()->setTransientParent(this);
  box.exec();
  showingError_ = false;
}
