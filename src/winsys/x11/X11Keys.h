// X key events' modifier states in the key table's terms.
#pragma once

#include "KeyTranslation.h"

namespace winsys::x11 {

using core::KeyMessage;
using core::KeypadAwareKeysym;
using core::VirtualKeyFromKeysyms;
using core::VirtualKeyFromPosition;

// Shift, Ctrl and Alt (Mod1) of an X modifier state.
core::HeldModifiers HeldModifiersOf(unsigned xState);

// The message for one key event, xState being the X event's modifier state (the state before it).
KeyMessage TranslateKey(WPARAM virtualKey, unsigned hardwareKeycode, unsigned xState, bool press, bool autoRepeat,
                        bool altGr = false);

}  // namespace winsys::x11
