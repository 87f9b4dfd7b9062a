// The connection to the X display named by $DISPLAY.
#include "X11Connect.h"

#include "ErrorHandling.h"
#include "X11WindowSystem.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace winsys::x11 {

// Turns the DISPLAY setting into a ready window system: an unset or empty name and a failed open
// both end in an exception, so the caller never receives null.
std::unique_ptr<WindowSystem> Connect() {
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
    // DisplayString reads the open connection, so this must follow the null check; the handlers
    // are then installed before the window system is constructed.
    xlib::InstallErrorHandlers(DisplayString(display));
    return std::make_unique<X11WindowSystem>(display);
}

}  // namespace winsys::x11
