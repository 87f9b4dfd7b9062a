// The modal message box of the X11 window system.
#pragma once

#include "EventPump.h"

#include <string>

namespace winsys::x11 {

// Shows text under caption in a modal box owned by owner (which may be null) and returns IDOK once the
// user closes it. The owner's paint and timer messages go on meanwhile; it gets no input.
int ShowMessageBox(EventPump& pump, HWND owner, const std::string& text, const std::string& caption, UINT type);

}  // namespace winsys::x11
