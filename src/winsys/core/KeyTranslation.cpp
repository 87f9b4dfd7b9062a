#include "KeyTranslation.h"

#include "Keysyms.h"

namespace winsys::core {

namespace {

// Keys that are named by what they do, wherever a layout puts them. The keypad's level 0 is its
// navigation meaning (KP_Home, ...) when NumLock is off, so those share the codes of the dedicated keys.
WPARAM FunctionKeyCode(unsigned long keysym) {
    // A table, one key a line.
    // clang-format off
    switch (keysym) {
    case keysym::Key_Return: case keysym::Key_KP_Enter: return VK_RETURN;
    case keysym::Key_Escape: return VK_ESCAPE;
    case keysym::Key_Tab: case keysym::Key_ISO_Left_Tab: return VK_TAB;
    case keysym::Key_BackSpace: return VK_BACK;
    case keysym::Key_space: return VK_SPACE;
    case keysym::Key_Left: case keysym::Key_KP_Left: return VK_LEFT;
    case keysym::Key_Up: case keysym::Key_KP_Up: return VK_UP;
    case keysym::Key_Right: case keysym::Key_KP_Right: return VK_RIGHT;
    case keysym::Key_Down: case keysym::Key_KP_Down: return VK_DOWN;
    case keysym::Key_Home: case keysym::Key_KP_Home: return VK_HOME;
    case keysym::Key_End: case keysym::Key_KP_End: return VK_END;
    case keysym::Key_Prior: case keysym::Key_KP_Prior: return VK_PRIOR;
    case keysym::Key_Next: case keysym::Key_KP_Next: return VK_NEXT;
    case keysym::Key_Insert: case keysym::Key_KP_Insert: return VK_INSERT;
    case keysym::Key_Delete: case keysym::Key_KP_Delete: return VK_DELETE;
    case keysym::Key_Shift_L: case keysym::Key_Shift_R: return VK_SHIFT;
    case keysym::Key_Control_L: case keysym::Key_Control_R: return VK_CONTROL;
    // AltGr is ISO_Level3_Shift (or Mode_switch on old keymaps); the other platform calls it Alt too.
    case keysym::Key_Alt_L: case keysym::Key_Alt_R: case keysym::Key_Meta_L: case keysym::Key_Meta_R:
    case keysym::Key_ISO_Level3_Shift: case keysym::Key_Mode_switch: return VK_MENU;
    case keysym::Key_Caps_Lock: return VK_CAPITAL;
    case keysym::Key_Num_Lock: return VK_NUMLOCK;
    case keysym::Key_Scroll_Lock: return VK_SCROLL;
    case keysym::Key_Pause: return VK_PAUSE;
    case keysym::Key_Print: case keysym::Key_Sys_Req: return VK_SNAPSHOT;
    case keysym::Key_Super_L: return VK_LWIN;
    case keysym::Key_Super_R: return VK_RWIN;
    case keysym::Key_Menu: return VK_APPS;
    case keysym::Key_KP_Begin: return VK_CLEAR;
    case keysym::Key_KP_Multiply: return VK_MULTIPLY;
    case keysym::Key_KP_Add: return VK_ADD;
    case keysym::Key_KP_Separator: return VK_SEPARATOR;
    case keysym::Key_KP_Subtract: return VK_SUBTRACT;
    case keysym::Key_KP_Decimal: return VK_DECIMAL;
    case keysym::Key_KP_Divide: return VK_DIVIDE;
    default: break;
    }
    // clang-format on
    if (keysym >= keysym::Key_KP_0 && keysym <= keysym::Key_KP_9) return VK_NUMPAD0 + (keysym - keysym::Key_KP_0);
    if (keysym >= keysym::Key_F1 && keysym <= keysym::Key_F24) return VK_F1 + (keysym - keysym::Key_F1);
    return 0;
}

// Keys named by the character their layout prints on them. Only ASCII letters count as letters:
// an accented Latin letter has no fixed code of its own and gets 0, like a Cyrillic one.
WPARAM CharacterKeyCode(unsigned long keysym) {
    if (keysym >= keysym::Key_a && keysym <= keysym::Key_z) return 'A' + (keysym - keysym::Key_a);
    if (keysym >= keysym::Key_A && keysym <= keysym::Key_Z) return 'A' + (keysym - keysym::Key_A);
    if (keysym >= keysym::Key_0 && keysym <= keysym::Key_9) return '0' + (keysym - keysym::Key_0);
    switch (keysym) {
    case keysym::Key_equal:
    case keysym::Key_plus: return VK_OEM_PLUS;
    case keysym::Key_minus: return VK_OEM_MINUS;
    case keysym::Key_comma: return VK_OEM_COMMA;
    case keysym::Key_period: return VK_OEM_PERIOD;
    case keysym::Key_slash: return VK_OEM_2;
    case keysym::Key_grave: return VK_OEM_3;
    case keysym::Key_bracketleft: return VK_OEM_4;
    case keysym::Key_backslash: return VK_OEM_5;
    case keysym::Key_bracketright: return VK_OEM_6;
    case keysym::Key_apostrophe: return VK_OEM_7;
    case keysym::Key_semicolon: return VK_OEM_1;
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
    const bool keypadNavigation = level0 >= keysym::Key_KP_Home && level0 <= keysym::Key_KP_Delete;
    const bool keypadDigit = (level1 >= keysym::Key_KP_0 && level1 <= keysym::Key_KP_9) ||
                             level1 == keysym::Key_KP_Decimal || level1 == keysym::Key_KP_Separator;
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

// The state is the one before the event, so a modifier key's own press is not in it yet and its own
// release still is: the key itself decides on its own events.
bool ModifierHeld(bool heldBefore, WPARAM virtualKey, WPARAM modifierKey, bool press) {
    if (virtualKey == modifierKey) return press;
    return heldBefore;
}

UINT MessageFor(bool press, bool system) {
    if (press) return system ? WM_SYSKEYDOWN : WM_KEYDOWN;
    return system ? WM_SYSKEYUP : WM_KEYUP;
}

}  // namespace

KeyMessage TranslateKey(WPARAM virtualKey, unsigned hardwareKeycode, HeldModifiers held, bool press, bool autoRepeat,
                        bool altGr) {
    const bool shift = ModifierHeld(held.Shift, virtualKey, VK_SHIFT, press);
    // AltGr is reported as Ctrl and Alt held, as the other platform does.
    const bool ctrl = altGr || ModifierHeld(held.Ctrl, virtualKey, VK_CONTROL, press);
    const bool alt = altGr || ModifierHeld(held.Alt, virtualKey, VK_MENU, press);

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

}  // namespace winsys::core
