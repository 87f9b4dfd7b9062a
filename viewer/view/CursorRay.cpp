/*
 * Carries points between the model's frame and the window through one combined matrix, projection
 * times model-view. CursorRay inverts that matrix and takes one pixel back at two depths, while
 * WindowPoint applies it forwards and divides by w. Matrices are stored column by column, so the
 * element at (row, column) is at 4 * column + row. Each step that cannot give a point or a matrix
 * returns an empty optional, which CursorRay passes on.
 */
#include "CursorRay.h"

#include <cmath>

TMatrix4 Times(const TMatrix4& a, const TMatrix4& b) {
    TMatrix4 m{};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += a[4 * k + row] * b[4 * column + k];
            m[4 * column + row] = sum;
        }
    return m;
}

std::optional<TMatrix4> Inverse(const TMatrix4& m) {
    // Gauss-Jordan elimination with partial pivoting, on rows of [m | identity].
    double work[4][8];
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            work[row][column] = m[4 * column + row];
            work[row][4 + column] = row == column ? 1 : 0;
        }
    for (int column = 0; column < 4; ++column) {
        int pivot = column;
        for (int row = column + 1; row < 4; ++row)
            if (std::abs(work[row][column]) > std::abs(work[pivot][column])) pivot = row;
        // Negated so that a NaN pivot is turned away along with a zero one. There is no tolerance:
        // a tiny pivot still counts as invertible.
        if (!(std::abs(work[pivot][column]) > 0) || !std::isfinite(work[pivot][column])) return std::nullopt;
        if (pivot != column)
            for (int k = 0; k < 8; ++k) std::swap(work[pivot][k], work[column][k]);
        // Taken before the loop, which overwrites the pivot itself with 1 at k == column.
        const double scale = 1 / work[column][column];
        for (int k = 0; k < 8; ++k) work[column][k] *= scale;
        for (int row = 0; row < 4; ++row) {
            if (row == column) continue;
            const double factor = work[row][column];
            if (factor != 0)
                for (int k = 0; k < 8; ++k) work[row][k] -= factor * work[column][k];
        }
    }
    TMatrix4 inverse{};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) inverse[4 * column + row] = work[row][4 + column];
    return inverse;
}

namespace {

std::optional<TVector3> Unproject(const TMatrix4& inverse, double nx, double ny, double nz) {
    double p[4];
    for (int row = 0; row < 4; ++row)
        p[row] = inverse[row] * nx + inverse[4 + row] * ny + inverse[8 + row] * nz + inverse[12 + row];
    // A w of zero is a point at infinity, which the division could not bring back.
    if (!(std::abs(p[3]) > 0)) return std::nullopt;
    return TVector3{p[0] / p[3], p[1] / p[3], p[2] / p[3]};
}

}  // namespace

std::optional<TRay> CursorRay(const TFrameMatrices& frame, double x, double y) {
    if (frame.Width <= 0 || frame.Height <= 0) return std::nullopt;
    const std::optional<TMatrix4> inverse = Inverse(Times(frame.Projection, frame.Modelview));
    if (!inverse) return std::nullopt;
    // Pixels to the range -1 to 1: with a width of 800, x = 200 gives 2 * 200 / 800 - 1 = -0.5.
    const double nx = 2 * x / frame.Width - 1, ny = 2 * y / frame.Height - 1;
    const std::optional<TVector3> nearPoint = Unproject(*inverse, nx, ny, -1),
                                  farPoint = Unproject(*inverse, nx, ny, 1);
    if (!nearPoint || !farPoint) return std::nullopt;
    TRay ray;
    ray.Origin = *nearPoint;
    for (int i = 0; i < 3; ++i) ray.Direction[i] = (*farPoint)[i] - (*nearPoint)[i];
    if (ray.Direction == TVector3{0, 0, 0}) return std::nullopt;
    return ray;
}

std::optional<TVector3> WindowPoint(const TFrameMatrices& frame, const TVector3& point) {
    const TMatrix4 m = Times(frame.Projection, frame.Modelview);
    double clip[4];
    for (int row = 0; row < 4; ++row)
        clip[row] = m[row] * point[0] + m[4 + row] * point[1] + m[8 + row] * point[2] + m[12 + row];
    // Dividing by a negative w would mirror a point from behind the eye into the window; a NaN w
    // fails the test too.
    if (!(clip[3] > 0)) return std::nullopt;
    return TVector3{(clip[0] / clip[3] + 1) / 2 * frame.Width, (clip[1] / clip[3] + 1) / 2 * frame.Height,
                    (clip[2] / clip[3] + 1) / 2};
}
