// Reading a model file through assimp into the viewer's model.
#pragma once

#include "LoadError.h"
#include "Model.h"
#include "ReadMesh.h"

#include <string>

// Checks what can be told before reading: that path names a readable, non-empty regular file.
// Throws TLoadError. Never waits: a name that is (or becomes, while it is checked) a FIFO or a device
// is refused as "is not a regular file".
void CheckModelFile(const std::string& path);

// Reads the model at path: every mesh under its node's transform, polygons triangulated, triangle
// soups welded, normals made where the file has none (or has ones that cannot be right), points and
// lines as they are, then the whole moved into the unit sphere; large meshes get light copies (see
// LightMesh.h). Vertices with a coordinate that is not finite are left out with what uses them
// (counted in SkippedVertices). The parts and images are held in this process's memory
// (TInMemoryModel). Throws TLoadError for a file it cannot read or that holds nothing to draw.
// With scalarProperty, the values of that vertex property are read too (see SceneReading.h).
TModel LoadModel(const std::string& path, const TProgress& progress = {}, const std::string& scalarProperty = {});
// The same written into fd (at its position; see ModelTransfer.h), each array freed once written;
// false where the writing fails, with errno saying why. With leaveSceneToExit, a reader's own scene
// (assimp's) is left for the process's end to take: a reader process that exits right after saves
// freeing its millions of small pieces one by one.
bool StreamModel(const std::string& path, int fd, const TProgress& progress, bool leaveSceneToExit);
// The same for a file that has passed CheckModelFile already, which it does not check again.
bool StreamCheckedModel(const std::string& path, int fd, const TProgress& progress, bool leaveSceneToExit,
                        const std::string& scalarProperty = {});
