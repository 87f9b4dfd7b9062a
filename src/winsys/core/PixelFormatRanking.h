// The choice of the pixel format that best fits a descriptor, shared by the OpenGL interfaces (GLX,
// EGL): each lists its candidates and answers questions about them; the ranking is the same for all.
#pragma once

#include "kadrix/winsys/WindowSystem.h"

#include <functional>
#include <vector>

namespace winsys::core {

// What a descriptor asks of a format. Its bits are minimums: cColorBits counts the three colours
// together (32 and 24 both mean 8 bits each; alpha is asked for on its own).
struct FormatRequest {
    int BitsPerColour = 0;
    int AlphaBits = 0;
    int DepthBits = 0;
    int StencilBits = 0;
    bool DoubleBuffer = false;
    // Multisampling: samples a pixel, asked for apart from the descriptor (which has no field for it);
    // 0 or 1 for none.
    int Samples = 0;
};

// Whether the descriptor asks for what any of our formats is: an RGBA window surface OpenGL draws to.
bool AsksForWindowFormat(const PIXELFORMATDESCRIPTOR& descriptor);
FormatRequest RequestOf(const PIXELFORMATDESCRIPTOR& descriptor, int samples = 0);

// What the ranking asks of a format.
enum class FormatTrait {
    Slow,          // 1 where the interface marks it slow (a caveat), else 0
    ForeignDepth,  // 1 where its visual is not of the screen's depth (translucent under a compositor)
    DoubleBuffer,  // 1 where double-buffered
    Samples,       // multisampling samples
    ColourBits,    // red, green and blue bits together
    AlphaBits,
    DepthBits,
    StencilBits,
    ExtraBuffers,  // accumulation and auxiliary buffers, counted together
};
using FormatQuestion = std::function<int(int format, FormatTrait trait)>;

// Among the candidates (format numbers in the interface's own order, each with at least the bits
// asked for), the one closest to the request: a fast one, of the screen's depth, with the buffering
// asked for, without multisampling or, where samples are asked for, with the fewest at or above that
// many (else the most there are below, down to none), and with as few buffers and bits beyond the
// request as possible; of equally good ones the first. Asks each question only while it can still
// decide, for a question may cost a search of the interface's list. 0 where there is no candidate.
int BestFormat(const std::vector<int>& candidates, const FormatRequest& request, const FormatQuestion& ask);

}  // namespace winsys::core
