// Reading a model file through assimp into the viewer's model.
#pragma once

#include "Model.h"

#include <functional>
#include <stdexcept>
#include <string>

// Why a file could not be read, in words that follow the file's name ("is empty").
class TLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Called while a file is read with the share of it done so far, 0 to 1 (or -1 while that is not
// known).
using TProgress = std::function<void(float done)>;

// Checks what can be told before reading: that path names a readable, non-empty regular file.
// Throws TLoadError.
void CheckModelFile(const std::string& path);

// Reads the model at path: every mesh under its node's transform, polygons triangulated, smooth
// normals where the file has none, points and lines as they are, then the whole moved into the unit
// sphere. Vertices with a coordinate that is not finite are left out with what uses them (counted in
// SkippedVertices). Throws TLoadError for a file it cannot read or that holds nothing to draw.
// With leaveSceneToExit, assimp's scene is left for the process's end to take: a reader process that
// exits right after saves freeing its millions of small pieces one by one.
TModel LoadModel(const std::string& path, const TProgress& progress = {}, bool leaveSceneToExit = false);
