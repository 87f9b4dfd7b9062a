/*
 * Blends the joints' 3x4 matrices into one for each vertex and applies it to the rest position;
 * where normals are wanted, a 3x3 blend turns the rest normal. The normal matrices are made once
 * per joint before the parallel loop, which only reads them. Each vertex writes just its own three
 * floats of each output, so the pieces need no lock.
 */
#include "Skinning.h"

#include "ParallelFor.h"

#include <cmath>

void PoseVertices(const TPartMotion& motion, const std::vector<TAffine>& joints, std::size_t vertices,
                  const float* restPositions, const float* restNormals, float* positions, float* normals) {
    // With no joints the outputs are left as they were, not filled with the rest pose.
    if (joints.empty()) return;
    const bool withNormals = restNormals != nullptr && normals != nullptr;
    std::vector<std::array<double, 9>> normalMatrices;
    if (withNormals)
        for (const TAffine& joint : joints) normalMatrices.push_back(NormalMatrix(joint));
    const bool skinned = motion.Skinned();
    constexpr int Per = TPartMotion::JointsPerVertex;
    ParallelFor(vertices, [&](std::size_t, std::size_t first, std::size_t end) {
        for (std::size_t v = first; v < end; ++v) {
            // The vertex's blend of its joints' transforms (of its one joint, unskinned).
            TAffine m{};
            std::array<double, 9> n{};
            if (skinned) {
                for (int k = 0; k < Per; ++k) {
                    const float weight = motion.Weights[Per * v + k];
                    // A slot of no weight is passed over before its joint index is read, so that
                    // index need not name a joint.
                    if (weight == 0) continue;
                    const std::size_t j = motion.JointIndices[Per * v + k];
                    // The weights are used as they come, not scaled to sum to 1. Weights 0.75 and
                    // 0.25 on joints that shift x by 0 and 4 give m[3] = 1.
                    for (int i = 0; i < 12; ++i) m[i] += weight * joints[j][i];
                    if (withNormals)
                        for (int i = 0; i < 9; ++i) n[i] += weight * normalMatrices[j][i];
                }
            } else {
                m = joints[0];
                if (withNormals) n = normalMatrices[0];
            }
            const float* p = &restPositions[3 * v];
            // p is read again for each row after positions is written, so the two arrays must not
            // be the same.
            for (int row = 0; row < 3; ++row)
                positions[3 * v + row] = static_cast<float>(m[4 * row] * p[0] + m[4 * row + 1] * p[1] +
                                                            m[4 * row + 2] * p[2] + m[4 * row + 3]);
            if (!withNormals) continue;
            const float* r = &restNormals[3 * v];
            double out[3];
            for (int row = 0; row < 3; ++row)
                out[row] = n[3 * row] * r[0] + n[3 * row + 1] * r[1] + n[3 * row + 2] * r[2];
            const double length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
            // Blended normals can cancel to nothing; the rest normal then stands in, which avoids
            // a division by zero.
            for (int row = 0; row < 3; ++row)
                normals[3 * v + row] = length > 0 ? static_cast<float>(out[row] / length) : r[row];
        }
    });
}
