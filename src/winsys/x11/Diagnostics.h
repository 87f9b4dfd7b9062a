// The one place where the X11 window system tells the user about a problem: a line on stderr,
// "kadrix: <what happened>", in words a user can act on. Lines about OpenGL start "GLX: ".
#pragma once

#include <string>

namespace winsys::x11 {

void Report(const std::string& what);

}  // namespace winsys::x11
