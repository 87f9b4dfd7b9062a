// The outer rectangle of a form's window, as the window system in use reports it.
#pragma once

#include "kadrix/winsys/WindowSystem.h"

#include <ostream>

struct WindowRect {
    int Left, Top, Width, Height;
    bool operator==(const WindowRect&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const WindowRect& r) {
    return out << r.Width << "x" << r.Height << " at (" << r.Left << "," << r.Top << ")";
}

inline WindowRect WindowRectOf(winsys::HWND window) {
    WindowRect r{};
    winsys::CurrentOrConnect().GetWindowRect(window, r.Left, r.Top, r.Width, r.Height);
    return r;
}
