/*
 * Resolves the XInput 2 functions from libXi at run time into a table that is either complete or
 * absent.
 */
#include "InputLibrary.h"

#include "LibrarySymbols.h"

#include <optional>

namespace winsys::x11 {

namespace {

std::optional<InputLibrary> Load() {
    // The soname of Debian's libxi6.
    void* xi = dlopen("libXi.so.6", RTLD_NOW | RTLD_LOCAL);
    // Nothing is reported here, unlike for the fonts, since scrolling still works without the
    // library.
    if (xi == nullptr) return std::nullopt;
    InputLibrary library{};
    const bool complete = core::Resolve(xi, "XIQueryVersion", library.XIQueryVersion) &&
                          core::Resolve(xi, "XISelectEvents", library.XISelectEvents) &&
                          core::Resolve(xi, "XIQueryDevice", library.XIQueryDevice) &&
                          core::Resolve(xi, "XIFreeDeviceInfo", library.XIFreeDeviceInfo);
    if (!complete) return std::nullopt;
    return library;
}

}  // namespace

// A failed load is remembered too, so later calls return null without trying again.
const InputLibrary* LoadInputLibrary() {
    static const std::optional<InputLibrary> library = Load();
    return library ? &*library : nullptr;
}

}  // namespace winsys::x11
