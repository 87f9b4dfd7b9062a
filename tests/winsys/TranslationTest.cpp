// The pure translations of X input into messages, checked from tables.
#include "X11Keys.h"
#include "PointerTranslation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

// After GoogleTest: X.h defines None, which GoogleTest uses as a name of its own.
#include <X11/X.h>
#include <X11/XF86keysym.h>
#include <X11/keysym.h>

using namespace winsys;
using namespace winsys::x11;
using namespace winsys::core;

namespace {

// ---------------------------------------------------------------------------------------------------
// Virtual keys

struct KeysymCase {
    // The keysym the key has in the layout now in use. It is tried first.
    unsigned long Active;
    // The same key's keysym in the first layout group, which counts only when the active one names
    // no code.
    unsigned long First;
    // Zero means that neither keysym gave a virtual key.
    WPARAM Expected;
};

// GoogleTest finds this overload by the argument's type and uses it to show the parameter. Without
// it a failure would print the raw bytes of the struct.
void PrintTo(const KeysymCase& c, std::ostream* os) { *os << std::hex << "keysyms 0x" << c.Active << "/0x" << c.First; }

class VirtualKeyTest : public testing::TestWithParam<KeysymCase> {};

// The order of the two lookups is what matters here. XK_z over XK_y gives 'Z', because the active
// keysym has a code of its own. XK_Cyrillic_ef over XK_a gives 'A', because only the second has
// one. XK_odiaeresis over itself gives 0, but over XK_semicolon it gives VK_OEM_1.
TEST_P(VirtualKeyTest, NamesTheKeyAfterItsLayout) {
    const KeysymCase& c = GetParam();
    EXPECT_EQ(VirtualKeyFromKeysyms(c.Active, c.First), c.Expected)
        << std::hex << "active 0x" << c.Active << ", first 0x" << c.First;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Keysyms, VirtualKeyTest,
    testing::Values(
        // Letters of either case, the ends of the range included.
        KeysymCase{XK_a, XK_a, 'A'}, KeysymCase{XK_z, XK_z, 'Z'}, KeysymCase{XK_A, XK_A, 'A'},
        KeysymCase{XK_Z, XK_Z, 'Z'}, KeysymCase{XK_m, XK_m, 'M'},
        // A German layout's Z sits where a US layout has Y: the active layout decides.
        KeysymCase{XK_z, XK_y, 'Z'},
        // Cyrillic and Greek letters fall back to the first group's letter.
        KeysymCase{XK_Cyrillic_ef, XK_a, 'A'}, KeysymCase{XK_Greek_alpha, XK_a, 'A'},
        // Accented Latin letters are no letters here; with no Latin first group they have no code.
        KeysymCase{XK_odiaeresis, XK_odiaeresis, 0}, KeysymCase{XK_eacute, XK_eacute, 0},
        KeysymCase{XK_aogonek, XK_aogonek, 0}, KeysymCase{XK_odiaeresis, XK_semicolon, VK_OEM_1},
        // Digits.
        KeysymCase{XK_0, XK_0, '0'}, KeysymCase{XK_9, XK_9, '9'}, KeysymCase{XK_5, XK_5, '5'},
        // Punctuation.
        KeysymCase{XK_equal, XK_equal, VK_OEM_PLUS}, KeysymCase{XK_plus, XK_plus, VK_OEM_PLUS},
        KeysymCase{XK_minus, XK_minus, VK_OEM_MINUS}, KeysymCase{XK_comma, XK_comma, VK_OEM_COMMA},
        KeysymCase{XK_period, XK_period, VK_OEM_PERIOD}, KeysymCase{XK_slash, XK_slash, VK_OEM_2},
        KeysymCase{XK_grave, XK_grave, VK_OEM_3}, KeysymCase{XK_bracketleft, XK_bracketleft, VK_OEM_4},
        KeysymCase{XK_backslash, XK_backslash, VK_OEM_5},
        KeysymCase{XK_bracketright, XK_bracketright, VK_OEM_6},
        KeysymCase{XK_apostrophe, XK_apostrophe, VK_OEM_7},
        KeysymCase{XK_semicolon, XK_semicolon, VK_OEM_1},
        // Editing and navigation.
        KeysymCase{XK_Return, XK_Return, VK_RETURN}, KeysymCase{XK_KP_Enter, XK_KP_Enter, VK_RETURN},
        KeysymCase{XK_Escape, XK_Escape, VK_ESCAPE}, KeysymCase{XK_Tab, XK_Tab, VK_TAB},
        KeysymCase{XK_BackSpace, XK_BackSpace, VK_BACK}, KeysymCase{XK_space, XK_space, VK_SPACE},
        KeysymCase{XK_Left, XK_Left, VK_LEFT}, KeysymCase{XK_Up, XK_Up, VK_UP},
        KeysymCase{XK_Right, XK_Right, VK_RIGHT}, KeysymCase{XK_Down, XK_Down, VK_DOWN},
        KeysymCase{XK_Home, XK_Home, VK_HOME}, KeysymCase{XK_End, XK_End, VK_END},
        KeysymCase{XK_Prior, XK_Prior, VK_PRIOR}, KeysymCase{XK_Next, XK_Next, VK_NEXT},
        KeysymCase{XK_Insert, XK_Insert, VK_INSERT}, KeysymCase{XK_Delete, XK_Delete, VK_DELETE},
        // The keypad's unshifted level is its navigation meaning.
        KeysymCase{XK_KP_Left, XK_KP_Left, VK_LEFT}, KeysymCase{XK_KP_Up, XK_KP_Up, VK_UP},
        KeysymCase{XK_KP_Right, XK_KP_Right, VK_RIGHT}, KeysymCase{XK_KP_Down, XK_KP_Down, VK_DOWN},
        KeysymCase{XK_KP_Home, XK_KP_Home, VK_HOME}, KeysymCase{XK_KP_End, XK_KP_End, VK_END},
        KeysymCase{XK_KP_Prior, XK_KP_Prior, VK_PRIOR}, KeysymCase{XK_KP_Next, XK_KP_Next, VK_NEXT},
        KeysymCase{XK_KP_Insert, XK_KP_Insert, VK_INSERT},
        KeysymCase{XK_KP_Delete, XK_KP_Delete, VK_DELETE},
        // Keypad digits and operators.
        KeysymCase{XK_KP_0, XK_KP_0, VK_NUMPAD0}, KeysymCase{XK_KP_9, XK_KP_9, VK_NUMPAD0 + 9},
        KeysymCase{XK_KP_Multiply, XK_KP_Multiply, VK_MULTIPLY}, KeysymCase{XK_KP_Add, XK_KP_Add, VK_ADD},
        KeysymCase{XK_KP_Separator, XK_KP_Separator, VK_SEPARATOR},
        KeysymCase{XK_KP_Subtract, XK_KP_Subtract, VK_SUBTRACT},
        KeysymCase{XK_KP_Decimal, XK_KP_Decimal, VK_DECIMAL},
        KeysymCase{XK_KP_Divide, XK_KP_Divide, VK_DIVIDE},
        // Function keys, both ends.
        KeysymCase{XK_F1, XK_F1, VK_F1}, KeysymCase{XK_F2, XK_F2, VK_F2},
        KeysymCase{XK_F12, XK_F12, VK_F1 + 11}, KeysymCase{XK_F24, XK_F24, VK_F1 + 23},
        // Modifiers; AltGr counts as Alt.
        KeysymCase{XK_Shift_L, XK_Shift_L, VK_SHIFT}, KeysymCase{XK_Shift_R, XK_Shift_R, VK_SHIFT},
        KeysymCase{XK_Control_L, XK_Control_L, VK_CONTROL},
        KeysymCase{XK_Control_R, XK_Control_R, VK_CONTROL}, KeysymCase{XK_Alt_L, XK_Alt_L, VK_MENU},
        KeysymCase{XK_Alt_R, XK_Alt_R, VK_MENU}, KeysymCase{XK_Meta_L, XK_Meta_L, VK_MENU},
        KeysymCase{XK_ISO_Level3_Shift, XK_ISO_Level3_Shift, VK_MENU},
        KeysymCase{XK_Caps_Lock, XK_Caps_Lock, VK_CAPITAL}, KeysymCase{XK_Pause, XK_Pause, VK_PAUSE},
        // The Super, Menu, lock and Print keys, and the keypad's middle key without NumLock.
        KeysymCase{XK_Super_L, XK_Super_L, VK_LWIN}, KeysymCase{XK_Super_R, XK_Super_R, VK_RWIN},
        KeysymCase{XK_Menu, XK_Menu, VK_APPS}, KeysymCase{XK_Num_Lock, XK_Num_Lock, VK_NUMLOCK},
        KeysymCase{XK_Scroll_Lock, XK_Scroll_Lock, VK_SCROLL}, KeysymCase{XK_Print, XK_Print, VK_SNAPSHOT},
        KeysymCase{XK_Sys_Req, XK_Sys_Req, VK_SNAPSHOT}, KeysymCase{XK_KP_Begin, XK_KP_Begin, VK_CLEAR},
        // Keys without a code.
        KeysymCase{NoSymbol, NoSymbol, 0}, KeysymCase{XF86XK_AudioMute, XF86XK_AudioMute, 0},
        KeysymCase{XK_F25, XK_F25, 0}, KeysymCase{XK_exclam, XK_exclam, 0}));
// clang-format on

// Keypad keys follow NumLock, which Shift takes back while held; other keys keep their level 0.
TEST(KeypadAwareKeysym, FollowsNumLockAndShift) {
    // Level 0 is the keysym without Shift, level 1 the one with it. For a keypad key, level 1 is
    // taken when NumLock is on and Shift is up: XK_KP_Left becomes XK_KP_4, and goes back to
    // XK_KP_Left while Shift is held. XK_a keeps level 0 with NumLock on, as it is no keypad key.
    const struct {
        unsigned long Level0, Level1;
        bool NumLock, Shift;
        unsigned long Expected;
    } cases[] = {
        {XK_KP_Left, XK_KP_4, true, false, XK_KP_4},
        {XK_KP_Left, XK_KP_4, false, false, XK_KP_Left},
        {XK_KP_Left, XK_KP_4, true, true, XK_KP_Left},
        {XK_KP_Insert, XK_KP_0, true, false, XK_KP_0},
        {XK_KP_Delete, XK_KP_Decimal, true, false, XK_KP_Decimal},
        {XK_KP_Begin, XK_KP_5, true, false, XK_KP_5},
        {XK_KP_Begin, XK_KP_5, false, false, XK_KP_Begin},
        {XK_KP_Add, XK_KP_Add, true, false, XK_KP_Add},
        {XK_Left, XK_Left, true, false, XK_Left},
        {XK_a, XK_A, true, false, XK_a},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeypadAwareKeysym(c.Level0, c.Level1, c.NumLock, c.Shift), c.Expected)
            << std::hex << c.Level0 << " numlock " << c.NumLock << " shift " << c.Shift;
    }
    // The table's keys through to their codes.
    EXPECT_EQ(VirtualKeyFromKeysyms(KeypadAwareKeysym(XK_KP_Up, XK_KP_8, true, false), XK_KP_Up), VK_NUMPAD0 + 8);
    // Without NumLock the same key is an arrow, so the choice of keysym alone decides between
    // VK_NUMPAD0 + 8 and VK_UP.
    EXPECT_EQ(VirtualKeyFromKeysyms(KeypadAwareKeysym(XK_KP_Up, XK_KP_8, false, false), XK_KP_Up), VK_UP);
}

