/*
 * Turns a file's size and its reader's kind into process limits by plain integer arithmetic.
 */
#include "ReaderLimits.h"

#include "LoadError.h"
#include "ReaderRegistry.h"

#include <algorithm>

namespace {

constexpr std::uint64_t MB = std::uint64_t{1} << 20;
// Room for the program, its libraries' data and a thread's stack on each processor.
constexpr std::uint64_t Base = 768 * MB;

}  // namespace

std::uint64_t ReaderMemoryLimit(std::uint64_t fileBytes, TReaderKind kind, std::uint64_t machineBytes) {
    const std::uint64_t times = kind == TReaderKind::Own ? 12 : 64;
    // Dividing first detects overflow, so a huge size saturates instead of wrapping to a small
    // limit.
    const std::uint64_t wanted =
        fileBytes > (~std::uint64_t{0} - Base) / times ? ~std::uint64_t{0} : Base + times * fileBytes;
    // The base is applied last and wins: a 1024 MB machine gives 768 MB, not 512.
    return std::max(Base, std::min(wanted, machineBytes / 2));
}

std::chrono::seconds ReaderTimeLimit(std::uint64_t fileBytes) {
    // Whole division: 9 MB gives 12 seconds.
    return std::chrono::seconds(10 + fileBytes / (4 * MB));
}

TReaderKind ReaderKindOf(const std::string& path) {
    try {
        return ChooseReader(path, TModelFileBytes(path)).Kind;
    } catch (const TLoadError&) {
        // A TLoadError from ChooseReader itself also lands here.
        return ChooseReader(path, TModelFileBytes(nullptr, 0)).Kind;
    }
}
