#include "KeyTranslation.h"

#include <X11/X.h>
#include <X11/keysym.h>

namespace winsys::x11 {

namespace {

// Keys that are named by what they do, wherever a layout puts them. The keypad's level 0 is its
// navigation meaning (KP_Home, ...) when NumLock is off, so those share the codes of the dedicated keys.
WPARAM FunctionKeyCode(unsigned long keysym) {
    // A table, one key a line.
    // clang-format off
    switch (keysym) {
    case XK_Return: case XK_KP_Enter: return VK_RETURN;
    case XK_Escape: return VK_ESCAPE;
    case XK_Tab: case XK_ISO_Left_Tab: return VK_TAB;
    case XK_BackSpace: return VK_BACK;
    case XK_space: return VK_SPACE;
    case XK_Left: case XK_KP_Left: return VK_LEFT;
    case XK_Up: case XK_KP_Up: return VK_UP;
    case XK_Right: case XK_KP_Right: return VK_RIGHT;
    case XK_Down: case XK_KP_Down: return VK_DOWN;
    case XK_Home: case XK_KP_Home: return VK_HOME;
    case XK_End: case XK_KP_End: return VK_END;
    case XK_Prior: case XK_KP_Prior: return VK_PRIOR;
    case XK_Next: case XK_KP_Next: return VK_NEXT;
    case XK_Insert: case XK_KP_Insert: return VK_INSERT;
    case XK_Delete: case XK_KP_Delete: return VK_DELETE;
    case XK_Shift_L: case XK_Shift_R: return VK_SHIFT;
    case XK_Control_L: case XK_Control_R: return VK_CONTROL;
    // AltGr is ISO_Level3_Shift (or Mode_switch on old keymaps); the other platform calls it Alt too.
    case XK_Alt_L: case XK_Alt_R: case XK_Meta_L: case XK_Meta_R:
    case XK_ISO_Level3_Shift: case XK_Mode_switch: return VK_MENU;
    case XK_Caps_Lock: return VK_CAPITAL;
    case XK_Num_Lock: return VK_NUMLOCK;
    case XK_Scroll_Lock: return VK_SCROLL;
    case XK_Pause: return VK_PAUSE;
    case XK_Print: case XK_Sys_Req: return VK_SNAPSHOT;
    case XK_Super_L: return VK_LWIN;
    case XK_Super_R: return VK_RWIN;
    case XK_Menu: return VK_APPS;
    case XK_KP_Begin: return VK_CLEAR;
    case XK_KP_Multiply: return VK_MULTIPLY;
    case XK_KP_Add: return VK_ADD;
    case XK_KP_Separator: return VK_SEPARATOR;
    case XK_KP_Subtract: return VK_SUBTRACT;
    case XK_KP_Decimal: return VK_DECIMAL;
    case XK_KP_Divide: return VK_DIVIDE;
    default: break;
    }
    // clang-format on
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return VK_NUMPAD0 + (keysym - XK_KP_0);
    if (keysym >= XK_F1 && keysym <= XK_F24) return VK_F1 + (keysym - XK_F1);
    return 0;
}

// Keys named by the character their layout prints on them. Only ASCII letters count as letters:
// an accented Latin letter has no fixed code of its own and gets 0, like a Cyrillic one.
WPARAM CharacterKeyCode(unsigned long keysym) {
    if (keysym >= XK_a && keysym <= XK_z) return 'A' + (keysym - XK_a);
    if (keysym >= XK_A && keysym <= XK_Z) return 'A' + (keysym - XK_A);
    if (keysym >= XK_0 && keysym <= XK_9) return '0' + (keysym - XK_0);
    switch (keysym) {
    case XK_equal:
    case XK_plus: return VK_OEM_PLUS;
    case XK_minus: return VK_OEM_MINUS;
    case XK_comma: return VK_OEM_COMMA;
    case XK_period: return VK_OEM_PERIOD;
    case XK_slash: return VK_OEM_2;
    case XK_grave: return VK_OEM_3;
    case XK_bracketleft: return VK_OEM_4;
    case XK_backslash: return VK_OEM_5;
    case XK_bracketright: return VK_OEM_6;
    case XK_apostrophe: return VK_OEM_7;
    case XK_semicolon: return VK_OEM_1;
    default: return 0;
    }
}

WPARAM KeyCodeOf(unsigned long keysym) {
    if (WPARAM code = FunctionKeyCode(keysym)) return code;
    return CharacterKeyCode(keysym);
}

}  // namespace

// The active layout names the key, as a keyboard layout does on the other platform (so 'Z' follows a
// German layout's Z key); where that layout gives the key no code (a Cyrillic or Greek letter), the
// first group's keysym names it, so shortcuts keep working in a non-Latin layout.
WPARAM VirtualKeyFromKeysyms(unsigned long activeGroupKeysym, unsigned long firstGroupKeysym) {
    if (WPARAM code = KeyCodeOf(activeGroupKeysym)) return code;
    return KeyCodeOf(firstGroupKeysym);
}

unsigned long KeypadAwareKeysym(unsigned long level0, unsigned long level1, bool numLock, bool shift) {
    // The navigation meanings of the keypad's digit and decimal-point keys, KP_Home to KP_Delete.
    const bool keypadNavigation = level0 >= XK_KP_Home && level0 <= XK_KP_Delete;
    const bool keypadDigit =
        (level1 >= XK_KP_0 && level1 <= XK_KP_9) || level1 == XK_KP_Decimal || level1 == XK_KP_Separator;
    // Shift takes NumLock back for as long as it is held, as on the other platform.
    return keypadNavigation && keypadDigit && numLock && !shift ? level1 : level0;
}

WPARAM VirtualKeyFromPosition(unsigned keycode) {
    // The main block's keycodes, the same in the evdev and the older xfree86 sets.
    static constexpr const char* digits = "1234567890";
    static constexpr const char* top = "QWERTYUIOP";
    static constexpr const char* middle = "ASDFGHJKL";
    static constexpr const char* bottom = "ZXCVBNM";
    if (keycode >= 10 && keycode <= 19) return static_cast<WPARAM>(digits[keycode - 10]);
    if (keycode >= 24 && keycode <= 33) return static_cast<WPARAM>(top[keycode - 24]);
    if (keycode >= 38 && keycode <= 46) return static_cast<WPARAM>(middle[keycode - 38]);
    if (keycode >= 52 && keycode <= 58) return static_cast<WPARAM>(bottom[keycode - 52]);
    switch (keycode) {
    case 20: return VK_OEM_MINUS;
    case 21: return VK_OEM_PLUS;
    case 34: return VK_OEM_4;
    case 35: return VK_OEM_6;
    case 47: return VK_OEM_1;
    case 48: return VK_OEM_7;
    case 49: return VK_OEM_3;
    case 51: return VK_OEM_5;
    case 59: return VK_OEM_COMMA;
    case 60: return VK_OEM_PERIOD;
    case 61: return VK_OEM_2;
    case 94: return VK_OEM_102;
    default: return 0;
    }
}

namespace {

// The X state is the one before the event, so a modifier key's own press is not in it yet and its
// own release still is: the key itself decides on its own events.
bool ModifierHeld(unsigned xState, unsigned mask, WPARAM virtualKey, WPARAM modifierKey, bool press) {
    if (virtualKey == modifierKey) return press;
    return (xState & mask) != 0;
}

UINT MessageFor(bool press, bool system) {
    if (press) return system ? WM_SYSKEYDOWN : WM_KEYDOWN;
    return system ? WM_SYSKEYUP : WM_KEYUP;
}

}  // namespace

KeyMessage TranslateKey(WPARAM virtualKey, unsigned hardwareKeycode, unsigned xState, bool press, bool autoRepeat,
                        bool altGr) {
    const bool shift = ModifierHeld(xState, ShiftMask, virtualKey, VK_SHIFT, press);
    // AltGr is reported as Ctrl and Alt held, as the other platform does.
    const bool ctrl = altGr || ModifierHeld(xState, ControlMask, virtualKey, VK_CONTROL, press);
    const bool alt = altGr || ModifierHeld(xState, Mod1Mask, virtualKey, VK_MENU, press);

    LPARAM data = 1 | static_cast<LPARAM>((hardwareKeycode & 0xFFu) << 16);
    if (shift) data |= KF_SHIFT_HELD;
    if (ctrl) data |= KF_CTRL_HELD;
    if (alt) data |= KF_ALT_HELD;
    if (autoRepeat || !press) data |= KF_REPEAT;
    if (!press) data |= KF_UP;

    // Ctrl+Alt stands for AltGr, which types characters, so it makes ordinary key messages.
    const bool system = alt && !ctrl;
    return KeyMessage{MessageFor(press, system), virtualKey, data};
}

}  // namespace winsys::x11
