// The light that surrounds a model, as image-based lighting takes it: a radiance image of every
// direction, and what is made of it once for a frame's shading to read (Karis's split sum): the
// radiance prefiltered for each roughness (GGX) as the levels of a cube map, the diffuse light as
// spherical harmonics, and the table of the BRDF's scale and bias of the reflectance at normal
// incidence. Pure arithmetic, no OpenGL: the renderer uploads what this makes.
//
// Directions are those of the environment's frame: +y up, the viewer's first view looking along -z.
#pragma once

#include "RadianceImage.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

// One level of a cube map: six square faces of Size texels, in OpenGL's order (+x, -x, +y, -y, +z,
// -z), each's texels as glTexImage2D takes them for GL_TEXTURE_CUBE_MAP_POSITIVE_X + face.
struct TCubeLevel {
    int Size = 0;
    std::array<std::vector<float>, 6> Faces;  // r, g, b of each texel
};

struct TPrefilteredEnvironment {
    // Level i is the radiance prefiltered for roughness i / (levels - 1) (perceptual roughness, as
    // glTF's), each half the size of the one before (the mip levels of one cube map, read at level
    // roughness (levels - 1)); the first is the radiance itself, unfiltered. The coarsest are of a
    // few texels a side: they are to be read across the faces' edges (GL_TEXTURE_CUBE_MAP_SEAMLESS),
    // else the cube's faces show on rough surfaces.
    std::vector<TCubeLevel> Specular;
    // The irradiance divided by pi (a white diffuse surface's radiance), as nine spherical-harmonic
    // coefficients of r, g, b each: L00, L1-1, L10, L11, L2-2, L2-1, L20, L21, L22, each's r, g, b
    // together (Diffuse[3 * i + channel]). The radiance of a white diffuse surface of normal n = (x, y,
    // z) (unit length, in the environment's frame) is their sum, each times its basis function:
    //   c0 0.282095 + c1 0.488603 y + c2 0.488603 z + c3 0.488603 x + c4 1.092548 x y
    //   + c5 1.092548 y z + c6 0.315392 (3 z^2 - 1) + c7 1.092548 x z + c8 0.546274 (x^2 - y^2)
    // (the convolution with the cosine already in the coefficients), as DiffuseLight does.
    std::array<float, 27> Diffuse{};
};

// A neutral studio, made here (256 x 128, grey): a large softbox overhead tilted towards the viewer,
// two tall strips at the front sides (the left brighter), a grey surround lighter above the horizon,
// a dim floor; of a mean radiance of one over the sphere.
TRadianceImage StudioEnvironment();

// Prefilters the radiance for a cube map of baseSize texels (a power of two, up to a few hundred)
// and that many levels (GGX, filtered importance sampling with n = v = r), and its diffuse light
// (the harmonics projected from the image itself). An image of no pixels, or of pixels that do not
// match its size, gives an empty environment.
TPrefilteredEnvironment Prefilter(const TRadianceImage& radiance, int baseSize, int levels);

// The split sum's table: size x size texels of (scale, bias), columns by n.v (from 0 to 1, texel
// centres), rows by perceptual roughness (from 0 to 1, texel centres); scale and bias of each texel
// together, row after row (as glTexImage2D takes GL_RG). A surface's reflectance of the environment is
// the prefiltered radiance times (f0 scale + f90 bias). Smith's height-correlated GGX and Schlick's
// Fresnel, importance sampled (128 of GGX's visible normals a texel); 32 a side take under a
// millisecond, 64 about two.
std::vector<float> BrdfTable(int size);

// The radiance of a white diffuse surface of unit normal n under the light of diffuse (Diffuse above).
std::array<float, 3> DiffuseLight(const std::array<float, 27>& diffuse, const std::array<float, 3>& n);

// The prefiltered radiance of the specular levels in a direction for a perceptual roughness, trilinear
// between the two levels about roughness (levels - 1), as the renderer's shader reads the cube map.
std::array<float, 3> SpecularLight(const TPrefilteredEnvironment& environment, const std::array<float, 3>& direction,
                                   float roughness);

// The direction (unit length) of the centre of texel (column, row) of a cube face of size texels.
std::array<float, 3> CubeTexelDirection(int face, int size, int column, int row);
