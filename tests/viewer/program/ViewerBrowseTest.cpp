// kadrix-view on a folder of models, as an image viewer on a folder of pictures: Right and Left step
// through them (a file that fails says so and the walk goes on), and the file shown is read again
// when it is saved anew or renamed over, or on F5, with the view kept.
#include "Capture.h"
#include "Input.h"
#include "StillPicture.h"
#include "SwappingName.h"
#include "ViewerRun.h"
#include "WaitUntil.h"
#include "XProbe.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

namespace kadrix::testing {
namespace {

using namespace std::chrono_literals;

TEST(ViewerBrowseTest, StepsThroughAFolderAndReadsAChangedFileAgain) {
    const ScratchDirectory scratch;
    std::filesystem::copy_file(Models + "/PLY/cube.ply", scratch / "1-cube.ply");
    std::ofstream(scratch / "2-broken.obj") << std::string(100, '\x7f');
    std::filesystem::copy_file(Models + "/OFF/Wuson.off", scratch / "10-wuson.off");
    std::ofstream(scratch / "notes.txt") << "not a model";

    XProbe probe;
    Input input(probe);
    ChildProcess viewer(ViewerBinary(), {scratch.Path()});
    const WindowId window = probe.WaitForWindow({.pid = viewer.Pid(), .title = std::nullopt});
    input.Focus(window);
    const auto captionStartsWith = [&](const std::string& start) {
        const bool shown = WaitUntil([&] { return probe.Title(window).rfind(start, 0) == 0; }, 10s);
        EXPECT_TRUE(shown) << "wanted \"" << start << "\", the caption is \"" << probe.Title(window) << "\"";
    };
    captionStartsWith("1-cube.ply \u2014 24 vertices");
    EXPECT_NE(probe.Title(window).find("(1 of 3)"), std::string::npos) << "the text file is no model";

    input.TapKey(XK_Right);
    captionStartsWith("2-broken.obj \u2014 has no geometry");
    EXPECT_TRUE(
        WaitUntil([&] { return viewer.Stderr().find("2-broken.obj: has no geometry") != std::string::npos; }, 5s))
        << viewer.Stderr();
    input.TapKey(XK_Next);
    captionStartsWith("10-wuson.off \u2014 ");  // after 2 in the order of numbers
    input.TapKey(XK_Right);
    captionStartsWith("1-cube.ply");  // round to the first
    input.TapKey(XK_Prior);
    captionStartsWith("10-wuson.off");
    input.TapKey(XK_Left);
    input.TapKey(XK_Left);
    captionStartsWith("1-cube.ply");

    // Turned, then saved anew by a program that writes a new file and renames it over the old one.
    input.Drag(window, {{300, 250}, {340, 250}, {380, 260}, {380, 260}}, 1, 60ms);
    input.TapKey(XK_v);
    ASSERT_TRUE(viewer.WaitForStdout("\n", 5s));
    std::filesystem::copy_file(Models + "/PLY/Wuson.ply", scratch / ".saving");
    std::filesystem::rename(scratch / ".saving", scratch / "1-cube.ply");
    captionStartsWith("1-cube.ply \u2014 11,184 vertices");
    input.TapKey(XK_v);
    ASSERT_TRUE(WaitUntil(
        [&] {
            const std::string printed = viewer.Stdout();
            return std::count(printed.begin(), printed.end(), '\n') == 2;
        },
        5s));
    const std::string views = viewer.Stdout();
    EXPECT_EQ(views.substr(0, views.find('\n') + 1), views.substr(views.find('\n') + 1)) << "the view is kept";

    // Written through a name in another folder, which the viewer does not watch: F5 reads it again.
    const ScratchDirectory elsewhere;
    std::filesystem::create_hard_link(scratch / "1-cube.ply", elsewhere / "link.ply");
    const std::string triangle =
        "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
        "property float z\nelement face 1\nproperty list uchar int vertex_indices\n"
        "end_header\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n";
    std::ofstream(elsewhere / "link.ply", std::ios::binary | std::ios::in | std::ios::out) << triangle;
    std::filesystem::resize_file(elsewhere / "link.ply", triangle.size());
    std::this_thread::sleep_for(600ms);
    EXPECT_EQ(probe.Title(window).rfind("1-cube.ply \u2014 11,184 vertices", 0), 0u) << "not seen without F5";
    input.TapKey(XK_F5);
    captionStartsWith("1-cube.ply \u2014 3 vertices, 1 triangle");

    input.SendDeleteWindow(window);
    EXPECT_EQ(viewer.WaitForExit(10s), ExitStatus::Exited(0)) << viewer.Stderr();
}

TEST(ViewerBrowseTest, FilesRefusedBeforeTheirReadAreSaidEscapedAndTheWalkGoesOn) {
    // The first file given and one stepped to, each refused by what can be told before reading it.
    const ScratchDirectory scratch;
    const std::string missing = scratch / "gone\x1b[2J.obj", empty = scratch / "empty\n.ply";
    std::ofstream{empty};
    std::filesystem::copy_file(Models + "/PLY/cube.ply", scratch / "cube.ply");
    const std::string first = "kadrix-view: " + scratch.Path() + "/gone\\e[2J.obj: No such file or directory\n";
    const std::string third = "kadrix-view: " + scratch.Path() + "/empty\\n.ply: is empty\n";

    XProbe probe;
    Input input(probe);
    ChildProcess viewer(ViewerBinary(), {missing, scratch / "cube.ply", empty});
    const WindowId window = probe.WaitForWindow({.pid = viewer.Pid(), .title = std::nullopt});
    EXPECT_TRUE(WaitUntil([&] { return viewer.Stderr() == first; }, 10s)) << viewer.Stderr();
    input.Focus(window);
    input.TapKey(XK_Right);
    EXPECT_TRUE(WaitUntil([&] { return probe.Title(window).find("24 vertices") != std::string::npos; }, 10s))
        << probe.Title(window);
    input.TapKey(XK_Right);
    EXPECT_TRUE(WaitUntil([&] { return viewer.Stderr() == first + third; }, 10s)) << viewer.Stderr();

    input.SendDeleteWindow(window);
    EXPECT_EQ(viewer.WaitForExit(10s), ExitStatus::Exited(0)) << viewer.Stderr();
}

// The times the process's main thread has gone to sleep and been woken since it started.
long Wakeups(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(24));
    return -1;
}

TEST(ViewerBrowseTest, AnIdleViewerSleepsUntilTheFileItShowsChanges) {
    const ScratchDirectory scratch;
    std::filesystem::copy_file(Models + "/PLY/cube.ply", scratch / "cube.ply");
    XProbe probe;
    ChildProcess viewer(ViewerBinary(), {scratch / "cube.ply"});
    const WindowId window = probe.WaitForWindow({.pid = viewer.Pid(), .title = std::nullopt});
    ASSERT_TRUE(WaitUntil([&] { return probe.Title(window).rfind("cube.ply \u2014 24 vertices", 0) == 0; }, 10s));
    // The first frames drawn (the model's, then the same smoothed) and their events handled.
    ASSERT_TRUE(WaitUntil([&] { return CaptureWindow(probe, window).BoundingBox(IsModel).has_value(); }, 30s));
    StillPicture(probe, window);
    std::this_thread::sleep_for(300ms);
    const long before = Wakeups(viewer.Pid());
    std::this_thread::sleep_for(1500ms);
    // Nothing to do: not woken at all, where a look at the file four times a second woke it six times.
    EXPECT_LE(Wakeups(viewer.Pid()) - before, 1);

    std::filesystem::copy_file(Models + "/PLY/Wuson.ply", scratch / ".saving");
    std::filesystem::rename(scratch / ".saving", scratch / "cube.ply");
    EXPECT_TRUE(WaitUntil([&] { return probe.Title(window).rfind("cube.ply \u2014 11,184 vertices", 0) == 0; }, 10s))
        << probe.Title(window);
    Input(probe).SendDeleteWindow(window);
    EXPECT_EQ(viewer.WaitForExit(10s), ExitStatus::Exited(0)) << viewer.Stderr();
}

// A model file that crashes its reader: assimp's ASE reader faults on a texture face list whose first
// entry lost its star.
std::string ReaderCrash() {
    std::ifstream in(Models + "/ASE/CameraRollAnim.ase", std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    bytes.at(3086) = '\xc7';
    return bytes;
}

TEST(ViewerBrowseTest, AReaderThatCrashesIsSaidToHaveCrashedForEveryFileAndReload) {
    // The first file's reader starts before the viewer sets its own fatal signals' handlers; every
    // later one is started after.
    const ScratchDirectory scratch;
    std::filesystem::copy_file(Models + "/PLY/cube.ply", scratch / "1-cube.ply");
    std::ofstream(scratch / "2-crash.ase", std::ios::binary) << ReaderCrash();
    const std::string said =
        "kadrix-view: " + scratch.Path() + "/2-crash.ase: cannot be read: its reader crashed on it (";

    XProbe probe;
    Input input(probe);
    ChildProcess viewer(ViewerBinary(), {scratch / "1-cube.ply", scratch / "2-crash.ase"});
    const WindowId window = probe.WaitForWindow({.pid = viewer.Pid(), .title = std::nullopt});
    input.Focus(window);
    const auto captionStartsWith = [&](const std::string& start) {
        return WaitUntil([&] { return probe.Title(window).rfind(start, 0) == 0; }, 10s);
    };
    const auto crashesSaid = [&] {
        const std::string text = viewer.Stderr();
        int count = 0;
        for (std::size_t at = text.find(said); at != std::string::npos; at = text.find(said, at + 1)) ++count;
        return count;
    };
    ASSERT_TRUE(captionStartsWith("1-cube.ply \u2014 24 vertices")) << probe.Title(window);
    input.TapKey(XK_Right);
    EXPECT_TRUE(captionStartsWith("2-crash.ase \u2014 cannot be read: its reader crashed on it ("))
        << probe.Title(window);
    EXPECT_TRUE(WaitUntil([&] { return crashesSaid() == 1; }, 10s)) << viewer.Stderr();
    input.TapKey(XK_F5);
    EXPECT_TRUE(WaitUntil([&] { return crashesSaid() == 2; }, 10s)) << viewer.Stderr();
    EXPECT_EQ(viewer.Stderr().find(": stopped by "), std::string::npos) << viewer.Stderr();

    input.SendDeleteWindow(window);
    EXPECT_EQ(viewer.WaitForExit(10s), ExitStatus::Exited(0)) << viewer.Stderr();
}

TEST(ViewerBrowseTest, AFileSwappedWithAFifoWhileShownNeverStopsTheWindow) {
    // Each rename over the name shown reads it again; a FIFO nobody writes, opened to be read, waits
    // for a writer for good.
    const ScratchDirectory scratch;
    const std::string name = scratch / "swapped.ply";
    std::filesystem::copy_file(Models + "/PLY/cube.ply", name);
    std::filesystem::create_directory(scratch / "entries");
    XProbe probe;
    ChildProcess viewer(ViewerBinary(), {name});
    const WindowId window = probe.WaitForWindow({.pid = viewer.Pid(), .title = std::nullopt});
    const auto captionStartsWith = [&](const std::string& start) {
        return WaitUntil([&] { return probe.Title(window).rfind(start, 0) == 0; }, 20s);
    };
    ASSERT_TRUE(captionStartsWith("swapped.ply \u2014 24 vertices")) << probe.Title(window);
    {
        SwappingName swapping(Models + "/PLY/Wuson.ply", scratch / "entries", name);
        std::this_thread::sleep_for(3s);
        swapping.Stop();
        // Left a model: the last rename over it is read as any is.
        const bool shown = captionStartsWith("swapped.ply \u2014 11,184 vertices");
        if (!shown) swapping.ReleaseWaitingReaders();
        EXPECT_TRUE(shown) << "the window waited on the FIFO; its caption is \"" << probe.Title(window) << "\"";
    }
    Input(probe).SendDeleteWindow(window);
    EXPECT_EQ(viewer.WaitForExit(10s), ExitStatus::Exited(0)) << viewer.Stderr();
    // Each refusal meanwhile was one line of the kind a name that is no file's gets.
    std::istringstream lines(viewer.Stderr());
    for (std::string line; std::getline(lines, line);)
        EXPECT_EQ(line, "kadrix-view: " + name + ": is not a regular file") << viewer.Stderr();
}

}  // namespace
}  // namespace kadrix::testing
