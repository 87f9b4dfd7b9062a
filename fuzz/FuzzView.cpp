/*
 * Builds a small view form, feeds it messages and puts its state back. Send hands a message
 * straight to WndProc, with no queue between, so the call returns only once WndProc has; Reset
 * ends with such a message.
 */
#include "FuzzView.h"

#include <GL/gl.h>

namespace {

// A small window keeps each frame cheap for the software renderer.
const forms::EmbeddedFormDescription SmallWindow{"FuzzView.form",
                                                 "object FuzzView: TForm\n"
                                                 "  Width = 64\n"
                                                 "  Height = 48\n"
                                                 "end\n"};

}  // namespace

// TKadrix is built before the members, so both sizes are those the new form reports.
FuzzView::FuzzView()
    : TKadrix(nullptr, &SmallWindow), initialClientWidth_(ClientWidth()), initialClientHeight_(ClientHeight()) {}

void FuzzView::Send(winsys::UINT msg, winsys::WPARAM wParam, winsys::LPARAM lParam) {
    forms::TMessage message{msg, wParam, lParam, 0};
    WndProc(message);
}

void FuzzView::Reset() {
    InertiaTimer->SetEnabled(false);
    MouseDownX = MouseDownY = LastMouseX = LastMouseY = 0;
    CameraPhi = CameraTheta = 0;
    CameraR = 10;
    DragPhi = DragTheta = 0;
    PanX = PanY = DragPanX = DragPanY = 0;
    SpeedPhi = SpeedTheta = 0;
    Damping = 0.3f;
    Maximized = false;
    InfoInCaption = false;
    FKolorTla = 0;
    SetNatezenieSwiatlaOtoczenia(0.3f);
    // Sent last, so that the size is handled with the camera and the light already at their
    // starting values.
    Send(winsys::WM_SIZE, winsys::SIZE_RESTORED, winsys::MakePointLParam(initialClientWidth_, initialClientHeight_));
}

void FuzzView::DrawScene() {
    glBegin(GL_TRIANGLES);
    glVertex3f(0, 0, 0);
    glVertex3f(1, 0, 0);
    glVertex3f(0, 1, 0);
    glEnd();
}
