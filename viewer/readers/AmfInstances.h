// assimp's scene of an AMF file mended by what the file says (see AmfLayout.h). assimp 5.2's AMF
// reader makes a node for each instance of a constellation, above a copy of what it places, but moves
// it by the instance's rotations (rx, ry, rz) instead of its offsets and turns it not at all; and of
// an object of several volumes it keeps the first volume's triangles alone.
#pragma once

#include "AmfLayout.h"

#include <string>
#include <vector>

struct aiScene;

// Gives each instance's node the transform the file gives the instance, where assimp's nodes are
// those of the layout's constellations: a node named by a constellation's id, of as many children
// as it has instances, each above one node named by the instance's object id. Where any such node
// is not so, the scene stays as assimp made it. An object whose meshes hold its first volume's
// triangles alone, where it has more volumes of triangles, gets a warning.
void MendAmfScene(aiScene& scene, const TAmfLayout& layout, std::vector<std::string>& warnings);
