// How the renderer shades a model: the light that surrounds it, the tone mapping of the picture, and the
// effects that may be switched on.
#pragma once

#include <string>

enum class TToneMapping { Neutral, Aces, None };

struct TShadingOptions {
    // The environment's light (image-based), and the file of the radiance image it is made of (a
    // Radiance .hdr or an OpenEXR file), or empty for the studio made in code.
    bool EnvironmentLight = true;
    std::string EnvironmentFile;
    bool EnvironmentBackground = false;  // the environment shown behind the model
    TToneMapping ToneMapping = TToneMapping::Neutral;
    float Exposure = 0;  // in stops
    bool AmbientOcclusion = false;
    bool ContactShadow = false;
};
