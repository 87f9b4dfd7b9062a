// A Wayland window's sizes at every scale a compositor may prefer, from 1 to 3 in its steps of 1/120,
// without a compositor: the resolution the program is told, its layout coming back to the size on the
// desktop it was designed at, buffers of whole pixels, and the size kept when the scale changes.
#include "SurfaceScale.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace winsys::core {
namespace {

// The demo's window, designed at 96 dots per inch.
constexpr int DesignWidth = 870;
constexpr int DesignHeight = 500;

// How the form library scales a design to the screen's resolution: MulDiv, rounded half away from zero.
int LaidOut(int length, int dpi) { return static_cast<int>((2LL * length * dpi + 96) / (2 * 96)); }

TEST(SurfaceScaleTest, TheDesktopsScalesTellTheirResolutionAndLayOutTheDemoAtItsSize) {
    const struct {
        int Scale;  // in 120ths
        int Dpi;
        int LayoutWidth, LayoutHeight;  // the form's pixels at that resolution
        int BufferWidth, BufferHeight;  // what the window draws and tells the form
    } cases[] = {
        {120, 96, 870, 500, 870, 500},      {126, 101, 915, 526, 914, 525},  // 105 %: no whole resolution
        {150, 120, 1088, 625, 1088, 625},   {180, 144, 1305, 750, 1305, 750},   {210, 168, 1523, 875, 1523, 875},
        {240, 192, 1740, 1000, 1740, 1000}, {300, 240, 2175, 1250, 2175, 1250}, {360, 288, 2610, 1500, 2610, 1500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Scale);
        const int dpi = DotsPerInchAt(c.Scale);
        EXPECT_EQ(dpi, c.Dpi);
        EXPECT_EQ(LaidOut(DesignWidth, dpi), c.LayoutWidth);
        EXPECT_EQ(LaidOut(DesignHeight, dpi), c.LayoutHeight);
        const int width = SurfaceLengthAt(c.LayoutWidth, dpi);
        const int height = SurfaceLengthAt(c.LayoutHeight, dpi);
        EXPECT_EQ(width, DesignWidth);
        EXPECT_EQ(height, DesignHeight);
        EXPECT_EQ(BufferLength(width, c.Scale), c.BufferWidth);
        EXPECT_EQ(BufferLength(height, c.Scale), c.BufferHeight);
    }
}

TEST(SurfaceScaleTest, BuffersRoundHalfAwayFromZeroInWholePixels) {
    const struct {
        int Surface, Scale, Buffer;
    } cases[] = {
        {667, 180, 1001},                                // 1000.5: the old layout's height at 150 %
        {1, 180, 2},      {3, 140, 4},   {7, 140, 8},    // 8.1666
        {1, 121, 1},      {60, 122, 61}, {59, 122, 60},  // 59.98
        {100, 120, 100},  {0, 180, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(BufferLength(c.Surface, c.Scale), c.Buffer) << c.Surface << " at " << c.Scale;
}

// Every step from 1 to 3: the layout made at the resolution told comes back to the design; the buffer is
// within half a pixel of the exact product; a window asked for the size it has keeps it; and a window
// laid out at the rounded-up integer scale that wl_output tells (kwin: 2 at 125 % and 150 %) keeps its
// size on the desktop when the surface then takes the fractional scale.
TEST(SurfaceScaleTest, EveryScaleFromOneToThreeKeepsTheSizeOnTheDesktop) {
    for (int scale = 120; scale <= 360; ++scale) {
        SCOPED_TRACE(scale);
        const int dpi = DotsPerInchAt(scale);
        EXPECT_LE(std::abs(dpi * 120 - 96 * scale), 60) << "the resolution told is the scale's, rounded";
        for (const int design : {DesignWidth, DesignHeight, 1, 24, 1279}) {
            const int surface = SurfaceLengthAt(LaidOut(design, dpi), dpi);
            ASSERT_EQ(surface, design);
            const int buffer = BufferLength(surface, scale);
            const long long twice = 2LL * buffer * 120 - 2LL * surface * scale;
            EXPECT_TRUE(twice > -120 && twice <= 120) << design << " -> " << buffer;
            EXPECT_EQ(SurfaceLength(buffer, scale), surface) << design;

            const int integerScale = (scale + 119) / 120 * 120;
            const int laidOutBefore =
                SurfaceLengthAt(LaidOut(design, DotsPerInchAt(integerScale)), DotsPerInchAt(integerScale));
            EXPECT_EQ(laidOutBefore, design);
            EXPECT_EQ(BufferLength(laidOutBefore, scale), buffer);
        }
    }
}

TEST(SurfaceScaleTest, AnOutputsScaleIsItsModeOverItsLogicalSize) {
    const struct {
        int ModeWidth, ModeHeight, LogicalWidth, LogicalHeight, IntegerScale, Scale;
    } cases[] = {
        {1920, 1080, 1280, 720, 2, 180},   // 150 %, wl_output rounded up to 2
        {1920, 1080, 1536, 864, 2, 150},   // 125 %
        {1280, 800, 1024, 640, 2, 150},    //
        {2880, 1800, 1646, 1029, 2, 210},  // 175 %, the logical size rounded by the compositor
        {2560, 1600, 1280, 800, 2, 240},   //
        {1080, 1920, 720, 1280, 2, 180},   // rotated: the longer sides compared
        {1280, 800, 1280, 800, 1, 120},    //
        {1920, 1080, 0, 0, 2, 240},        // no logical size told: the integer scale
        {0, 0, 1280, 720, 3, 360},         // no mode told
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OutputScale(c.ModeWidth, c.ModeHeight, c.LogicalWidth, c.LogicalHeight, c.IntegerScale), c.Scale)
            << c.ModeWidth << "x" << c.ModeHeight << " as " << c.LogicalWidth << "x" << c.LogicalHeight;
    }
}

}  // namespace
}  // namespace winsys::core
