/*
 * Unpacks X modifier bits into flags, then leaves the key translation to core.
 */
#include "X11Keys.h"

#include <X11/X.h>

namespace winsys::x11 {

core::HeldModifiers HeldModifiersOf(unsigned xState) {
    // Other bits, such as LockMask, are dropped: state 3 (Shift and Lock) gives true, false,
    // false.
    return core::HeldModifiers{(xState & ShiftMask) != 0, (xState & ControlMask) != 0, (xState & Mod1Mask) != 0};
}

KeyMessage TranslateKey(WPARAM virtualKey, unsigned hardwareKeycode, unsigned xState, bool press, bool autoRepeat,
                        bool altGr) {
    return core::TranslateKey(virtualKey, hardwareKeycode, HeldModifiersOf(xState), press, autoRepeat, altGr);
}

}  // namespace winsys::x11
