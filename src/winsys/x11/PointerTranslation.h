// Pure translation of X pointer events into mouse messages.
#pragma once

#include "kadrix/winsys/Messages.h"

#include <cstdint>
#include <optional>

namespace winsys::x11 {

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

// Tells a second press of the same button within 500 ms and 4 pixels (each axis) of the first from a new
// press. A press that completes a double click starts no new pair: the third press is single again.
class DoubleClickDetector {
public:
    static constexpr std::uint32_t TimeMs = 500;
    static constexpr int Distance = 4;

    // Call for every button press; returns whether it completes a double click. timeMs is the X server
    // time, which wraps around at 2^32.
    bool Press(unsigned button, std::uint32_t timeMs, int x, int y);

private:
    bool armed_ = false;
    unsigned button_ = 0;
    std::uint32_t time_ = 0;
    int x_ = 0;
    int y_ = 0;
};

}  // namespace winsys::x11
