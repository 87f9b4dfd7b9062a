#include "UnitSphere.h"

#include "AnimationSpan.h"
#include "ParallelFor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

// Calls take(p) for every vertex that frames the model, every step-th of each mesh's (or pose's):
// those that stay where they are, and those that move in every pose of the model's clips (not at
// rest, which a skin's bind pose may be far from: a model lying down where its clips stand it up).
template <class Take>
void ForFramingVertices(const TReadScene& scene, std::size_t step, const Take& take) {
    for (const TReadMesh& mesh : scene.Meshes)
        if (!mesh.Motion.Moves())
            for (std::size_t v = 0; v < mesh.VertexCount(); v += step) take(&mesh.Positions[3 * v]);
    VisitPoses(scene, [&](const float* positions, std::size_t count) {
        for (std::size_t v = 0; v < count; v += step) take(&positions[3 * v]);
    });
}

// The per-axis values between which all but a share of a sample of the vertices lie: the box of the
// model's bulk. The sample (every n-th vertex, at most about a million) is taken the same way each time.
std::pair<std::array<double, 3>, std::array<double, 3>> BulkBox(const TReadScene& scene, std::size_t vertices,
                                                                   double share) {
    const std::size_t step = std::max<std::size_t>(1, vertices / (1 << 20));
    std::array<double, 3> low{}, high{};
    // The axes at once, each sampling on its own.
    ParallelFor(3, 3, [&](std::size_t, std::size_t i, std::size_t) {
        std::vector<float> axis;
        axis.reserve(vertices / step + 1);
        ForFramingVertices(scene, step, [&](const float* p) { axis.push_back(p[i]); });
        // At least the one farthest out on each side: a single stray vertex among a few is one.
        const std::size_t cut =
            std::max<std::size_t>(1, static_cast<std::size_t>(share * static_cast<double>(axis.size())));
        const auto at = [&](std::size_t k) { return axis.begin() + static_cast<std::ptrdiff_t>(k); };
        std::nth_element(axis.begin(), at(cut), axis.end());
        low[i] = axis[cut];
        // The high one lies among those above the low one, which need no second look.
        const std::size_t top = axis.size() - 1 - cut;
        std::nth_element(top > cut ? at(cut + 1) : axis.begin(), at(top), axis.end());
        high[i] = axis[top];
    });
    return {low, high};
}

// The file's roots under one that moves them into the unit sphere, and each joint taking a vertex
// from the unit sphere back to the file's coordinates first.
void MoveJointsIntoUnitSphere(TReadScene& scene, const TModel& model) {
    const double r = model.Radius;
    const auto& c = model.Centre;
    scene.Animation->Nodes.at(0).Rest = {1 / r, 0, 0, -c[0] / r, 0, 1 / r, 0, -c[1] / r, 0, 0, 1 / r, -c[2] / r};
    const TAffine fromUnit{r, 0, 0, c[0], 0, r, 0, c[1], 0, 0, r, c[2]};
    for (TReadMesh& mesh : scene.Meshes)
        for (TJoint& joint : mesh.Motion.Joints) joint.Bind = Multiply(joint.Bind, fromUnit);
}


void MoveVerticesIntoUnitSphere(TReadMesh& mesh, const TModel& model) {
    ParallelFor(mesh.VertexCount(), [&](std::size_t, std::size_t first, std::size_t end) {
        for (std::size_t v = first; v < end; ++v)
            for (int i = 0; i < 3; ++i) {
                float& x = mesh.Positions[3 * v + i];
                x = static_cast<float>((x - model.Centre[i]) / model.Radius);
            }
    });
}

}  // namespace

void FindBoundingSphere(const TReadScene& scene, TModel& model) {
    constexpr double Huge = std::numeric_limits<double>::max();
    std::array<double, 3> low{Huge, Huge, Huge}, high{-Huge, -Huge, -Huge};
    std::size_t vertices = 0;
    ForFramingVertices(scene, 1, [&](const float* p) {
        ++vertices;
        for (int i = 0; i < 3; ++i) {
            low[i] = std::min<double>(low[i], p[i]);
            high[i] = std::max<double>(high[i], p[i]);
        }
    });
    if (low[0] > high[0]) return;
    std::array<double, 3> frameLow = low, frameHigh = high;
    if (vertices >= 20) {
        const auto [bulkLow, bulkHigh] = BulkBox(scene, vertices, 0.005);
        // The bulk's size on its largest axis measures what is far: a flat model's thin axis does not.
        double bulkSize = 0;
        for (int i = 0; i < 3; ++i) bulkSize = std::max(bulkSize, bulkHigh[i] - bulkLow[i]);
        bool stray = false;
        for (int i = 0; i < 3; ++i)
            stray = stray || (high[i] - low[i]) > 10 * std::max(bulkHigh[i] - bulkLow[i], 0.01 * bulkSize);
        if (stray && bulkSize > 0) frameLow = bulkLow, frameHigh = bulkHigh;
    }
    for (int i = 0; i < 3; ++i) model.Centre[i] = frameLow[i] / 2 + frameHigh[i] / 2;
    double farthest = 0;
    ForFramingVertices(scene, 1, [&](const float* p) {
        bool inside = true;
        for (int i = 0; i < 3; ++i) inside = inside && p[i] >= frameLow[i] && p[i] <= frameHigh[i];
        if (!inside) return;
        const double dx = p[0] - model.Centre[0], dy = p[1] - model.Centre[1], dz = p[2] - model.Centre[2];
        farthest = std::max(farthest, dx * dx + dy * dy + dz * dz);
    });
    // A model of one point, or of points all in one place, is framed as a sphere of unit radius.
    model.Radius = farthest > 0 && std::isfinite(farthest) ? std::sqrt(farthest) : 1;
    const auto unit = [&](double x, int i) { return static_cast<float>((x - model.Centre[i]) / model.Radius); };
    for (int i = 0; i < 3; ++i) {
        model.BoxLow[i] = unit(frameLow[i], i);
        model.BoxHigh[i] = unit(frameHigh[i], i);
        model.WholeLow[i] = unit(low[i], i);
        model.WholeHigh[i] = unit(high[i], i);
    }
}

void MoveIntoUnitSphere(TReadScene& scene, const TModel& model) {
    for (TReadMesh& mesh : scene.Meshes) MoveVerticesIntoUnitSphere(mesh, model);
    if (scene.Animation) MoveJointsIntoUnitSphere(scene, model);
}
