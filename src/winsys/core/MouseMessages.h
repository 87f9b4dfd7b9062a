// Mouse messages from a backend's neutral pointer events, and the detection of double clicks, free of
// any server.
#pragma once

#include "kadrix/winsys/Messages.h"

#include <cstdint>

namespace winsys::core {

enum class MouseButton : unsigned { Left = 1, Middle = 2, Right = 3 };

// The message for a press or release of a button at client (x, y). othersHeld are the MK_* flags of the
// keys and the other buttons; a press flagged doubleClick gives the DBLCLK message. The flags in WParam
// are those after the event, as the classic messages report them.
Message ButtonMessage(MouseButton button, bool press, WPARAM othersHeld, int x, int y, bool doubleClick);

// A wheel message (WM_MOUSEWHEEL, or WM_MOUSEHWHEEL where horizontal) of delta with the MK_* flags.
Message WheelMessage(bool horizontal, int delta, WPARAM flags, int x, int y);

// A motion to client (x, y) with the MK_* flags held.
Message MotionMessage(WPARAM flags, int x, int y);

// The MK_* flag of a button.
WPARAM ButtonFlag(MouseButton button);

// Tells a second press of the same button within 500 ms and 4 pixels (each axis) of the first from a new
// press. A press that completes a double click starts no new pair: the third press is single again.
class DoubleClickDetector {
public:
    static constexpr std::uint32_t TimeMs = 500;
    static constexpr int Distance = 4;

    // Call for every button press (1 left, 2 middle, 3 right; any other number is no click button and
    // breaks a pair); returns whether it completes a double click. timeMs is the event's time in
    // milliseconds of a clock that wraps around at 2^32, as the X server's and Wayland's do.
    bool Press(unsigned button, std::uint32_t timeMs, int x, int y);

private:
    bool armed_ = false;
    unsigned button_ = 0;
    std::uint32_t time_ = 0;
    int x_ = 0;
    int y_ = 0;
};

}  // namespace winsys::core
