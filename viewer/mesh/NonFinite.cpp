/*
 * Clears a mesh of vertices with an infinite or NaN coordinate, in place, and returns how many
 * there were. A first pass counts them, and a mesh with none is left untouched. Unindexed points
 * are closed up over the gaps; otherwise the primitives using such vertices are dropped and the
 * vertices themselves stay, so that the remaining indices keep their meaning.
 */
#include "NonFinite.h"

#include <algorithm>
#include <cmath>

namespace {

bool IsFinite(const float* p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

}  // namespace

std::size_t LeaveOutNonFinite(TReadMesh& mesh) {
    const std::size_t vertices = mesh.VertexCount();
    std::size_t skipped = 0;
    for (std::size_t v = 0; v < vertices; ++v) skipped += !IsFinite(&mesh.Positions[3 * v]);
    if (skipped == 0) return 0;
    constexpr std::size_t Per = TPartMotion::JointsPerVertex;
    if (mesh.Indices.empty() && mesh.Primitive == TPrimitive::Points) {
        std::size_t kept = 0;
        // Since kept never passes v, copying forward overwrites no vertex still to be read. Every
        // per-vertex array present must move in step, or the later points would take their
        // neighbours' attributes.
        for (std::size_t v = 0; v < vertices; ++v) {
            if (!IsFinite(&mesh.Positions[3 * v])) continue;
            std::copy_n(&mesh.Positions[3 * v], 3, &mesh.Positions[3 * kept]);
            if (!mesh.Colours.empty()) std::copy_n(&mesh.Colours[4 * v], 4, &mesh.Colours[4 * kept]);
            if (!mesh.Normals.empty()) std::copy_n(&mesh.Normals[3 * v], 3, &mesh.Normals[3 * kept]);
            if (!mesh.TexCoords.empty()) std::copy_n(&mesh.TexCoords[2 * v], 2, &mesh.TexCoords[2 * kept]);
            if (!mesh.Tangents.empty()) std::copy_n(&mesh.Tangents[4 * v], 4, &mesh.Tangents[4 * kept]);
            if (!mesh.Scalars.empty()) mesh.Scalars[kept] = mesh.Scalars[v];
            if (mesh.Motion.Skinned()) {
                std::copy_n(&mesh.Motion.JointIndices[Per * v], Per, &mesh.Motion.JointIndices[Per * kept]);
                std::copy_n(&mesh.Motion.Weights[Per * v], Per, &mesh.Motion.Weights[Per * kept]);
            }
            ++kept;
        }
        mesh.Positions.resize(3 * kept);
        if (!mesh.Colours.empty()) mesh.Colours.resize(4 * kept);
        if (!mesh.Normals.empty()) mesh.Normals.resize(3 * kept);
        if (!mesh.TexCoords.empty()) mesh.TexCoords.resize(2 * kept);
        if (!mesh.Tangents.empty()) mesh.Tangents.resize(4 * kept);
        if (!mesh.Scalars.empty()) mesh.Scalars.resize(kept);
        if (mesh.Motion.Skinned()) {
            mesh.Motion.JointIndices.resize(Per * kept);
            mesh.Motion.Weights.resize(Per * kept);
        }
        return skipped;
    }
    const std::size_t per = IndicesPerPrimitive(mesh.Primitive);
    std::size_t kept = 0;
    // One bad corner drops the whole primitive: with vertex 3 bad, triangles 0 1 2 and 2 1 3 leave
    // 0 1 2. Indices short of a full primitive at the end go too.
    for (std::size_t first = 0; first + per <= mesh.Indices.size(); first += per) {
        bool usable = true;
        for (std::size_t i = 0; i < per; ++i)
            usable = usable && IsFinite(&mesh.Positions[3 * std::size_t{mesh.Indices[first + i]}]);
        if (!usable) continue;
        std::copy_n(&mesh.Indices[first], per, &mesh.Indices[kept]);
        kept += per;
    }
    mesh.Indices.resize(kept);
    // Only after the filter above, which finds the bad corners by these very values.
    for (std::size_t v = 0; v < vertices; ++v)
        if (!IsFinite(&mesh.Positions[3 * v])) std::fill_n(&mesh.Positions[3 * v], 3, 0.0f);
    return skipped;
}
