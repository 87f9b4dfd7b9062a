// The view form itself: construction and teardown, its pixel format, its properties and its spin request.
#include "kadrix/Kadrix.h"

#include "GLText.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// More than any display offers.
constexpr int MostSamples = 32;
constexpr int MostStencilBits = 8;

}  // namespace

const forms::TFormClass& TKadrix::Class() {
    using Kind = forms::TPublishedProperty::TValueKind;
    static const forms::TFormClass viewClass{
        "TKadrix",
        {},
        {},
        {{"KolorTla",
          {Kind::Color, [](forms::TForm& form,
                           double value) { static_cast<TKadrix&>(form).SetKolorTla(static_cast<TColor>(value)); }}},
         {"NatezenieSwiatlaOtoczenia",
          {Kind::Single,
           [](forms::TForm& form, double value) {
               static_cast<TKadrix&>(form).SetNatezenieSwiatlaOtoczenia(static_cast<float>(value));
           }}},
         {"Multisampling",
          {Kind::Single,
           [](forms::TForm& form, double value) {
               static_cast<TKadrix&>(form).SetMultisampling(
                   static_cast<int>(std::clamp(value, 0.0, static_cast<double>(MostSamples))));
           }}},
         {"StencilBits",
          {Kind::Single,
           [](forms::TForm& form, double value) {
               static_cast<TKadrix&>(form).SetStencilBits(
                   static_cast<int>(std::clamp(value, 0.0, static_cast<double>(MostStencilBits))));
           }}}},
        nullptr,
    };
    return viewClass;
}

// The camera state has its defaults from the member initialisers by now; what the form's description
// gives its published properties comes next, so that the description's values stay.
TKadrix::TKadrix(forms::TComponent* Owner, const forms::EmbeddedFormDescription* Description,
                 const forms::TFormClass* Class)
    : TForm(Owner, Description, Class) {
    ApplyPublishedProperties();
    InertiaTimer = new forms::TTimer(this);
    InertiaTimer->SetEnabled(false);
    InertiaTimer->SetInterval(10);
    InertiaTimer->SetOnTimer([this](forms::TObject* sender) { InertiaStep(sender); });
    animationTimer_ = new forms::TTimer(this);
    animationTimer_->SetEnabled(false);
    animationTimer_->SetInterval(10);
    animationTimer_->SetOnTimer([this](forms::TObject*) { AnimationStep(); });

    AcquireRenderingContext();
    SetupProjection();
    SetCaption(std::string("Kadrix, OpenGL ") + (BindRenderingContext() ? GLText(glGetString(GL_VERSION)) : ""));
    sceneReady_ = true;
}

TKadrix::~TKadrix() {
    auto& windowSystem = winsys::CurrentOrConnect();
    windowSystem.wglMakeCurrent(nullptr, nullptr);
    windowSystem.wglDeleteContext(RenderingContext);
    windowSystem.ReleaseDC(Handle(), DeviceContext);
    windowSystem.PostQuitMessage(0);
}

void TKadrix::AcquireRenderingContext() {
    auto& windowSystem = winsys::CurrentOrConnect();
    DeviceContext = windowSystem.GetDC(Handle());
    if (!SetupPixelFormat(DeviceContext)) forms::ShowMessage("Nie udało się ustalić formatu pikseli");
    RenderingContext = windowSystem.wglCreateContext(DeviceContext);
    if (!RenderingContext) forms::ShowMessage("Nie udało się pobrać uchwytu kontekstu grafiki");
    contextBound_ = windowSystem.wglMakeCurrent(DeviceContext, RenderingContext) != winsys::FALSE;
    if (!contextBound_) forms::ShowMessage("Inicjacja grafiki OpenGL nie powiodła się");
}

namespace {

winsys::PIXELFORMATDESCRIPTOR ViewDescriptor(int stencilBits) {
    winsys::PIXELFORMATDESCRIPTOR descriptor;
    std::memset(&descriptor, 0, sizeof descriptor);
    descriptor.nSize = sizeof descriptor;
    descriptor.nVersion = 1;
    descriptor.dwFlags = winsys::PFD_DRAW_TO_WINDOW | winsys::PFD_SUPPORT_OPENGL | winsys::PFD_DOUBLEBUFFER;
    descriptor.iPixelType = winsys::PFD_TYPE_RGBA;
    descriptor.cColorBits = 32;
    descriptor.cDepthBits = 16;
    descriptor.cStencilBits = static_cast<winsys::BYTE>(stencilBits);
    descriptor.iLayerType = winsys::PFD_MAIN_PLANE;
    return descriptor;
}

}  // namespace

int TKadrix::ChooseFormat(winsys::HDC dc) {
    auto& windowSystem = winsys::CurrentOrConnect();
    const auto choose = [&](int stencilBits) {
        winsys::PIXELFORMATDESCRIPTOR descriptor = ViewDescriptor(stencilBits);
        // Without multisampling the classic call, as the view form has always made it.
        return multisampling_ > 1 ? windowSystem.ChooseMultisamplePixelFormat(dc, &descriptor, multisampling_)
                                  : windowSystem.ChoosePixelFormat(dc, &descriptor);
    };
    if (stencilBits_ > 0) {
        // A display without a stencil buffer still gives the form a window, without one. What the window
        // system says of a format with one that it has not is kept back: the choice without says what
        // matters, once, where there is none at all.
        winsys::ReportSink previous = winsys::SetReportSink([](const std::string&) {});
        const int format = choose(stencilBits_);
        winsys::SetReportSink(std::move(previous));
        if (format != 0) return format;
    }
    return choose(0);
}

