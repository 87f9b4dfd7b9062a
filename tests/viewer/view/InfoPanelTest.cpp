// The information panel's lines for figures of known models, and where they go.
#include "InfoPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The figures a closed box would have, worked out from its two corners. Each of the 12 triangles
// has three edges and each edge is shared by two, hence 12 * 3 / 2 = 18 edges. Corners (0, 0, 0)
// and (20, 30, 40) give an area of 2 * (600 + 1200 + 800) = 5200 and a volume of 24000.
TSurfaceFigures Box(std::array<double, 3> low, std::array<double, 3> high) {
    TSurfaceFigures f;
    f.HasBox = true;
    f.Low = low;
    f.High = high;
    f.Vertices = 8;
    f.Triangles = 12;
    f.Edges = 18;
    f.Closed = true;
    const double x = high[0] - low[0], y = high[1] - low[1], z = high[2] - low[2];
    f.Area = 2 * (x * y + y * z + z * x);
    f.Volume = x * y * z;
    return f;
}

// The whole is passed in beside the parts and nothing is summed here, so a case must itself keep
// the two in step where its lines depend on it.
TMeshFigures Model(std::vector<TSurfaceFigures> parts, TSurfaceFigures whole, std::size_t materials = 1,
                   std::size_t textures = 0) {
    TMeshFigures figures;
    figures.Parts = std::move(parts);
    figures.Whole = whole;
    figures.Materials = materials;
    figures.Textures = textures;
    return figures;
}

TEST(InfoPanelTest, TheLinesSayTheFiguresInOrderInTheUnitsNamed) {
    const TSurfaceFigures box = Box({0, 0, 0}, {20, 30, 40});
    TSurfaceFigures open = Box({-1, -1, -1}, {0, 0, 0});
    // Openness is set by hand, not found from the shape: the area of 6 stays as Box made it, and 4
    // against 1 tries both the plural and the singular wording.
    open.Closed = false;
    open.BoundaryEdges = 4;
    open.NonManifoldEdges = 1;
    // Starts as a copy of the open box, so its low corner and area of 6 stay. The expected area
    // line reads 6 and not 5200 + 6, which shows that the panel takes the whole's own figure; the
    // volume of 24000 comes from the closed part.
    TSurfaceFigures both = open;
    both.Vertices = 16;
    both.Triangles = 24;
    both.High = {20, 30, 40};
    TSurfaceFigures cloud;
    cloud.Vertices = 3;
    cloud.Points = 3;
    cloud.HasBox = true;
    // Chosen for six significant digits: -1/3 prints as -0.333333, 1234567 as 1.23457e+06 and 1e-7
    // as 1e-07.
    cloud.Low = {-1.0 / 3, 0, 1e-7};
    cloud.High = {1234567, 0.5, 2};
    TSurfaceFigures inward = Box({0, 0, 0}, {1, 1, 1});
    inward.Volume = -1;
    const struct {
        const char* What;
        std::string Path, Units;
        TMeshFigures Figures;
        std::vector<std::string> Lines;
    } cases[] = {
        {"a closed box",
         "/models/box.stl",
         "mm",
         Model({box}, box),
         {"box.stl", "8 vertices, 12 triangles", "1 part, 1 material, 0 textures", "Size 20 x 30 x 40 mm",
          "From (0, 0, 0) to (20, 30, 40)", "Area 5200 mm\u00b2", "Closed: every edge has two faces",
          "Volume 24000 mm\u00b3"}},
        {"a box facing in",
         "cube.ply",
         "units",
         Model({inward}, inward, 2, 1),
         {"cube.ply", "8 vertices, 12 triangles", "1 part, 2 materials, 1 texture", "Size 1 x 1 x 1 units",
          "From (0, 0, 0) to (1, 1, 1)", "Area 6 units\u00b2", "Closed: every edge has two faces",
          "Volume -1 units\u00b3"}},
        {"a closed part and an open one",
         "two.obj",
         "in",
         Model({box, open}, both, 2, 0),
         {"two.obj", "16 vertices, 24 triangles", "2 parts, 2 materials, 0 textures", "Size 21 x 31 x 41 in",
          "From (-1, -1, -1) to (20, 30, 40)", "Area 6 in\u00b2",
          "Not closed: 4 boundary edges, 1 edge of three faces or more",
          "Closed parts (1 of 2): volume 24000 in\u00b3"}},
        {"a point cloud, its name printable",
         "scan\x1b[2J.ply",
         "m",
         Model({cloud}, cloud),
         {"scan\\e[2J.ply", "3 vertices, 3 points", "1 part, 1 material, 0 textures", "Size 1.23457e+06 x 0.5 x 2 m",
          "From (-0.333333, 0, 1e-07) to (1.23457e+06, 0.5, 2)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // Whole lists are compared, so a line too many fails as well: the cloud must have no area,
        // closedness or volume line.
        EXPECT_EQ(InfoPanelLines(c.Path, c.Units, c.Figures), c.Lines);
    }
}

TEST(InfoPanelTest, FiguresThatCannotBeFoundSayWhy) {
    EXPECT_EQ(InfoPanelFailure("/models/gone.ply", "No such file or directory"),
              (std::vector<std::string>{"gone.ply", "No figures: No such file or directory"}));
}

TEST(InfoPanelTest, TheLinesGoDownFromTheTopLeftCornerALineHeightApart) {
    // The margin of 16 is for a scale of 2, while the line height of 20 is used as given: the
    // lines stand at 16, 36 and 56.
    const std::vector<TOverlayText> texts = LayOutInfoPanel({"a", "b", "c"}, 20, 2);
    ASSERT_EQ(texts.size(), 3u);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i].Text, std::string(1, static_cast<char>('a' + i)));
        EXPECT_EQ(texts[i].Anchor, TOverlayText::TAnchor::TopLeft);
        EXPECT_FLOAT_EQ(texts[i].X, 16);
        EXPECT_FLOAT_EQ(texts[i].Y, 16 + 20.0f * static_cast<float>(i));
    }
}

}  // namespace
