// The real X11 window system with the calls that would wait or talk back answered here instead, so
// that every message the view form sees comes from the fuzzer's input.
#pragma once

#include "kadrix/winsys/WindowSystem.h"

class QuietWindowSystem : public winsys::ForwardingWindowSystem {
public:
    using ForwardingWindowSystem::ForwardingWindowSystem;

    // F1's About box would wait for a person to press OK.
    int MessageBoxA(winsys::HWND, const char*, const char*, winsys::UINT) override { return winsys::IDOK; }

    // Enter maximises and restores, Esc hides: the real calls map and unmap the window and pump events
    // until the server confirms, up to a second each without a window manager, and the size and paint
    // messages they pump would reach the view in between the input's own.
    winsys::BOOL ShowWindow(winsys::HWND, int) override { return winsys::FALSE; }
};
