// The modal message box of the X11 window system.
#pragma once

#include "EventPump.h"

#include <X11/Xft/Xft.h>

#include <string>

namespace winsys::x11 {

// Shows text under caption in a modal box owned by owner (which may be null) and returns IDOK once the
// user closes it. The owner's paint and timer messages go on meanwhile; it gets no input.
int ShowMessageBox(EventPump& pump, HWND owner, const std::string& text, const std::string& caption, UINT type);

// The font of the boxes, through fontconfig; null, said on stderr, where it finds none.
XftFont* OpenMessageBoxFont(Display* display, int screen, int dpi);

}  // namespace winsys::x11
