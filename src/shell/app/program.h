// Start-up and the event loop of the program `torvelin`.
#pragma once

#include <string>

// The whole program: options, sound paths, the application, the form and its window. Returns the
// exit status.
int RunProgram(int argc, char** argv);
