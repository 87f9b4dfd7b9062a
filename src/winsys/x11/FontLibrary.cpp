/*
 * Opens Xft and fontconfig with dlopen and gathers their functions in one table, which callers get
 * whole or not at all.
 */
#include "FontLibrary.h"

#include "Diagnostics.h"
#include "LibrarySymbols.h"

#include <optional>

namespace winsys::x11 {

namespace {

std::optional<FontLibrary> Load() {
    // The sonames of Debian's libxft2 and libfontconfig1; Xft brings fontconfig in itself.
    void* xft = dlopen("libXft.so.2", RTLD_NOW | RTLD_LOCAL);
    // Tried only once Xft has loaded, so that dlerror() below still describes the first failure.
    void* fontconfig = xft != nullptr ? dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (xft == nullptr || fontconfig == nullptr) {
        core::Report(std::string("message texts are left out: ") + dlerror() + " (install libxft2)");
        return std::nullopt;
    }
    // The chain stops at the first function that does not resolve, and one missing function
    // rejects the whole table, so callers need to test only the table's pointer and not each
    // entry.
    FontLibrary library{};
    const bool complete = core::Resolve(xft, "XftFontOpenName", library.XftFontOpenName) &&
                          core::Resolve(xft, "XftFontClose", library.XftFontClose) &&
                          core::Resolve(xft, "XftTextExtentsUtf8", library.XftTextExtentsUtf8) &&
                          core::Resolve(xft, "XftColorAllocValue", library.XftColorAllocValue) &&
                          core::Resolve(xft, "XftColorFree", library.XftColorFree) &&
                          core::Resolve(xft, "XftDrawCreate", library.XftDrawCreate) &&
                          core::Resolve(xft, "XftDrawDestroy", library.XftDrawDestroy) &&
                          core::Resolve(xft, "XftDrawStringUtf8", library.XftDrawStringUtf8) &&
                          core::Resolve(fontconfig, "FcConfigGetCurrent", library.FcConfigGetCurrent) &&
                          core::Resolve(fontconfig, "FcConfigGetFontDirs", library.FcConfigGetFontDirs) &&
                          core::Resolve(fontconfig, "FcConfigGetConfigFiles", library.FcConfigGetConfigFiles) &&
                          core::Resolve(fontconfig, "FcStrListNext", library.FcStrListNext) &&
                          core::Resolve(fontconfig, "FcStrListDone", library.FcStrListDone);
    if (!complete) {
        core::Report("message texts are left out: libXft.so.2 or libfontconfig.so.1 lacks a function the boxes use");
        return std::nullopt;
    }
    // The handles are not closed, because the function pointers are valid only while their
    // libraries stay loaded.
    return library;
}

}  // namespace

// The static keeps a failure as well as a success: after an empty result, later calls return null
// at once, without another load or a second report. The pointer handed out leads into that static,
// so callers must not free it.
const FontLibrary* LoadFontLibrary() {
    static const std::optional<FontLibrary> library = Load();
    return library ? &*library : nullptr;
}

}  // namespace winsys::x11
