// The pixel format a classic OpenGL window asks for: RGBA with 8 bits per colour, a 16-bit depth
// buffer, double-buffered, drawn to a window.
#pragma once

#include "kadrix/winsys/WindowSystem.h"

inline winsys::PIXELFORMATDESCRIPTOR ClassicPixelFormat() {
    winsys::PIXELFORMATDESCRIPTOR descriptor{};
    descriptor.nSize = sizeof descriptor;
    descriptor.nVersion = 1;
    descriptor.dwFlags = winsys::PFD_DRAW_TO_WINDOW | winsys::PFD_SUPPORT_OPENGL | winsys::PFD_DOUBLEBUFFER;
    descriptor.iPixelType = winsys::PFD_TYPE_RGBA;
    descriptor.cColorBits = 32;
    descriptor.cDepthBits = 16;
    descriptor.iLayerType = winsys::PFD_MAIN_PLANE;
    return descriptor;
}
