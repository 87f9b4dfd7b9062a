// The screen's resolution from the resource database's text and the screen's size, from a table.
#include "MessageBoxLayout.h"
#include "ScreenResolution.h"

#include <gtest/gtest.h>

namespace winsys::core {
namespace {

TEST(ScreenResolutionTest, XftDpiFirstThenThePhysicalSizeInQuarterSteps) {
    const struct {
        const char* Resources;
        int Pixels, Millimetres, Dpi;
    } cases[] = {
        {"Xft.dpi:\t192\n", 1280, 325, 192},
        {"Xcursor.size:\t24\nXft.dpi:\t144.4\nXft.hinting:\t1\n", 1280, 325, 144},
        {"Xft.dpi: 120", 0, 0, 120},
        {"Xft.dpi:\tlots\n", 1280, 325, 96},  // not a number: the size tells
        {"Xft.dpi:\t0\n", 1280, 325, 96},
        {"Xft.dpix:\t192\n", 1280, 325, 96},
        {nullptr, 1280, 325, 96},   // Xvfb's own 100 dpi is a 96 screen
        {nullptr, 1920, 344, 144},  // 141.8
        {nullptr, 2560, 339, 192},
        {nullptr, 1024, 361, 72},
        {nullptr, 1280, 0, 96},     // no size known
        {nullptr, 100, 10000, 48},  // the smallest step
    };
    for (const auto& c : cases)
        EXPECT_EQ(DotsPerInch(c.Resources, c.Pixels, c.Millimetres), c.Dpi) << (c.Resources ? c.Resources : "(none)");
}

TEST(ScreenResolutionTest, AMessageBoxLaidOutAtTwiceTheResolutionIsTwiceTheSize) {
    const BoxTextMetrics at96{{120, 80}, 16, 20};
    const BoxTextMetrics at192{{240, 160}, 32, 40};
    const BoxLayout small = LayOutMessageBox(at96, true, 96);
    const BoxLayout large = LayOutMessageBox(at192, true, 192);
    EXPECT_EQ(large.Width, 2 * small.Width);
    EXPECT_EQ(large.Height, 2 * small.Height);
    EXPECT_EQ(large.Icon.Width, 2 * small.Icon.Width);
    EXPECT_EQ(large.Button.Width, 2 * small.Button.Width);
    EXPECT_EQ(large.TextLeft, 2 * small.TextLeft);
    const BoxLayout same = LayOutMessageBox(at96, true);
    EXPECT_EQ(same.Width, small.Width) << "96 is the default";
}

}  // namespace
}  // namespace winsys::core
