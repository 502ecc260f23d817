#include "shell/app/startup.h"

#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>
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

void NameTheApplication() { QCoreApplication::setApplicationName(QStringLiteral("torvelin")); }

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
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  // As plain text: the message may quote a file (a lesson's title), and a box takes markup.
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Torvelin"),
                  QString::fromStdString(message));
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

namespace {

// SIGTERM, SIGINT and SIGHUP (the terminal it was started from closed) end the program the way
// quitting does, so that a drive going on gets its report and its end mark, and what it prints at
// the end (the frame statistics) is still printed. The handler only writes a byte; the event
// loop reads it.
int gSignalPipe[2] = {-1, -1};

void OnQuitSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const auto written = ::write(gSignalPipe[0], &byte, 1);
}

}  // namespace

void QuitOnSignals(QObject* parent) {
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gSignalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(gSignalPipe[1], QSocketNotifier::Read, parent);
  QObject::connect(notifier, &QSocketNotifier::activated, [] {
    char byte;
    [[maybe_unused]] const auto read = ::read(gSignalPipe[1], &byte, 1);
    QCoreApplication::quit();
  });
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}
