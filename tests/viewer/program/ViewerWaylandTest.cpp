// kadrix-view as a native Wayland client on the test's own weston: its window titled with the file,
// the framed model in it on a screenshot, a left drag that turns it, and Esc that ends the program.
#include "PngFile.h"
#include "ViewerRun.h"
#include "WaitUntil.h"
#include "WestonInput.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <thread>

namespace kadrix::testing {
namespace {

using namespace std::chrono_literals;

TEST(ViewerWaylandTest, ShowsTheFramedModelTurnsItAndEscapeEndsIt) {
    WestonInput input;
    ChildProcess viewer(ViewerBinary(), {Models + "/PLY/Wuson.ply"});
    std::optional<WestonView> view;
    ASSERT_TRUE(WaitUntil([&] { return (view = input.Find("Wuson.ply")).has_value(); }, 20s)) << viewer.Stderr();
    EXPECT_EQ(view->AppId, "Kadrix-view");
    std::this_thread::sleep_for(500ms);
    const Image framed = ReadPng(input.Screenshot()).Part({view->X, view->Y, view->Width, view->Height});
    const int model = framed.CountPixels(IsModel);
    EXPECT_GT(model, view->Width * view->Height / 50) << "the framed model shows";

    // A left drag across the middle turns the model: the picture changes.
    const int middleX = view->X + view->Width / 2;
    const int middleY = view->Y + view->Height / 2;
    input.Move(middleX, middleY);
    input.Button(BTN_LEFT, true);
    for (int step = 1; step <= 10; ++step) input.Move(middleX + 15 * step, middleY);
    input.Button(BTN_LEFT, false);
    std::this_thread::sleep_for(500ms);
    const Image turned = ReadPng(input.Screenshot()).Part({view->X, view->Y, view->Width, view->Height});
    EXPECT_GT(turned.CountDifferences(framed, 8), model / 10);

    input.Tap(KEY_ESC);
    const auto status = viewer.WaitForExit(10s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, ExitStatus::Exited(0)) << viewer.Stderr();
}

}  // namespace
}  // namespace kadrix::testing
