// Reading PLY files, ASCII and binary of either byte order: the vertices' positions, normals, colours
// and texture coordinates, and faces of any number of corners (as fans of triangles) with list and
// index properties of any integer type. A file without faces is a point cloud. The header's counts
// are checked against what the file can hold before anything is allocated; binary vertices and
// faces of one size are read in pieces on all processors.
#pragma once

#include "LeaveToAssimp.h"
#include "MappedFile.h"
#include "ReadMesh.h"

#include <string_view>

// Whether the file begins as a PLY file does.
bool IsPly(const TMappedFile& file);
// Throws TLoadError for a damaged file, TLeaveToAssimp for one with triangle strips. With
// scalarProperty, that vertex property's values are kept too (TMeshArrays::Scalars); a file whose
// vertices have no such property, or have it as a list, is refused.
TReadScene ReadPly(const TMappedFile& file, const TProgress& progress, std::string_view scalarProperty = {});
