// kadrix-view --output where there is no display server at all: it draws through EGL without a window,
// the same picture as on X11; and --backend=offscreen asks for that even where there is one.
#include "PngFile.h"
#include "ViewerRun.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kadrix::testing {
namespace {

// Runs the viewer as a child process and judges it by its exit status, its stderr and the PNG it
// leaves in a scratch folder. Three outcomes are told apart: a picture drawn (0), a window that
// cannot be opened (1) and a combination of settings refused (2).
const ChildProcess::Environment NoServer{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"WAYLAND_SOCKET", ""}};

TEST(ViewerOffscreenTest, WithoutAnyServerThePictureIsTheOneDrawnOnX11) {
    ScratchDirectory scratch;
    for (const std::string model : {"/PLY/Wuson.ply", "/OBJ/spider.obj", "/STL/Spider_ascii.stl"}) {
        SCOPED_TRACE(model);
        const ViewerResult offscreen =
            RunViewer({"--output", scratch / "offscreen.png", Models + model}, ViewerBinary(), NoServer);
        ASSERT_EQ(offscreen.Status, ExitStatus::Exited(0)) << offscreen.Stderr;
        EXPECT_EQ(offscreen.Stderr, "");
        // The size is given here so that this picture matches the 870x500 asserted below for the
        // run without --size; the two are then compared pixel by pixel.
        const ViewerResult x11 = RunViewer({"--output", scratch / "x11.png", "--size", "870x500", Models + model});
        ASSERT_EQ(x11.Status, ExitStatus::Exited(0)) << x11.Stderr;
        const Image picture = ReadPng(scratch / "offscreen.png");
        ASSERT_EQ(picture.Width(), 870);
        ASSERT_EQ(picture.Height(), 500);
        // Of 435000 pixels more than 8700 must be the model's, so two blank pictures cannot pass
        // as equal; the comparison after it allows at most 435 to differ.
        EXPECT_GT(picture.CountPixels(IsModel), 870 * 500 / 50) << "the model shows";
        // The same software rasteriser under both: equal but for rounding.
        EXPECT_LE(picture.CountDifferences(ReadPng(scratch / "x11.png"), 2), 870 * 500 / 1000);
    }
}

TEST(ViewerOffscreenTest, TheOffscreenBackendIsChosenOnRequestAndRefusedForAWindow) {
    ScratchDirectory scratch;
    const ViewerResult asked =
        RunViewer({"--backend=offscreen", "--output", scratch / "asked.png", Models + "/PLY/Wuson.ply"});
    ASSERT_EQ(asked.Status, ExitStatus::Exited(0)) << asked.Stderr;
    EXPECT_GT(ReadPng(scratch / "asked.png").CountPixels(IsModel), 1000);
    // Without --output a window is wanted. The backend comes from the variable this time, and the
    // message has to name that source.
    const ViewerResult window =
        RunViewer({Models + "/PLY/Wuson.ply"}, ViewerBinary(), {{"KADRIX_BACKEND", "offscreen"}});
    EXPECT_EQ(window.Status, ExitStatus::Exited(2));
    EXPECT_EQ(window.Stderr,
              "kadrix-view: the offscreen backend in KADRIX_BACKEND draws pictures only (with --output)\n");
}

TEST(ViewerOffscreenTest, AWindowWithoutAnyServerIsOneLineNamingBothAttempts) {
    const ViewerResult window = RunViewer({Models + "/PLY/Wuson.ply"}, ViewerBinary(), NoServer);
    EXPECT_EQ(window.Status, ExitStatus::Exited(1));
    EXPECT_NE(window.Stderr.find("DISPLAY is not set"), std::string::npos) << window.Stderr;
    EXPECT_NE(window.Stderr.find("WAYLAND_DISPLAY is not set"), std::string::npos) << window.Stderr;
    // Exactly one newline, so both reasons found above share a single line.
    EXPECT_EQ(std::count(window.Stderr.begin(), window.Stderr.end(), '\n'), 1) << window.Stderr;
}

}  // namespace
}  // namespace kadrix::testing
