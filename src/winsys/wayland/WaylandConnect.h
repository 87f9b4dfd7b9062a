// The Wayland backend's way in, declared without Wayland headers for the backend table.
#pragma once

#include "kadrix/winsys/WindowSystem.h"

#include <memory>

namespace winsys::wayland {

// The Wayland window system on $WAYLAND_DISPLAY (or the socket in $WAYLAND_SOCKET): a compositor that
// offers xdg_wm_base, with EGL. Throws DisplayUnavailable, saying why, where there is none.
std::unique_ptr<WindowSystem> Connect();

}  // namespace winsys::wayland
