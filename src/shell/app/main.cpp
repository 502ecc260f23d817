// torvelin: a small motor scooter riding through an endless town.
#include "shell/app/program.h"

int main(int argc, char** argv) { return RunProgram(argc, argv); }
