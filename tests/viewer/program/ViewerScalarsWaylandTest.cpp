// kadrix-view colouring by values in its window as a Wayland client on the test's own weston: a
// property's values through the map's ends, and the legend's bar.
#include "PngFile.h"
#include "ScalarsWall.h"
#include "ViewerRun.h"
#include "WaitUntil.h"
#include "WestonInput.h"

#include <gtest/gtest.h>

#include <thread>

namespace kadrix::testing {
namespace {

using namespace std::chrono_literals;

TEST(ViewerScalarsWaylandTest, TheWindowShowsTheValuesAndTheLegend) {
    const ScratchDirectory scratch;
    const std::string ply = scratch / "wall.ply";
    WriteWall(ply, 0, 1, [](int, int j) { return 100 + j; });
    WestonInput input;
    ChildProcess viewer(ViewerBinary(), {"--scalars", "intensity", "--colormap", "inferno", "--point-size", "6", ply});
    std::optional<WestonView> view;
    ASSERT_TRUE(WaitUntil([&] { return (view = input.Find("wall.ply")).has_value(); }, 20s)) << viewer.Stderr();
    std::this_thread::sleep_for(500ms);
    const Image picture = ReadPng(input.Screenshot()).Part({view->X, view->Y, view->Width, view->Height});
    EXPECT_LE(NearestInBand(picture, InfernoLast, true, 0, 0.1), 9);
    EXPECT_LE(NearestInBand(picture, InfernoFirst, true, 0.9, 1), 9);
    const int x = picture.Width() - 16 - 7;
    EXPECT_LE(Distance(picture.Pixel(x, picture.Height() * 3 / 10 + 1), InfernoLast), 12);
    EXPECT_LE(Distance(picture.Pixel(x, picture.Height() * 7 / 10 - 2), InfernoFirst), 12);
}

}  // namespace
}  // namespace kadrix::testing
