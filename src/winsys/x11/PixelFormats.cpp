#include "PixelFormats.h"

#include "Diagnostics.h"

#include <X11/Xutil.h>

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
    // The depth of every visual of the screen, read once: asking GLX for each configuration's visual
    // copies the display's whole visual list every time, which made choosing a format take longer than
    // loading the driver.
    XVisualInfo wanted{};
    wanted.screen = screen_;
    int visuals = 0;
    XVisualInfo* infos = XGetVisualInfo(display_, VisualScreenMask, &wanted, &visuals);
    for (int i = 0; i < visuals; ++i) depthOfVisual_[infos[i].visualid] = infos[i].depth;
    if (infos != nullptr) XFree(infos);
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

std::vector<int> PixelFormats::Candidates(const PIXELFORMATDESCRIPTOR& descriptor) const {
    // GLX's own matching finds the configurations with at least the asked-for bits in one pass; asking
    // each configuration for its attributes instead costs a search of the display's whole list per
    // question in Mesa, which made choosing a format take longer than loading the driver. The
    // descriptor's bits are minimums (cColorBits counts the three colours together); double buffering
    // is required where it asks for it; anything else goes.
    const int colour = BitsPerColour(descriptor);
    // clang-format off
    int wanted[] = {
        GLX_X_RENDERABLE, True,
        GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT,
        GLX_RENDER_TYPE, GLX_RGBA_BIT,
        GLX_RED_SIZE, colour,
        GLX_GREEN_SIZE, colour,
        GLX_BLUE_SIZE, colour,
        GLX_ALPHA_SIZE, descriptor.cAlphaBits,
        GLX_DEPTH_SIZE, descriptor.cDepthBits,
        GLX_STENCIL_SIZE, descriptor.cStencilBits,
        GLX_DOUBLEBUFFER, (descriptor.dwFlags & PFD_DOUBLEBUFFER) != 0 ? True : static_cast<int>(GLX_DONT_CARE),
        GLX_TRANSPARENT_TYPE, static_cast<int>(GLX_DONT_CARE),
        GLX_CONFIG_CAVEAT, GLX_NONE,
        None};
    // clang-format on
    // A configuration without a caveat beats every one with, so those with are looked at only where
    // there is none without.
    int count = 0;
    GLXFBConfig* matching = glXChooseFBConfig(display_, screen_, wanted, &count);
    if (count == 0) {
        if (matching != nullptr) XFree(matching);
        wanted[std::size(wanted) - 2] = static_cast<int>(GLX_DONT_CARE);
        matching = glXChooseFBConfig(display_, screen_, wanted, &count);
    }
    std::vector<int> formats;
    for (int i = 0; i < count; ++i) {
        auto at = std::find(configs_.begin(), configs_.end(), matching[i]);
        if (at != configs_.end()) formats.push_back(static_cast<int>(at - configs_.begin()) + 1);
    }
    if (matching != nullptr) XFree(matching);
    // In the display's own order, so that of equally good formats the first is taken.
    std::sort(formats.begin(), formats.end());
    return formats;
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
    const int colour = BitsPerColour(descriptor);
    const int wantDouble = (descriptor.dwFlags & PFD_DOUBLEBUFFER) != 0 ? 1 : 0;
    // The terms of a format's cost, most important first; a smaller cost is a better format.
    constexpr int Terms = 8;
    const auto term = [&](GLXFBConfig config, int index) {
        switch (index) {
        case 0: return Attribute(config, GLX_CONFIG_CAVEAT) == GLX_NONE ? 0 : 1;
        case 1: {
            auto visual = depthOfVisual_.find(static_cast<VisualID>(Attribute(config, GLX_VISUAL_ID)));
            return visual != depthOfVisual_.end() && visual->second == DefaultDepth(display_, screen_) ? 0 : 1;
        }
        case 2: return Attribute(config, GLX_DOUBLEBUFFER) == wantDouble ? 0 : 1;
        case 3: return Attribute(config, GLX_SAMPLES);
        case 4:
            return Attribute(config, GLX_RED_SIZE) + Attribute(config, GLX_GREEN_SIZE) +
                   Attribute(config, GLX_BLUE_SIZE) - 3 * colour;
        case 5: return Attribute(config, GLX_ALPHA_SIZE) - descriptor.cAlphaBits;
        case 6:
            return Attribute(config, GLX_DEPTH_SIZE) - descriptor.cDepthBits + Attribute(config, GLX_STENCIL_SIZE) -
                   descriptor.cStencilBits;
        default: return Attribute(config, GLX_ACCUM_RED_SIZE) + Attribute(config, GLX_AUX_BUFFERS);
        }
    };
    int best = 0;
    std::array<int, Terms> bestCost{};
    // GLX's matching has checked what Config() would, and the bits. The costs are compared term by term,
    // each asked for only while the terms before it are equal: every question to GLX searches its list.
    for (int format : Candidates(descriptor)) {
        GLXFBConfig config = configs_[format - 1];
        if (best == 0) {
            best = format;
            for (int i = 0; i < Terms; ++i) bestCost[i] = term(config, i);
        } else {
            for (int i = 0; i < Terms; ++i) {
                const int value = term(config, i);
                if (value > bestCost[i]) break;
                if (value < bestCost[i]) {
                    best = format;
                    bestCost[i] = value;
                    for (int j = i + 1; j < Terms; ++j) bestCost[j] = term(config, j);
                    break;
                }
            }
        }
        // Every term is at least 0, so a format that costs nothing cannot be beaten by a later one.
        if (std::all_of(bestCost.begin(), bestCost.end(), [](int value) { return value == 0; })) break;
    }
    if (best == 0) {
        Report("GLX: no framebuffer configuration of the display has " + std::to_string(colour) + " bits per colour, " +
               std::to_string(descriptor.cDepthBits) + " depth bits" + (wantDouble ? " and double buffering" : "") +
               " (is Mesa's libgl1-mesa-dri installed?)");
    }
    return best;
}

}  // namespace winsys::x11
