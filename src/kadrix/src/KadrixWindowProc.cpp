// The window procedure: redraws, the window keys, the maximised state and the About box.
#include "kadrix/Kadrix.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <string>

namespace {

// glGetString returns null when no context is current, and a std::string must not be built from
// null.
const char* VersionText(const GLubyte* text) { return text ? reinterpret_cast<const char*>(text) : ""; }

}  // namespace

void TKadrix::WndProc(forms::TMessage& Message) {
    // The base form handles each message first; the cases below add the view's own reaction.
    TForm::WndProc(Message);
    switch (Message.Msg) {
    case winsys::WM_SIZE:
    case winsys::WM_SIZING:
        // The viewport and frustum depend on the client area, so they are set before the frame is
        // drawn. RenderFrame itself reloads the perspective only when SceneRadius is positive.
        SetupProjection();
        RenderFrame();
        break;
    case winsys::WM_PAINT:
        RenderFrame();
        break;
    case winsys::WM_KEYDOWN:
        HandleWindowKey(Message.WParam);
        break;
    case winsys::WM_SYSCOMMAND:
        TrackMaximizedState(Message.WParam);
        break;
    case winsys::WM_MOUSEMOVE:
        MouseMove(Message);
        break;
    case winsys::WM_LBUTTONDOWN:
    case winsys::WM_RBUTTONDOWN:
        MouseDown(Message);
        break;
    case winsys::WM_LBUTTONUP:
        LeftMouseUp();
        break;
    case winsys::WM_RBUTTONUP:
        RightMouseUp();
        break;
    case winsys::WM_MOUSEWHEEL:
        MouseWheel(Message);
        break;
    default:
        break;
    }
}

void TKadrix::HandleWindowKey(winsys::WPARAM key) {
    if (key == winsys::VK_ESCAPE) Close();
    if (key == winsys::VK_F1) ShowAbout();
    if (key == winsys::VK_RETURN) ToggleMaximized();
}

void TKadrix::TrackMaximizedState(winsys::WPARAM command) {
    // The system uses the low four bits of a WM_SYSCOMMAND parameter itself, so they are masked
    // off before comparing: 0xF032 becomes 0xF030, SC_MAXIMIZE. Other commands leave the flag as
    // it was.
    const winsys::WPARAM c = command & 0xFFF0;
    if (c == winsys::SC_MAXIMIZE) Maximized = true;
    if (c == winsys::SC_RESTORE) Maximized = false;
}

void TKadrix::ToggleMaximized() {
    // Flipped first, because the flag then selects the ShowWindow command.
    Maximized = !Maximized;
    winsys::Current().ShowWindow(Handle(), Maximized ? winsys::SW_SHOWMAXIMIZED : winsys::SW_RESTORE);
    SetupProjection();
}

void TKadrix::ShowAbout() {
    // Asking for the OpenGL version needs a current context; without one its text stays empty. The
    // GLU version needs none, so it is asked for either way.
    const bool bound = BindRenderingContext();
    const std::string text = std::string("Kadrix 1.1") + "\n" + "Widok OpenGL z kamerą orbitalną, zespół Kadrix" +
                             "\n" + "\n" + "OpenGL, wersja " + (bound ? VersionText(glGetString(GL_VERSION)) : "") +
                             "\n" + "GLU, wersja " + VersionText(gluGetString(GLU_VERSION));
    winsys::Current().MessageBoxA(Handle(), text.c_str(), "TKadrix", winsys::MB_ICONINFORMATION);
}
