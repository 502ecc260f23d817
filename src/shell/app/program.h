// Start-up and the event loop of the program `torvelin`.
#pragma once

#include <string>

// The whole program: options, sound paths, the application, the form and its window. Returns the
// exit status.
int RunProgram(int argc, char** argv);

// Whether Qt can open a window here. Without any display Qt's xcb platform aborts the process; we
// would rather say so and exit.
bool DisplayAvailable();

// Shows an error that stops start-up: always on standard error, and in a message box when the
// application object exists.
void ReportStartupError(const std::string& message);
