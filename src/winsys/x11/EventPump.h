// What a modal box needs of the X11 window system: the display it lives on and a way to run the
// program's events while the box is up.
#pragma once

#include "winsys/WindowSystem.h"

#include <X11/Xlib.h>

#include <functional>

namespace winsys::x11 {

class EventPump {
public:
    virtual Display* NativeDisplay() = 0;
    virtual int NativeScreen() = 0;
    virtual ::Window NativeWindow(HWND window) = 0;   // 0 for null
    virtual Atom InternAtom(const char* name) = 0;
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