// A key whose keysyms name no code is named after the US key at its place.
TEST(VirtualKeyFromPosition, NamesTheMainBlockByPlace) {
    // The numbers are X keycodes as Linux servers give them, the kernel's key code plus 8. The
    // rows take the ends of each run of keys: 10 to 19 for the digits, then 24 to 33, 38 to 46 and
    // 52 to 58 for the letters. Escape (9), Return (36) and codes outside the main block give 0.
    const struct {
        unsigned Keycode;
        WPARAM Expected;
    } cases[] = {{10, '1'},         {19, '0'},          {24, 'Q'},
                 {33, 'P'},         {38, 'A'},          {46, 'L'},
                 {52, 'Z'},         {58, 'M'},          {20, VK_OEM_MINUS},
                 {21, VK_OEM_PLUS}, {34, VK_OEM_4},     {35, VK_OEM_6},
                 {47, VK_OEM_1},    {48, VK_OEM_7},     {49, VK_OEM_3},
                 {51, VK_OEM_5},    {59, VK_OEM_COMMA}, {60, VK_OEM_PERIOD},
                 {61, VK_OEM_2},    {94, VK_OEM_102},   {9, 0},
                 {36, 0},           {121, 0},           {255, 0}};
    for (const auto& c : cases) EXPECT_EQ(VirtualKeyFromPosition(c.Keycode), c.Expected) << c.Keycode;
}

