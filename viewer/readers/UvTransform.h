// Transforms of texture coordinates, as materials give them: KHR_texture_transform's offset,
// rotation and scale of glTF, and assimp's aiUVTransform of the other formats. The viewer's texture
// coordinates are OpenGL's: v runs up from the image's bottom row.
#pragma once

#include <array>
#include <cstddef>

// An affine map: u' = M[0] u + M[1] v + M[2], v' = M[3] u + M[4] v + M[5].
struct TUvMap {
    std::array<double, 6> M{1, 0, 0, 0, 1, 0};

    bool IsIdentity() const { return M == TUvMap{}.M; }
    // Maps count pairs of u and v in place.
    void Apply(float* uv, std::size_t count) const;
};

// KHR_texture_transform: the coordinates (whose v runs down in glTF) scaled, rotated by rotation
// radians and offset, in that order.
TUvMap GltfTextureTransform(std::array<double, 2> offset, double rotation, std::array<double, 2> scale);

// The glTF transform that assimp's glTF reader (of assimp 5) turned into the aiUVTransform of this
// translation, scaling and rotation: it moves glTF's own values into its terms, about the image's
// centre, which this takes back.
TUvMap FromAssimpGltf(std::array<double, 2> translation, std::array<double, 2> scaling, double rotation);

// An aiUVTransform of the other readers: translated, then scaled and rotated about the image's centre,
// as assimp's own step for it maps the coordinates.
TUvMap FromAssimp(std::array<double, 2> translation, std::array<double, 2> scaling, double rotation);
