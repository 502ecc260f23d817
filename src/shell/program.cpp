/*
 * Takes the program from its command line to its exit status. Bad options end the run with 2, help
 * and version with 0, and a missing display or a failed start with 1; otherwise the status is the
 * event loop's. The cheap checks come first, then Qt, then the platform objects, and the form and
 * its window last, since each stage needs the one before it.
 */
#include "program.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/form.h"
#include "main_window.h"
#include "options.h"
#include "pictures.h"
#include "qt_dialogs.h"
#include "qt_media.h"

// An empty variable counts as unset. WAYLAND_DISPLAY helps only while QT_QPA_PLATFORM is empty:
// with xcb forced, a Wayland session without DISPLAY gives false.
bool DisplayAvailable() {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  const bool xcb = platform.isEmpty() || platform.startsWith("xcb");
  if (!xcb) return true;  // offscreen, wayland ...: Qt reports its own trouble
  return !qEnvironmentVariableIsEmpty("DISPLAY") ||
         (platform.isEmpty() && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"));
}

void ReportStartupError(const std::string& message) {
  std::fprintf(stderr, "torvelin: cannot start: %s\n", message.c_str());
  std::fflush(stderr);
  if (qobject_cast<QApplication*>(QCoreApplication::instance()))
    QMessageBox::critical(nullptr, QStringLiteral("Torvelin"), QString::fromStdString(message));
}

int RunProgram(int argc, char** argv) {
  const std::string programName = argc > 0 ? argv[0] : "torvelin";
  const TOptions options = ParseOptions(std::vector<std::string>(argv + (argc > 0), argv + argc));
  if (!options.error.empty()) {
    std::fprintf(stderr, "torvelin: %s\n%s", options.error.c_str(), UsageText(programName).c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(UsageText(programName).c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::fputs(VersionText().c_str(), stdout);
    return 0;
  }

  // The sound files are named after the folder the program is started from, before anything else.
  const TSoundPaths paths = BuildSoundPaths(GetCurrentDir());

  if (!DisplayAvailable()) {
    std::fputs("torvelin: no display to open a window on (DISPLAY is not set).\n"
               "Start it from a desktop session, or under a virtual X server (xvfb-run).\n",
               stderr);
    return 1;
  }

  // Without a usable display this constructor ends the process itself, so the check above has to
  // come first.
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("torvelin"));
  QApplication::setApplicationVersion(QStringLiteral(TORVELIN_VERSION));

  // Declared before the form and the window, so these objects are destroyed after both.
  TQtMedia media;
  TQtDialogs dialogs;
  TQtApplication application;
  const TResources resources(EmbeddedPictureNames());
  const TPlatform platform{media, dialogs, application, resources};

  std::unique_ptr<TForm1> form;
  std::unique_ptr<TMainWindow> window;
  try {
    form = std::make_unique<TForm1>(platform, paths);
    form->Text1.Text = options.text1;
    form->FormCreate();
    window = std::make_unique<TMainWindow>(*form);
    window->Build();
  } catch (const std::exception& e) {
    ReportStartupError(e.what());
    return 1;
  } catch (...) {
    ReportStartupError("");
    return 1;
  }

  // Until here a message box has no owner: one opened while the form is created takes the fixed
  // caption.
  dialogs.SetOwner(window.get());
  window->show();
  const int status = app.exec();
  // The window goes before the form whose components it shows.
  window.reset();
  return status;
}