// ---------------------------------------------------------------------------------------------------
// Key messages

constexpr unsigned Keycode = 38;
// The repeat count of 1 sits in the low 16 bits and the key code in the byte above them, so this
// is 0x260001.
constexpr LPARAM KeyBase = 1 | (38 << 16);

struct KeyCase {
    const char* What;
    WPARAM Key;
    // The modifiers as X reports them, from just before the event. A modifier key's own press is
    // therefore not in it yet, and its own release still is.
    unsigned State;
    bool Press;
    // Set for a press that repeats a key already held. It adds KF_REPEAT and leaves the message
    // the same.
    bool AutoRepeat;
    UINT ExpectedMsg;
    LPARAM ExpectedFlags;  // besides the repeat count and the key code
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.What; }

class KeyMessageTest : public testing::TestWithParam<KeyCase> {};

// The flags must describe the moment after the event, so the key itself corrects the reported
// state. Shift pressed with state 0 carries KF_SHIFT_HELD, and Shift released with ShiftMask does
// not. The corrected flags also choose the message: Alt without Ctrl gives the WM_SYSKEY pair, any
// other mix the ordinary one. Releasing Ctrl while Alt stays down is thus WM_SYSKEYUP, and
// releasing Alt itself is WM_KEYUP.
TEST_P(KeyMessageTest, CarriesTheShiftStateOfTheMoment) {
    const KeyCase& c = GetParam();
    const KeyMessage m = TranslateKey(c.Key, Keycode, c.State, c.Press, c.AutoRepeat);
    EXPECT_EQ(m.Msg, c.ExpectedMsg) << c.What;
    EXPECT_EQ(m.WParam, c.Key) << c.What;
    // Comparing the whole value also catches flags that should not be there, not just missing
    // ones.
    EXPECT_EQ(m.LParam, KeyBase | c.ExpectedFlags) << c.What << std::hex << ": 0x" << m.LParam;
}

