// An EGL display's framebuffer configurations seen as numbered pixel formats, and the choice of the one
// that best fits a pixel format descriptor (the ranking GLX's formats share).
#pragma once

#include "kadrix/winsys/WindowSystem.h"

#include <EGL/egl.h>

#include <vector>

namespace winsys::egl {

class EglPixelFormats {
public:
    // surfaceType: what the formats must draw to (EGL_WINDOW_BIT, EGL_PBUFFER_BIT).
    EglPixelFormats(EGLDisplay display, EGLint surfaceType) : display_(display), surfaceType_(surfaceType) {}

    // A 1-based index into the display's configurations, or 0 when none fits (said on stderr); samples
    // as the ranking takes them.
    int Choose(const PIXELFORMATDESCRIPTOR& descriptor, int samples = 0);
    // The configuration of a format, or null for an index out of range or one that cannot draw here.
    EGLConfig Config(int format);

private:
    void Load();
    int Attribute(EGLConfig config, EGLint attribute) const;
    bool Usable(EGLConfig config) const;

    EGLDisplay display_;
    EGLint surfaceType_;
    bool loaded_ = false;
    std::vector<EGLConfig> configs_;
};

}  // namespace winsys::egl
