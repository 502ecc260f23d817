#include "shell/app/startup.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <xcb/xcb.h>

namespace {

// Whether an X server accepts a connection at `display` and completes the handshake: Qt would
// otherwise abort with advice about reinstalling. A DISPLAY that libxcb cannot read is a DISPLAY
// Qt's xcb platform cannot use either.
bool XServerAnswers(const std::string& display) {
  xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
  const bool answers = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);  // also frees a connection that failed
  return answers;
}

}  // namespace

bool DisplayAvailable() {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  const bool xcb = platform.isEmpty() || platform.startsWith("xcb");
  if (!xcb) return true;  // offscreen, wayland ...: Qt reports its own trouble
  if (platform.isEmpty() && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return true;
  const QByteArray display = qgetenv("DISPLAY");
  return !display.isEmpty() && XServerAnswers(display.toStdString());
}

QSize XScreenSize() {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (!(platform.isEmpty() || platform.startsWith("xcb")) || qEnvironmentVariableIsEmpty("DISPLAY"))
    return {};
  int number = 0;
  xcb_connection_t* connection = xcb_connect(qgetenv("DISPLAY").constData(), &number);
  QSize size;
  if (xcb_connection_has_error(connection) == 0) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; it.rem && i < number; ++i) xcb_screen_next(&it);
    if (it.rem) size = QSize(it.data->width_in_pixels, it.data->height_in_pixels);
  }
  xcb_disconnect(connection);
  return size;
}

void ReportStartupError(const std::string& message) {
  std::fprintf(stderr, "torvelin: cannot start: %s\n", message.c_str());
  std::fflush(stderr);
  if (qobject_cast<QApplication*>(QCoreApplication::instance()))
    QMessageBox::critical(nullptr, QStringLiteral("Torvelin"), QString::fromStdString(message));
}
