// What the program and the replay program both do before and at start-up: make sure a window can
// be opened at all, and say why start-up stopped.
#pragma once

#include <QSize>

class QObject;
#include <string>

// Whether Qt can open a window here. Without any display Qt's xcb platform aborts the process; we
// would rather say so and exit.
bool DisplayAvailable();
// The size in pixels of the X screen the window will open on, asked before the application object
// exists (the window size is Qt's scale factor, set before it); empty when it is no X screen.
QSize XScreenSize();

// Names the application "torvelin", by which Qt finds the user's data folder
// (~/.local/share/torvelin) and the window is known; before or after the application object.
void NameTheApplication();

// Shows an error that stops start-up: always on standard error, and in a message box when the
// application object exists.
void ReportStartupError(const std::string& message);

// SIGTERM, SIGINT and SIGHUP end the event loop the way quitting does (exit status 0), in the
// program and in a replay alike; `parent` owns what reads the signals.
void QuitOnSignals(QObject* parent);
