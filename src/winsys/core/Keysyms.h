// The keysym values the key table reads: the X protocol's, which xkbcommon's XKB_KEY_* share, so that
// one table serves every backend without the headers of either.
#pragma once

namespace winsys::core::keysym {

// clang-format off
constexpr unsigned long Key_0 = 0x0030;
// The digits are contiguous from Key_0, so the key table takes a code by offset: 0x0035 gives '0'
// + 5, which is '5'.
constexpr unsigned long Key_9 = 0x0039;
constexpr unsigned long Key_A = 0x0041;
constexpr unsigned long Key_Alt_L = 0xffe9;
constexpr unsigned long Key_Alt_R = 0xffea;
constexpr unsigned long Key_BackSpace = 0xff08;
constexpr unsigned long Key_Caps_Lock = 0xffe5;
constexpr unsigned long Key_Control_L = 0xffe3;
// Left and right Control give the same VK_CONTROL, so the virtual-key code does not tell the sides
// apart; Shift and Alt fold in the same way.
constexpr unsigned long Key_Control_R = 0xffe4;
constexpr unsigned long Key_Delete = 0xffff;
constexpr unsigned long Key_Down = 0xff54;
constexpr unsigned long Key_End = 0xff57;
constexpr unsigned long Key_Escape = 0xff1b;
constexpr unsigned long Key_F1 = 0xffbe;
// End of a run of 24 values: 0xffd5 - 0xffbe is 23, so this key becomes VK_F1 + 23.
constexpr unsigned long Key_F24 = 0xffd5;
constexpr unsigned long Key_Home = 0xff50;
// What X keymaps commonly give for Tab with Shift held; it maps to VK_TAB like the plain key.
constexpr unsigned long Key_ISO_Left_Tab = 0xfe20;
constexpr unsigned long Key_ISO_Level3_Shift = 0xfe03;
constexpr unsigned long Key_Insert = 0xff63;
constexpr unsigned long Key_KP_0 = 0xffb0;
constexpr unsigned long Key_KP_9 = 0xffb9;
constexpr unsigned long Key_KP_Add = 0xffab;
// The keypad's middle key without NumLock. It lies between Key_KP_Home and Key_KP_Delete, so
// KeypadAwareKeysym can swap it for its digit; unswapped it gives VK_CLEAR.
constexpr unsigned long Key_KP_Begin = 0xff9d;
constexpr unsigned long Key_KP_Decimal = 0xffae;
// Upper bound of the keypad's navigation run, which starts at Key_KP_Home (0xff95).
// KeypadAwareKeysym tests only the two ends, so both must stay the lowest and highest of the run.
constexpr unsigned long Key_KP_Delete = 0xff9f;
constexpr unsigned long Key_KP_Divide = 0xffaf;
constexpr unsigned long Key_KP_Down = 0xff99;
constexpr unsigned long Key_KP_End = 0xff9c;
constexpr unsigned long Key_KP_Enter = 0xff8d;
constexpr unsigned long Key_KP_Home = 0xff95;
constexpr unsigned long Key_KP_Insert = 0xff9e;
constexpr unsigned long Key_KP_Left = 0xff96;
constexpr unsigned long Key_KP_Multiply = 0xffaa;
constexpr unsigned long Key_KP_Next = 0xff9b;
constexpr unsigned long Key_KP_Prior = 0xff9a;
constexpr unsigned long Key_KP_Right = 0xff98;
// Accepted beside Key_KP_Decimal as the NumLock meaning of a navigation key, for keymaps that put
// a separator there.
constexpr unsigned long Key_KP_Separator = 0xffac;
constexpr unsigned long Key_KP_Subtract = 0xffad;
constexpr unsigned long Key_KP_Up = 0xff97;
constexpr unsigned long Key_Left = 0xff51;
constexpr unsigned long Key_Menu = 0xff67;
constexpr unsigned long Key_Meta_L = 0xffe7;
constexpr unsigned long Key_Meta_R = 0xffe8;
constexpr unsigned long Key_Mode_switch = 0xff7e;
constexpr unsigned long Key_Next = 0xff56;
constexpr unsigned long Key_Num_Lock = 0xff7f;
constexpr unsigned long Key_Pause = 0xff13;
constexpr unsigned long Key_Print = 0xff61;
constexpr unsigned long Key_Prior = 0xff55;
constexpr unsigned long Key_Return = 0xff0d;
constexpr unsigned long Key_Right = 0xff53;
constexpr unsigned long Key_Scroll_Lock = 0xff14;
constexpr unsigned long Key_Shift_L = 0xffe1;
constexpr unsigned long Key_Shift_R = 0xffe2;
// Unlike the other modifiers, the two Super keys keep separate codes, VK_LWIN and VK_RWIN.
constexpr unsigned long Key_Super_L = 0xffeb;
constexpr unsigned long Key_Super_R = 0xffec;
constexpr unsigned long Key_Sys_Req = 0xff15;
constexpr unsigned long Key_Tab = 0xff09;
constexpr unsigned long Key_Up = 0xff52;
constexpr unsigned long Key_Z = 0x005a;
constexpr unsigned long Key_a = 0x0061;
constexpr unsigned long Key_apostrophe = 0x0027;
constexpr unsigned long Key_backslash = 0x005c;
constexpr unsigned long Key_bracketleft = 0x005b;
constexpr unsigned long Key_bracketright = 0x005d;
constexpr unsigned long Key_comma = 0x002c;
constexpr unsigned long Key_equal = 0x003d;
constexpr unsigned long Key_grave = 0x0060;
constexpr unsigned long Key_minus = 0x002d;
constexpr unsigned long Key_period = 0x002e;
constexpr unsigned long Key_plus = 0x002b;
constexpr unsigned long Key_semicolon = 0x003b;
constexpr unsigned long Key_slash = 0x002f;
constexpr unsigned long Key_space = 0x0020;
// Both letter cases land on the capital's code: 0x007a - 0x0061 is 25, and 'A' + 25 is 'Z', the
// same as for Key_Z.
constexpr unsigned long Key_z = 0x007a;
// clang-format on

}  // namespace winsys::core::keysym
