// The one place where the window system tells the user about a problem: a line on stderr,
// "kadrix: <what happened>", in words a user can act on. Lines about OpenGL start with the name of the
// interface they come from ("GLX: ", "EGL: "), lines of a backend with its own ("Wayland: ").
#pragma once

#include <string>

namespace winsys::core {

void Report(const std::string& what);

// A copy of this core in a backend module hands its reports to the library's, where the program's sink
// (SetReportSink) is.
using Reporter = void (*)(const std::string& what);
void ForwardReports(Reporter reporter);

}  // namespace winsys::core
