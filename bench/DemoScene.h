// The demo's scene in a real window, opened up for the benchmarks.
#pragma once

#include "Unit1.h"

#include <chrono>

class BenchForm : public TForm1 {
public:
    BenchForm() : TForm1(nullptr) {}
    using TForm1::CubeAngleY;
    using TKadrix::CameraPhi;
    using TKadrix::InertiaTimer;
    using TKadrix::LastMouseX;
    using TKadrix::LastMouseY;
    using TKadrix::RenderFrame;
    using TKadrix::WndProc;

    void Send(winsys::UINT msg, winsys::WPARAM wParam, winsys::LPARAM lParam) {
        forms::TMessage message{msg, wParam, lParam, 0};
        WndProc(message);
    }
};

// Runs the real message loop for about ms milliseconds.
inline void RunLoopFor(unsigned ms) {
    auto& ws = winsys::Current();
    winsys::TimerId stop = 0;
    stop = ws.SetTimer(ms, [&] {
        ws.KillTimer(stop);
        ws.PostQuitMessage(0);
    });
    ws.RunMessageLoop();
}

using BenchClock = std::chrono::steady_clock;
