// kadrix-view --output on a display where OpenGL cannot draw (a server without GLX, or one whose
// screen has no visual OpenGL can use): the command says why in one line and ends, waiting for nobody.
#include "ViewerRun.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kadrix::testing {
namespace {

TEST(ViewerNoOpenGLTest, APictureCommandSaysWhyInOneLineAndEnds) {
    const ScratchDirectory scratch;
    const ViewerResult result = RunViewer({"--output", scratch / "picture.png", Models + "/PLY/cube.ply"});
    ASSERT_TRUE(result.Status.has_value()) << "it waited: " << result.Stderr;
    EXPECT_EQ(*result.Status, ExitStatus::Exited(1));
    EXPECT_EQ(result.Stderr.rfind("kadrix-view: GLX: ", 0), 0u) << result.Stderr;
    EXPECT_EQ(std::count(result.Stderr.begin(), result.Stderr.end(), '\n'), 1) << result.Stderr;
    EXPECT_FALSE(std::filesystem::exists(scratch / "picture.png"));
}

}  // namespace
}  // namespace kadrix::testing
