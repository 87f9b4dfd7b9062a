/*
 * Builds, combines, inverts and takes apart 3x4 transforms whose fourth row, 0 0 0 1, is implied
 * and not stored. Element (row, column) is at 4 * row + column, with the translation in column 3.
 * FromParts and Decompose are counterparts and must agree that scale multiplies the columns of the
 * rotation. Inverse and NormalMatrix both work from the cofactors of the linear part, but only
 * Inverse divides by the determinant and so can fail. The functions share no state.
 */
#include "AffineMatrix.h"

#include <algorithm>
#include <cmath>

TAffine Multiply(const TAffine& a, const TAffine& b) {
    TAffine m{};
    for (int row = 0; row < 3; ++row) {
        const double* r = &a[4 * row];
        for (int column = 0; column < 4; ++column)
            m[4 * row + column] = r[0] * b[column] + r[1] * b[4 + column] + r[2] * b[8 + column];
        // The implied fourth row of b adds a's translation to the last column only. Where a
        // doubles and then moves x by 1, and b moves x by 3, the product moves x by 2 * 3 + 1 = 7.
        m[4 * row + 3] += r[3];
    }
    return m;
}

std::array<double, 9> NormalMatrix(const TAffine& m) {
    std::array<double, 9> c{};
    const auto at = [&](int row, int column) { return m[4 * row + column]; };
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            // Taking the next two rows and columns cyclically builds the alternating sign of the
            // cofactors into the order of the products, so none is applied separately.
            const int r1 = (row + 1) % 3, r2 = (row + 2) % 3, c1 = (column + 1) % 3, c2 = (column + 2) % 3;
            c[3 * row + column] = at(r1, c1) * at(r2, c2) - at(r1, c2) * at(r2, c1);
        }
    const double determinant = at(0, 0) * c[0] + at(0, 1) * c[1] + at(0, 2) * c[2];
    // Mirroring x alone gives the cofactors 1, -1, -1 on the diagonal, which would turn a normal
    // along y round; negated they are -1, 1, 1, and only x flips.
    if (determinant < 0)
        for (double& value : c) value = -value;
    return c;
}

std::optional<TAffine> Inverse(const TAffine& m) {
    // The linear part's inverse is its cofactors transposed over its determinant.
    const auto at = [&](int row, int column) { return m[4 * row + column]; };
    double cofactor[3][3];
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            const int r1 = (row + 1) % 3, r2 = (row + 2) % 3, c1 = (column + 1) % 3, c2 = (column + 2) % 3;
            cofactor[row][column] = at(r1, c1) * at(r2, c2) - at(r1, c2) * at(r2, c1);
        }
    const double determinant = at(0, 0) * cofactor[0][0] + at(0, 1) * cofactor[0][1] + at(0, 2) * cofactor[0][2];
    // Relative to the linear part's size, so that a model in tiny or huge units inverts alike.
    double size = 0;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) size = std::max(size, std::abs(at(row, column)));
    // The determinant grows with the cube of the size: a uniform scale of 1e-6 has 1e-18 against a
    // limit of 1e-30 and passes, while scales of 1, 1 and 1e-13 are refused as flat. Written as a
    // negated greater-than, the test also refuses an all-zero linear part, where both sides are 0.
    if (!std::isfinite(determinant) || !(std::abs(determinant) > 1e-12 * size * size * size)) return std::nullopt;
    TAffine inverse{};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) inverse[4 * row + column] = cofactor[column][row] / determinant;
        // Undoing the move comes before undoing the linear part, so the new translation is the old
        // one through the inverse, negated: doubling and then moving by 6 inverts to halving and
        // then moving by -3.
        inverse[4 * row + 3] =
            -(inverse[4 * row] * at(0, 3) + inverse[4 * row + 1] * at(1, 3) + inverse[4 * row + 2] * at(2, 3));
    }
    // The determinant does not see the translation, so a translation that is not finite is caught
    // only here.
    if (!IsFinite(inverse)) return std::nullopt;
    return inverse;
}

