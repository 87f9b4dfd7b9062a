// The display's GLX framebuffer configurations seen as numbered pixel formats, and the choice of the
// one that best fits a pixel format descriptor.
#pragma once

#include "kadrix/winsys/WindowSystem.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <unordered_map>
#include <vector>

namespace winsys::glx {

class GlxPixelFormats {
public:
    GlxPixelFormats(Display* display, int screen);

    // A 1-based index into the display's configurations, or 0 when none fits (said on stderr); samples
    // as the ranking takes them.
    int Choose(const PIXELFORMATDESCRIPTOR& descriptor, int samples = 0);
    // The configuration of a format, or null for an index out of range or one no window can use.
    GLXFBConfig Config(int format);
    // The samples a pixel of a format's configuration (0 without multisampling).
    int Samples(GLXFBConfig config) const { return Attribute(config, GLX_SAMPLES); }

private:
    void Load();
    int Attribute(GLXFBConfig config, int attribute) const;
    // The formats GLX finds with at least the descriptor's bits, in index order.
    std::vector<int> Candidates(const PIXELFORMATDESCRIPTOR& descriptor) const;

    Display* display_;
    int screen_;
    bool loaded_ = false;
    bool haveGlx_ = false;
    std::vector<GLXFBConfig> configs_;
    std::unordered_map<VisualID, int> depthOfVisual_;
};

}  // namespace winsys::glx
