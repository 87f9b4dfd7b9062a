// kadrix-view colouring by values, in --output pictures: a point cloud without colours by its height,
// a coordinate or a PLY vertex property through the colour map asked for, the least values in the
// map's first colour and the greatest in its last, with the map's bar at the right; and the one line
// of a name that cannot be coloured by.
#include "PngFile.h"
#include "ScalarsWall.h"
#include "StillPicture.h"
#include "ViewerRun.h"
#include "XProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace kadrix::testing {
namespace {

TEST(ViewerScalarsTest, LowValuesTakeTheMapsFirstColourAndHighOnesItsLast) {
    const ScratchDirectory scratch;
    const auto height = [](int, int j) { return j; };
    const struct {
        const char* Name;
        int A, B;  // the wall's axes
        std::function<double(int, int)> Intensity;
        std::vector<std::string> Arguments;
        bool Rows;    // the values change up the picture; else across it
        bool Rising;  // up or to the right; else down or to the left
        Rgb First, Last;
    } cases[] = {
        // A point cloud without colours, by its height: up is +y.
        {"default", 0, 1, height, {}, true, true, ViridisFirst, ViridisLast},
        {"height",
         0,
         1,
         height,
         {"--scalars", "height", "--colormap", "inferno"},
         true,
         true,
         InfernoFirst,
         InfernoLast},
        // Up the file's +z: its height is z.
        {"z up", 0, 2, height, {"--up", "+Z"}, true, true, ViridisFirst, ViridisLast},
        {"x", 0, 1, height, {"--scalars", "x", "--colormap", "gray"}, false, true, Black, White},
        // A property falling to the right, with values not finite among them: those of no value
        // are neither end's colour.
        {"intensity",
         0,
         1,
         [](int i, int j) { return j % 7 == 3 ? NAN : (j % 7 == 4 ? INFINITY : -1e4 * i); },
         {"--scalars", "intensity"},
         false,
         false,
         ViridisFirst,
         ViridisLast},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string ply = scratch / "wall.ply", png = scratch / "picture.png";
        WriteWall(ply, c.A, c.B, c.Intensity);
        std::vector<std::string> arguments = c.Arguments;
        // The colours as drawn: smoothing would mix each point's with the background's at its edges.
        arguments.insert(arguments.end(), {"--no-antialiasing", "--point-size", "6", "-o", png, ply});
        const ViewerResult result = RunViewer(arguments);
        ASSERT_EQ(result.Status, ExitStatus::Exited(0)) << result.Stderr;
        const Image picture = ReadPng(png);
        // Top (or right) the last colour, bottom (or left) the first; neither at the other end.
        // (Rows are counted from the top, columns from the left.)
        const bool highFirst = c.Rows == c.Rising;
        const auto [lowFrom, lowTo] = highFirst ? std::pair{0.9, 1.0} : std::pair{0.0, 0.1};
        const auto [highFrom, highTo] = highFirst ? std::pair{0.0, 0.1} : std::pair{0.9, 1.0};
        EXPECT_LE(NearestInBand(picture, c.Last, c.Rows, highFrom, highTo), 9);
        EXPECT_LE(NearestInBand(picture, c.First, c.Rows, lowFrom, lowTo), 9);
        EXPECT_GT(NearestInBand(picture, c.Last, c.Rows, lowFrom, lowTo), 150);
        EXPECT_GT(NearestInBand(picture, c.First, c.Rows, highFrom, highTo), 150);
        // Values not finite in the colour of no value, a dull magenta.
        if (c.Arguments == std::vector<std::string>{"--scalars", "intensity"}) {
            EXPECT_GT(picture.CountPixels(Near({191, 51, 140}, 6)), 500);
        }
        // The legend's bar at the right, the last colour at its top and the first at its foot; none
        // where nothing asked for the colours.
        const int x = picture.Width() - 16 - 7;
        if (c.Arguments.empty() || c.Arguments[0] != "--scalars") {
            EXPECT_EQ(picture.Pixel(x, picture.Height() / 2), Background);
            continue;
        }
        EXPECT_LE(Distance(picture.Pixel(x, picture.Height() * 3 / 10 + 1), c.Last), 12);
        EXPECT_LE(Distance(picture.Pixel(x, picture.Height() * 7 / 10 - 2), c.First), 12);
    }
}

TEST(ViewerScalarsTest, ACloudOfItsOwnColoursOrAMeshIsNotColouredUnlessAsked) {
    const ScratchDirectory scratch;
    const std::string ply = scratch / "wall.ply", png = scratch / "picture.png";
    WriteWall(
        ply, 0, 1, [](int, int j) { return j; }, "250 20 20");
    ASSERT_EQ(RunViewer({"--point-size", "6", "-o", png, ply}).Status, ExitStatus::Exited(0));
    Image picture = ReadPng(png);
    EXPECT_GT(picture.CountPixels(Near({250, 20, 20}, 6)), 20000);
    // No legend.
    EXPECT_EQ(picture.Pixel(picture.Width() - 16 - 7, picture.Height() / 2), Background);
    // Asked, its colours give way.
    ASSERT_EQ(RunViewer({"--scalars", "y", "--point-size", "6", "-o", png, ply}).Status, ExitStatus::Exited(0));
    picture = ReadPng(png);
    EXPECT_EQ(picture.CountPixels(Near({250, 20, 20}, 6)), 0);
    EXPECT_LE(NearestInBand(picture, ViridisLast, true, 0, 0.1), 9);
}

// A face between the least value and the greatest shows the map between them: viridis's teal
// halfway, not the brown its purple and yellow corners would blend to.
TEST(ViewerScalarsTest, AFaceShowsTheMapBetweenItsCornersValues) {
    const ScratchDirectory scratch;
    const std::string ply = scratch / "quad.ply", png = scratch / "picture.png";
    std::ofstream(ply) << "ply\nformat ascii 1.0\nelement vertex 4\nproperty float x\nproperty float y\n"
                          "property float z\nelement face 2\nproperty list uchar int vertex_indices\nend_header\n"
                          "0 0 0\n1 0 0\n1 1 0\n0 1 0\n3 0 1 2\n3 0 2 3\n";
    const ViewerResult result = RunViewer({"--scalars", "height", "-o", png, ply});
    ASSERT_EQ(result.Status, ExitStatus::Exited(0)) << result.Stderr;
    const Image picture = ReadPng(png);
    const auto box = picture.Part({0, 0, picture.Width() - 130, picture.Height()}).BoundingBox(IsModel);
    ASSERT_TRUE(box);
    const Rgb middle = picture.Pixel(box->x + box->width / 2, box->y + box->height / 2);
    EXPECT_GT(static_cast<int>(middle.g), middle.r + 40) << middle;
    EXPECT_GT(static_cast<int>(middle.b), middle.r + 40) << middle;
}

// In a window on X11 as in a picture: a property's values through the reader process, the map's
// ends and the legend.
TEST(ViewerScalarsTest, TheWindowShowsTheValuesAndTheLegendAsAPictureDoes) {
    const ScratchDirectory scratch;
    const std::string ply = scratch / "wall.ply";
    WriteWall(ply, 0, 1, [](int, int j) { return 100 + j; });
    XProbe probe;
    ChildProcess viewer(ViewerBinary(), {"--scalars", "intensity", "--colormap", "inferno", "--point-size", "6", ply});
    const WindowId window = probe.WaitForWindow({.pid = viewer.Pid(), .title = std::nullopt});
    const Image picture = StillPicture(probe, window);
    EXPECT_LE(NearestInBand(picture, InfernoLast, true, 0, 0.1), 9);
    EXPECT_LE(NearestInBand(picture, InfernoFirst, true, 0.9, 1), 9);
    const int x = picture.Width() - 16 - 7;
    EXPECT_LE(Distance(picture.Pixel(x, picture.Height() * 3 / 10 + 1), InfernoLast), 12);
    EXPECT_LE(Distance(picture.Pixel(x, picture.Height() * 7 / 10 - 2), InfernoFirst), 12);
}

}  // namespace
}  // namespace kadrix::testing