// A release always tells that the key was down before, hence KF_REPEAT beside KF_UP. Both are
// already in their LParam positions and are combined without a shift.
constexpr LPARAM Released = KF_REPEAT | KF_UP;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyMessageTest,
    testing::Values(
        KeyCase{"plain press", 'A', 0, true, false, WM_KEYDOWN, 0},
        KeyCase{"plain release", 'A', 0, false, false, WM_KEYUP, Released},
        KeyCase{"auto-repeat", 'A', 0, true, true, WM_KEYDOWN, KF_REPEAT},
        KeyCase{"with Shift", 'A', ShiftMask, true, false, WM_KEYDOWN, KF_SHIFT_HELD},
        KeyCase{"with Ctrl", 'A', ControlMask, true, false, WM_KEYDOWN, KF_CTRL_HELD},
        KeyCase{"with Alt", 'A', Mod1Mask, true, false, WM_SYSKEYDOWN, KF_ALT_HELD},
        KeyCase{"release with Alt", 'A', Mod1Mask, false, false, WM_SYSKEYUP, KF_ALT_HELD | Released},
        KeyCase{"Ctrl+Alt is AltGr", 'A', ControlMask | Mod1Mask, true, false, WM_KEYDOWN,
                KF_CTRL_HELD | KF_ALT_HELD},
        KeyCase{"all three", 'A', ShiftMask | ControlMask | Mod1Mask, false, false, WM_KEYUP,
                KF_SHIFT_HELD | KF_CTRL_HELD | KF_ALT_HELD | Released},
        KeyCase{"locks and other modifiers are no shift state", 'A', LockMask | Mod2Mask | Mod4Mask | Mod5Mask,
                true, false, WM_KEYDOWN, 0},
        KeyCase{"Shift's own press", VK_SHIFT, 0, true, false, WM_KEYDOWN, KF_SHIFT_HELD},
        KeyCase{"Shift's own release", VK_SHIFT, ShiftMask, false, false, WM_KEYUP, Released},
        KeyCase{"Shift's own repeat", VK_SHIFT, ShiftMask, true, true, WM_KEYDOWN, KF_SHIFT_HELD | KF_REPEAT},
        KeyCase{"Ctrl's own press", VK_CONTROL, 0, true, false, WM_KEYDOWN, KF_CTRL_HELD},
        KeyCase{"Ctrl's own release", VK_CONTROL, ControlMask, false, false, WM_KEYUP, Released},
        KeyCase{"Alt's own press", VK_MENU, 0, true, false, WM_SYSKEYDOWN, KF_ALT_HELD},
        KeyCase{"Alt's own release", VK_MENU, Mod1Mask, false, false, WM_KEYUP, Released},
        KeyCase{"Alt pressed while Ctrl is down", VK_MENU, ControlMask, true, false, WM_KEYDOWN,
                KF_CTRL_HELD | KF_ALT_HELD},
        KeyCase{"Ctrl pressed while Alt is down", VK_CONTROL, Mod1Mask, true, false, WM_KEYDOWN,
                KF_CTRL_HELD | KF_ALT_HELD},
        KeyCase{"Ctrl released while Alt stays down", VK_CONTROL, ControlMask | Mod1Mask, false, false,
                WM_SYSKEYUP, KF_ALT_HELD | Released},
        KeyCase{"Shift with Alt", VK_SHIFT, Mod1Mask, true, false, WM_SYSKEYDOWN, KF_SHIFT_HELD | KF_ALT_HELD}));
