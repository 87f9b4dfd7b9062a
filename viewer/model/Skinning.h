// A moving part's vertices where its joints put them: a skin's each by the weighted sum of its
// joints' transforms (linear blend skinning), its normal by the same sum of their normal matrices,
// normalised; a part of one joint by that joint's transform.
#pragma once

#include "Animation.h"

#include <cstddef>
#include <vector>

// From the part's vertices at rest (x, y, z each) into positions, and their normals into normals where
// both are given; joints as PoseJoints makes them. Runs on all processors for a large part.
void PoseVertices(const TPartMotion& motion, const std::vector<TAffine>& joints, std::size_t vertices,
                  const float* restPositions, const float* restNormals, float* positions, float* normals);
