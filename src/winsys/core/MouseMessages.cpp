/*
 * Builds window messages from button, wheel and motion events, and pairs button presses into
 * double clicks. The builders keep no state: one table gives each button its flag and its three
 * messages, and both ButtonFlag and ButtonMessage read it. The detector does keep state, the last
 * press still waiting for a partner, so it has to see the presses in the order they happen.
 */
#include "MouseMessages.h"

#include <cstdlib>

namespace winsys::core {

namespace {

struct ButtonMessages {
    WPARAM Flag;
    UINT Down;
    UINT Up;
    UINT DoubleClick;
};

ButtonMessages MessagesOf(MouseButton button) {
    switch (button) {
    case MouseButton::Left: return ButtonMessages{MK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK};
    case MouseButton::Middle: return ButtonMessages{MK_MBUTTON, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK};
    default: return ButtonMessages{MK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK};
    }
}

}  // namespace

WPARAM ButtonFlag(MouseButton button) { return MessagesOf(button).Flag; }

Message ButtonMessage(MouseButton button, bool press, WPARAM othersHeld, int x, int y, bool doubleClick) {
    const ButtonMessages messages = MessagesOf(button);
    // The button's own flag is taken out first, so a release does not report it as held even if
    // the caller left it in othersHeld; a press puts it back.
    const WPARAM others = othersHeld & ~messages.Flag;
    if (!press) return Message{messages.Up, others, MakePointLParam(x, y)};
    const UINT msg = doubleClick ? messages.DoubleClick : messages.Down;
    return Message{msg, others | messages.Flag, MakePointLParam(x, y)};
}

Message WheelMessage(bool horizontal, int delta, WPARAM flags, int x, int y) {
    // Narrowing to 16 bits first keeps a negative delta's sign bits out of the rest of the word:
    // -120 becomes 0xFF88, then 0xFF880000, with the low word free for the flags.
    const WPARAM deltaWord = static_cast<WPARAM>(static_cast<std::uint16_t>(delta)) << 16;
    return Message{horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL, deltaWord | flags, MakePointLParam(x, y)};
}

Message MotionMessage(WPARAM flags, int x, int y) { return Message{WM_MOUSEMOVE, flags, MakePointLParam(x, y)}; }

bool DoubleClickDetector::Press(unsigned button, std::uint32_t timeMs, int x, int y) {
    if (button < 1 || button > 3) {
        armed_ = false;
        return false;
    }
    // Unsigned subtraction keeps the interval right across the wrap of the 32-bit clock.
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

}  // namespace winsys::core
