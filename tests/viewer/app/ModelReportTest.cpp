// What kadrix-view says about a model file, from tables: its refusals, with and without a terminal,
// the warnings of a model it shows, and how the picture's output is named. The names come from
// outside, so each line holds them only as they can be printed.
#include "ModelReport.h"
#include "OutputFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ModelReportTest, ARefusalIsOneLineNamingTheFileAsItCanBePrinted) {
    const struct {
        std::string File, Cause;
        bool OnTerminal;
        std::string Line;
    } cases[] = {
        {"cube.ply", "is empty", false, "kadrix-view: cube.ply: is empty\n"},
        {"cube.ply", "is empty", true, "\r\x1b[Kkadrix-view: cube.ply: is empty\n"},
        {"two\nlines\x1b[2J\x9b.obj", "No such file or directory", false,
         "kadrix-view: two\\nlines\\e[2J\\x9B.obj: No such file or directory\n"},
        {"żółw.obj", "cannot be read: bad \x1b]0;title\x07", true,
         "\r\x1b[Kkadrix-view: żółw.obj: cannot be read: bad \\e]0;title\\x07\n"},
        // "-" is a model file's name like any other; only the picture's output stands for standard output.
        {"-", "No such file or directory", false, "kadrix-view: -: No such file or directory\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(RefusalLine(c.File, c.Cause, c.OnTerminal), c.Line) << c.Line;
}

TEST(ModelReportTest, AModelShownWarnsOfTheVerticesLeftOutThenOfWhatItsReaderSaid) {
    const struct {
        std::size_t Skipped;
        std::vector<std::string> Warnings, Said;
    } cases[] = {
        {0, {}, {}},
        {1, {}, {"left out 1 vertex whose coordinates are not finite, and what used them"}},
        {2,
         {"image wood.png cannot be found; drawn without it"},
         {"left out 2 vertices whose coordinates are not finite, and what used them",
          "image wood.png cannot be found; drawn without it"}},
        {0, {"a", "b"}, {"a", "b"}},
    };
    for (const auto& c : cases) {
        TModel model;
        model.SkippedVertices = c.Skipped;
        model.Warnings = c.Warnings;
        EXPECT_EQ(ModelWarnings(model), c.Said) << c.Skipped;
    }
}

TEST(ModelReportTest, TheWarningsGoToStderrALineEach) {
    TModel model;
    model.SkippedVertices = 3;
    model.Warnings = {"image \x1b[31mred.png cannot be found; drawn without it"};
    testing::internal::CaptureStderr();
    ReportWarnings("dir/new\nline.obj", model);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "kadrix-view: dir/new\\nline.obj: left out 3 vertices whose coordinates are not finite, and what used "
              "them\n"
              "kadrix-view: dir/new\\nline.obj: image \\e[31mred.png cannot be found; drawn without it\n");
}

TEST(ModelReportTest, TheOutputDashIsStandardOutput) {
    const struct {
        std::string Path, Name;
    } cases[] = {
        {"-", "standard output"},
        {"picture.png", "picture.png"},
        {"./-", "./-"},
        {"--", "--"},
    };
    for (const auto& c : cases) EXPECT_EQ(OutputName(c.Path), c.Name) << c.Path;
}

}  // namespace
