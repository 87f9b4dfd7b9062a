// A view form for tests: it opens up the view form's state and operations and counts its frames.
#pragma once

#include "kadrix/Kadrix.h"

#include <functional>

// Replaces the form's scene with a counter and an optional callback, so a test can send messages
// or call the republished members directly, then see how many times DrawScene ran. The using
// declarations make those members public here.
class ProbeView : public TKadrix {
public:
    ProbeView() : TKadrix(nullptr) {}

    using TKadrix::CameraPhi;
    using TKadrix::CameraR;
    using TKadrix::CameraTheta;
    using TKadrix::Damping;
    using TKadrix::DeviceContext;
    using TKadrix::DragPanX;
    using TKadrix::DragPanY;
    using TKadrix::DragPhi;
    using TKadrix::DragTheta;
    using TKadrix::InertiaEnabled;
    using TKadrix::InertiaStep;
    using TKadrix::InertiaTimer;
    using TKadrix::LastMouseX;
    using TKadrix::LastMouseY;
    using TKadrix::Maximized;
    using TKadrix::MouseDownX;
    using TKadrix::MouseDownY;
    using TKadrix::PanX;
    using TKadrix::PanY;
    using TKadrix::RenderFrame;
    using TKadrix::RenderingContext;
    using TKadrix::SetupProjection;
    using TKadrix::SetViewWithoutDrawing;
    using TKadrix::ShowAbout;
    using TKadrix::ShowCameraInfo;
    using TKadrix::SpeedPhi;
    using TKadrix::SpeedTheta;
    using TKadrix::WndProc;

    // Sends one message through the window procedure.
    void Send(winsys::UINT msg, winsys::WPARAM wParam = 0, winsys::LPARAM lParam = 0) {
        // The last field starts at 0; whatever the procedure leaves in the message is dropped.
        forms::TMessage message{msg, wParam, lParam, 0};
        WndProc(message);
    }

    int Frames = 0;
    std::function<void()> Scene;

protected:
    void DrawScene() override {
        // Counted before Scene runs, so the callback sees its own frame's number, 1 in the first.
        ++Frames;
        // Calling an empty std::function would throw.
        if (Scene) Scene();
    }
};
