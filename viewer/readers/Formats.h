// The file formats kadrix-view reads, by their names' extensions, as the reader registry lists them.
#pragma once

#include <string>
#include <vector>

// The extensions of the formats (the installed assimp's, with those of the registry's other
// entries), lower case, without the dot, sorted.
const std::vector<std::string>& ReadableExtensions();
// Whether a file of that name is of one of those formats, by its extension (in any case).
bool IsReadableName(const std::string& name);
// The extensions separated by spaces and broken into lines of at most width characters.
std::string WrappedExtensions(std::size_t width);
