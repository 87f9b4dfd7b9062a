// The X11 backend's way in, declared without X headers for the backend table.
#pragma once

#include "kadrix/winsys/WindowSystem.h"

#include <memory>

namespace winsys::x11 {

// The X11 window system on $DISPLAY. Throws DisplayUnavailable, saying why, where there is none.
std::unique_ptr<WindowSystem> Connect();

}  // namespace winsys::x11