bool TKadrix::SetupPixelFormat(winsys::HDC dc) {
    winsys::PIXELFORMATDESCRIPTOR descriptor = ViewDescriptor(stencilBits_);
    const int format = ChooseFormat(dc);
    if (format == 0) return false;
    if (winsys::CurrentOrConnect().SetPixelFormat(dc, format, &descriptor) != winsys::TRUE) return false;
    pixelFormat_ = format;
    return true;
}

void TKadrix::SetMultisampling(int samples) {
    samples = samples > 1 ? std::min(samples, MostSamples) : 0;
    if (samples == multisampling_) return;
    multisampling_ = samples;
    ReplacePixelFormat();
}

void TKadrix::SetStencilBits(int bits) {
    bits = std::clamp(bits, 0, MostStencilBits);
    if (bits == stencilBits_) return;
    stencilBits_ = bits;
    ReplacePixelFormat();
}

void TKadrix::ReplacePixelFormat() {
    // Before the constructor has chosen the format (a form description's value), it chooses this one;
    // a form whose format could not be set (said then) has none to replace.
    if (DeviceContext == nullptr || pixelFormat_ == 0) return;
    if (ChooseFormat(DeviceContext) == pixelFormat_) return;
    // A window's format is for good: another takes a new window, and a context of its own.
    auto& windowSystem = winsys::CurrentOrConnect();
    windowSystem.wglMakeCurrent(nullptr, nullptr);
    windowSystem.wglDeleteContext(RenderingContext);
    windowSystem.ReleaseDC(Handle(), DeviceContext);
    DeviceContext = nullptr;
    RenderingContext = nullptr;
    contextBound_ = false;
    pixelFormat_ = 0;
    RecreateHandle();
    // The new window has been told nothing yet, and is not fullscreen or maximised.
    smoothScrollingAsked_ = false;
    fullscreen_ = false;
    Maximized = false;
    AcquireRenderingContext();
    SetupProjection();
}

void TKadrix::SetRotationSpeed(float speedPhi, float speedTheta, float damping) {
    SpeedPhi = speedPhi;
    SpeedTheta = speedTheta;
    if (damping >= 0) Damping = damping;
    StartInertia();
}

void TKadrix::SetKolorTla(TColor Value) {
    FKolorTla = Value;
    RenderFrame();
}

void TKadrix::SetNatezenieSwiatlaOtoczenia(float Value) {
    float v = Value;
    if (!(v >= 0))
        v = 0;
    else if (v > 1)
        v = 1;
    FNatezenieSwiatlaOtoczenia = v;
    if (InfoInCaption) {
        const int percent = static_cast<int>(100.0 * static_cast<double>(v));
        SetCaption("Natezenie oswietlenia otoczenia: " + std::to_string(percent) + "%");
    }
    SetupAmbientLight();
    RenderFrame();
}

kadrix::TKadrixView TKadrix::View() const {
    return {CameraR, CameraPhi + DragPhi, CameraTheta + DragTheta, PanX + DragPanX, PanY + DragPanY, SpeedPhi, SpeedTheta};
}

void TKadrix::PlaceCamera(const kadrix::TKadrixView& view) {
    CameraR = view.CameraR;
    CameraPhi = view.CameraPhi;
    CameraTheta = view.CameraTheta;
    PanX = view.PanX;
    PanY = view.PanY;
    DragPhi = DragTheta = DragPanX = DragPanY = 0;
}

void TKadrix::SetView(const kadrix::TKadrixView& view) {
    SetViewWithoutDrawing(view);
    RenderFrame();
}

void TKadrix::SetViewWithoutDrawing(const kadrix::TKadrixView& view) {
    animationTimer_->SetEnabled(false);
    PlaceCamera(view);
    SpeedPhi = view.SpeedPhi;
    SpeedTheta = view.SpeedTheta;
    if (InertiaEnabled && (SpeedPhi != 0 || SpeedTheta != 0))
        StartInertia();
    else
        InertiaTimer->SetEnabled(false);
}

void TKadrix::AnimateTo(const kadrix::TKadrixView& view, unsigned milliseconds) {
    if (ReduceMotion || milliseconds == 0) {
        SetView(view);
        return;
    }
    InertiaTimer->SetEnabled(false);
    animationFrom_ = View();
    animationTo_ = view;
    animationStart_ = std::chrono::steady_clock::now();
    animationMs_ = milliseconds;
    animationTimer_->SetEnabled(true);
}

bool TKadrix::Animating() const { return animationTimer_->Enabled(); }

void TKadrix::AnimationStep() {
    const double elapsed =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - animationStart_).count();
    if (elapsed >= animationMs_) {
        SetView(animationTo_);
        return;
    }
    PlaceCamera(kadrix::ViewBetween(animationFrom_, animationTo_, kadrix::EaseInOut(elapsed / animationMs_)));
    SpeedPhi = SpeedTheta = 0;
    RenderFrame();
}
