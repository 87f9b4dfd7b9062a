/*
 * Rounds up twice, from pixels to tiles and from tiles to threads, then limits the result to the
 * processors.
 */
#include "RasterizerThreads.h"

#include <algorithm>
#include <cstdint>

unsigned RasterizerThreads(int width, int height, unsigned processors) {
    constexpr std::int64_t Tile = 64, TilesAThread = 16;
    const std::int64_t across = (std::max(width, 1) + Tile - 1) / Tile, down = (std::max(height, 1) + Tile - 1) / Tile;
    const std::int64_t threads = (across * down + TilesAThread - 1) / TilesAThread;
    // 1920x1080 is 30 x 17 = 510 tiles, so 32 threads before the clamp; 0 processors count as 1,
    // which keeps the clamp's bounds in order.
    return static_cast<unsigned>(std::clamp<std::int64_t>(threads, 1, std::max(processors, 1u)));
}
