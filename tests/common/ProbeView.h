// A view form for tests: it opens up the view form's state and operations and counts its frames.
#pragma once

#include "kadrix/Kadrix.h"

#include <functional>

class ProbeView : public TKadrix {
public:
    ProbeView() : TKadrix(nullptr) {}

    using TKadrix::WndProc;
    using TKadrix::RenderFrame;
    using TKadrix::SetupProjection;
    using TKadrix::InertiaStep;
    using TKadrix::ShowCameraInfo;
    using TKadrix::ShowAbout;
    using TKadrix::DeviceContext;
    using TKadrix::RenderingContext;
    using TKadrix::MouseDownX;
    using TKadrix::MouseDownY;
    using TKadrix::CameraPhi;
    using TKadrix::CameraTheta;
    using TKadrix::CameraR;
    using TKadrix::DragPhi;
    using TKadrix::DragTheta;
    using TKadrix::PanX;
    using TKadrix::PanY;
    using TKadrix::DragPanX;
    using TKadrix::DragPanY;
    using TKadrix::LastMouseX;
    using TKadrix::LastMouseY;
    using TKadrix::SpeedPhi;
    using TKadrix::SpeedTheta;
    using TKadrix::InertiaEnabled;
    using TKadrix::InertiaTimer;
    using TKadrix::Damping;
    using TKadrix::Maximized;

    // Sends one message through the window procedure.
    void Send(winsys::UINT msg, winsys::WPARAM wParam = 0, winsys::LPARAM lParam = 0) {
        forms::TMessage message{msg, wParam, lParam, 0};
        WndProc(message);
    }

    int Frames = 0;
    std::function<void()> Scene;

protected:
    void DrawScene() override {
        ++Frames;
        if (Scene) Scene();
    }
};
