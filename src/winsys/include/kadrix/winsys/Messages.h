// Message records and the numeric vocabulary (messages, keys, flags, commands) that the window-system
// layer speaks to the layers above it. The values are the classic Win32 ones, so that code written
// against those meanings keeps them.
#pragma once

#include <cstdint>

namespace winsys {

using UINT = std::uint32_t;
using WPARAM = std::uint32_t;
using LPARAM = std::int32_t;
using LRESULT = std::int32_t;
using BOOL = int;

// Many C headers (<jpeglib.h>, <dbus/dbus.h>, GLib's) define TRUE and FALSE as macros of these values;
// after them, theirs serve.
#ifndef FALSE
constexpr BOOL FALSE = 0;
#endif
#ifndef TRUE
constexpr BOOL TRUE = 1;
#endif

// One window message as the window procedure receives it.
struct Message {
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;
};

// Window messages.
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_MOUSEHWHEEL = 0x020E;
constexpr UINT WM_SIZING = 0x0214;
// Files were dropped on a window that accepts them (WindowSystem::DragAcceptFiles): WParam names the drop
// for WindowSystem::DragQueryFiles while the message is handled, LParam is the point of the drop in
// client pixels, packed as a mouse message's.
constexpr UINT WM_DROPFILES = 0x0233;
// The window's resolution changed (it moved to an output of another scale): WParam's words are the new
// dots per inch; the WM_SIZE of its new pixel size follows.
constexpr UINT WM_DPICHANGED = 0x02E0;

// WM_SIZE kinds (WParam).
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;

// System commands (WM_SYSCOMMAND WParam; the four low bits are the window system's own).
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_RESTORE = 0xF120;
// This window system's own: the user made the window fill its screen, or ended that, through the window
// manager or the compositor. Only a window whose program has used WindowSystem::SetFullscreen gets them.
constexpr WPARAM SC_FULLSCREEN = 0xF1A0;
constexpr WPARAM SC_WINDOWED = 0xF1B0;

// Mouse button and key flags of mouse messages (WParam), compared as a whole by their receivers.
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;
// This window system's own flag of WM_MOUSEWHEEL and WM_MOUSEHWHEEL: the delta is exact, from a smooth
// scroll axis or (with MK_CONTROL) a pinch, and may be any part of WHEEL_DELTA; a window gets these only
// after WindowSystem::SetSmoothScrolling. A pinch's delta is WHEEL_DELTA for each factor of 1.1 by which
// the fingers came together (negative as they spread).
constexpr WPARAM MK_SMOOTHSCROLL = 0x0800;

constexpr int WHEEL_DELTA = 120;

// Key messages (WM_KEYDOWN, WM_SYSKEYDOWN): WParam is the virtual-key code, LParam packs the key data.
// Bits 0-15 repeat count, 16-23 hardware key code, 29 Alt held, 30 key was already down (auto-repeat),
// 31 transition (set on key-up). Bits 25 and 26, unused by the classic encoding, carry Shift and Ctrl as
// held at the moment of the event, so that every key message carries its whole shift state with it.
constexpr LPARAM KF_SHIFT_HELD = 1 << 25;
constexpr LPARAM KF_CTRL_HELD = 1 << 26;
constexpr LPARAM KF_ALT_HELD = 1 << 29;
constexpr LPARAM KF_REPEAT = 1 << 30;
constexpr LPARAM KF_UP = static_cast<LPARAM>(0x80000000u);

// Virtual-key codes: the WParam of a key message, and the Key of a form's OnKeyDown. A key is named by what
// it does (Enter, F5, Page Up), or by the character the active layout prints on it: a letter is its
// upper-case ASCII code ('A' to 'Z') and a digit of the main block its ASCII digit ('0' to '9'), with or
// without Shift; other printing keys are the VK_OEM_ codes below. The numeric keypad's digits are
// VK_NUMPAD0 to VK_NUMPAD9 while NumLock is on (and Shift is not held); otherwise they are the
// navigation keys they are marked with (VK_HOME, VK_LEFT, ..., and VK_CLEAR for the 5).
constexpr WPARAM VK_BACK = 0x08;  // Backspace
constexpr WPARAM VK_TAB = 0x09;
constexpr WPARAM VK_CLEAR = 0x0C;   // keypad 5 without NumLock
constexpr WPARAM VK_RETURN = 0x0D;  // Enter, and the keypad's Enter
constexpr WPARAM VK_SHIFT = 0x10;
constexpr WPARAM VK_CONTROL = 0x11;
constexpr WPARAM VK_MENU = 0x12;  // Alt (and AltGr)
constexpr WPARAM VK_PAUSE = 0x13;
constexpr WPARAM VK_CAPITAL = 0x14;  // Caps Lock
constexpr WPARAM VK_ESCAPE = 0x1B;
constexpr WPARAM VK_SPACE = 0x20;
constexpr WPARAM VK_PRIOR = 0x21;  // Page Up
constexpr WPARAM VK_NEXT = 0x22;   // Page Down
constexpr WPARAM VK_END = 0x23;
constexpr WPARAM VK_HOME = 0x24;
constexpr WPARAM VK_LEFT = 0x25;
constexpr WPARAM VK_UP = 0x26;
constexpr WPARAM VK_RIGHT = 0x27;
constexpr WPARAM VK_DOWN = 0x28;
constexpr WPARAM VK_SNAPSHOT = 0x2C;  // Print Screen
constexpr WPARAM VK_INSERT = 0x2D;
constexpr WPARAM VK_DELETE = 0x2E;
// '0'..'9' and 'A'..'Z' are their ASCII codes.
constexpr WPARAM VK_LWIN = 0x5B;  // the Super (Windows) keys
constexpr WPARAM VK_RWIN = 0x5C;
constexpr WPARAM VK_APPS = 0x5D;  // the Menu key
constexpr WPARAM VK_NUMPAD0 = 0x60;
constexpr WPARAM VK_NUMPAD1 = 0x61;
constexpr WPARAM VK_NUMPAD2 = 0x62;
constexpr WPARAM VK_NUMPAD3 = 0x63;
constexpr WPARAM VK_NUMPAD4 = 0x64;
constexpr WPARAM VK_NUMPAD5 = 0x65;
constexpr WPARAM VK_NUMPAD6 = 0x66;
constexpr WPARAM VK_NUMPAD7 = 0x67;
constexpr WPARAM VK_NUMPAD8 = 0x68;
constexpr WPARAM VK_NUMPAD9 = 0x69;
constexpr WPARAM VK_MULTIPLY = 0x6A;
constexpr WPARAM VK_ADD = 0x6B;
constexpr WPARAM VK_SEPARATOR = 0x6C;
constexpr WPARAM VK_SUBTRACT = 0x6D;
constexpr WPARAM VK_DECIMAL = 0x6E;
constexpr WPARAM VK_DIVIDE = 0x6F;
constexpr WPARAM VK_F1 = 0x70;  // the function keys follow each other: VK_F1 + n - 1 is Fn
constexpr WPARAM VK_F2 = 0x71;
constexpr WPARAM VK_F3 = 0x72;
constexpr WPARAM VK_F4 = 0x73;
constexpr WPARAM VK_F5 = 0x74;
constexpr WPARAM VK_F6 = 0x75;
constexpr WPARAM VK_F7 = 0x76;
constexpr WPARAM VK_F8 = 0x77;
constexpr WPARAM VK_F9 = 0x78;
constexpr WPARAM VK_F10 = 0x79;
constexpr WPARAM VK_F11 = 0x7A;
constexpr WPARAM VK_F12 = 0x7B;
constexpr WPARAM VK_F13 = 0x7C;
constexpr WPARAM VK_F14 = 0x7D;
constexpr WPARAM VK_F15 = 0x7E;
constexpr WPARAM VK_F16 = 0x7F;
constexpr WPARAM VK_F17 = 0x80;
constexpr WPARAM VK_F18 = 0x81;
constexpr WPARAM VK_F19 = 0x82;
constexpr WPARAM VK_F20 = 0x83;
constexpr WPARAM VK_F21 = 0x84;
constexpr WPARAM VK_F22 = 0x85;
constexpr WPARAM VK_F23 = 0x86;
constexpr WPARAM VK_F24 = 0x87;
constexpr WPARAM VK_NUMLOCK = 0x90;
constexpr WPARAM VK_SCROLL = 0x91;
constexpr WPARAM VK_OEM_1 = 0xBA;       // ;:
constexpr WPARAM VK_OEM_PLUS = 0xBB;    // =+
constexpr WPARAM VK_OEM_COMMA = 0xBC;   // ,<
constexpr WPARAM VK_OEM_MINUS = 0xBD;   // -_
constexpr WPARAM VK_OEM_PERIOD = 0xBE;  // .>
constexpr WPARAM VK_OEM_2 = 0xBF;       // /?
constexpr WPARAM VK_OEM_3 = 0xC0;       // `~
constexpr WPARAM VK_OEM_4 = 0xDB;       // [{
constexpr WPARAM VK_OEM_5 = 0xDC;       // \|
constexpr WPARAM VK_OEM_6 = 0xDD;       // ]}
constexpr WPARAM VK_OEM_7 = 0xDE;       // '"
constexpr WPARAM VK_OEM_102 = 0xE2;     // <> beside the left Shift of a 105-key keyboard

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOW = 5;
constexpr int SW_RESTORE = 9;

// MessageBoxA styles and results.
constexpr UINT MB_OK = 0x00;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr int IDOK = 1;

// Packing of the client coordinates of mouse messages: x in bits 0-15, y in bits 16-31, each as a
// 16-bit word, so a position left of or above the window arrives wrapped.
constexpr LPARAM MakePointLParam(int x, int y) {
    return static_cast<LPARAM>((static_cast<std::uint32_t>(x) & 0xFFFFu) |
                               ((static_cast<std::uint32_t>(y) & 0xFFFFu) << 16));
}
constexpr std::uint16_t LowWord(std::uint32_t v) { return static_cast<std::uint16_t>(v & 0xFFFFu); }
constexpr std::uint16_t HighWord(std::uint32_t v) { return static_cast<std::uint16_t>(v >> 16); }

}  // namespace winsys
