#include "EglPixelFormats.h"

#include "Diagnostics.h"
#include "PixelFormatRanking.h"

#include <string>

namespace winsys::egl {

void EglPixelFormats::Load() {
    if (loaded_) return;
    loaded_ = true;
    EGLint count = 0;
    // All of them, in EGL's order, so that an index stays valid for the display's whole life.
    if (eglGetConfigs(display_, nullptr, 0, &count) == EGL_FALSE || count <= 0) return;
    configs_.resize(static_cast<std::size_t>(count));
    eglGetConfigs(display_, configs_.data(), count, &count);
    configs_.resize(static_cast<std::size_t>(count));
}

int EglPixelFormats::Attribute(EGLConfig config, EGLint attribute) const {
    EGLint value = 0;
    eglGetConfigAttrib(display_, config, attribute, &value);
    return value;
}

bool EglPixelFormats::Usable(EGLConfig config) const {
    return (Attribute(config, EGL_SURFACE_TYPE) & surfaceType_) != 0 &&
           (Attribute(config, EGL_RENDERABLE_TYPE) & EGL_OPENGL_BIT) != 0 &&
           Attribute(config, EGL_COLOR_BUFFER_TYPE) == EGL_RGB_BUFFER;
}

EGLConfig EglPixelFormats::Config(int format) {
    Load();
    if (format < 1 || format > static_cast<int>(configs_.size())) return nullptr;
    EGLConfig config = configs_[format - 1];
    return Usable(config) ? config : nullptr;
}

int EglPixelFormats::Choose(const PIXELFORMATDESCRIPTOR& descriptor, int samples) {
    if (!core::AsksForWindowFormat(descriptor)) return 0;
    Load();
    const core::FormatRequest request = core::RequestOf(descriptor, samples);
    // The formats with at least the bits asked for. Mesa lists its 10-bit formats first; the ranking
    // takes the one nearest to the request, 8 bits a colour where that is what was asked.
    std::vector<int> candidates;
    for (std::size_t i = 0; i < configs_.size(); ++i) {
        EGLConfig config = configs_[i];
        if (!Usable(config)) continue;
        if (Attribute(config, EGL_RED_SIZE) < request.BitsPerColour ||
            Attribute(config, EGL_GREEN_SIZE) < request.BitsPerColour ||
            Attribute(config, EGL_BLUE_SIZE) < request.BitsPerColour ||
            Attribute(config, EGL_ALPHA_SIZE) < request.AlphaBits ||
            Attribute(config, EGL_DEPTH_SIZE) < request.DepthBits ||
            Attribute(config, EGL_STENCIL_SIZE) < request.StencilBits)
            continue;
        candidates.push_back(static_cast<int>(i) + 1);
    }
    const auto ask = [this](int format, core::FormatTrait trait) {
        EGLConfig config = configs_[format - 1];
        switch (trait) {
        case core::FormatTrait::Slow: return Attribute(config, EGL_CONFIG_CAVEAT) == EGL_NONE ? 0 : 1;
        // A surface of a compositor has no visual of another depth; its alpha is counted on its own.
        case core::FormatTrait::ForeignDepth: return 0;
        // Every EGL window and pbuffer surface draws to a back buffer.
        case core::FormatTrait::DoubleBuffer: return 1;
        case core::FormatTrait::Samples: return Attribute(config, EGL_SAMPLES);
        case core::FormatTrait::ColourBits:
            return Attribute(config, EGL_RED_SIZE) + Attribute(config, EGL_GREEN_SIZE) +
                   Attribute(config, EGL_BLUE_SIZE);
        case core::FormatTrait::AlphaBits: return Attribute(config, EGL_ALPHA_SIZE);
        case core::FormatTrait::DepthBits: return Attribute(config, EGL_DEPTH_SIZE);
        case core::FormatTrait::StencilBits: return Attribute(config, EGL_STENCIL_SIZE);
        case core::FormatTrait::ExtraBuffers: return 0;
        }
        return 0;
    };
    const int best = core::BestFormat(candidates, request, ask);
    if (best == 0) {
        core::Report("EGL: no framebuffer configuration has " + std::to_string(request.BitsPerColour) +
                     " bits per colour and " + std::to_string(descriptor.cDepthBits) +
                     " depth bits for desktop OpenGL (is Mesa's libgl1-mesa-dri installed?)");
    }
    return best;
}

}  // namespace winsys::egl
