#include "PointerTranslation.h"

#include <X11/X.h>

namespace winsys::x11 {

WPARAM MouseKeyFlags(unsigned xState) {
    WPARAM flags = 0;
    if (xState & Button1Mask) flags |= MK_LBUTTON;
    if (xState & Button2Mask) flags |= MK_MBUTTON;
    if (xState & Button3Mask) flags |= MK_RBUTTON;
    if (xState & ShiftMask) flags |= MK_SHIFT;
    if (xState & ControlMask) flags |= MK_CONTROL;
    return flags;
}

// The X state is the one before the event, so the button's own flag is added on its press and taken
// away on its release.
std::optional<Message> TranslateButton(unsigned button, bool press, unsigned xState, int x, int y, bool doubleClick) {
    // X reports a wheel notch as a press and release of button 4 (away from the user) or 5 (towards);
    // the press alone stands for the notch.
    if (button == Button4 || button == Button5) {
        if (!press) return std::nullopt;
        return core::WheelMessage(false, button == Button4 ? WHEEL_DELTA : -WHEEL_DELTA, MouseKeyFlags(xState), x, y);
    }
    if (button != Button1 && button != Button2 && button != Button3) return std::nullopt;
    return core::ButtonMessage(static_cast<core::MouseButton>(button), press, MouseKeyFlags(xState), x, y, doubleClick);
}

Message TranslateMotion(unsigned xState, int x, int y) { return core::MotionMessage(MouseKeyFlags(xState), x, y); }

}  // namespace winsys::x11
