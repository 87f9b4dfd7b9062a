/*
 * Asks the kernel to map a range's whole pages ahead of use, split among threads.
 */
#include "LargeVector.h"

#include "ParallelFor.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

void MapInParallel(const void* data, std::size_t size, bool forWriting) {
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto at = reinterpret_cast<std::uintptr_t>(data);
    // Rounded inwards: with 4096-byte pages, 10000 bytes at 5000 leave only the page from 8192 to
    // 12288.
    const std::uintptr_t from = (at + page - 1) / page * page, to = (at + size) / page * page;
    constexpr std::size_t Grain = 256;  // pages, 1 MB: fewer are not worth a thread
    // Also catches a range without a whole page, before the unsigned subtraction below could wrap.
    if (data == nullptr || to <= from + Grain * page) return;
    const std::size_t pages = (to - from) / page;
    ParallelFor(pages, PieceCount(pages, Grain), [&](std::size_t, std::size_t first, std::size_t end) {
        // A refusal leaves the pages to the writes.
        static_cast<void>(madvise(reinterpret_cast<void*>(from + first * page), (end - first) * page,
                                  forWriting ? MADV_POPULATE_WRITE : MADV_POPULATE_READ));
    });
}
