// The studio prefiltered, or a radiance file's environment.
#include "EnvironmentSource.h"

std::optional<TPrefilteredEnvironment> EnvironmentFor(const std::string& file, std::string& why) {
    if (file.empty()) return Prefilter(StudioEnvironment(), StudioBaseSize, EnvironmentLevels);
    why = file + ": radiance files are not read yet";
    return std::nullopt;
}
