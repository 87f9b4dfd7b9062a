// libXi, the client side of XInput 2, loaded when a window first asks for smooth scrolling rather than
// at start-up: a program that never does (the demo) neither loads it nor asks the server about it.
#pragma once

#include <X11/extensions/XInput2.h>

namespace winsys::x11 {

// The functions of libXi the window system uses.
struct InputLibrary {
    decltype(&::XIQueryVersion) XIQueryVersion;
    decltype(&::XISelectEvents) XISelectEvents;
    decltype(&::XIQueryDevice) XIQueryDevice;
    decltype(&::XIFreeDeviceInfo) XIFreeDeviceInfo;
};

// The library, loaded on the first call and kept to the process's end; null where it cannot be loaded
// (then the core wheel buttons go on as they are).
const InputLibrary* LoadInputLibrary();

}  // namespace winsys::x11
