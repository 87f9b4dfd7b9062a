// Reading STL files, binary and ASCII, as triangle soups (every corner a vertex of its own) for the
// welding step. The normals they store are left out: writers fill them in carelessly, and the
// winding says the same. Binary records are read in pieces on all processors.
#pragma once

#include "MappedFile.h"
#include "ReadMesh.h"

// Whether the file is a binary STL file (its size is that of its triangle count's records) or
// begins as an ASCII one does.
bool IsStl(const TMappedFile& file);
// Throws TLoadError.
TReadScene ReadStl(const TMappedFile& file, const TProgress& progress);
