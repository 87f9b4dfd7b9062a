// The studio prefiltered at every launch (a few milliseconds), a radiance file's environment from the
// cache where it is there, else read, prefiltered and kept there.
#include "EnvironmentSource.h"

#include "EnvironmentCache.h"
#include "HdrDecoding.h"

std::optional<TPrefilteredEnvironment> EnvironmentFor(const std::string& file, std::string& why) {
    if (file.empty()) return Prefilter(StudioEnvironment(), StudioBaseSize, EnvironmentLevels);
    // The key is taken before the file is read: should it change in between, the next launch's key
    // differs, and the cache is not taken for the new file.
    const std::optional<TEnvironmentKey> key = EnvironmentKey(file, FileBaseSize, EnvironmentLevels);
    const std::string folder = EnvironmentCacheFolder();
    const std::string cacheFile = key && !folder.empty() ? EnvironmentCacheFile(folder, *key) : "";
    if (!cacheFile.empty())
        if (std::optional<TPrefilteredEnvironment> cached = ReadCachedEnvironment(cacheFile, *key)) return cached;
    const std::optional<TRadianceImage> radiance = ReadRadianceFile(file, why);
    if (!radiance) return std::nullopt;
    TPrefilteredEnvironment environment = Prefilter(*radiance, FileBaseSize, EnvironmentLevels);
    if (!cacheFile.empty()) WriteCachedEnvironment(cacheFile, *key, environment);
    return environment;
}
