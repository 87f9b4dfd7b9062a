// Reading a model file through assimp, for the formats the viewer has no reader of its own for.
#pragma once

#include "ModelLoader.h"
#include "ReadMesh.h"

#include <string>

// Every mesh as often as the scene's nodes put it, under their transforms; polygons triangulated (a
// polygon of many corners as a fan, in a time linear in its corners). Files that the model names are
// opened only where they are regular files. With leaveSceneToExit, assimp's scene is left for the
// process's end to take: a reader process that exits right after saves freeing its millions of small
// pieces one by one. Throws TLoadError.
TReadScene ReadWithAssimp(const std::string& path, const TProgress& progress, bool leaveSceneToExit);
