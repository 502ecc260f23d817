// The program `torvelin` itself, with one observer for the key storm: every time the window's
// 100 ms tick timer has fired and the tick has run, a line "tick <microseconds> keys <count>"
// goes to standard error, timed on a monotonic clock from the start of the program, with the
// number of key presses the window has received so far. Nothing else differs from `torvelin`:
// the same RunProgram builds the same window from the same form.
#include <QCoreApplication>
#include <QEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <cstdio>

#include "shell/window/main_window.h"
#include "shell/app/program.h"

namespace {

QElapsedTimer& Clock() {
  static QElapsedTimer clock;
  return clock;
}

// Counts the key presses that reach the window, auto-repeats included; lets every event through.
class TKeyCounter : public QObject {
 public:
  using QObject::QObject;
  long long presses = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) ++presses;
    return false;
  }
};

// Runs as soon as the event loop turns: by then RunProgram has built the window and connected
// the tick, so this slot comes after the tick on every timeout.
void WatchTheTick() {
  for (QWindow* w : QGuiApplication::topLevelWindows())
    if (auto* main = qobject_cast<TMainWindow*>(w)) {
      auto* keys = new TKeyCounter(main);
      main->installEventFilter(keys);
      QObject::connect(&main->TickTimer(), &QTimer::timeout, main, [keys] {
        std::fprintf(stderr, "tick %lld keys %lld\n",
                     static_cast<long long>(Clock().nsecsElapsed() / 1000), keys->presses);
        std::fflush(stderr);
      });
      return;
    }
  std::fputs("tick probe: no main window\n", stderr);
}

void InstallProbe() {
  Clock().start();
  QTimer::singleShot(0, QCoreApplication::instance(), WatchTheTick);
}
Q_COREAPP_STARTUP_FUNCTION(InstallProbe)

}  // namespace

int main(int argc, char** argv) { return RunProgram(argc, argv); }
