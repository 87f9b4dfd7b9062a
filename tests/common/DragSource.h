// Starting a drag from the window of the suite's Wayland drag source (tests/wayland/wayland-drag-source.cpp)
// with the test seat of weston.
#pragma once

#include "ChildProcess.h"
#include "WestonInput.h"

#include <linux/input-event-codes.h>

#include <chrono>

namespace kadrix::testing {

// Presses the left button in the middle of the source's window, at from; true once the source says it is
// dragging. Weston may place a new window after a motion already went to its spot, and pick it for the
// pointer only at the next one: the pointer is moved until the source has it.
inline bool StartDragFromSource(WestonInput& input, const ChildProcess& source, const WestonView& from) {
    using namespace std::chrono_literals;
    bool in = false;
    for (int wiggle = 0; wiggle < 20 && !in; ++wiggle) {
        input.Move(from.X + from.Width / 2 + wiggle % 2, from.Y + from.Height / 2);
        in = source.WaitForStdout("pointer in", 250ms);
    }
    if (!in) return false;
    input.Button(BTN_LEFT, true);
    return source.WaitForStdout("dragging", 5s);
}

}  // namespace kadrix::testing
