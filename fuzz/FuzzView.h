// A view form for fuzzing: it opens up the state and operations the fuzzer drives and checks, draws one
// small triangle as its scene, and can go back to the state it had when it was made.
#pragma once

#include "kadrix/Kadrix.h"

class FuzzView : public TKadrix {
public:
    FuzzView();

    using TKadrix::CameraPhi;
    using TKadrix::CameraR;
    using TKadrix::CameraTheta;
    using TKadrix::DragPanX;
    using TKadrix::DragPanY;
    using TKadrix::DragPhi;
    using TKadrix::DragTheta;
    using TKadrix::InertiaStep;
    using TKadrix::PanX;
    using TKadrix::PanY;
    using TKadrix::SpeedPhi;
    using TKadrix::SpeedTheta;

    void Send(winsys::UINT msg, winsys::WPARAM wParam, winsys::LPARAM lParam);
    // What the constructor set up: camera, inertia, light, background, size and projection.
    void Reset();

protected:
    void DrawScene() override;

private:
    int initialClientWidth_ = 0;
    int initialClientHeight_ = 0;
};
