// The cache files of prefiltered environments. A file holds, in this machine's byte order (the cache
// is the user's own, on this machine):
//   the magic "KADRIXENV" and a zero byte, the layout's version (u32)
//   the key: the path's length (u32) and bytes, the size (u64), the time of change (i64), the base
//   size and the number of levels (i32 each), the viewer's version's length (u32) and bytes
//   each level's size (i32) and its six faces' floats
//   the 27 floats of the harmonics
//   a checksum (u64, FNV-1a over 64-bit words) of all that comes before it
#include "EnvironmentCache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>
#include <vector>

namespace {

// Changed whenever what Prefilter makes of a radiance image changes, so that older results are not
// taken for new ones.
constexpr std::uint32_t LayoutVersion = 1;
constexpr char Magic[10] = {'K', 'A', 'D', 'R', 'I', 'X', 'E', 'N', 'V', 0};
// The environments kept at most; the least recently written go first.
constexpr std::size_t MaxCachedEnvironments = 8;

// FNV-1a over 64-bit words (and the last bytes one by one): a megabyte in a fraction of a
// millisecond, where a byte at a time takes a millisecond a megabyte.
std::uint64_t Checksum(const char* data, std::size_t size, std::uint64_t hash = 14695981039346656037ull) {
    constexpr std::uint64_t prime = 1099511628211ull;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + i, 8);
        hash = (hash ^ word) * prime;
    }
    for (; i < size; ++i) hash = (hash ^ static_cast<unsigned char>(data[i])) * prime;
    return hash;
}

class TWriter {
public:
    // Grown, then copied into: GCC 12's -O3 took vector::insert of a range for a copy into nothing.
    void Put(const char* data, std::size_t size) {
        if (size == 0) return;
        const std::size_t at = bytes_.size();
        bytes_.resize(at + size);
        std::memcpy(bytes_.data() + at, data, size);
    }
    template <class T>
    void Put(const T& value) {
        Put(reinterpret_cast<const char*>(&value), sizeof value);
    }
    std::vector<char>& Bytes() { return bytes_; }

private:
    std::vector<char> bytes_;
};

class TReader {
public:
    explicit TReader(const std::vector<char>& bytes) : bytes_(bytes) {}
    template <class T>
    bool Get(T& value) {
        return Get(reinterpret_cast<char*>(&value), sizeof value);
    }
    bool Get(char* data, std::size_t size) {
        if (bytes_.size() - at_ < size) return false;
        std::memcpy(data, bytes_.data() + at_, size);
        at_ += size;
        return true;
    }
    std::size_t At() const { return at_; }
    std::size_t Left() const { return bytes_.size() - at_; }

private:
    const std::vector<char>& bytes_;
    std::size_t at_ = 0;
};

void PutKey(TWriter& out, const TEnvironmentKey& key) {
    out.Put(static_cast<std::uint32_t>(key.Path.size()));
    out.Put(key.Path.data(), key.Path.size());
    out.Put(key.Size);
    out.Put(key.ChangeTime);
    out.Put(static_cast<std::int32_t>(key.BaseSize));
    out.Put(static_cast<std::int32_t>(key.Levels));
    // And the viewer's version: another release's prefiltering may differ in what the layout's
    // version does not tell.
    const std::string version = KADRIX_VERSION;
    out.Put(static_cast<std::uint32_t>(version.size()));
    out.Put(version.data(), version.size());
}

// The file's bytes, or nothing where it cannot be read or is far larger than any environment.
std::optional<std::vector<char>> FileBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size <= 0 || size > (std::streamoff{1} << 30)) return std::nullopt;
    in.seekg(0);
    std::vector<char> bytes(static_cast<std::size_t>(size));
    if (!in.read(bytes.data(), size)) return std::nullopt;
    return bytes;
}

// Makes the folder and those above it that are missing, the new ones for the user alone.
bool MakeFolder(const std::string& folder) {
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) return true;
    const std::filesystem::path path(folder);
    if (path.has_parent_path() && path.parent_path() != path && !MakeFolder(path.parent_path().string())) return false;
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// Removes the oldest cache files of the folder beyond the most it keeps.
void Prune(const std::string& folder) {
    std::error_code error;
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("environment-") || !name.ends_with(".bin")) continue;
        const auto time = entry.last_write_time(error);
        if (!error) files.emplace_back(time, entry.path());
    }
    if (files.size() <= MaxCachedEnvironments) return;
    std::sort(files.begin(), files.end());
    for (std::size_t i = 0; i + MaxCachedEnvironments < files.size(); ++i)
        std::filesystem::remove(files[i].second, error);
}

}  // namespace

