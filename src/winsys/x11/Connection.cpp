// The process's connection to its display, and the window system in use.
#include "ErrorHandling.h"
#include "X11WindowSystem.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace winsys {

namespace {

// Owns the X connection, while installed only points at the system in use, which may be a
// replacement owned elsewhere.
std::unique_ptr<WindowSystem> x11System;
WindowSystem* installed = nullptr;

}  // namespace

std::unique_ptr<WindowSystem> ConnectToDisplay() {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        throw DisplayUnavailable(
            "cannot open an X display: DISPLAY is not set (start the program inside an X session, or set "
            "DISPLAY to a running X server, e.g. DISPLAY=:0)");
    }
    Display* display = XOpenDisplay(name);
    if (display == nullptr) {
        throw DisplayUnavailable(std::string("cannot open X display \"") + name +
                                 "\" (is an X server running there, and may this user connect to it?)");
    }
    // Before the window system is built, so that errors from its own first requests already reach
    // these handlers.
    x11::InstallErrorHandlers(DisplayString(display));
    return std::make_unique<x11::X11WindowSystem>(display);
}

WindowSystem& CurrentOrConnect() { return installed != nullptr ? *installed : Connect(); }

bool IsConnected() { return installed != nullptr; }

// If connecting throws, both pointers stay as they were and a later call tries again. A
// replacement installed earlier stays in use, even though the X system is opened beside it.
WindowSystem& Connect() {
    if (!x11System) {
        x11System = ConnectToDisplay();
    }
    if (installed == nullptr) {
        installed = x11System.get();
    }
    return *installed;
}

WindowSystem* Install(WindowSystem* replacement) {
    WindowSystem* previous = installed;
    installed = replacement;
    return previous;
}

// Clears installed before its object goes, and leaves a replacement in place.
void Disconnect() {
    if (installed == x11System.get()) {
        installed = nullptr;
    }
    x11System.reset();
}

}  // namespace winsys
