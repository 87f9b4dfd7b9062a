// The table of window-system backends, probed in turn when the program connects, as GLFW and SDL keep
// theirs: each entry connects or says, in a DisplayUnavailable, why it cannot.
#pragma once

#include "kadrix/winsys/WindowSystem.h"

#include <memory>
#include <span>

namespace winsys::core {

struct BackendEntry {
    const char* Name;
    std::unique_ptr<WindowSystem> (*Connect)();
};

// The backends in the order they are tried.
std::span<const BackendEntry> Backends();

}  // namespace winsys::core
