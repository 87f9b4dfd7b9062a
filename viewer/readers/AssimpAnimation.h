// The node and skeletal animations of a scene that assimp read, as the viewer plays them: the tree of
// the nodes that move meshes, each clip's keys in seconds, and what moves each mesh where a node puts
// it (that node, or the bones of its skin, the four heaviest for each vertex).
#pragma once

#include "ReadMesh.h"

#include <vector>

struct aiMesh;
struct aiNode;
struct aiScene;

// A mesh where a node of the scene puts it.
struct TMeshPlacement {
    const aiMesh* Mesh;
    const aiNode* Node;
};

// Where the scene has animations: read.Animation with its clips, the nodes that move the meshes (under
// a root of their own, the file's roots below it) and the meshes' Motion, in the file's coordinates,
// read.Meshes[i] being placements[i] with its vertices in the scene's coordinates at rest. A mesh that
// no clip moves, or whose node flattens it at rest, stays where it is; morph targets stay at rest.
void ReadAnimations(const aiScene& scene, const std::vector<TMeshPlacement>& placements, TReadScene& read);
