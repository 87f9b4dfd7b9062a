// The counts and lengths in the headers of formats that assimp reads, checked against the file's size
// before assimp sets out to allocate what they claim.
#pragma once

#include "MappedFile.h"

// Throws TLoadError where an OFF file claims more vertices and faces, or a binary glTF file longer
// chunks, than its bytes can hold.
void CheckHeaderClaims(const TMappedFile& file);
