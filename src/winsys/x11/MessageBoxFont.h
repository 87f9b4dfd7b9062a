// The font of the message boxes: looked up through fontconfig when the first box of a display shows
// (so that start-up pays nothing for it) and kept until that display closes.
#pragma once

#include <X11/Xft/Xft.h>

#include <string>

namespace winsys::x11 {

// The font for the boxes of display, or null when fontconfig finds none; that is said once on stderr.
XftFont* MessageBoxFont(Display* display, int screen);

// The advance of a UTF-8 text in font, in pixels.
int TextWidth(Display* display, XftFont* font, const std::string& utf8);

}  // namespace winsys::x11
