#include "PixelFormats.h"

#include "Diagnostics.h"

#include <algorithm>
#include <array>
#include <string>

namespace winsys::x11 {

namespace {

// What a descriptor asks for each of red, green and blue: cColorBits counts the three colours together
// (32 and 24 both mean 8 bits each, the alpha bits are asked for on their own).
int BitsPerColour(const PIXELFORMATDESCRIPTOR& descriptor) { return std::min(8, descriptor.cColorBits / 3); }

}  // namespace

PixelFormats::PixelFormats(Display* display, int screen) : display_(display), screen_(screen) {}

void PixelFormats::Load() {
    if (loaded_) {
        return;
    }
    loaded_ = true;
    int errorBase = 0;
    int eventBase = 0;
    haveGlx_ = glXQueryExtension(display_, &errorBase, &eventBase);
    if (!haveGlx_) {
        return;
    }
    int count = 0;
    // All of the display's configurations, in the server's order, so an index stays valid for the
    // connection's whole life.
    GLXFBConfig* configs = glXGetFBConfigs(display_, screen_, &count);
    if (configs != nullptr) {
        configs_.assign(configs, configs + count);
        XFree(configs);
    }
}

int PixelFormats::Attribute(GLXFBConfig config, int attribute) const {
    int value = 0;
    glXGetFBConfigAttrib(display_, config, attribute, &value);
    return value;
}

GLXFBConfig PixelFormats::Config(int format) {
    Load();
    if (format < 1 || format > static_cast<int>(configs_.size())) {
        return nullptr;
    }
    GLXFBConfig config = configs_[format - 1];
    bool forWindows = (Attribute(config, GLX_DRAWABLE_TYPE) & GLX_WINDOW_BIT) != 0 &&
                      (Attribute(config, GLX_RENDER_TYPE) & GLX_RGBA_BIT) != 0 && Attribute(config, GLX_VISUAL_ID) != 0;
    return forWindows ? config : nullptr;
}

bool PixelFormats::Fits(GLXFBConfig config, const PIXELFORMATDESCRIPTOR& descriptor) const {
    int colour = BitsPerColour(descriptor);
    bool wantDouble = (descriptor.dwFlags & PFD_DOUBLEBUFFER) != 0;
    return Attribute(config, GLX_RED_SIZE) >= colour && Attribute(config, GLX_GREEN_SIZE) >= colour &&
           Attribute(config, GLX_BLUE_SIZE) >= colour && Attribute(config, GLX_ALPHA_SIZE) >= descriptor.cAlphaBits &&
           Attribute(config, GLX_DEPTH_SIZE) >= descriptor.cDepthBits &&
           Attribute(config, GLX_STENCIL_SIZE) >= descriptor.cStencilBits &&
           (!wantDouble || Attribute(config, GLX_DOUBLEBUFFER) != 0);
}

int PixelFormats::Choose(const PIXELFORMATDESCRIPTOR& descriptor) {
    constexpr DWORD required = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    if ((descriptor.dwFlags & required) != required || descriptor.iPixelType != PFD_TYPE_RGBA) {
        return 0;
    }
    Load();
    if (!haveGlx_) {
        Report(std::string("GLX: X display \"") + DisplayString(display_) +
               "\" has no GLX extension, so OpenGL cannot draw there (an Xvfb server needs +extension GLX)");
        return 0;
    }
    // Among the fitting formats the one closest to what was asked: a fast one, on a visual of the screen's
    // own depth (a 32-bit visual would make the window translucent under a compositor), and with as few
    // buffers and bits beyond the request as possible.
    using Cost = std::array<int, 8>;
    int colour = BitsPerColour(descriptor);
    int wantDouble = (descriptor.dwFlags & PFD_DOUBLEBUFFER) != 0 ? 1 : 0;
    int best = 0;
    Cost bestCost{};
    for (int format = 1; format <= static_cast<int>(configs_.size()); ++format) {
        GLXFBConfig config = Config(format);
        if (config == nullptr || !Fits(config, descriptor)) {
            continue;
        }
        XVisualInfo* visual = glXGetVisualFromFBConfig(display_, config);
        if (visual == nullptr) {
            continue;
        }
        int visualDepth = visual->depth;
        XFree(visual);
        Cost cost{
            Attribute(config, GLX_CONFIG_CAVEAT) == GLX_NONE ? 0 : 1,
            visualDepth == DefaultDepth(display_, screen_) ? 0 : 1,
            Attribute(config, GLX_DOUBLEBUFFER) == wantDouble ? 0 : 1,
            Attribute(config, GLX_SAMPLES),
            Attribute(config, GLX_RED_SIZE) + Attribute(config, GLX_GREEN_SIZE) + Attribute(config, GLX_BLUE_SIZE) -
                3 * colour,
            Attribute(config, GLX_ALPHA_SIZE) - descriptor.cAlphaBits,
            Attribute(config, GLX_DEPTH_SIZE) - descriptor.cDepthBits + Attribute(config, GLX_STENCIL_SIZE) -
                descriptor.cStencilBits,
            Attribute(config, GLX_ACCUM_RED_SIZE) + Attribute(config, GLX_AUX_BUFFERS),
        };
        if (best == 0 || cost < bestCost) {
            best = format;
            bestCost = cost;
        }
    }
    if (best == 0) {
        Report("GLX: no framebuffer configuration of the display has " + std::to_string(colour) + " bits per colour, " +
               std::to_string(descriptor.cDepthBits) + " depth bits" + (wantDouble ? " and double buffering" : "") +
               " (is Mesa's libgl1-mesa-dri installed?)");
    }
    return best;
}

}  // namespace winsys::x11
