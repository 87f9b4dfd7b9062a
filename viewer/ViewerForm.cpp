#include "ViewerForm.h"

#include "Caption.h"
#include "Framing.h"
#include "OffscreenTarget.h"

#include "kadrix/forms/Application.h"

#include <GL/gl.h>

#include <cstdio>

namespace {

constexpr TColor Background = 0x382E2A;  // a dark slate: red 42, green 46, blue 56
constexpr float AmbientLight = 0.25f;
constexpr float SpinSpeed = 3;  // degrees per 100 ms
constexpr unsigned ResetMilliseconds = 300;
// A view that has not moved for this long is at rest: its next frame draws the whole model.
constexpr unsigned RestMilliseconds = 80;

}  // namespace

TViewerForm::TViewerForm(forms::TComponent* Owner) : TKadrix(Owner) {
    ShowAxes = false;
    // Drags are lengths of the hand's movement, and the window is as large on a screen of any
    // resolution: 870x500 pixels at 96 dots per inch.
    PhysicalDragDistances = true;
    const int dpi = forms::Screen->PixelsPerInch();
    SetClientWidth(forms::MulDiv(870, dpi, 96));
    SetClientHeight(forms::MulDiv(500, dpi, 96));
    // A light from above left of the eye that stays there while the model turns: its position is
    // given in eye coordinates. Both faces are lit, as open surfaces show their inner side.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const GLfloat direction[4] = {-0.3f, 0.4f, 1.0f, 0.0f};
    const GLfloat diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, direction);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glEnable(GL_LIGHT0);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    SetNatezenieSwiatlaOtoczenia(AmbientLight);
    SetKolorTla(Background);
    restTimer_ = new forms::TTimer(this);
    restTimer_->SetEnabled(false);
    restTimer_->SetInterval(RestMilliseconds);
    restTimer_->SetOnTimer([this](forms::TObject*) {
        restTimer_->SetEnabled(false);
        if (lastLight_) RenderFrame();  // the view is where the last frame left it: the whole model
    });
}

void TViewerForm::SetModel(TModel& model, const std::string& path) {
    // The model's vertices are in the unit sphere about the origin.
    SceneRadius = 1;
    box_ = {model.BoxLow, model.BoxHigh};
    renderer_.Upload(model);
    SetCaption(ModelCaption(path, model));
    FrameModel();
}

TKadrixView TViewerForm::FramedView() const {
    TKadrixView framed;
    framed.CameraR = FramingDistance(box_, ClientWidth(), ClientHeight());
    return framed;
}

void TViewerForm::FrameModel() {
    const TKadrixView framed = FramedView();
    CameraR = framed.CameraR;
    CameraPhi = CameraTheta = 0;
    DragPhi = DragTheta = 0;
    PanX = PanY = DragPanX = DragPanY = 0;
    SpeedPhi = SpeedTheta = 0;
}

void TViewerForm::Spin() { SetRotationSpeed(SpinSpeed, 0, 0); }

void TViewerForm::SetNavigation(bool zoomToCursor, bool spinByClock, bool reducedMotion, bool smoothScrolling) {
    ZoomToCursor = zoomToCursor;
    SmoothScrolling = smoothScrolling;
    InertiaByClock = spinByClock;
    ReduceMotion = reducedMotion;
}

std::vector<std::uint8_t> TViewerForm::RenderPicture(int width, int height) {
    SetClientWidth(width);
    SetClientHeight(height);
    TOffscreenTarget target(width, height);
    SetupProjection();
    // One frame, of the whole model: drawing a large model takes long on a software renderer.
    picture_ = true;
    RenderFrame();
    picture_ = false;
    glFinish();
    return target.ReadPixels();
}

void TViewerForm::DrawScene() {
    // The view moves where the camera is not where the last frame had it (a drag, the wheel, a spin,
    // a move); a change of the spin's speed alone moves nothing.
    TKadrixView view = View();
    view.SpeedPhi = view.SpeedTheta = 0;
    const bool moving = lastView_ && !(*lastView_ == view);
    lastView_ = view;
    lastLight_ = moving && lightCopies_ && !picture_ && renderer_.HasLightCopies();
    renderer_.Draw(lastLight_);
    if (lastLight_) {
        restTimer_->SetEnabled(false);  // counted from this frame on
        restTimer_->SetEnabled(true);
    }
}

void TViewerForm::WndProc(forms::TMessage& Message) {
    if (Message.Msg == winsys::WM_KEYDOWN && Message.WParam == 'R') AnimateTo(FramedView(), ResetMilliseconds);
    if (Message.Msg == winsys::WM_KEYDOWN && Message.WParam == 'V') {
        std::printf("%s\n", ViewToText(View()).c_str());
        std::fflush(stdout);
    }
    TKadrix::WndProc(Message);
}
