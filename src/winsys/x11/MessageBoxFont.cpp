#include "MessageBoxFont.h"

// For XESetCloseDisplay, the only way to hear that a display is being closed.
#include <X11/Xlibint.h>

#include <cstdio>
#include <map>

namespace winsys::x11 {

namespace {

constexpr const char* FontName = "sans-serif:size=10";

bool missingFontReported = false;

// Null where the search found nothing, so that a display without fonts is searched only once. Never
// destroyed: a display may be closed by another static object's destructor at exit, after this file's
// statics are gone.
std::map<Display*, XftFont*>& FontsByDisplay() {
    static auto* fonts = new std::map<Display*, XftFont*>;
    return *fonts;
}

int ForgetFont(Display* display, XExtCodes*) {
    auto found = FontsByDisplay().find(display);
    if (found == FontsByDisplay().end()) {
        return 0;
    }
    if (found->second != nullptr) {
        XftFontClose(display, found->second);
    }
    FontsByDisplay().erase(found);
    return 0;
}

// A cached font outliving its display would be used on a dead connection, and a later display may come
// to the same address. Xlib calls the close hooks newest first, so this one, added after Xft has set up
// its own for the display, still runs while Xft can close the font.
void ForgetFontWhenClosed(Display* display) {
    XExtCodes* codes = XAddExtension(display);
    if (codes != nullptr) {
        XESetCloseDisplay(display, codes->extension, ForgetFont);
    }
}

void ReportMissingFont() {
    if (missingFontReported) {
        return;
    }
    missingFontReported = true;
    std::fprintf(stderr,
                 "kadrix: no font found through fontconfig; install fonts-dejavu-core to see message texts\n");
}

XftFont* OpenFont(Display* display, int screen) {
    XftFont* font = XftFontOpenName(display, screen, FontName);
    if (font == nullptr) {
        ReportMissingFont();
    }
    return font;
}

}  // namespace

XftFont* MessageBoxFont(Display* display, int screen) {
    auto found = FontsByDisplay().find(display);
    if (found != FontsByDisplay().end()) {
        return found->second;
    }
    XftFont* font = OpenFont(display, screen);
    FontsByDisplay().emplace(display, font);
    ForgetFontWhenClosed(display);
    return font;
}

int TextWidth(Display* display, XftFont* font, const std::string& utf8) {
    XGlyphInfo extents{};
    XftTextExtentsUtf8(display, font, reinterpret_cast<const FcChar8*>(utf8.data()), static_cast<int>(utf8.size()),
                       &extents);
    return extents.xOff;
}

}  // namespace winsys::x11
