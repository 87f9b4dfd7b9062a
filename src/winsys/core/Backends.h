// The table of window-system backends, probed in turn when the program connects, as GLFW and SDL keep
// theirs: each entry connects or says, in a DisplayUnavailable, why it cannot.
#pragma once

#include "kadrix/winsys/WindowSystem.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace winsys::core {

struct BackendEntry {
    Backend Which;
    const char* Name;
    // Whether the environment names a server of this backend at all; one that does not is not tried
    // by Automatic (and so its module never loaded), only named in the failure.
    bool (*Named)();
    std::unique_ptr<WindowSystem> (*Connect)();
    const char* NotNamed;  // the failure of an automatic attempt where Named() is false
};

// The backends in the order Automatic tries them (the offscreen one last).
std::span<const BackendEntry> Backends();

// The entries tried, in turn, for a choice.
std::vector<const BackendEntry*> Attempts(Backend backend, bool offscreenLast);

// One line of every failed attempt, in their order.
std::string JoinFailures(const std::vector<std::string>& failures);

}  // namespace winsys::core
