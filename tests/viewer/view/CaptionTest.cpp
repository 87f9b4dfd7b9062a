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

// A file's name is any bytes but a slash and NUL: in the caption it is as the viewer's messages print it.
TEST(CaptionTest, AFilesNameIsInThePrintableFormOfTheViewersMessages) {
    TModel model;
    model.Vertices = 8;
    model.Triangles = 12;
    const struct {
        const char* Path;
        const char* Name;
    } names[] = {
        {"/m/a\x1B]0;owned\x07.ply", "a\\e]0;owned\\x07.ply"},                      // an escape sequence, the bell
        {"/m/\xFF\xC0\xAF\xED\xA0\x80.ply", "\\xFF\\xC0\\xAF\\xED\\xA0\\x80.ply"},  // not UTF-8
        {"/m/\xC2\x9B"
         "31m.ply",
         "\\u009B31m.ply"},  // a C1 control
        {"/m/new\nline.ply", "new\\nline.ply"},
        {"/m/back\\slash.ply", "back\\\\slash.ply"},    // so that \\x41 is no A
        {"/m/z spacj\u0105.ply", "z spacj\u0105.ply"},  // letters as they are
    };
    for (const auto& n : names) {
        EXPECT_EQ(ModelCaption(n.Path, model), std::string(n.Name) + " \u2014 8 vertices, 12 triangles") << n.Name;
        EXPECT_EQ(RefusalCaption(n.Path, "is empty"), std::string(n.Name) + " \u2014 is empty") << n.Name;
    }
}

}  // namespace
