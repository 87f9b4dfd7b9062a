// Smooth scrolling and pinch through XInput 2, for the windows that ask for it: XI 2.1 scroll
// valuators (a touchpad's two-finger scroll, a free-spinning or high-resolution wheel) and XI 2.4 pinch
// gestures. A window that selects XI 2 pointer events gets no core ones from the server any more, so
// its motions and buttons come here too and go on as the core events they stand for.
#pragma once

#include "ScrollValuators.h"

#include <X11/Xlib.h>

#include <optional>
#include <vector>

namespace winsys::x11 {

struct InputLibrary;

// What an XI 2 event of a window comes to.
struct XInputOutcome {
    std::optional<XEvent> Core;      // a motion or button to handle as the core event
    ScrollNotches Scrolled;          // notches of the scroll axes, positive down and right
    std::optional<double> PinchZoom; // the spread's change in this update (above 1: fingers apart)
    int X = 0, Y = 0;                // the pointer, in the window
    unsigned State = 0;              // the core modifier and button state
};

// What the wheel messages of a window's scroll axes and pinches could not carry yet.
struct ScrollDeltas {
    WheelDeltas Vertical;
    WheelDeltas Horizontal;
    WheelDeltas Pinch;
};

// The exact wheel messages (MK_SMOOTHSCROLL) of an outcome: down the axis is towards the user, a
// negative WM_MOUSEWHEEL delta; right a positive WM_MOUSEHWHEEL one; fingers spreading by 1.1 a
// WM_MOUSEWHEEL of -WHEEL_DELTA with MK_CONTROL, as the wheel turned towards the user brings the scene
// nearer.
std::vector<Message> ScrollMessages(const XInputOutcome& outcome, ScrollDeltas& carried);

class XInputScrolling {
public:
    // Selects the window's XI 2 pointer events, or deselects them; false where the server or libXi
    // offers no XI 2.1 (the core wheel buttons go on alone).
    bool Select(Display* display, ::Window window, bool on);
    // Whether the event is one of XInput's; its data claimed.
    bool Owns(const XEvent& event) const;
    // The event window of an XInput event, 0 for others.
    static ::Window EventWindow(const XGenericEventCookie& cookie);
    static bool IsMotion(const XGenericEventCookie& cookie);
    XInputOutcome Translate(Display* display, const XGenericEventCookie& cookie);
    // The pointer entered a window: the scroll axes may have moved while it was away.
    void Entered() { valuators_.ClearMarks(); }
    // The scroll axes of the devices as learnt so far.
    ScrollValuators& Valuators() { return valuators_; }

private:
    bool Available(Display* display);
    void LearnDevice(Display* display, int device);

    std::optional<bool> available_;  // probed on the first selection
    const InputLibrary* library_ = nullptr;
    int opcode_ = -1;
    int minor_ = 0;
    ScrollValuators valuators_;
    double pinchScale_ = 1;
};

}  // namespace winsys::x11
