// Model files' names as the readers know their formats by: extensions, compared in any case.
#pragma once

#include <string>
#include <string_view>

// The text with its ASCII letters in lower case.
std::string LowerCase(std::string_view text);
// Whether path ends in '.' and extension (given in lower case, without the dot), in any case:
// "Model.STL" has the extension "stl", "model.mesh.xml" both "xml" and "mesh.xml".
bool HasExtension(std::string_view path, std::string_view extension);
// The name's extension after its last dot, in lower case; empty where the name has none (no dot, a
// dot only at its start, or a slash after the last dot).
std::string ExtensionOf(std::string_view name);
