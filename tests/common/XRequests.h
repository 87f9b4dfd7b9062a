// Small wrappers over Xlib requests that the probe, the captures and the input share.
#pragma once

#include "XErrorTrap.h"

#include <X11/Xlib.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kadrix::testing {

std::string HexId(unsigned long id);  // "0x1a00003"

// Runs requests about a window of another program; throws if it failed, which mostly means the
// window is gone by now.
template <typename Requests>
auto Checked(Display* display, Window window, const char* what, Requests&& requests) {
    XErrorTrap trap(display);
    auto result = requests();
    if (int error = trap.Check(); error != Success) {
        char reason[128];
        XGetErrorText(display, error, reason, sizeof reason);
        throw std::runtime_error("cannot " + std::string(what) + " of window " + HexId(window) + ": " + reason +
                                 " (has the window gone?)");
    }
    return result;
}

struct PropertyValue {
    Atom type = 0;
    int format = 0;
    std::vector<unsigned char> bytes;    // for format 8
    std::vector<unsigned long> numbers;  // for formats 16 and 32
};

// The whole property, or nothing when the window does not have it.
std::optional<PropertyValue> ReadProperty(Display* display, Window window, Atom property);
std::vector<unsigned long> ReadNumbers(Display* display, Window window, Atom property);
std::vector<Window> ChildrenOf(Display* display, Window window);  // bottom of the stack first
Window ParentOf(Display* display, Window window);
std::string AtomName(Display* display, Atom atom);

}  // namespace kadrix::testing
