// The demo's command line: no arguments start it; --help and --version answer and end.
#pragma once

#include <optional>

// Reads the command line. Returns the exit status when the program is to end at once (0 after --help
// or --version, written on stdout; 2 after one line on stderr naming an unknown option or argument),
// or nothing when the demo is to start.
std::optional<int> HandleCommandLine(int argc, char** argv);
