// Reading Wavefront OBJ files: v (with the colours some writers add), vt, vn, f with every index form
// (v, v/vt, v//vn, v/vt/vn) and negative indices, polygons as fans of triangles, l and p; one part
// for each material that faces name with usemtl, coloured by the diffuse colour (Kd) and carrying
// the image (map_Kd) of the MTL files that mtllib names. The lines are read in ranges on all
// processors, twice: once to count what each range holds, then into place.
#pragma once

#include "MappedFile.h"
#include "ReadMesh.h"

#include <string>

// Throws TLoadError, naming the line at fault (and the MTL file, where one is damaged).
TReadScene ReadObj(const TMappedFile& file, const std::string& path, const TProgress& progress);
