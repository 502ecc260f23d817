// The floor of the program's benchmark (not shipped): a Qt Quick 3D window of the program's size,
// one lit model and nothing else, measured as the program is. Any key starts the model turning,
// as the engine start sets the program's ride going; SIGTERM ends it and prints the same
// "frame-stats:" lines as torvelin --frame-stats=FROM:TO, counted from that key on.
//   torvelin-floor [--frame-stats[=FROM:TO]]
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickView>
#include <QSocketNotifier>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "shell/window/frame_stats.h"

namespace {

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// As the program counts it: from the kernel's start time of the process.
double SecondsSinceProcessStart() {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const auto bracket = text.rfind(')');
  if (bracket == std::string::npos) return -1;
  std::istringstream fields(text.substr(bracket + 2));
  std::string field;
  unsigned long long startTicks = 0;
  for (int i = 3; i <= 22 && fields >> field; ++i)
    if (i == 22) startTicks = std::stoull(field);
  timespec now{};
  if (startTicks == 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
  return now.tv_sec + now.tv_nsec * 1e-9 - double(startTicks) / sysconf(_SC_CLK_TCK);
}

int gSignalPipe[2] = {-1, -1};
void OnQuitSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const auto written = ::write(gSignalPipe[0], &byte, 1);
}

class TFloorView : public QQuickView {
 public:
  explicit TFloorView(TFrameRecorder& frames) : frames_(frames) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (!moving_ && rootObject()) {
      moving_ = true;
      frames_.RideStarted(Now());
      rootObject()->setProperty("moving", true);
    }
    event->accept();
  }

 private:
  TFrameRecorder& frames_;
  bool moving_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  double from = 0, to = -1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Plain, as the program takes it: the whole run (the start-ups want only the first frame).
    if (arg == "--frame-stats") continue;
    if (arg.rfind("--frame-stats=", 0) == 0 &&
        std::sscanf(arg.c_str() + 14, "%lf:%lf", &from, &to) == 2)
      continue;
    std::fprintf(stderr, "usage: %s [--frame-stats[=FROM:TO]]\n", argv[0]);
    return 2;
  }
  // The program's own setting: a frame as soon as one is asked for.
  if (!qEnvironmentVariableIsSet("QT_QPA_UPDATE_IDLE_TIME"))
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
  QGuiApplication app(argc, argv);

  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gSignalPipe) == 0) {
    auto* notifier = new QSocketNotifier(gSignalPipe[1], QSocketNotifier::Read, &app);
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
  }

  TFrameRecorder frames;
  TFloorView view(frames);
  view.setTitle(QStringLiteral("Torvelin floor"));
  view.setResizeMode(QQuickView::SizeRootObjectToView);
  view.resize(800, 600);
  QObject::connect(
      &view, &QQuickWindow::frameSwapped, &view, [&frames] { frames.Frame(Now()); },
      Qt::DirectConnection);
  QObject::connect(
      &view, &QQuickWindow::frameSwapped, &view,
      [&frames] { frames.FirstFrame(SecondsSinceProcessStart()); },
      Qt::ConnectionType(Qt::DirectConnection | Qt::SingleShotConnection));
  view.setSource(QUrl(QStringLiteral("qrc:/floor/floor.qml")));
  if (view.status() != QQuickView::Ready) {
    for (const QQmlError& e : view.errors()) std::fprintf(stderr, "%s\n", qPrintable(e.toString()));
    return 1;
  }
  view.show();
  const int status = app.exec();
  view.hide();
  std::fputs(frames.Report(from, to, Now()).c_str(), stderr);
  return status;
}
