// Picking on kadrix-view's window as a Wayland client, with clicks of weston's test seat: two clicks
// on the box's face print their points and the distance and mark them with a line between, Delete
// takes the marks away, and a drag turns the model without picking.
#include "PickedBox.h"
#include "PngFile.h"
#include "ViewerRun.h"
#include "WaitUntil.h"
#include "WestonInput.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <algorithm>
#include <thread>

namespace kadrix::testing {
namespace {

using namespace std::chrono_literals;

std::size_t Lines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(ViewerPickingWaylandTest, ClicksPickPointsOfTheBoxDeleteClearsThemADragTurns) {
    const ScratchDirectory scratch;
    const std::string file = scratch / "box.ply";
    WriteBoxPly(file);
    WestonInput input;
    ChildProcess viewer(ViewerBinary(), {"--size=400x300", "--no-antialiasing", FaceOnView, file});
    std::optional<WestonView> view;
    ASSERT_TRUE(WaitUntil([&] { return (view = input.Find("box.ply \u2014")).has_value(); }, 30s)) << viewer.Stderr();
    const auto picture = [&] {
        std::this_thread::sleep_for(300ms);
        return ReadPng(input.Screenshot()).Part({view->X, view->Y, view->Width, view->Height});
    };
    const Image plain = picture();
    ASSERT_EQ(plain.Width(), 400) << "the desktop at a scale of 1";
    const std::optional<Rect> face = plain.BoundingBox(IsModel);
    ASSERT_TRUE(face.has_value());
    EXPECT_NEAR(face->width / static_cast<double>(face->height), 20.0 / 30.0, 0.05) << "the z = 40 face, face on";

    const int x1 = face->x + face->width / 5, y1 = face->y + face->height * 4 / 5;
    const int x2 = face->x + face->width * 4 / 5, y2 = face->y + face->height / 5;
    input.Click(view->X + x1, view->Y + y1, BTN_LEFT);
    input.Click(view->X + x2, view->Y + y2, BTN_LEFT);
    ASSERT_TRUE(WaitUntil([&] { return Lines(viewer.Stdout()) >= 3; }, 10s)) << viewer.Stdout() << viewer.Stderr();
    const std::vector<double> first = NumbersOf(viewer.Stdout(), "pick 1: ");
    const std::vector<double> second = NumbersOf(viewer.Stdout(), "pick 2: ");
    ExpectOnFace(first, *face, x1, y1);
    ExpectOnFace(second, *face, x2, y2);
    const std::vector<double> distance = NumbersOf(viewer.Stdout(), "distance: ");
    ASSERT_EQ(distance.size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(distance[i + 1], second[i] - first[i], 1e-4) << "part " << i;
    EXPECT_NEAR(distance[0], std::hypot(distance[1], distance[2], distance[3]), 1e-4);
    const Image marked = picture();
    EXPECT_GT(MarkPixelsNear(marked, x1, y1, 5), 20) << "the first mark";
    EXPECT_GT(MarkPixelsNear(marked, x2, y2, 5), 20) << "the second mark";
    EXPECT_GT(MarkPixelsNear(marked, (x1 + x2) / 2, (y1 + y2) / 2, 3), 2) << "the line between them";

    input.Tap(KEY_DELETE);
    EXPECT_TRUE(WaitUntil([&] { return picture().CountPixels(IsMark) == 0; }, 5s)) << "Delete clears the marks";

    // A drag across the face turns the box and picks nothing.
    const std::size_t printed = Lines(viewer.Stdout());
    input.Move(view->X + 200, view->Y + 150);
    input.Button(BTN_LEFT, true);
    for (int step = 1; step <= 6; ++step) input.Move(view->X + 200 + 10 * step, view->Y + 150);
    std::this_thread::sleep_for(200ms);  // still at the end, so that it does not keep turning
    input.Button(BTN_LEFT, false);
    EXPECT_GT(picture().CountDifferences(plain, 8), 1000) << "the drag turned the box";
    EXPECT_EQ(Lines(viewer.Stdout()), printed) << viewer.Stdout();

    input.Tap(KEY_ESC);
    const auto status = viewer.WaitForExit(10s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, ExitStatus::Exited(0)) << viewer.Stderr();
}

}  // namespace
}  // namespace kadrix::testing
