// Pure translation of keys, named by their keysyms and keycodes (the X numbering, which xkbcommon
// shares), into virtual-key codes and key-message data.
#pragma once

#include "kadrix/winsys/Messages.h"

namespace winsys::core {

// The virtual-key code of a physical key, chosen from the keysyms on the key's first (unshifted) level:
// activeGroupKeysym in the keyboard group (layout) in use, firstGroupKeysym in the first group. The key
// is named after what the user's layout prints on it (so a layout's own letter and punctuation
// positions count), falling back to the first group where the active one gives no Latin meaning
// (e.g. a Cyrillic letter). Returns 0 for a key without a code.
WPARAM VirtualKeyFromKeysyms(unsigned long activeGroupKeysym, unsigned long firstGroupKeysym);

// The keysym that names a key of the keypad: with NumLock on and Shift not held its digit or decimal
// point (level1), else its navigation meaning (level0). For any other key, level0.
unsigned long KeypadAwareKeysym(unsigned long level0, unsigned long level1, bool numLock, bool shift);

// The code of a key by its place on the keyboard, for a key whose keysyms name none (a letter or a
// punctuation key of a layout without Latin letters or with letters of its own, such as a German ü):
// the code of the US layout's key at that place. 0 beyond the main block of keys.
WPARAM VirtualKeyFromPosition(unsigned keycode);

struct KeyMessage {
    UINT Msg = 0;       // WM_KEYDOWN, WM_SYSKEYDOWN, WM_KEYUP or WM_SYSKEYUP
    WPARAM WParam = 0;  // virtual-key code
    LPARAM LParam = 0;  // key data, see Messages.h
};

// The modifiers held before a key event.
struct HeldModifiers {
    bool Shift = false;
    bool Ctrl = false;
    bool Alt = false;
};

// The message for one key event. held is the modifier state before the event; the key itself counts
// as held on its own key-down (a key-down of Shift carries Shift). altGr says
// that AltGr (ISO_Level3_Shift) is held, or that this is its own key-down: Ctrl and Alt are then held.
// Alt without Ctrl makes the message a system key message.
KeyMessage TranslateKey(WPARAM virtualKey, unsigned hardwareKeycode, HeldModifiers held, bool press, bool autoRepeat,
                        bool altGr = false);

}  // namespace winsys::core
