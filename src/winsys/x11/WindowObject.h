// What stands behind the handles the X11 window system gives out.
#pragma once

#include "PointerTranslation.h"
#include "XInputScrolling.h"
#include "Properties.h"
#include "kadrix/winsys/WindowSystem.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <memory>
#include <optional>
#include <utility>

namespace winsys {

struct DeviceContextObject {
    HWND Window = nullptr;
};

struct RenderingContextObject {
    GLXContext Context = nullptr;
};

struct WindowObject {
    ::Window Native = 0;
    MessageSink* Sink = nullptr;
    std::string Title;
    std::string ClassName;
    x11::Rect Requested;  // the outer rectangle asked for, frame included
    Visual* NativeVisual = nullptr;
    int Depth = 0;
    Colormap OwnColormap = 0;  // 0 while the window uses the screen's default visual

    // Destroyed by another client: the handle stays valid for DestroyWindow to free, and nothing else
    // reaches the native window any more.
    bool Gone = false;

    int ClientWidth = 0;
    int ClientHeight = 0;
    bool EverShown = false;
    bool Visible = false;  // what ShowWindow last asked for
    bool Mapped = false;   // what the server last reported
    // Frames drawn while unmapped are not swapped; the GL reads the size only at a bind and a swap.
    bool SwapsSkipped = false;
    std::pair<int, int> SizeSeenByGl;
    std::optional<x11::FrameExtents> Frame;
    // From the first show until the window is mapped with its frame known: the client still has to be
    // fitted into the frame the window manager adds, so that the two together are the requested size.
    bool FitClientToFrame = false;
    // The program gave the client's size (SetClientSize): the frame comes on top, no fit at the first show.
    bool ClientSizeGiven = false;
    std::optional<std::pair<int, int>> ResizeUnderWay;  // a client size asked for and not yet reported

    bool Maximized = false;
    std::optional<bool> OwnStateRequest;  // the maximised state our own ShowWindow asked for, until reached
    x11::Rect RestoreGeometry;            // where a window maximised without a window manager came from
    bool Fullscreen = false;
    std::optional<bool> OwnFullscreenRequest;  // as OwnStateRequest, for fullscreen
    bool FullscreenAsked = false;              // the program has used SetFullscreen: it hears of the user's too
    bool FullscreenAtShow = false;             // asked for before the window was shown
    x11::Rect WindowedGeometry;                // where a window made fullscreen without a window manager was

    int PixelFormat = 0;
    GLXFBConfig Config = nullptr;
    bool Multisampled = false;  // its format has samples
    bool Presented = false;     // a frame has been swapped to it
    std::unique_ptr<DeviceContextObject> Dc;
    x11::DoubleClickDetector Clicks;

    // Smooth scrolling asked for (selected again on a replacement window), and what the wheel messages
    // of its axes and pinches could not carry yet.
    bool SmoothScrolling = false;
    x11::ScrollDeltas Scrolls;
    bool AcceptsFiles = false;  // DragAcceptFiles: XdndAware, on a replacement window too
};

}  // namespace winsys
