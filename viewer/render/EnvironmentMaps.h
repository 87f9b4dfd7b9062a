// The light that surrounds a model, as image-based lighting takes it: a radiance image of every
// direction, and what is made of it once for a frame's shading to read (Karis's split sum): the
// radiance prefiltered for each roughness (GGX) as the levels of a cube map, the diffuse light as
// spherical harmonics, and the table of the BRDF's scale and bias of the reflectance at normal
// incidence. Pure arithmetic, no OpenGL: the renderer uploads what this makes.
//
// Directions are those of the environment's frame: +y up, the viewer's first view looking along -z.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

// Linear RGB radiance of every direction, equirectangular: column u (0 to Width) the angle about +y,
// u = Width * (0.5 + atan2(x, -z) / 2 pi), so that the middle column is straight ahead (-z); row v (0
// to Height) from the top, v = Height * acos(y) / pi.
struct TRadianceImage {
    int Width = 0, Height = 0;
    std::vector<float> Pixels;  // r, g, b of each texel, rows from the top
};

// One level of a cube map: six square faces of Size texels, in OpenGL's order (+x, -x, +y, -y, +z,
// -z), each's texels as glTexImage2D takes them for GL_TEXTURE_CUBE_MAP_POSITIVE_X + face.
struct TCubeLevel {
    int Size = 0;
    std::array<std::vector<float>, 6> Faces;  // r, g, b of each texel
};

struct TPrefilteredEnvironment {
    // Level i is the radiance prefiltered for roughness i / (levels - 1) (perceptual roughness, as
    // glTF's), each half the size of the one before; the first is the radiance itself, unfiltered.
    std::vector<TCubeLevel> Specular;
    // The irradiance divided by pi (a white diffuse surface's radiance), as nine spherical-harmonic
    // coefficients of r, g, b each: L00, L1-1, L10, L11, L2-2, L2-1, L20, L21, L22.
    std::array<float, 27> Diffuse{};
};

// A neutral studio, made here: a soft overhead light, two softer at the sides, a dim floor and a
// grey surround, of about one unit of radiance on average.
TRadianceImage StudioEnvironment();

// Prefilters the radiance for a cube map of baseSize texels and that many levels.
TPrefilteredEnvironment Prefilter(const TRadianceImage& radiance, int baseSize, int levels);

// The split sum's table: size x size texels of (scale, bias), columns by n.v (from 0 to 1, texel
// centres), rows by perceptual roughness (from 0 to 1, texel centres).
std::vector<float> BrdfTable(int size);
