// Mouse camera control: a left drag rotates, a right drag pans, the wheel zooms; and the camera read-out.
#include "kadrix/Kadrix.h"

#include "forms/FloatToStr.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double PixelsPerDegree = 5;
constexpr double PixelsPerUnit = 75;

// The wheel keeps the camera distance where the view still has meaning: GLU forms the view from the
// squared distance in single precision, which under- or overflows far beyond these.
constexpr float MinCameraR = 1e-4f;
constexpr float MaxCameraR = 1e6f;

// A coordinate word of a move, turned back into a negative coordinate where it wrapped around.
std::int32_t MoveCoordinate(std::uint16_t word, int screenExtent) {
    return word > screenExtent ? word - 65536 : word;
}

// At most one turn of 360 degrees towards the range 0 to 360.
float CorrectOnce(float angle) {
    if (angle >= 360) angle -= 360;
    if (angle < 0) angle += 360;
    return angle;
}

}  // namespace

void TKadrix::MouseMove(const forms::TMessage& message) {
    const auto point = static_cast<std::uint32_t>(message.LParam);
    const std::int32_t x = MoveCoordinate(winsys::LowWord(point), forms::Screen->Width());
    const std::int32_t y = MoveCoordinate(winsys::HighWord(point), forms::Screen->Height());
    const std::int32_t dx = x - MouseDownX;
    const std::int32_t dy = y - MouseDownY;
    if (message.WParam == winsys::MK_LBUTTON) {
        DragPhi = static_cast<float>(dx / PixelsPerDegree);
        DragTheta = static_cast<float>(dy / PixelsPerDegree);
        SpeedPhi = static_cast<float>(x - LastMouseX);
        SpeedTheta = static_cast<float>(y - LastMouseY);
        LastMouseX = x;
        LastMouseY = y;
    } else if (message.WParam == winsys::MK_RBUTTON) {
        DragPanX = static_cast<float>(dx / PixelsPerUnit);
        DragPanY = static_cast<float>((MouseDownY - y) / PixelsPerUnit);
    } else {
        return;
    }
    if (InfoInCaption) ShowCameraInfo();
    RenderFrame();
}

void TKadrix::MouseDown(const forms::TMessage& message) {
    const auto point = static_cast<std::uint32_t>(message.LParam);
    MouseDownX = winsys::LowWord(point);
    MouseDownY = winsys::HighWord(point);
    LastMouseX = MouseDownX;
    LastMouseY = MouseDownY;
    SpeedPhi = 0;
    SpeedTheta = 0;
    InertiaTimer->SetEnabled(false);
}

void TKadrix::LeftMouseUp() {
    CameraPhi = CorrectOnce(CameraPhi + DragPhi);
    CameraTheta = CorrectOnce(CameraTheta + DragTheta);
    DragPhi = 0;
    DragTheta = 0;
    if (InertiaEnabled && (SpeedPhi != 0 || SpeedTheta != 0)) InertiaTimer->SetEnabled(true);
}

void TKadrix::RightMouseUp() {
    PanX = PanX + DragPanX;
    PanY = PanY + DragPanY;
    DragPanX = 0;
    DragPanY = 0;
}

void TKadrix::MouseWheel(const forms::TMessage& message) {
    const int delta = static_cast<std::int16_t>(winsys::HighWord(message.WParam));
    const int s = delta == 0 ? 0 : delta / std::abs(delta);
    CameraR = std::clamp(static_cast<float>((s / 10.0 + 1) * CameraR), MinCameraR, MaxCameraR);
    if (InfoInCaption) ShowCameraInfo();
    RenderFrame();
}

void TKadrix::ShowCameraInfo() {
    const float phi = CorrectOnce(CorrectOnce(CameraPhi + DragPhi));
    const float theta = CameraTheta + DragTheta;
    const float x = PanX + DragPanX;
    const float y = PanY + DragPanY;
    SetCaption("Kamera: R=" + forms::FloatToStr(CameraR) + ", Phi=" + forms::FloatToStr(std::floor(phi + 0.5)) +
               ", Theta=" + forms::FloatToStr(std::floor(theta + 0.5)) + ", X=" + forms::FloatToStr(x) +
               ", Y=" + forms::FloatToStr(y));
}
