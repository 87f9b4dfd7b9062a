// The window system as a picture made from the command line needs it: nothing in it waits for a
// person. A message box is not shown but kept (the view form says so when OpenGL cannot be set up),
// and what the window system reports goes to stderr as the viewer's own line.
#pragma once

#include "kadrix/winsys/WindowSystem.h"

#include <string>

class TPictureWindowSystem : public winsys::ForwardingWindowSystem {
public:
    // Puts itself in front of the window system in use, connecting to it first; throws
    // winsys::DisplayUnavailable where there is no display.
    TPictureWindowSystem();
    // Puts back what was there.
    ~TPictureWindowSystem() override;
    TPictureWindowSystem(const TPictureWindowSystem&) = delete;
    TPictureWindowSystem& operator=(const TPictureWindowSystem&) = delete;

    int MessageBoxA(winsys::HWND owner, const char* text, const char* caption, winsys::UINT style) override;
    // The window's own format, without samples: the picture is drawn into a multisampled framebuffer of
    // its own, and samples of a window nobody sees would only cost.
    int ChooseMultisamplePixelFormat(winsys::HDC dc, const winsys::PIXELFORMATDESCRIPTOR* descriptor,
                                     int samples) override;

    // The first box's text, "" while none was asked for.
    const std::string& FirstBox() const { return firstBox_; }
    // Whether the window system has said something (on stderr) since this was made.
    bool Reported() const { return reported_; }

private:
    winsys::WindowSystem* previous_;
    winsys::ReportSink previousSink_;
    std::string firstBox_;
    bool reported_ = false;
};
