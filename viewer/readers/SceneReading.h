// Reading a model file into a scene, through the reader the registry chooses for it (see
// ReaderRegistry.h): one of the viewer's own, or assimp's.
#pragma once

#include "ReadMesh.h"

#include <string>

// The scene of the file at path. A file that the chosen reader of our own leaves to assimp (a part
// of its format it does not read) is read by assimp after all. With leaveSceneToExit, assimp's scene
// is left for the process's end to take: a reader process that exits right after saves freeing its
// millions of small pieces one by one. With scalarProperty, that vertex property's values are kept
// (see PlyReader.h): a file of another format, or a PLY file left to assimp, is refused. Throws
// TLoadError.
TReadScene ReadScene(const std::string& path, const TProgress& progress, bool leaveSceneToExit,
                     const std::string& scalarProperty = {});
