#include "LargePages.h"

#include <sys/mman.h>

#include <cstdint>

void AdviseLargePages(const void* data, std::size_t size) {
    constexpr std::uintptr_t Large = std::uintptr_t{2} << 20;  // x86-64's and most others'
    const auto at = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t from = (at + Large - 1) & ~(Large - 1), to = (at + size) & ~(Large - 1);
    // A refusal (no such pages, or a system without them) leaves the pages as they are.
    if (data != nullptr && from < to)
        static_cast<void>(madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE));
}
