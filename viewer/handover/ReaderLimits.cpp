#include "ReaderLimits.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

namespace {

constexpr std::uint64_t MB = std::uint64_t{1} << 20;
// Room for the program, its libraries' data and a thread's stack on each processor.
constexpr std::uint64_t Base = 768 * MB;

bool EndsWith(std::string_view path, std::string_view end) {
    if (path.size() < end.size()) return false;
    for (std::size_t i = 0; i < end.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(path[path.size() - end.size() + i])) != end[i]) return false;
    return true;
}

}  // namespace

std::uint64_t ReaderMemoryLimit(std::uint64_t fileBytes, TReaderKind kind, std::uint64_t machineBytes) {
    const std::uint64_t times = kind == TReaderKind::Own ? 12 : 64;
    const std::uint64_t wanted =
        fileBytes > (~std::uint64_t{0} - Base) / times ? ~std::uint64_t{0} : Base + times * fileBytes;
    return std::max(Base, std::min(wanted, machineBytes / 2));
}

std::chrono::seconds ReaderTimeLimit(std::uint64_t fileBytes) {
    return std::chrono::seconds(10 + fileBytes / (4 * MB));
}

TReaderKind ReaderKindOf(const char* path, const char* start, std::size_t size) {
    const std::string_view name(path), bytes(start, size);
    if (bytes.starts_with("ply\n") || bytes.starts_with("ply\r\n") || EndsWith(name, ".stl") || EndsWith(name, ".obj"))
        return TReaderKind::Own;
    return TReaderKind::Assimp;
}