TAffine FromParts(const TVector3& translation, const TQuaternion& rotation, const TVector3& scale) {
    double w = rotation[0], x = rotation[1], y = rotation[2], z = rotation[3];
    const double length = std::sqrt(w * w + x * x + y * y + z * z);
    // The matrix below is a rotation only for a unit quaternion. (1, 0, 0, 1) becomes about
    // (0.707, 0, 0, 0.707), a quarter turn that takes x to y.
    if (length > 0 && std::isfinite(length)) {
        w /= length, x /= length, y /= length, z /= length;
    } else {
        w = 1, x = y = z = 0;
    }
    const double r[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
                            {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
                            {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}};
    TAffine m{};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) m[4 * row + column] = r[row][column] * scale[column];
        m[4 * row + 3] = translation[row];
    }
    return m;
}

TAffineParts Decompose(const TAffine& m) {
    TAffineParts parts;
    double columns[3][3];
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row) columns[column][row] = m[4 * row + column];
        // FromParts multiplies each column of a rotation, which has length 1, by one scale, so the
        // column's length gives that scale back without its sign.
        parts.Scale[column] = std::hypot(columns[column][0], columns[column][1], columns[column][2]);
    }
    for (int row = 0; row < 3; ++row) parts.Translation[row] = m[4 * row + 3];
    const double determinant = columns[0][0] * (columns[1][1] * columns[2][2] - columns[1][2] * columns[2][1]) -
                               columns[1][0] * (columns[0][1] * columns[2][2] - columns[0][2] * columns[2][1]) +
                               columns[2][0] * (columns[0][1] * columns[1][2] - columns[0][2] * columns[1][1]);
    // Which axis was mirrored cannot be told from the matrix, so x takes the sign: scales of 1,
    // -1, 1 come back as -1, 1, 1 with a half turn about z, which make the same matrix.
    if (determinant < 0) parts.Scale[0] = -parts.Scale[0];
    double r[3][3];  // the rotation, row by row
    // A column scaled to zero has lost its direction; the identity's column stands in and avoids
    // dividing by zero.
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            r[row][column] = parts.Scale[column] != 0 ? columns[column][row] / parts.Scale[column] : row == column;
    // Shepperd's method: from the largest of the four squares, for precision.
    const double trace = r[0][0] + r[1][1] + r[2][2];
    TQuaternion& q = parts.Rotation;
    // For a rotation 1 + trace is 4 w w, so s is 4 w, and the differences across the diagonal,
    // each 4 w times a component, divide by it.
    if (trace > 0) {
        const double s = 2 * std::sqrt(1 + trace);
        q = {s / 4, (r[2][1] - r[1][2]) / s, (r[0][2] - r[2][0]) / s, (r[1][0] - r[0][1]) / s};
    } else if (r[0][0] > r[1][1] && r[0][0] > r[2][2]) {
        // Here s is 4 x: a half turn about x has the diagonal 1, -1, -1, so s is 4 and x is 1. The
        // clamp keeps rounding from putting a negative number under the root.
        const double s = 2 * std::sqrt(std::max(0.0, 1 + r[0][0] - r[1][1] - r[2][2]));
        q = {(r[2][1] - r[1][2]) / s, s / 4, (r[0][1] + r[1][0]) / s, (r[0][2] + r[2][0]) / s};
    } else if (r[1][1] > r[2][2]) {
        const double s = 2 * std::sqrt(std::max(0.0, 1 + r[1][1] - r[0][0] - r[2][2]));
        q = {(r[0][2] - r[2][0]) / s, (r[0][1] + r[1][0]) / s, s / 4, (r[1][2] + r[2][1]) / s};
    } else {
        const double s = 2 * std::sqrt(std::max(0.0, 1 + r[2][2] - r[0][0] - r[1][1]));
        q = {(r[1][0] - r[0][1]) / s, (r[0][2] + r[2][0]) / s, (r[1][2] + r[2][1]) / s, s / 4};
    }
    // With shear r is not a true rotation and q need not have unit length; a zero or non-finite
    // result becomes the identity.
    const double length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    if (length > 0 && std::isfinite(length))
        for (double& value : q) value /= length;
    else
        q = {1, 0, 0, 0};
    return parts;
}

bool IsFinite(const TAffine& m) {
    for (double value : m)
        if (!std::isfinite(value)) return false;
    return true;
}
