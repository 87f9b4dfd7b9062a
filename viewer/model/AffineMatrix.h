// Affine transforms of 3D points as 3x4 matrices, row by row: a point p goes to M (p, 1). Pure
// arithmetic in doubles, for the nodes and joints that animations move.
#pragma once

#include <array>
#include <optional>

using TAffine = std::array<double, 12>;
// A rotation as a unit quaternion: w, x, y, z.
using TQuaternion = std::array<double, 4>;
using TVector3 = std::array<double, 3>;

constexpr TAffine IdentityAffine{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};

// a after b: (a b) p = a (b p).
TAffine Multiply(const TAffine& a, const TAffine& b);
// The inverse, or none where the matrix flattens space (or a number is not finite).
std::optional<TAffine> Inverse(const TAffine& m);
// Translation times rotation times scale, as animations compose them. The rotation need not be of
// unit length: it is taken as the unit quaternion of its direction (the identity where it has none).
TAffine FromParts(const TVector3& translation, const TQuaternion& rotation, const TVector3& scale);

// A transform taken apart into the pieces FromParts puts together: exact for those FromParts makes
// (a mirroring one keeps its mirror in a negative x scale), the nearest rotation for a sheared one.
struct TAffineParts {
    TVector3 Translation{};
    TQuaternion Rotation{1, 0, 0, 0};
    TVector3 Scale{1, 1, 1};
};
TAffineParts Decompose(const TAffine& m);

// The matrix that turns a surface's normals as m turns its points: the cofactors of m's linear part
// (its inverse transpose times its determinant), negated for a mirroring m so that normals keep
// pointing out of the side they did. Row by row, 3x3; the normals it makes need normalising.
std::array<double, 9> NormalMatrix(const TAffine& m);

// Whether every number of m is finite.
bool IsFinite(const TAffine& m);
