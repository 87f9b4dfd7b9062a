/*
 * Adds up half the length of each triangle's edge cross product, one partial sum per piece of the
 * parallel loop, then joins the partial sums.
 */
#include "TriangleArea.h"

#include "ParallelFor.h"

#include <cmath>
#include <vector>

double TriangleArea(const TPartView& part) {
    // Triangles without an index array count as 0 too.
    if (part.Primitive != TPrimitive::Triangles || part.Indices == nullptr) return 0;
    const std::size_t triangles = part.IndexCount / 3;
    std::vector<double> sums(PieceCount(triangles), 0.0);
    ParallelFor(triangles, sums.size(), [&](std::size_t piece, std::size_t first, std::size_t end) {
        double sum = 0;
        for (std::size_t t = first; t < end; ++t) {
            const float* a = &part.Positions[3 * std::size_t{part.Indices[3 * t]}];
            const float* b = &part.Positions[3 * std::size_t{part.Indices[3 * t + 1]}];
            const float* c = &part.Positions[3 * std::size_t{part.Indices[3 * t + 2]}];
            double u[3], v[3];
            for (int i = 0; i < 3; ++i) {
                // Widened before the subtraction, so that the difference is not rounded to float.
                u[i] = double{b[i]} - a[i];
                v[i] = double{c[i]} - a[i];
            }
            // Edges (3, 0, 0) and (0, 4, 0) have the cross product (0, 0, 12), an area of 6.
            sum += std::hypot(u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]) / 2;
        }
        sums[piece] = sum;
    });
    // Added in the order of the pieces, not of their finishing, so thread timing does not change
    // the rounding.
    double area = 0;
    for (const double sum : sums) area += sum;
    return area;
}
