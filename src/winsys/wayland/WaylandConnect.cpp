// The connection to the compositor named by $WAYLAND_DISPLAY (or handed over in $WAYLAND_SOCKET).
#include "WaylandConnect.h"

#include "Diagnostics.h"
#include "WaylandWindowSystem.h"

#include <wayland-client.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace winsys::wayland {

std::unique_ptr<WindowSystem> Connect() {
    const char* socket = std::getenv("WAYLAND_SOCKET");
    const char* name = std::getenv("WAYLAND_DISPLAY");
    const bool handedOver = socket != nullptr && *socket != '\0';
    if (!handedOver && (name == nullptr || *name == '\0')) {
        throw DisplayUnavailable("Wayland: WAYLAND_DISPLAY is not set");
    }
    const std::string shown = handedOver ? std::string("the socket in WAYLAND_SOCKET") : std::string(name);
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        throw DisplayUnavailable("cannot connect to Wayland display \"" + shown + "\" (" + std::strerror(errno) +
                                 "; is a compositor running there, and is XDG_RUNTIME_DIR its folder?)");
    }
    // The window system owns the connection from here, and closes it where it throws.
    return std::make_unique<WaylandWindowSystem>(display, shown);
}

}  // namespace winsys::wayland

// The module's entry, found by name where the library loads the backend at run time.
extern "C" __attribute__((visibility("default"))) winsys::WindowSystem* KadrixConnectWayland(std::string* whyNot) {
    try {
        return winsys::wayland::Connect().release();
    } catch (const winsys::DisplayUnavailable& error) {
        *whyNot = error.what();
        return nullptr;
    }
}

// The version the module was built as, which only a library of the same version may load.
extern "C" __attribute__((visibility("default"))) const char* KadrixBackendVersion() { return KADRIX_VERSION; }

// Where the module's reports go: the library's own reporting, which the program may have given a sink.
extern "C" __attribute__((visibility("default"))) void KadrixForwardReports(winsys::core::Reporter reporter) {
    winsys::core::ForwardReports(reporter);
}
