// What a modal box needs of the X11 window system: the display it lives on, the connection's atoms and
// font, and a way to run the program's events while the box is up.
#pragma once

#include "Atoms.h"
#include "kadrix/winsys/WindowSystem.h"

#include <X11/Xlib.h>

#include <functional>

// Xfts font, declared so that users of this header need not find Xfts and FreeTypes headers.
struct _XftFont;

namespace winsys::x11 {

class EventPump {
public:
    virtual Display* NativeDisplay() = 0;
    virtual int NativeScreen() = 0;
    virtual ::Window NativeWindow(HWND window) = 0;  // 0 for null
    virtual const Atoms& InternedAtoms() = 0;
    // The font of the message boxes, looked up on first use (so that start-up pays nothing for it) and
    // kept until the connection closes; null, said once on stderr, where fontconfig finds none.
    virtual _XftFont* MessageBoxFont() = 0;
    // The screen's dots per inch, which message boxes are laid out for.
    virtual int ScreenPixelsPerInch() = 0;
    // Runs the loop (X events and timers, without busy-waiting) until done() is true. Every event of
    // modalWindow goes to modalHandler; key, button, motion and crossing events of any other window of
    // this program are dropped (the owner gets no input); everything else (Expose, ConfigureNotify,
    // timers, ...) is handled as usual.
    virtual void RunModal(::Window modalWindow, const std::function<void(XEvent&)>& modalHandler,
                          const std::function<bool()>& done) = 0;

protected:
    ~EventPump() = default;
};

}  // namespace winsys::x11
