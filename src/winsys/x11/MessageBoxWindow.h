// The top-level window of a message box, with what a window manager needs to treat it as a fixed-size
// modal dialog of its owner.
#pragma once

#include "EventPump.h"

#include <string>

namespace winsys::x11 {

// Creates the box's window, unmapped, centred over owner (over the screen where owner is 0), and asks
// for the events the box handles.
::Window CreateMessageBoxWindow(EventPump& pump, ::Window owner, int width, int height, const std::string& caption);

}  // namespace winsys::x11
