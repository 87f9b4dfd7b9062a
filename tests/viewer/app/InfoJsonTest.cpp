// --info's JSON: strings escaped, numbers that read back as the same doubles, the keys of a model
// of two parts.
#include "InfoJson.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Checks JSON text at two levels: single strings and numbers, then one complete report for a model
// of two parts. Numbers are judged both by parsing them back and by their spelling, so lost digits
// and needless ones both fail. The report's figures are filled in by hand, without a mesh, and its
// text is compared whole, so a key added, renamed or reordered breaks the test.
TEST(InfoJsonTest, StringsAreEscapedAndNumbersReadBackExactly) {
    // clang-format off
    const struct { std::string Text, Json; } strings[] = {
        {"plain.ply", "\"plain.ply\""},
        {"a \"b\" \\c", "\"a \\\"b\\\" \\\\c\""},
        {"\x01\n\x1f\x7f", "\"\\u0001\\u000a\\u001f\\u007f\""},
        {"caf\u00e9 \u6a21\u578b", "\"caf\u00e9 \u6a21\u578b\""},
    };
    // clang-format on
    for (const auto& s : strings) EXPECT_EQ(JsonString(s.Text), s.Json);
    // The values include repeating fractions, a huge double, the smallest subnormal one, and a
    // float widened to double, which is no longer the double nearest to 0.1.
    for (double value : {0.1, 1.0 / 3, 24000.0, -0.5, 1e300, 5e-324, 0.1f + 0.0, 123456789.125}) {
        const std::string text = JsonNumber(value);
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
        // Keeps out spellings such as inf, which strtod would read back but JSON has no number
        // for.
        EXPECT_EQ(text.find_first_not_of("0123456789.-e+"), std::string::npos) << text;
    }
    EXPECT_EQ(JsonNumber(24000), "24000");
    EXPECT_EQ(JsonNumber(0.1), "0.1");
    EXPECT_EQ(JsonNumber(std::numeric_limits<double>::infinity()), "null");
    EXPECT_EQ(JsonNumber(std::nan("")), "null");
}

TEST(InfoJsonTest, AModelOfTwoPartsHasTheWholesKeysThenEachParts) {
    TSurfaceFigures cube;
    cube.Vertices = 8;
    cube.Triangles = 12;
    cube.HasBox = true;
    cube.High = {1, 1, 1};
    cube.Area = 6;
    cube.Edges = 18;
    cube.Closed = true;
    cube.Volume = 1;
    TSurfaceFigures cloud;
    cloud.Vertices = 2;
    cloud.Points = 2;
    cloud.HasBox = true;
    cloud.Low = {-1, 0, 0};
    cloud.High = {0, 0, 0.5};
    TSurfaceFigures whole = cube;
    whole.Vertices = 10;
    whole.Points = 2;
    whole.Low = {-1, 0, 0};
    whole.Closed = false;  // as if not closed: no volume
    whole.BoundaryEdges = 3;
    TMeshFigures figures;
    figures.Parts = {cube, cloud};
    figures.Whole = whole;
    figures.Materials = 2;
    figures.Textures = 1;
    // The byte \xff is not valid UTF-8, so it appears as the printable text \xFF, whose backslash
    // JSON then doubles. Extents are max less min: 1 - (-1) = 2 along x for the whole. Its volume
    // is null, although the figure copied from the cube is 1, because Closed is false.
    EXPECT_EQ(InfoJson("dir/two\xff.ply", "cm", figures),
              "{\"file\":\"dir/two\\\\xFF.ply\",\"units\":\"cm\",\"parts\":2,\"materials\":2,\"textures\":1,"
              "\"vertices\":10,\"triangles\":12,\"lines\":0,\"points\":2,\"box\":{\"min\":[-1,0,0],\"max\":[1,1,1]},"
              "\"extents\":[2,1,1],\"area\":6,\"closed\":false,\"edges\":18,\"boundary_edges\":3,"
              "\"non_manifold_edges\":0,\"volume\":null,\"by_part\":["
              "{\"vertices\":8,\"triangles\":12,\"lines\":0,\"points\":0,\"box\":{\"min\":[0,0,0],\"max\":[1,1,1]},"
              "\"extents\":[1,1,1],\"area\":6,\"closed\":true,\"edges\":18,\"boundary_edges\":0,"
              "\"non_manifold_edges\":0,\"volume\":1},"
              "{\"vertices\":2,\"triangles\":0,\"lines\":0,\"points\":2,\"box\":{\"min\":[-1,0,0],\"max\":[0,0,0.5]},"
              "\"extents\":[1,0,0.5],\"area\":0,\"closed\":false,\"edges\":0,\"boundary_edges\":0,"
              "\"non_manifold_edges\":0,\"volume\":null}]}\n");
}

}  // namespace
