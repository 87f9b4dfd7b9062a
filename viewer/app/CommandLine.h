// kadrix-view's command line, GNU style (getopt_long), read by the option table: the options with
// their values, then what they make together, then the files.
#pragma once

#include "ViewerOptions.h"

#include <optional>
#include <string>

struct TCommandLine {
    std::optional<TViewerOptions> Options;  // set when the viewer is to start
    int ExitStatus = 0;                     // else the status to end with at once
    std::string Out;                        // for stdout: the help or the version
    std::string Error;                      // for stderr: one line saying what is wrong, or the usage
};

// Reads argv: --help and --version answer (status 0); a bad option, a missing FILE (or more than one
// for a picture) or a malformed size, animation or time say so (status 2).
TCommandLine ParseCommandLine(int argc, char** argv);
