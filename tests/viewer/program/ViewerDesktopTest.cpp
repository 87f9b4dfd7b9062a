// kadrix-view on the desktop, under an EWMH window manager: F11 and --fullscreen fill the screen with the
// window and bring its size back, also after the user's own fullscreen through the window manager; the
// window's edges are smoothed as a picture's are; files dropped on it from a file manager (played by the
// suite's XDND source) are opened as if given on the command line, and a file's name is in the caption as the
// viewer's messages print it.
#include "Capture.h"
#include "Input.h"
#include "PngFile.h"
#include "StillPicture.h"
#include "ViewerRun.h"
#include "WaitUntil.h"
#include "XProbe.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

namespace kadrix::testing {
namespace {

using namespace std::chrono_literals;

TEST(ViewerDesktopTest, F11AndTheOptionFillTheScreenAndBringTheSizeBack) {
    XProbe probe;
    Input input(probe);
    ChildProcess viewer(ViewerBinary(), {"--fullscreen", Models + "/PLY/Wuson.ply"});
    const WindowId window = probe.WaitForWindow({.pid = viewer.Pid(), .title = std::nullopt});
    const Rect screen = probe.ScreenRect();
    const auto clientIs = [&](int width, int height) {
        return WaitUntil(
            [&] {
                const Rect client = probe.ClientGeometry(window);
                return client.width == width && client.height == height;
            },
            5s);
    };
    ASSERT_TRUE(clientIs(screen.width, screen.height)) << probe.Describe(window);
    const auto states = probe.States(window);
    EXPECT_NE(std::find(states.begin(), states.end(), "_NET_WM_STATE_FULLSCREEN"), states.end());
    // The model framed in the middle of the screen, once a frame at the screen's size has replaced any
    // drawn before the window filled it (slow to come under the sanitizers).
    std::optional<Rect> box;
    WaitUntil(
        [&] {
            box = CaptureWindow(probe, window).BoundingBox(IsModel);
            return box && std::abs(box->x + box->width / 2.0 - screen.width / 2.0) <= screen.width * 0.08;
        },
        10s);
    ASSERT_TRUE(box.has_value());
    EXPECT_NEAR(box->x + box->width / 2.0, screen.width / 2.0, screen.width * 0.08);

    input.Focus(window);
    input.TapKey(XK_F11);
    EXPECT_TRUE(clientIs(870, 500)) << "the size it was made with";
    input.TapKey(XK_F11);
    EXPECT_TRUE(clientIs(screen.width, screen.height));
    input.TapKey(XK_F11);
    ASSERT_TRUE(clientIs(870, 500));

    // The user's own fullscreen, through the window manager: F11 ends it.
    input.RequestFullscreen(window, true);
    ASSERT_TRUE(clientIs(screen.width, screen.height));
    input.Focus(window);
    input.TapKey(XK_F11);
    EXPECT_TRUE(clientIs(870, 500));

    input.TapKey(XK_Escape);
    EXPECT_EQ(viewer.WaitForExit(10s), ExitStatus::Exited(0)) << viewer.Stderr();
}

TEST(ViewerDesktopTest, TheWindowsEdgesAreSmoothedAsAPicturesAreAndAsTheyFallWithoutAntialiasing) {
    XProbe probe;
    const ScratchDirectory scratch;
    const std::string model = Models + "/PLY/Wuson.ply";
    // One view for the window and the pictures, from the distance at which the model's bounding sphere
    // fills the window, as this test's bounds were set for: framed by what it covers, the model fills
    // the window, with more edges for the smoothing to differ at.
    const std::string view = "--view=view r=5.6 phi=0 theta=0 pan=0,0 speed=0,0";
    for (const bool smoothed : {true, false}) {
        SCOPED_TRACE(smoothed ? "smoothed" : "as they fall");
        std::vector<std::string> arguments = {view, model};
        if (!smoothed) arguments.insert(arguments.begin(), "--no-antialiasing");
        ChildProcess viewer(ViewerBinary(), arguments);
        const WindowId window = probe.WaitForWindow({.pid = viewer.Pid(), .title = std::nullopt});
        ASSERT_TRUE(WaitUntil([&] { return CaptureWindow(probe, window).BoundingBox(IsModel).has_value(); }, 10s));
        const Image shown = StillPicture(probe, window);
        Input(probe).SendDeleteWindow(window);
        EXPECT_EQ(viewer.WaitForExit(10s), ExitStatus::Exited(0)) << viewer.Stderr();

        // The same framed view as pictures, smoothed or not.
        ASSERT_EQ(RunViewer({view, "-o", scratch / "smooth.png", model}).Status, ExitStatus::Exited(0));
        ASSERT_EQ(RunViewer({view, "--no-antialiasing", "-o", scratch / "plain.png", model}).Status,
                  ExitStatus::Exited(0));
        const Image same = ReadPng(scratch / (smoothed ? "smooth.png" : "plain.png"));
        const Image other = ReadPng(scratch / (smoothed ? "plain.png" : "smooth.png"));
        // The window at rest is smoothed as nearly as the picture (within 40 levels).
        EXPECT_LE(shown.CountDifferences(same, smoothed ? 40 : 8), 10);
        EXPECT_LT(2 * shown.CountDifferences(same, 8), shown.CountDifferences(other, 8));
        EXPECT_GT(shown.CountDifferences(other, 8), 500) << "the edges differ";
    }
}

// A path as a file manager puts it in a URI: every byte but the unreserved ones and '/' escaped.
std::string FileUri(const std::string& path) {
    std::string uri = "file://";
    for (const unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri;
}

TEST(ViewerDesktopTest, FilesDroppedOnTheWindowOpenAsIfGivenOnTheCommandLine) {
    const ScratchDirectory scratch;
    std::filesystem::copy_file(Models + "/PLY/cube.ply", scratch / "cube.ply");
    std::filesystem::create_directory(scratch / "dwa modele");
    std::filesystem::copy_file(Models + "/PLY/Wuson.ply", scratch / "dwa modele/1-wuson.ply");
    std::filesystem::copy_file(Models + "/OFF/Wuson.off", scratch / "dwa modele/2-wuson.off");
    std::filesystem::create_directory(scratch / "empty");
    std::ofstream(scratch / "empty/notes.txt") << "no model";

    XProbe probe;
    ChildProcess viewer(ViewerBinary(), {scratch / "cube.ply"});
    const WindowId window = probe.WaitForWindow({.pid = viewer.Pid(), .title = std::nullopt});
    const auto captionStartsWith = [&](const std::string& start) {
        const bool shown = WaitUntil([&] { return probe.Title(window).rfind(start, 0) == 0; }, 10s);
        EXPECT_TRUE(shown) << "wanted \"" << start << "\", the caption is \"" << probe.Title(window) << "\"";
    };
    captionStartsWith("cube.ply \u2014 24 vertices");
    const auto drop = [&](const std::vector<std::string>& paths) {
        const Point at = probe.ToRoot(window, {300, 200});
        std::vector<std::string> arguments = {std::to_string(window), std::to_string(at.x), std::to_string(at.y)};
        for (const std::string& path : paths) arguments.push_back(FileUri(path));
        ChildProcess source(XDND_DROP_SOURCE, arguments);
        EXPECT_EQ(source.WaitForExit(10s), ExitStatus::Exited(0)) << source.Stdout();
        return source.Stdout();
    };

    // A folder: its models in name order.
    EXPECT_NE(drop({scratch / "dwa modele"}).find("finished 1"), std::string::npos);
    captionStartsWith("1-wuson.ply \u2014 11,184 vertices, 3,732 triangles (1 of 2)");
    // One file: the models of its folder, starting at it.
    drop({scratch / "dwa modele/2-wuson.off"});
    captionStartsWith("2-wuson.off \u2014 ");
    EXPECT_NE(probe.Title(window).find("(2 of 2)"), std::string::npos) << probe.Title(window);
    // Several: those, as given.
    drop({scratch / "cube.ply", scratch / "dwa modele/1-wuson.ply"});
    captionStartsWith("cube.ply \u2014 24 vertices");
    EXPECT_NE(probe.Title(window).find("(1 of 2)"), std::string::npos) << probe.Title(window);
    Input input(probe);
    input.Focus(window);
    input.TapKey(XK_Right);
    captionStartsWith("1-wuson.ply");
    // A folder without models: said, and the model shown stays.
    drop({scratch / "empty"});
    EXPECT_TRUE(WaitUntil([&] { return viewer.Stderr().find("empty: holds no model file") != std::string::npos; }, 5s))
        << viewer.Stderr();
    EXPECT_EQ(probe.Title(window).rfind("1-wuson.ply", 0), 0u);

    input.SendDeleteWindow(window);
    EXPECT_EQ(viewer.WaitForExit(10s), ExitStatus::Exited(0)) << viewer.Stderr();
}

// A file's name is any bytes: the caption shows it as the viewer's messages print it. A dropped list with
// a raw NUL in it, which would open the file before the NUL under the name after it, opens nothing; and a
// flood of drags leaves the window answering.
TEST(ViewerDesktopTest, TheCaptionShowsAFilesNameInPrintableFormAndADropOfANulOrAFloodChangesNothing) {
    const ScratchDirectory scratch;
    const std::string name = "a\x1B]0;owned\x07 \\ \xFF.ply";
    std::filesystem::copy_file(Models + "/PLY/cube.ply", scratch / name);
    std::filesystem::copy_file(Models + "/PLY/cube.ply", scratch / "b_cube.ply");

    XProbe probe;
    ChildProcess viewer(ViewerBinary(), {scratch / name});
    const WindowId window = probe.WaitForWindow({.pid = viewer.Pid(), .title = std::nullopt});
    const std::string shown = "a\\e]0;owned\\x07 \\\\ \\xFF.ply \u2014 24 vertices";
    const auto captionStartsWith = [&](const std::string& start) {
        const bool seen = WaitUntil([&] { return probe.Title(window).rfind(start, 0) == 0; }, 10s);
        EXPECT_TRUE(seen) << "wanted \"" << start << "\", the caption is \"" << probe.Title(window) << "\"";
    };
    captionStartsWith(shown);
    const auto drag = [&](std::vector<std::string> arguments, const std::string& line) {
        const Point at = probe.ToRoot(window, {300, 200});
        for (const std::string& word : {std::to_string(window), std::to_string(at.x), std::to_string(at.y), line})
            arguments.push_back(word);
        ChildProcess source(XDND_DROP_SOURCE, arguments);
        EXPECT_EQ(source.WaitForExit(15s), ExitStatus::Exited(0)) << source.Stdout();
        return source.Stdout();
    };
    EXPECT_NE(drag({"--nul-for", "|"}, FileUri(scratch / "b_cube.ply") + "|file:///dev/zero").find("finished 1"),
              std::string::npos);
    // Once the flood's drop has been taken, so has the one before it.
    EXPECT_NE(drag({"--flood", "30000"}, "http://example.com/nothing-local.ply").find("finished 1"), std::string::npos);
    EXPECT_EQ(probe.Title(window).rfind(shown, 0), 0u) << probe.Title(window);
    Input input(probe);
    input.Focus(window);
    input.TapKey(XK_Right);
    captionStartsWith("b_cube.ply \u2014 24 vertices");

    input.SendDeleteWindow(window);
    EXPECT_EQ(viewer.WaitForExit(10s), ExitStatus::Exited(0)) << viewer.Stderr();
}

}  // namespace
}  // namespace kadrix::testing
