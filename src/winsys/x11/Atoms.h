// The atoms the X11 window system speaks, interned once per connection.
#pragma once

#include <X11/Xlib.h>

namespace winsys::x11 {

struct Atoms {
    Atom WmProtocols;
    Atom WmDeleteWindow;
    Atom NetWmPing;
    Atom Utf8String;
    Atom NetWmName;
    Atom NetWmPid;
    Atom NetWmState;
    Atom NetWmStateMaximizedVert;
    Atom NetWmStateMaximizedHorz;
    Atom NetWmStateFullscreen;
    Atom NetWmStateModal;
    Atom NetWmWindowType;
    Atom NetWmWindowTypeDialog;
    Atom NetFrameExtents;
    Atom NetRequestFrameExtents;
    Atom NetSupported;
    Atom NetSupportingWmCheck;
    Atom NetWorkarea;
};

Atoms InternAtoms(Display* display);

}  // namespace winsys::x11
