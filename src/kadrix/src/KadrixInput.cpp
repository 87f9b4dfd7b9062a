// Input: the window procedure with its redraws, the window keys (Esc, F1 with the About box, Enter),
// the mouse camera control and the inertia timer's tick, with the read-outs they write.
#include "kadrix/Kadrix.h"

#include "GLText.h"
#include "OrbitCamera.h"

#include "kadrix/forms/FloatToStr.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <string>

namespace camera = kadrix::camera;

void TKadrix::WndProc(forms::TMessage& Message) {
    TForm::WndProc(Message);
    if (SmoothScrolling != smoothScrollingAsked_ && HandleAllocated() && Message.Msg != winsys::WM_DESTROY) {
        smoothScrollingAsked_ = SmoothScrolling;
        winsys::CurrentOrConnect().SetSmoothScrolling(Handle(), SmoothScrolling);
    }
    switch (Message.Msg) {
    case winsys::WM_SIZE:
    case winsys::WM_SIZING:
        SetupProjection();
        RenderFrame();
        break;
    case winsys::WM_PAINT: RenderFrame(); break;
    case winsys::WM_KEYDOWN: HandleWindowKey(Message.WParam); break;
    case winsys::WM_SYSCOMMAND: TrackWindowState(Message.WParam); break;
    case winsys::WM_MOUSEMOVE: MouseMove(Message); break;
    case winsys::WM_LBUTTONDOWN:
    case winsys::WM_RBUTTONDOWN: MouseDown(Message); break;
    case winsys::WM_LBUTTONUP: LeftMouseUp(); break;
    case winsys::WM_RBUTTONUP: RightMouseUp(); break;
    case winsys::WM_MOUSEWHEEL: MouseWheel(Message); break;
    case winsys::WM_MOUSEHWHEEL: HorizontalScroll(Message); break;
    default: break;
    }
}

// Window keys.

void TKadrix::HandleWindowKey(winsys::WPARAM key) {
    if (key == winsys::VK_ESCAPE) Close();
    if (key == winsys::VK_F1) ShowAbout();
    if (key == winsys::VK_RETURN) ToggleMaximized();
}

void TKadrix::TrackWindowState(winsys::WPARAM command) {
    const winsys::WPARAM c = command & 0xFFF0;
    if (c == winsys::SC_MAXIMIZE) Maximized = true;
    if (c == winsys::SC_RESTORE) Maximized = false;
    if (c == winsys::SC_FULLSCREEN) fullscreen_ = true;
    if (c == winsys::SC_WINDOWED) fullscreen_ = false;
}

void TKadrix::ToggleMaximized() {
    // The other state than the one shown, and then the one the desktop shows: a window manager or
    // compositor may refuse (sway ignores a maximise), and the next Enter must ask again, not restore.
    auto& windowSystem = winsys::CurrentOrConnect();
    windowSystem.ShowWindow(Handle(), Maximized ? winsys::SW_RESTORE : winsys::SW_SHOWMAXIMIZED);
    Maximized = windowSystem.IsZoomed(Handle()) != winsys::FALSE;
    SetupProjection();
}

void TKadrix::SetFullscreen(bool on) {
    fullscreen_ = winsys::CurrentOrConnect().SetFullscreen(Handle(), on) != winsys::FALSE;
    SetupProjection();
}

void TKadrix::ShowAbout() {
    const bool bound = BindRenderingContext();
    const std::string text = std::string("Kadrix 1.1") + "\n" + "Widok OpenGL z kamerą orbitalną, zespół Kadrix" +
                             "\n" + "\n" + "OpenGL, wersja " + (bound ? GLText(glGetString(GL_VERSION)) : "") + "\n" +
                             "GLU, wersja " + GLText(gluGetString(GLU_VERSION));
    winsys::CurrentOrConnect().MessageBoxA(Handle(), text.c_str(), "TKadrix", winsys::MB_ICONINFORMATION);
}

// The mouse: a left drag rotates, a right drag pans, the wheel zooms.

