// sRGB, the encoding a screen shows colours in, and linear light, in which they are lit and mixed: a
// material's colours are linear; images of colours, vertex colours and the picture are sRGB-encoded.
#pragma once

#include <algorithm>
#include <cmath>

// A channel's linear value of its sRGB-encoded one (both 0 to 1).
inline float SrgbToLinear(float encoded) {
    encoded = std::clamp(encoded, 0.0f, 1.0f);
    return encoded <= 0.04045f ? encoded / 12.92f : std::pow((encoded + 0.055f) / 1.055f, 2.4f);
}

// A channel's sRGB encoding of its linear value (both 0 to 1).
inline float LinearToSrgb(float linear) {
    linear = std::clamp(linear, 0.0f, 1.0f);
    return linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1 / 2.4f) - 0.055f;
}