std::optional<TEnvironmentKey> EnvironmentKey(const std::string& path, int baseSize, int levels) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    TEnvironmentKey key;
    std::error_code error;
    const std::filesystem::path absolute =
        std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    key.Path = error ? path : absolute.string();
    key.Size = static_cast<std::uint64_t>(status.st_size);
    key.ChangeTime = std::int64_t{status.st_mtim.tv_sec} * 1000000000 + status.st_mtim.tv_nsec;
    key.BaseSize = baseSize;
    key.Levels = levels;
    return key;
}

std::string EnvironmentCacheFolder() {
    // The XDG base directories: a relative $XDG_CACHE_HOME is to be ignored.
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && cache[0] == '/') return std::string(cache) + "/kadrix-view";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.cache/kadrix-view";
    return "";
}

std::string EnvironmentCacheFile(const std::string& folder, const TEnvironmentKey& key) {
    TWriter out;
    PutKey(out, key);
    out.Put(LayoutVersion);
    char name[64];
    std::snprintf(name, sizeof name, "environment-%016llx.bin",
                  static_cast<unsigned long long>(Checksum(out.Bytes().data(), out.Bytes().size())));
    return folder + "/" + name;
}

std::optional<TPrefilteredEnvironment> ReadCachedEnvironment(const std::string& file, const TEnvironmentKey& key) {
    const std::optional<std::vector<char>> bytes = FileBytes(file);
    if (!bytes || bytes->size() < sizeof Magic + 8) return std::nullopt;
    // The checksum first: whatever follows may then be taken as it was written.
    std::uint64_t checksum;
    std::memcpy(&checksum, bytes->data() + bytes->size() - sizeof checksum, sizeof checksum);
    if (Checksum(bytes->data(), bytes->size() - sizeof checksum) != checksum) return std::nullopt;

    TReader in(*bytes);
    char magic[sizeof Magic];
    std::uint32_t version;
    if (!in.Get(magic, sizeof magic) || std::memcmp(magic, Magic, sizeof Magic) != 0 || !in.Get(version) ||
        version != LayoutVersion)
        return std::nullopt;
    // The whole key again: two keys of the same name are then told apart.
    TWriter expected;
    PutKey(expected, key);
    std::vector<char> stored(expected.Bytes().size());
    if (!in.Get(stored.data(), stored.size()) || stored != expected.Bytes()) return std::nullopt;

    TPrefilteredEnvironment environment;
    for (int level = 0; level < key.Levels; ++level) {
        std::int32_t size;
        if (!in.Get(size) || size != std::max(1, key.BaseSize >> level)) return std::nullopt;
        TCubeLevel cube;
        cube.Size = size;
        const std::size_t floats = std::size_t{3} * size * size;
        for (auto& face : cube.Faces) {
            if (in.Left() < floats * sizeof(float)) return std::nullopt;
            face.resize(floats);
            in.Get(reinterpret_cast<char*>(face.data()), floats * sizeof(float));
            for (float value : face)
                if (!std::isfinite(value) || value < 0) return std::nullopt;
        }
        environment.Specular.push_back(std::move(cube));
    }
    if (!in.Get(reinterpret_cast<char*>(environment.Diffuse.data()), sizeof environment.Diffuse)) return std::nullopt;
    for (float value : environment.Diffuse)
        if (!std::isfinite(value)) return std::nullopt;
    if (in.Left() != sizeof checksum) return std::nullopt;
    return environment;
}

bool WriteCachedEnvironment(const std::string& file, const TEnvironmentKey& key,
                            const TPrefilteredEnvironment& environment) {
    if (environment.Specular.size() != static_cast<std::size_t>(key.Levels)) return false;
    for (std::size_t level = 0; level < environment.Specular.size(); ++level)
        if (environment.Specular[level].Size != std::max(1, key.BaseSize >> level)) return false;
    TWriter out;
    out.Put(Magic, sizeof Magic);
    out.Put(LayoutVersion);
    PutKey(out, key);
    for (const TCubeLevel& level : environment.Specular) {
        out.Put(static_cast<std::int32_t>(level.Size));
        for (const auto& face : level.Faces)
            out.Put(reinterpret_cast<const char*>(face.data()), face.size() * sizeof(float));
    }
    out.Put(reinterpret_cast<const char*>(environment.Diffuse.data()), sizeof environment.Diffuse);
    out.Put(Checksum(out.Bytes().data(), out.Bytes().size()));

    const std::filesystem::path path(file);
    if (!MakeFolder(path.parent_path().string())) return false;
    // A name of this process's own beside the file, renamed over it once whole: another viewer reading
    // the cache at the same time sees the old file or the new, never a part.
    std::random_device random;
    const std::string temporary = file + ".part-" + std::to_string(getpid()) + "-" + std::to_string(random());
    {
        std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
        stream.write(out.Bytes().data(), static_cast<std::streamsize>(out.Bytes().size()));
        stream.close();
        if (!stream) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), file.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    Prune(path.parent_path().string());
    return true;
}
