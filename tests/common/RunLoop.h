// Runs the real message loop for a while, for tests and benchmarks that need timers to tick and
// windows to be drawn.
#pragma once

#include "kadrix/winsys/WindowSystem.h"

// Runs the loop for about ms milliseconds. The quit goes through quitter, which is the real system
// where a stand-in in front of it swallows quit requests.
inline void RunLoopFor(unsigned ms, winsys::WindowSystem& quitter = winsys::CurrentOrConnect()) {
    auto& ws = winsys::CurrentOrConnect();
    winsys::TimerId stop = 0;
    stop = ws.SetTimer(ms, [&] {
        ws.KillTimer(stop);
        quitter.PostQuitMessage(0);
    });
    ws.RunMessageLoop();
}
