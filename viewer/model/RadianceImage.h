// A radiance image of every direction about a point, as the environment's light is read (a Radiance
// .hdr or an OpenEXR file) or made (the studio): linear RGB, equirectangular.
#pragma once

#include <vector>

// Linear RGB radiance of every direction, equirectangular: column u (0 to Width) the angle about +y,
// u = Width * (0.5 + atan2(x, -z) / 2 pi), so that the middle column is straight ahead (-z); row v (0
// to Height) from the top, v = Height * acos(y) / pi.
struct TRadianceImage {
    int Width = 0, Height = 0;
    std::vector<float> Pixels;  // r, g, b of each texel, rows from the top
};
