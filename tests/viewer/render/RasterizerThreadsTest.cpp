// How many rasterizer threads a picture is drawn with, from a table of sizes and processors.
#include "RasterizerThreads.h"

#include <gtest/gtest.h>

namespace {

TEST(RasterizerThreadsTest, OneThreadForEverySixteenTilesOfThePictureWithinTheProcessors) {
    // clang-format off
    const struct { int Width, Height; unsigned Processors, Threads; } cases[] = {
        {1, 1, 15, 1},           // a pixel: one thread, never none
        {256, 256, 15, 1},       // a thumbnail: 16 tiles
        {257, 256, 15, 2},       // a column of tiles more
        {870, 500, 15, 7},       // the window's size: 14 x 8 tiles
        {1920, 1080, 15, 15},    // 30 x 17 tiles, 32 threads kept busy: as many as there are processors
        {1024, 1024, 64, 16},    // 16 x 16 tiles
        {870, 500, 1, 1},
        {870, 500, 0, 1},        // processors unknown
        {0, -5, 15, 1},          // no size: one
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Width) + "x" + std::to_string(c.Height) + " on " + std::to_string(c.Processors));
        EXPECT_EQ(RasterizerThreads(c.Width, c.Height, c.Processors), c.Threads);
    }
}

}  // namespace
