// Pure translation of X pointer events into mouse messages.
#pragma once

#include "MouseMessages.h"
#include "kadrix/winsys/Messages.h"

#include <optional>

namespace winsys::x11 {

using core::DoubleClickDetector;

// MK_* flags of an X modifier/button state (buttons 1, 2, 3, Shift, Control).
WPARAM MouseKeyFlags(unsigned xState);

// The message for a button press or release at client (x, y). Buttons 1 and 3 give the left and right
// button messages (a press flagged doubleClick gives the DBLCLK message), button 2 the middle ones,
// buttons 4 and 5 a WM_MOUSEWHEEL of +WHEEL_DELTA and -WHEEL_DELTA on the press, and the horizontal
// wheel (6, 7) and any other button nothing. The flags in WParam are those after the event, as the
// classic messages report them.
std::optional<Message> TranslateButton(unsigned button, bool press, unsigned xState, int x, int y, bool doubleClick);

// A motion to client (x, y).
Message TranslateMotion(unsigned xState, int x, int y);

}  // namespace winsys::x11
