// A model file's figures (MeshFigures.h), read as kadrix-view --info reads them: in the reader's
// process, in the file's coordinates before anything moves them, and handed back through a
// descriptor as a few bytes, with none of the model's arrays.
#pragma once

#include "MeshFigures.h"
#include "ReadMesh.h"

#include <string>

// Reads the file at path, which has passed CheckModelFile, and finds its figures: the readers' scene
// with its soups welded and the vertices that are not finite left out, as the viewer would show it,
// without normals, light copies or images. Throws TLoadError for a file it cannot read or that holds
// no geometry.
TMeshFigures ReadFigures(const std::string& path, const TProgress& progress = {});

// Writes figures into fd from its start; false where the writing fails, with errno saying why.
bool WriteFigures(int fd, const TMeshFigures& figures);
// The figures written into fd from its start. Throws TLoadError where the bytes do not hold them.
TMeshFigures TakeFigures(int fd);
