// The window's caption: the file's name and the model's counts, digits grouped.
#include "Caption.h"
#include "Model.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CaptionTest, NamesTheFileAndCountsWithGroupedDigits) {
    const struct {
        std::size_t Count;
        const char* Text;
    } counts[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}, {100000, "100,000"}};
    for (const auto& c : counts) EXPECT_EQ(GroupedCount(c.Count), c.Text);
    TModel model;
    model.Vertices = 11152;
    model.Triangles = 3732;
    EXPECT_EQ(ModelCaption("/usr/share/Wuson.ply", model), "Wuson.ply \u2014 11,152 vertices, 3,732 triangles");
    model = TModel{};
    model.Vertices = 1;
    model.Points = 1;
    model.Lines = 2;
    EXPECT_EQ(ModelCaption("dot.ply", model), "dot.ply \u2014 1 vertex, 2 lines, 1 point");
}

}  // namespace
