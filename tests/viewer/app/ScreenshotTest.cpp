// F12's file names from a table: the model's name, the first free number, and the pattern's escapes.
#include "Screenshot.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(ScreenshotTest, ThePatternNamesTheModelAndTheFirstFreeNumber) {
    const struct {
        std::string Pattern, Model;
        std::set<std::string> Existing;
        std::string Name;
    } cases[] = {
        {"%f_%n.png", "/models/Wuson.ply", {}, "Wuson_1.png"},
        {"%f_%n.png", "/models/Wuson.ply", {"Wuson_1.png", "Wuson_2.png"}, "Wuson_3.png"},
        {"%f_%n.png", "/models/Wuson.ply", {"Wuson_2.png"}, "Wuson_1.png"},
        {"%f_%n.png", "archive.tar.gz", {}, "archive.tar_1.png"},  // the last extension only
        {"%f_%n.png", "", {}, "kadrix-view_1.png"},
        {"/tmp/shots/%n-%f.png", "a b.obj", {"/tmp/shots/1-a b.png"}, "/tmp/shots/2-a b.png"},
        // Without %n the name is the same every time, and the file is replaced.
        {"shot.png", "x.stl", {"shot.png"}, "shot.png"},
        {"%f.png", "x.stl", {"x.png"}, "x.png"},
        // %% is a %, and any other % stays as it is.
        {"100%%_%f_%n.png", "x.stl", {}, "100%_x_1.png"},
        {"%d%f%", "x.stl", {}, "%dx%"},
        {"%%n%n", "x.stl", {}, "%n1"},
    };
    for (const auto& c : cases) {
        const auto exists = [&](const std::string& name) { return c.Existing.count(name) > 0; };
        EXPECT_EQ(ScreenshotName(c.Pattern, c.Model, exists), c.Name) << c.Pattern << " for " << c.Model;
    }
}

}  // namespace