// clang-format on

// AltGr held, or its own key-down, is Ctrl and Alt: ordinary key messages, as on the other platform.
TEST(KeyMessage, AltGrIsCtrlAndAlt) {
    // The last argument says that AltGr is held. Mod5Mask alone does not do it: the table above
    // passes that mask without the argument and expects no flags.
    const KeyMessage arrow = TranslateKey(VK_LEFT, Keycode, Mod5Mask, true, false, true);
    EXPECT_EQ(arrow.Msg, WM_KEYDOWN);
    EXPECT_EQ(arrow.LParam, KeyBase | KF_CTRL_HELD | KF_ALT_HELD);
    // Unlike a release of AltGr itself, this is another key going up while AltGr stays down, so
    // both held flags remain.
    const KeyMessage release = TranslateKey(VK_LEFT, Keycode, Mod5Mask, false, false, true);
    EXPECT_EQ(release.Msg, WM_KEYUP);
    EXPECT_EQ(release.LParam, KeyBase | KF_CTRL_HELD | KF_ALT_HELD | Released);
    // The same key and state without the last argument are Alt's own press, a WM_SYSKEYDOWN with
    // KF_ALT_HELD alone. The argument adds Ctrl, and with it the ordinary message.
    const KeyMessage own = TranslateKey(VK_MENU, Keycode, 0, true, false, true);
    EXPECT_EQ(own.Msg, WM_KEYDOWN);
    EXPECT_EQ(own.LParam, KeyBase | KF_CTRL_HELD | KF_ALT_HELD);
    // The state holds no Mod5Mask here, and Ctrl and Alt are still set. Shift is added to them and
    // replaces neither.
    EXPECT_EQ(TranslateKey(VK_LEFT, Keycode, ShiftMask, true, false, true).LParam,
              KeyBase | KF_SHIFT_HELD | KF_CTRL_HELD | KF_ALT_HELD);
}

// The key code has one byte of the LParam. Unmasked, 0x100 shifted by 16 would set bit 24, outside
// that byte. Masked it leaves 0, and only the repeat count of 1 remains.
TEST(KeyMessage, KeepsOnlyTheLowByteOfTheKeycode) {
    EXPECT_EQ(TranslateKey('A', 0x1FF, 0, true, false).LParam, 1 | (0xFF << 16));
    EXPECT_EQ(TranslateKey('A', 0x100, 0, true, false).LParam, 1);
}

