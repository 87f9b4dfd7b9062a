// A program sets its window's place, size and caption from code: in its constructor, before the window
// is shown (so that the first frame already has that size), and on the shown window.
#include "GLState.h"
#include "WindowRect.h"
#include "ViewTest.h"

namespace {

// Checks that place, client size and caption given in code reach the window, the client area and
// the GL viewport. SizedView makes its calls while it is being constructed, so the first test
// reads the results right after the show and again once the message loop has run. The second test
// changes a window already on screen and reads each result straight after the call, with no loop
// run in between.
class SizedView : public ProbeView {
public:
    SizedView() {
        SetBounds(150, 120, 700, 500);
        SetClientWidth(400);
        SetClientHeight(300);
        SetCaption("Sized from code");
    }
};

}  // namespace

TEST_F(ViewTest, AConstructorSetsPlaceClientSizeAndCaptionBeforeTheShow) {
    SizedView view;
    view.Show();
    EXPECT_EQ(view.ClientWidth(), 400);
    EXPECT_EQ(view.ClientHeight(), 300);
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, 400, 300})) << "the first frames are of that size";
    RunLoopFor(200);
    EXPECT_EQ(view.ClientWidth(), 400) << "and it stays so under a window manager";
    EXPECT_EQ(view.ClientHeight(), 300);
    const WindowRect outer = WindowRectOf(view.Handle());
    EXPECT_EQ(outer.Left, 150);
    EXPECT_EQ(outer.Top, 120);
    EXPECT_GE(outer.Width, 400);
    EXPECT_GE(outer.Height, 300);
    EXPECT_EQ(view.Caption(), "Sized from code");
}

TEST_F(ViewTest, TheShownWindowFollowsSetBoundsClientSizeAndCaption) {
    ProbeView& view = View();
    view.Show();
    RunLoopFor(200);
    view.SetBounds(60, 50, 500, 400);
    EXPECT_EQ(WindowRectOf(view.Handle()), (WindowRect{60, 50, 500, 400}));
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, view.ClientWidth(), view.ClientHeight()}))
        << "the new size reached the projection before SetBounds returned";
    view.SetClientWidth(320);
    view.SetClientHeight(240);
    EXPECT_EQ(view.ClientWidth(), 320);
    EXPECT_EQ(view.ClientHeight(), 240);
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, 320, 240}));
    // Clearing after the size changes leaves one expected entry, so the exact match also fails if
    // SetCaption causes any other recorded call.
    Recorder().Clear();
    view.SetCaption("Renamed");
    EXPECT_THAT(Recorder().Calls, ::testing::ElementsAre("SetWindowText Renamed"));
}
