// The file formats kadrix-view reads, as the About box lists them.
#pragma once

#include <string>

// The file name extensions of the formats (the installed assimp's, with the viewer's own readers'),
// lower case, sorted, separated by spaces and broken into lines of at most width characters.
std::string ReadableExtensions(std::size_t width);
