// Pure translation of X key events into virtual-key codes and key-message data.
#pragma once

#include "winsys/Messages.h"

namespace winsys::x11 {

// The virtual-key code of a physical key, chosen from the keysyms on the key's first (unshifted) level:
// activeGroupKeysym in the keyboard group (layout) in use, firstGroupKeysym in the first group. The key
// is named after what the user's layout prints on it (so a layout's own letter and punctuation
// positions count), falling back to the first group where the active one gives no Latin meaning
// (e.g. a Cyrillic letter). Returns 0 for a key without a code.
WPARAM VirtualKeyFromKeysyms(unsigned long activeGroupKeysym, unsigned long firstGroupKeysym);

struct KeyMessage {
    UINT Msg = 0;       // WM_KEYDOWN, WM_SYSKEYDOWN, WM_KEYUP or WM_SYSKEYUP
    WPARAM WParam = 0;  // virtual-key code
    LPARAM LParam = 0;  // key data, see Messages.h
};

// The message for one key event. xState is the X event's modifier state (the state before the event);
// the key itself counts as held on its own key-down (a key-down of Shift carries Shift). Alt without
// Ctrl makes the message a system key message.
KeyMessage TranslateKey(WPARAM virtualKey, unsigned hardwareKeycode, unsigned xState, bool press, bool autoRepeat);

}  // namespace winsys::x11
