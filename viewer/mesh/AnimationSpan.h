// The poses that a model's clips put its moving meshes in, so that the model is framed for the whole
// of its motion.
#pragma once

#include "ReadMesh.h"

#include <cstddef>
#include <functional>

// Calls visit(positions, count) with the vertices (x, y, z each, in the scene's coordinates) of each
// moving mesh of scene as each clip puts it at times through the clip: 30 a second, up to 301 times a
// clip, from its start to its end; fewer where the moving vertices (or the nodes) are so many that
// posing them would take long (the start of the first clip at least). The same calls each time for
// the same scene. A scene whose meshes move has clips (ReadAnimations moves only what a clip moves).
void VisitPoses(const TReadScene& scene, const std::function<void(const float* positions, std::size_t count)>& visit);