void TKadrix::MouseMove(const forms::TMessage& message) {
    const auto point = static_cast<std::uint32_t>(message.LParam);
    const std::int32_t x = camera::MoveCoordinate(winsys::LowWord(point), forms::Screen->Width());
    const std::int32_t y = camera::MoveCoordinate(winsys::HighWord(point), forms::Screen->Height());
    // With physical distances, a drag turns as far for the same length of the hand's movement.
    const int dpi = PhysicalDragDistances ? forms::Screen->PixelsPerInch() : 96;
    if (message.WParam == winsys::MK_LBUTTON) {
        DragPhi = camera::DragAngle(x - MouseDownX, dpi);
        DragTheta = camera::DragAngle(y - MouseDownY, dpi);
        SpeedPhi = static_cast<float>(x - LastMouseX);
        SpeedTheta = static_cast<float>(y - LastMouseY);
        LastMouseX = x;
        LastMouseY = y;
    } else if (message.WParam == winsys::MK_RBUTTON) {
        DragPanX = camera::DragPan(x - MouseDownX, dpi);
        DragPanY = camera::DragPan(MouseDownY - y, dpi);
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
    animationTimer_->SetEnabled(false);  // a press takes the camera over where the move has brought it
}

void TKadrix::LeftMouseUp() {
    CameraPhi = camera::CorrectOnce(CameraPhi + DragPhi);
    CameraTheta = camera::CorrectOnce(CameraTheta + DragTheta);
    DragPhi = 0;
    DragTheta = 0;
    if (InertiaEnabled && (SpeedPhi != 0 || SpeedTheta != 0)) StartInertia();
}

void TKadrix::RightMouseUp() {
    PanX = PanX + DragPanX;
    PanY = PanY + DragPanY;
    DragPanX = 0;
    DragPanY = 0;
}

void TKadrix::MouseWheel(const forms::TMessage& message) {
    const int turned = static_cast<std::int16_t>(winsys::HighWord(message.WParam));
    const bool smooth = SmoothScrolling && (message.WParam & winsys::MK_SMOOTHSCROLL) != 0;
    // A pinch's fingers coming together zoom out whichever way the wheel is taken.
    const bool pinch = smooth && (message.WParam & winsys::MK_CONTROL) != 0;
    const int delta = WheelAwayZoomsIn && !pinch ? -turned : turned;
    const float zoomed = smooth ? camera::SmoothZoomedDistance(CameraR, delta) : camera::ZoomedDistance(CameraR, delta);
    if (ZoomToCursor && zoomed != CameraR) {
        const auto point = static_cast<std::uint32_t>(message.LParam);
        // A parallel projection's scale follows CameraR alone, whatever the point's depth: the point
        // keeps its place as one on the plane through the orbit centre would.
        if (const auto eye = ZoomPointAt(winsys::LowWord(point), winsys::HighWord(point)))
            camera::PanKeepingPoint((*eye)[0], (*eye)[1], Orthographic ? -static_cast<double>(CameraR) : (*eye)[2],
                                    CameraR, zoomed, PanX, PanY);
    }
    CameraR = zoomed;
    if (InfoInCaption) ShowCameraInfo();
    RenderFrame();
}

void TKadrix::HorizontalScroll(const forms::TMessage& message) {
    if (!SmoothScrolling) return;
    PanX += camera::ScrollPan(static_cast<std::int16_t>(winsys::HighWord(message.WParam)));
    if (InfoInCaption) ShowCameraInfo();
    RenderFrame();
}

void TKadrix::ShowCameraInfo() {
    const float phi = camera::CorrectOnce(camera::CorrectOnce(CameraPhi + DragPhi));
    const float theta = CameraTheta + DragTheta;
    const float x = PanX + DragPanX;
    const float y = PanY + DragPanY;
    SetCaption("Kamera: R=" + forms::FloatToStr(CameraR) + ", Phi=" + forms::FloatToStr(camera::ReadOutAngle(phi)) +
               ", Theta=" + forms::FloatToStr(camera::ReadOutAngle(theta)) + ", X=" + forms::FloatToStr(x) +
               ", Y=" + forms::FloatToStr(y));
}

// Inertia: each tick turns the camera by the speeds and, with a positive damping, slows them until they
// stop.

void TKadrix::StartInertia() {
    lastInertiaTick_ = std::chrono::steady_clock::now();
    inertiaCarriedMs_ = 0;
    InertiaTimer->SetEnabled(true);
}

void TKadrix::InertiaStep(forms::TObject* /*Sender*/) {
    std::uint32_t step = InertiaTimer->Interval();
    if (InertiaByClock) {
        const auto now = std::chrono::steady_clock::now();
        step = camera::ClockStep(std::chrono::duration<double, std::milli>(now - lastInertiaTick_).count(),
                                 inertiaCarriedMs_);
        lastInertiaTick_ = now;
    }
    CameraPhi = camera::AdvanceAngle(CameraPhi, SpeedPhi, step);
    CameraTheta = camera::AdvanceAngle(CameraTheta, SpeedTheta, step);
    RenderFrame();
    if (!(Damping > 0.0)) return;
    if (camera::DampSpeeds(SpeedPhi, SpeedTheta, Damping, step)) InertiaTimer->SetEnabled(false);
    if (InfoInCaption)
        SetCaption("Szybkosc obrotow: Phi=" + forms::FloatToStr(SpeedPhi) + ", Theta=" + forms::FloatToStr(SpeedTheta));
}
