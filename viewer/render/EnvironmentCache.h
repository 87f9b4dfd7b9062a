// The user's cache of prefiltered environments, so that a radiance file's prefiltering is paid once
// rather than at every launch: a file of the levels and harmonics for each radiance file, under
// $XDG_CACHE_HOME/kadrix-view/ (else ~/.cache/kadrix-view/), named after what it was made of: the
// file's path, size and time of change, and the prefiltering's sizes and version. A cache file is
// written whole under another name and renamed into place, so that a reader sees all of it or none;
// one that is damaged (cut short, of another build, its values not finite or not its checksum's) is
// passed over. Nothing here fails: a cache that cannot be used is as if it were empty.
#pragma once

#include "EnvironmentMaps.h"

#include <cstdint>
#include <optional>
#include <string>

// What a prefiltered environment was made of.
struct TEnvironmentKey {
    std::string Path;  // absolute
    std::uint64_t Size = 0;
    std::int64_t ChangeTime = 0;  // the file's time of last change, in nanoseconds
    int BaseSize = 0, Levels = 0;
};

// The key of the radiance file at path (made absolute) for these sizes, or nothing where the file is
// not there to be looked at.
std::optional<TEnvironmentKey> EnvironmentKey(const std::string& path, int baseSize, int levels);

// The folder of the cache: $XDG_CACHE_HOME/kadrix-view where that is an absolute path, else
// $HOME/.cache/kadrix-view; empty where neither is known.
std::string EnvironmentCacheFolder();

// The cache file of a key in folder.
std::string EnvironmentCacheFile(const std::string& folder, const TEnvironmentKey& key);

// The environment kept in the cache file for the key, or nothing where there is none or it is damaged.
std::optional<TPrefilteredEnvironment> ReadCachedEnvironment(const std::string& file, const TEnvironmentKey& key);

// Keeps the environment of the key in the cache file (its folder made where it is missing); whether it
// was written. Where the folder holds more than a few environments, the oldest are removed.
bool WriteCachedEnvironment(const std::string& file, const TEnvironmentKey& key,
                            const TPrefilteredEnvironment& environment);
