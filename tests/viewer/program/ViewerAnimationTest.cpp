// kadrix-view on animated models: a picture is the first frame of the animation unless --time says
// another, of the animation --animation names (one the file has not is refused in one line), and in
// the window Space plays and pauses it and N goes on to the next. The models are small glTF files
// the tests write (a box a clip moves right, a strip whose skin a clip bends up) and real ones of
// the test models.
#include "AnimatedGltf.h"
#include "Capture.h"
#include "Input.h"
#include "PngFile.h"
#include "StillPicture.h"
#include "ViewerRun.h"
#include "WaitUntil.h"
#include "XProbe.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <filesystem>
#include <thread>

namespace kadrix::testing {
namespace {

using namespace std::chrono_literals;

// The picture of file with these options (and a size), which must draw without a word.
Image Picture(const std::string& file, const std::vector<std::string>& options = {}) {
    const ScratchDirectory scratch;
    std::vector<std::string> arguments = options;
    arguments.insert(arguments.end(), {"--size=400x300", "--no-antialiasing", "-o", scratch / "picture.png", file});
    const ViewerResult result = RunViewer(arguments);
    EXPECT_EQ(result.Status, ExitStatus::Exited(0)) << result.Stderr;
    EXPECT_EQ(result.Stderr, "");
    return ReadPng(scratch / "picture.png");
}

struct Box {
    double Left, Top, Right, Bottom;
    double Width() const { return Right - Left; }
    double Height() const { return Bottom - Top; }
};

Box ModelBox(const Image& picture) {
    const auto box = picture.BoundingBox(IsModel);
    EXPECT_TRUE(box.has_value()) << "no model in the picture";
    if (!box) return {};
    return {double(box->x), double(box->y), double(box->x + box->width), double(box->y + box->height)};
}

TEST(ViewerAnimationTest, APictureIsTheFirstFrameUnlessATimeIsGiven) {
    const ScratchDirectory scratch;
    const std::string box = scratch / "box.gltf", strip = scratch / "strip.gltf";
    animated_gltf::Write(box, animated_gltf::MovingBox());
    animated_gltf::Write(strip, animated_gltf::SkinnedStrip());

    // The box moves right at a steady speed from 0 s to 2 s; framed for the whole of its way, it stays
    // in the picture. The end of the clip is its start again.
    const Image first = Picture(box);
    EXPECT_EQ(Picture(box, {"--time=0", "--animation=0"}).CountDifferences(first), 0);
    EXPECT_EQ(Picture(box, {"--time=2"}).CountDifferences(first), 0) << "looped";
    double lastCentre = 0;
    for (const double time : {0.0, 0.5, 1.0, 1.5, 1.9}) {
        SCOPED_TRACE(time);
        const Box seen = ModelBox(Picture(box, {"--time=" + std::to_string(time)}));
        const double centre = (seen.Left + seen.Right) / 2;
        if (time > 0) {
            EXPECT_GT(centre, lastCentre + 20) << "further right";
        }
        EXPECT_GT(seen.Left, 0);
        EXPECT_LT(seen.Right, 400);
        lastCentre = centre;
    }
    EXPECT_GT(lastCentre, 200 + 60);
    EXPECT_LT((ModelBox(first).Left + ModelBox(first).Right) / 2, 200 - 60);

    // The strip lies flat at first; by 1 s its skin has bent its end up, the top of the picture's model
    // at its right, and the second clip moves nothing.
    const Box flat = ModelBox(Picture(strip));
    const Image bentPicture = Picture(strip, {"--time=1.5"});
    const Box bent = ModelBox(bentPicture);
    EXPECT_GT(bent.Height(), 3 * flat.Height());
    EXPECT_LT(bent.Width(), 0.75 * flat.Width());
    const auto topRow = [&](const Image& p) {
        for (int y = 0; y < p.Height(); ++y)
            for (int x = 0; x < p.Width(); ++x)
                if (IsModel(p.Pixel(x, y))) return x;
        return -1;
    };
    EXPECT_GT(topRow(bentPicture), (bent.Left + bent.Right) / 2) << "the end stands up on the right";
    const Box still = ModelBox(Picture(strip, {"--animation=1", "--time=0.7"}));
    EXPECT_NEAR(still.Height(), flat.Height(), 2);

    // Real files: a skin of glTF, COLLADA, FBX and DirectX files and nodes of a 3DS and a LightWave
    // scene move between the first frame and a later one; a model without animation is the same
    // picture at any time.
    for (const char* file : {"glTF2/simple_skin/simple_skin.gltf", "Collada/box_nested_animation.dae",
                             "FBX/huesitos.fbx", "X/anim_test.x", "3DS/RotatingCube.3DS", "LWS/move_x.lws"}) {
        SCOPED_TRACE(file);
        EXPECT_GT(Picture(Models + "/" + file, {"--time=0.5"}).CountDifferences(Picture(Models + "/" + file), 8), 200);
    }
    EXPECT_GT(Picture(Models + "/X/Testwuson.X", {"--animation=1", "--time=1"})
                  .CountDifferences(Picture(Models + "/X/Testwuson.X"), 8),
              200);
    EXPECT_EQ(Picture(Models + "/PLY/Wuson.ply", {"--time=3"}).CountDifferences(Picture(Models + "/PLY/Wuson.ply")), 0);
}

TEST(ViewerAnimationTest, AnAnimationTheFileHasNotIsRefusedInOneLine) {
    const ScratchDirectory scratch;
    const std::string box = scratch / "box.gltf";
    animated_gltf::Write(box, animated_gltf::MovingBox());
    const struct {
        std::vector<std::string> Arguments;
        std::string Said;
    } cases[] = {
        {{"--animation=1", "-o", scratch / "a.png", box},
         box + ": has 1 animation, numbered from 0: there is no animation 1"},
        {{"--animation=0", "-o", scratch / "a.png", Models + "/PLY/Wuson.ply"},
         Models + "/PLY/Wuson.ply: has no animations (--animation=0)"},
        // A window of one file says so and ends too.
        {{"--animation=4", box}, box + ": has 1 animation, numbered from 0: there is no animation 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Said);
        const ViewerResult result = RunViewer(c.Arguments);
        EXPECT_EQ(result.Status, ExitStatus::Exited(1));
        EXPECT_EQ(result.Stderr, "kadrix-view: " + c.Said + "\n");
    }
    EXPECT_FALSE(std::filesystem::exists(scratch / "a.png"));
}

TEST(ViewerAnimationTest, SpacePlaysAndPausesTheAnimationAndNGoesOnToTheNext) {
    const ScratchDirectory scratch;
    const std::string strip = scratch / "strip.gltf";
    animated_gltf::Write(strip, animated_gltf::SkinnedStrip());
    XProbe probe;
    Input input(probe);
    ChildProcess viewer(ViewerBinary(), {"--size=400x300", strip});
    const WindowId window = probe.WaitForWindow({.pid = viewer.Pid(), .title = std::nullopt});
    const auto captionSays = [&](const std::string& end) {
        const bool said = WaitUntil(
            [&] {
                const std::string title = probe.Title(window);
                return title.size() >= end.size() && title.compare(title.size() - end.size(), end.size(), end) == 0;
            },
            10s);
        EXPECT_TRUE(said) << "wanted the caption to end in \"" << end << "\", it is \"" << probe.Title(window) << "\"";
    };
    // Still at first, at the first frame (once it shows: the caption is said before it is drawn).
    captionSays(" \u2014 animation 1 of 2: Bend, paused");
    EXPECT_EQ(probe.Title(window).rfind("strip.gltf \u2014 ", 0), 0u);
    ASSERT_TRUE(WaitUntil([&] { return CaptureWindow(probe, window).BoundingBox(IsModel).has_value(); }, 30s));
    const Image first = StillPicture(probe, window);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(CaptureWindow(probe, window).CountDifferences(first), 0) << "nothing plays before Space";

    // Space: it plays, frame after frame.
    input.Focus(window);
    input.TapKey(XK_space);
    captionSays(" \u2014 animation 1 of 2: Bend");
    EXPECT_TRUE(WaitUntil([&] { return CaptureWindow(probe, window).CountDifferences(first, 8) > 100; }, 5s))
        << "the strip bends";
    Image before = CaptureWindow(probe, window);
    EXPECT_TRUE(WaitUntil(
        [&] {
            Image now = CaptureWindow(probe, window);
            const bool moved = now.CountDifferences(before, 8) > 20;
            before = std::move(now);
            return moved;
        },
        5s))
        << "and goes on moving";

    // Space again: it stands where it was.
    input.TapKey(XK_space);
    captionSays(" \u2014 animation 1 of 2: Bend, paused");
    const Image paused = StillPicture(probe, window);
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(CaptureWindow(probe, window).CountDifferences(paused), 0) << "paused";

    // N: the next animation, which holds the strip straight, from its start.
    input.TapKey(XK_n);
    captionSays(" \u2014 animation 2 of 2: Still, paused");
    EXPECT_LT(StillPicture(probe, window).CountDifferences(first, 8), 20) << "straight again";

    input.TapKey(XK_Escape);
    EXPECT_EQ(viewer.WaitForExit(10s), ExitStatus::Exited(0));
}

}  // namespace
}  // namespace kadrix::testing
