#include "PointerTranslation.h"

#include <X11/X.h>

#include <cstdlib>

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

namespace {

struct ButtonMessages {
    WPARAM Flag;
    UINT Down;
    UINT Up;
    UINT DoubleClick;
};

std::optional<ButtonMessages> ClickButton(unsigned button) {
    switch (button) {
    case Button1: return ButtonMessages{MK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK};
    case Button2: return ButtonMessages{MK_MBUTTON, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK};
    case Button3: return ButtonMessages{MK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK};
    default: return std::nullopt;
    }
}

// X reports a wheel notch as a press and release of button 4 (away from the user) or 5 (towards);
// the press alone stands for the notch.
std::optional<Message> WheelMessage(unsigned button, unsigned xState, int x, int y) {
    const int delta = button == Button4 ? WHEEL_DELTA : -WHEEL_DELTA;
    const WPARAM deltaWord = static_cast<WPARAM>(static_cast<std::uint16_t>(delta)) << 16;
    return Message{WM_MOUSEWHEEL, deltaWord | MouseKeyFlags(xState), MakePointLParam(x, y)};
}

}  // namespace

// The X state is the one before the event, so the button's own flag is added on its press and taken
// away on its release.
std::optional<Message> TranslateButton(unsigned button, bool press, unsigned xState, int x, int y, bool doubleClick) {
    if (button == Button4 || button == Button5) {
        if (!press) return std::nullopt;
        return WheelMessage(button, xState, x, y);
    }
    const std::optional<ButtonMessages> messages = ClickButton(button);
    if (!messages) return std::nullopt;
    const WPARAM others = MouseKeyFlags(xState) & ~messages->Flag;
    if (!press) return Message{messages->Up, others, MakePointLParam(x, y)};
    const UINT msg = doubleClick ? messages->DoubleClick : messages->Down;
    return Message{msg, others | messages->Flag, MakePointLParam(x, y)};
}

Message TranslateMotion(unsigned xState, int x, int y) {
    return Message{WM_MOUSEMOVE, MouseKeyFlags(xState), MakePointLParam(x, y)};
}

bool DoubleClickDetector::Press(unsigned button, std::uint32_t timeMs, int x, int y) {
    if (button < Button1 || button > Button3) {
        armed_ = false;
        return false;
    }
    // Unsigned subtraction keeps the interval right across the wrap of the server's 32-bit clock.
    const bool completes = armed_ && button == button_ && timeMs - time_ <= TimeMs && std::abs(x - x_) <= Distance &&
                           std::abs(y - y_) <= Distance;
    if (completes) {
        armed_ = false;
        return true;
    }
    armed_ = true;
    button_ = button;
    time_ = timeMs;
    x_ = x;
    y_ = y;
    return false;
}

}  // namespace winsys::x11