// ---------------------------------------------------------------------------------------------------
// Mouse messages

struct FlagsCase {
    // An X state mask, in which buttons and modifiers share one word.
    unsigned State;
    WPARAM Expected;
};

void PrintTo(const FlagsCase& c, std::ostream* os) { *os << std::hex << "state 0x" << c.State; }

class MouseKeyFlagsTest : public testing::TestWithParam<FlagsCase> {};

// X counts the middle button as 2 and the right one as 3, so the flags must be matched by meaning
// and not by order. The wheel's buttons 4 and 5, Alt and the locks have no flag and must drop out:
// together they give 0.
TEST_P(MouseKeyFlagsTest, MapsButtonsAndModifiers) {
    EXPECT_EQ(MouseKeyFlags(GetParam().State), GetParam().Expected) << std::hex << GetParam().State;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    States, MouseKeyFlagsTest,
    testing::Values(FlagsCase{0, 0}, FlagsCase{Button1Mask, MK_LBUTTON}, FlagsCase{Button2Mask, MK_MBUTTON},
                    FlagsCase{Button3Mask, MK_RBUTTON}, FlagsCase{ShiftMask, MK_SHIFT},
                    FlagsCase{ControlMask, MK_CONTROL},
                    FlagsCase{Button4Mask | Button5Mask | Mod1Mask | LockMask | Mod2Mask, 0},
                    FlagsCase{Button1Mask | Button3Mask | ShiftMask | ControlMask,
                              MK_LBUTTON | MK_RBUTTON | MK_SHIFT | MK_CONTROL}));
// clang-format on

struct ButtonCase {
    const char* What;
    unsigned Button;
    bool Press;
    // As with keys, this is the state before the event, without the button being pressed and still
    // with the one being released.
    unsigned State;
    // The translation does not judge this itself. The caller decides, and the flag only picks the
    // double-click message in place of the plain press.
    bool DoubleClick;
    UINT ExpectedMsg;
    // The button and modifier flags in the low word and, for the wheel, the signed delta in the
    // high word.
    WPARAM ExpectedWParam;
};

void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.What; }

class ButtonTest : public testing::TestWithParam<ButtonCase> {};

// The flags must hold the buttons as they are after the event. A right press with Button1Mask and
// ShiftMask set gives left, right and Shift. A left release with buttons 1 and 3 and Ctrl in the
// state loses the left flag and keeps MK_RBUTTON and MK_CONTROL.
TEST_P(ButtonTest, GivesTheButtonMessageWithTheFlagsAfterTheEvent) {
    const ButtonCase& c = GetParam();
    const std::optional<Message> m = TranslateButton(c.Button, c.Press, c.State, 12, 34, c.DoubleClick);
    // This has to stop the test, since the checks below read through the optional.
    ASSERT_TRUE(m.has_value()) << c.What;
    EXPECT_EQ(m->Msg, c.ExpectedMsg) << c.What;
    EXPECT_EQ(m->WParam, c.ExpectedWParam) << c.What << std::hex << ": 0x" << m->WParam;
    EXPECT_EQ(m->LParam, MakePointLParam(12, 34)) << c.What;
}

