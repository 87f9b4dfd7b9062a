#include "GlxPixelFormats.h"

#include "Diagnostics.h"
#include "PixelFormatRanking.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <string>

namespace winsys::glx {

GlxPixelFormats::GlxPixelFormats(Display* display, int screen) : display_(display), screen_(screen) {}

void GlxPixelFormats::Load() {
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

int GlxPixelFormats::Attribute(GLXFBConfig config, int attribute) const {
    int value = 0;
    glXGetFBConfigAttrib(display_, config, attribute, &value);
    return value;
}

GLXFBConfig GlxPixelFormats::Config(int format) {
    Load();
    if (format < 1 || format > static_cast<int>(configs_.size())) {
        return nullptr;
    }
    GLXFBConfig config = configs_[format - 1];
    bool forWindows = (Attribute(config, GLX_DRAWABLE_TYPE) & GLX_WINDOW_BIT) != 0 &&
                      (Attribute(config, GLX_RENDER_TYPE) & GLX_RGBA_BIT) != 0 && Attribute(config, GLX_VISUAL_ID) != 0;
    return forWindows ? config : nullptr;
}

std::vector<int> GlxPixelFormats::Candidates(const PIXELFORMATDESCRIPTOR& descriptor) const {
    // GLX's own matching finds the configurations with at least the asked-for bits in one pass; asking
    // each configuration for its attributes instead costs a search of the display's whole list per
    // question in Mesa, which made choosing a format take longer than loading the driver. The
    // descriptor's bits are minimums (cColorBits counts the three colours together); double buffering
    // is required where it asks for it; anything else goes.
    const int colour = core::RequestOf(descriptor).BitsPerColour;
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

int GlxPixelFormats::Choose(const PIXELFORMATDESCRIPTOR& descriptor, int samples) {
    if (!core::AsksForWindowFormat(descriptor)) {
        return 0;
    }
    Load();
    if (!haveGlx_) {
        core::Report(std::string("GLX: X display \"") + DisplayString(display_) +
                     "\" has no GLX extension, so OpenGL cannot draw there (an Xvfb server needs +extension GLX)");
        return 0;
    }
    const core::FormatRequest request = core::RequestOf(descriptor, samples);
    // GLX's matching has checked what Config() would, and the bits; every question to GLX searches its
    // list, which the ranking asks only as far as it needs.
    const auto ask = [this](int format, core::FormatTrait trait) {
        GLXFBConfig config = configs_[format - 1];
        switch (trait) {
        case core::FormatTrait::Slow: return Attribute(config, GLX_CONFIG_CAVEAT) == GLX_NONE ? 0 : 1;
        case core::FormatTrait::ForeignDepth: {
            auto visual = depthOfVisual_.find(static_cast<VisualID>(Attribute(config, GLX_VISUAL_ID)));
            return visual != depthOfVisual_.end() && visual->second == DefaultDepth(display_, screen_) ? 0 : 1;
        }
        case core::FormatTrait::DoubleBuffer: return Attribute(config, GLX_DOUBLEBUFFER) != 0 ? 1 : 0;
        case core::FormatTrait::Samples: return Attribute(config, GLX_SAMPLES);
        case core::FormatTrait::ColourBits:
            return Attribute(config, GLX_RED_SIZE) + Attribute(config, GLX_GREEN_SIZE) +
                   Attribute(config, GLX_BLUE_SIZE);
        case core::FormatTrait::AlphaBits: return Attribute(config, GLX_ALPHA_SIZE);
        case core::FormatTrait::DepthBits: return Attribute(config, GLX_DEPTH_SIZE);
        case core::FormatTrait::StencilBits: return Attribute(config, GLX_STENCIL_SIZE);
        case core::FormatTrait::ExtraBuffers:
            return Attribute(config, GLX_ACCUM_RED_SIZE) + Attribute(config, GLX_AUX_BUFFERS);
        }
        return 0;
    };
    const int best = core::BestFormat(Candidates(descriptor), request, ask);
    if (best == 0) {
        core::Report("GLX: no framebuffer configuration of the display has " + std::to_string(request.BitsPerColour) +
                     " bits per colour, " + std::to_string(descriptor.cDepthBits) + " depth bits" +
                     (request.DoubleBuffer ? " and double buffering" : "") + " (is Mesa's libgl1-mesa-dri installed?)");
    }
    return best;
}

}  // namespace winsys::glx
