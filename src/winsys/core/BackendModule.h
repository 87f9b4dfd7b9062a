// Backends built as modules of their own, loaded when a program first connects through one, so that a
// program that never does loads none of their libraries.
#pragma once

#include "kadrix/winsys/WindowSystem.h"

#include <memory>

namespace winsys::core {

// The Wayland backend from the module of the EGL backends beside the library (kadrix2/egl.so), else
// from the installed library folder's. Throws DisplayUnavailable, saying why, where it cannot be loaded or
// cannot connect.
std::unique_ptr<WindowSystem> ConnectWaylandModule();
// The offscreen backend (EGL without a display server), from the same module.
std::unique_ptr<WindowSystem> ConnectOffscreenModule();

}  // namespace winsys::core