// One notch of 120 in the high word, 0x00780000, which leaves the low word free for the flags.
constexpr WPARAM WheelUp = static_cast<WPARAM>(WHEEL_DELTA) << 16;
// Going through 16 bits first gives 0xFF88 and so 0xFF880000. Widening -120 directly would also
// fill the bits above the low 32 where WPARAM is wider.
constexpr WPARAM WheelDown = static_cast<WPARAM>(static_cast<std::uint16_t>(-WHEEL_DELTA)) << 16;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Buttons, ButtonTest,
    testing::Values(
        ButtonCase{"left press", Button1, true, 0, false, WM_LBUTTONDOWN, MK_LBUTTON},
        ButtonCase{"left release", Button1, false, Button1Mask, false, WM_LBUTTONUP, 0},
        ButtonCase{"left double click", Button1, true, 0, true, WM_LBUTTONDBLCLK, MK_LBUTTON},
        ButtonCase{"middle press", Button2, true, 0, false, WM_MBUTTONDOWN, MK_MBUTTON},
        ButtonCase{"middle release", Button2, false, Button2Mask, false, WM_MBUTTONUP, 0},
        ButtonCase{"middle double click", Button2, true, 0, true, WM_MBUTTONDBLCLK, MK_MBUTTON},
        ButtonCase{"right press", Button3, true, 0, false, WM_RBUTTONDOWN, MK_RBUTTON},
        ButtonCase{"right release", Button3, false, Button3Mask, false, WM_RBUTTONUP, 0},
        ButtonCase{"right double click", Button3, true, 0, true, WM_RBUTTONDBLCLK, MK_RBUTTON},
        ButtonCase{"right press while left is down, with Shift", Button3, true, Button1Mask | ShiftMask, false,
                   WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON | MK_SHIFT},
        ButtonCase{"left release while right stays down, with Ctrl", Button1, false,
                   Button1Mask | Button3Mask | ControlMask, false, WM_LBUTTONUP, MK_RBUTTON | MK_CONTROL},
        ButtonCase{"wheel away", Button4, true, 0, false, WM_MOUSEWHEEL, WheelUp},
        ButtonCase{"wheel towards", Button5, true, 0, false, WM_MOUSEWHEEL, WheelDown},
        ButtonCase{"wheel with a button and Ctrl", Button4, true, Button1Mask | ControlMask, false, WM_MOUSEWHEEL,
                   WheelUp | MK_LBUTTON | MK_CONTROL},
        ButtonCase{"wheel towards with Shift", Button5, true, ShiftMask, false, WM_MOUSEWHEEL,
                   WheelDown | MK_SHIFT}));
// clang-format on

TEST(Button, ReleasesOfTheWheelAndOtherButtonsGiveNothing) {
    // X sends a press and a release for every wheel click. Only the press may speak, or each notch
    // would scroll twice.
    for (unsigned button : {4u, 5u}) EXPECT_FALSE(TranslateButton(button, false, 0, 0, 0, false)) << button;
    // These numbers give nothing in either direction, among them 6 and 7, which X uses for
    // horizontal wheel clicks.
    for (unsigned button : {0u, 6u, 7u, 8u, 9u}) {
        for (bool press : {true, false}) EXPECT_FALSE(TranslateButton(button, press, 0, 0, 0, false)) << button;
    }
}

TEST(Button, PositionsLeftOfOrAboveTheWindowArriveWrapped) {
    const std::optional<Message> m = TranslateButton(Button1, true, 0, -1, -2, false);
    ASSERT_TRUE(m);
    // Each coordinate is cut to 16 bits: -1 becomes 0xFFFF in the low word and -2 becomes 0xFFFE
    // in the high word. The cast leaves out any upper half of a wider LPARAM.
    EXPECT_EQ(static_cast<std::uint32_t>(m->LParam), 0xFFFEFFFFu);
    const std::optional<Message> wheel = TranslateButton(Button4, true, 0, -3, 5, false);
    ASSERT_TRUE(wheel);
    // A reader has to take each word as signed to get -3 back instead of 65533. The wheel message
    // carries the point as it was passed in, just as button messages do.
    EXPECT_EQ(static_cast<std::int16_t>(LowWord(wheel->LParam)), -3);
    EXPECT_EQ(static_cast<std::int16_t>(HighWord(wheel->LParam)), 5);
    EXPECT_EQ(static_cast<std::int16_t>(HighWord(wheel->WParam)), WHEEL_DELTA);
}

