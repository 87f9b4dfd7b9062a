// The environment the renderer lights a model with: the studio made in code, or a radiance file
// (Radiance .hdr, OpenEXR where built in) read, prefiltered, and kept in the user's cache so that a
// later launch with the same file reads the result back rather than prefiltering again.
#pragma once

#include "EnvironmentMaps.h"

#include <optional>
#include <string>

// The size of the finest level of the specular cube, and the number of levels, of the studio and of
// a file's environment.
constexpr int StudioBaseSize = 64;
constexpr int FileBaseSize = 256;
constexpr int EnvironmentLevels = 6;

// The prefiltered environment of the radiance file, or of the studio where file is empty. Where the
// file cannot be read, nothing, and why says so in one line that names the file. A cache that
// cannot be read or written is passed over (never a failure).
std::optional<TPrefilteredEnvironment> EnvironmentFor(const std::string& file, std::string& why);
