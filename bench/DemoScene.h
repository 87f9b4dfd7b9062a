// The demo's scene in a real window, opened up for the benchmarks.
#pragma once

#include "RunLoop.h"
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

using BenchClock = std::chrono::steady_clock;