// Alt is in the state but has no mouse flag, so it does not show up in WParam.
TEST(Motion, CarriesTheHeldButtonsAndThePoint) {
    const Message m = TranslateMotion(Button1Mask | ShiftMask | Mod1Mask, 640, -7);
    EXPECT_EQ(m.Msg, WM_MOUSEMOVE);
    EXPECT_EQ(m.WParam, MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(static_cast<std::int16_t>(LowWord(m.LParam)), 640);
    EXPECT_EQ(static_cast<std::int16_t>(HighWord(m.LParam)), -7);
}

// ---------------------------------------------------------------------------------------------------
// Double clicks

struct PressStep {
    unsigned Button;
    // Milliseconds of the X server's clock, an unsigned 32-bit count that wraps round to zero.
    std::uint32_t Time;
    int X;
    int Y;
    // What the detector must answer for this press, given all the presses before it in the case.
    bool ExpectedDouble;
};

struct DoubleClickCase {
    const char* What;
    // Fed in order to a single detector, so a later step relies on what the earlier ones left
    // behind.
    std::vector<PressStep> Presses;
};

void PrintTo(const DoubleClickCase& c, std::ostream* os) { *os << c.What; }

class DoubleClickTest : public testing::TestWithParam<DoubleClickCase> {};

// A press is double when the button is the same, at most 500 ms have passed and neither axis moved
// more than 4 pixels: from (10, 10), (14, 6) still counts and (15, 10) does not. A press that
// fails starts a new pair, so after T and T + 600, T + 700 is double. A double click uses up its
// pair, which makes a third quick press single.
TEST_P(DoubleClickTest, TellsSecondPressesFromNewOnes) {
    // A new detector for each case, so that no press of one can pair with a press of another.
    DoubleClickDetector detector;
    const DoubleClickCase& c = GetParam();
    for (std::size_t i = 0; i < c.Presses.size(); ++i) {
        const PressStep& p = c.Presses[i];
        // Time is compared as an unsigned difference. Across the wrap, 0x10 - 0xFFFFFF00 is 0x110,
        // or 272 ms, and counts as quick. A press stamped 10 ms before the first gives a huge
        // difference instead, and is single.
        EXPECT_EQ(detector.Press(p.Button, p.Time, p.X, p.Y), p.ExpectedDouble) << c.What << ", press " << i;
    }
}

// An arbitrary start, large enough that T - 10 stays above zero and the case with the earlier
// stamp does not involve the clock's wrap.
constexpr std::uint32_t T = 100000;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Sequences, DoubleClickTest,
    testing::Values(
        DoubleClickCase{"quick second press", {{1, T, 10, 10, false}, {1, T + 200, 10, 10, true}}},
        DoubleClickCase{"at the time limit", {{1, T, 10, 10, false}, {1, T + 500, 10, 10, true}}},
        DoubleClickCase{"past the time limit", {{1, T, 10, 10, false}, {1, T + 501, 10, 10, false}}},
        DoubleClickCase{"a late press starts a new pair",
                        {{1, T, 10, 10, false}, {1, T + 600, 10, 10, false}, {1, T + 700, 10, 10, true}}},
        DoubleClickCase{"at the distance limit", {{1, T, 10, 10, false}, {1, T + 10, 14, 6, true}}},
        DoubleClickCase{"too far on x", {{1, T, 10, 10, false}, {1, T + 10, 15, 10, false}}},
        DoubleClickCase{"too far on y", {{1, T, 10, 10, false}, {1, T + 10, 10, 5, false}}},
        DoubleClickCase{"middle and right buttons",
                        {{2, T, 0, 0, false}, {2, T + 1, 0, 0, true}, {3, T + 2, 0, 0, false}, {3, T + 3, 0, 0, true}}},
        DoubleClickCase{"a different button breaks the pair",
                        {{1, T, 0, 0, false}, {3, T + 10, 0, 0, false}, {1, T + 20, 0, 0, false}}},
        DoubleClickCase{"the third press is single again",
                        {{1, T, 0, 0, false}, {1, T + 10, 0, 0, true}, {1, T + 20, 0, 0, false},
                         {1, T + 30, 0, 0, true}}},
        DoubleClickCase{"the wheel never double-clicks", {{4, T, 0, 0, false}, {4, T + 10, 0, 0, false}}},
        DoubleClickCase{"nor does the horizontal wheel", {{6, T, 0, 0, false}, {6, T + 10, 0, 0, false}}},
        DoubleClickCase{"across the wrap of the server clock",
                        {{1, 0xFFFFFF00u, 0, 0, false}, {1, 0x00000010u, 0, 0, true}}},
        DoubleClickCase{"a press stamped earlier than the first is no double click",
                        {{1, T, 0, 0, false}, {1, T - 10, 0, 0, false}}},
        DoubleClickCase{"negative coordinates", {{1, T, -3, -3, false}, {1, T + 10, 1, 1, true}}}));
// clang-format on

}  // namespace
