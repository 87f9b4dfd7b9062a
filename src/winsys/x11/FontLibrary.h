// Xft and fontconfig, loaded when the first message box needs them rather than at start-up: they and
// the libraries under them (FreeType, libpng, expat, ...) are a dozen shared objects that would
// otherwise widen every symbol look-up while the OpenGL driver is being loaded.
#pragma once

#include <X11/Xft/Xft.h>
#include <fontconfig/fontconfig.h>

#include <string>

namespace winsys::x11 {

// The functions of Xft and fontconfig the message box uses.
struct FontLibrary {
    decltype(&::XftFontOpenName) XftFontOpenName;
    decltype(&::XftFontClose) XftFontClose;
    decltype(&::XftTextExtentsUtf8) XftTextExtentsUtf8;
    decltype(&::XftColorAllocValue) XftColorAllocValue;
    decltype(&::XftColorFree) XftColorFree;
    decltype(&::XftDrawCreate) XftDrawCreate;
    decltype(&::XftDrawDestroy) XftDrawDestroy;
    decltype(&::XftDrawStringUtf8) XftDrawStringUtf8;
    decltype(&::FcConfigGetCurrent) FcConfigGetCurrent;
    decltype(&::FcConfigGetFontDirs) FcConfigGetFontDirs;
    decltype(&::FcConfigGetConfigFiles) FcConfigGetConfigFiles;
    decltype(&::FcStrListNext) FcStrListNext;
    decltype(&::FcStrListDone) FcStrListDone;
};

// The libraries, loaded on the first call and kept to the process's end; null where they cannot be
// loaded, which is said once on stderr.
const FontLibrary* LoadFontLibrary();

}  // namespace winsys::x11
