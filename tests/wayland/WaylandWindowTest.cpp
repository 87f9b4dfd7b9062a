// The Wayland window system against a real headless weston: its windows as the compositor shows them,
// maximising, OpenGL through EGL with its pixels read back, input from the compositor's seat, the
// message box, the output's scale, and the descriptors the loop watches.
#include "WaylandTestSupport.h"

#include "EdgeSmoothing.h"
#include "PngFile.h"

#include <GL/gl.h>
#include <linux/input-event-codes.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <thread>

namespace winsys::test {
namespace {

constexpr const char* Title = "Kadrix probe";
constexpr int TitleBar = 24;  // libdecor's own frame: a title bar above the content, no side borders

PIXELFORMATDESCRIPTOR ClassicDescriptor() {
    PIXELFORMATDESCRIPTOR descriptor{};
    descriptor.nSize = sizeof descriptor;
    descriptor.nVersion = 1;
    descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    descriptor.iPixelType = PFD_TYPE_RGBA;
    descriptor.cColorBits = 32;
    descriptor.cDepthBits = 16;
    return descriptor;
}

using WindowTest = WaylandTest;

TEST_F(WindowTest, ShowsTheFramedWindowAtTheOuterSizeAskedForAndNamesIt) {
    RecordingSink& sink = Sink();
    HWND window = CreateShown(Title, &sink);
    // The first size came with the creation, the one inside the frame with the show.
    const std::vector<Message> sizes = sink.Of(WM_SIZE);
    ASSERT_GE(sizes.size(), 2u);
    EXPECT_EQ(PointOf(sizes.front().LParam), (Point{870, 500}));
    EXPECT_EQ(PointOf(sizes.back().LParam), (Point{870, 500 - TitleBar}));
    int width = 0, height = 0;
    System().GetClientSize(window, width, height);
    EXPECT_EQ((Point{width, height}), (Point{870, 500 - TitleBar}));
    const kadrix::testing::WestonView view = ViewOf(Title);
    EXPECT_EQ((Point{view.Width, view.Height}), (Point{870, 500 - TitleBar}));
    EXPECT_EQ(view.AppId, "KadrixProbe");
    // No client places its window: the position asked for is what GetWindowRect tells, as it says.
    EXPECT_FALSE(System().Supports(Feature::WindowPosition));
    int left = 0, top = 0;
    System().GetWindowRect(window, left, top, width, height);
    EXPECT_EQ((std::vector{left, top, width, height}), (std::vector{193, 169, 870, 500}));

    System().SetWindowText(window, "Zażółć gęślą jaźń");
    EXPECT_TRUE(RunUntil([&] { return Input().Find("Zażółć gęślą jaźń").has_value(); }));
}

TEST_F(WindowTest, MaximiseAndRestoreTellTheirSizesBeforeReturningAndTheFramesButtonsAreTheUsers) {
    RecordingSink& sink = Sink();
    HWND window = CreateShown(Title, &sink);
    sink.Messages.clear();
    System().ShowWindow(window, SW_SHOWMAXIMIZED);
    ASSERT_FALSE(sink.Of(WM_SIZE).empty());
    EXPECT_EQ(sink.Of(WM_SIZE).back().WParam, SIZE_MAXIMIZED);
    // The whole desktop of 1280x800, less the title bar.
    EXPECT_EQ(PointOf(sink.Of(WM_SIZE).back().LParam), (Point{1280, 800 - TitleBar}));
    System().ShowWindow(window, SW_RESTORE);
    EXPECT_EQ(sink.Of(WM_SIZE).back().WParam, SIZE_RESTORED);
    EXPECT_EQ(PointOf(sink.Of(WM_SIZE).back().LParam), (Point{870, 500 - TitleBar}));
    EXPECT_TRUE(sink.Of(WM_SYSCOMMAND).empty()) << "the program's own requests";

    // The frame's maximise button, clicked by the user: libdecor's button sits at the title bar's
    // right end, left of the close button.
    kadrix::testing::WestonView view;
    ASSERT_TRUE(RunUntil([&] { return (view = ViewOf(Title)).Width == 870; })) << "the compositor shows it restored";
    // The frame finds the button under the pointer when the pointer comes to it: a moment before the click.
    Input().Move(view.X + view.Width - 50, view.Y - TitleBar / 2);
    RunFor(50ms);
    Input().Button(BTN_LEFT, true);
    RunFor(50ms);
    Input().Button(BTN_LEFT, false);
    ASSERT_TRUE(RunUntil([&] { return !sink.Of(WM_SYSCOMMAND).empty(); }));
    EXPECT_EQ(sink.Of(WM_SYSCOMMAND).front().WParam, SC_MAXIMIZE);
    EXPECT_EQ(sink.Of(WM_SIZE).back().WParam, SIZE_MAXIMIZED);

    // The close button, at the title bar's right end, asks the program to close the window.
    ASSERT_TRUE(RunUntil([&] { return (view = ViewOf(Title)).Width == 1280; }));
    Input().Move(view.X + view.Width - 16, view.Y - TitleBar / 2);
    RunFor(50ms);
    Input().Button(BTN_LEFT, true);
    RunFor(50ms);
    Input().Button(BTN_LEFT, false);
    EXPECT_TRUE(RunUntil([&] { return !sink.Of(WM_CLOSE).empty(); }));
}

// Fullscreen is the whole output without libdecor's frame, and back comes the size from before: from
// floating, from maximised, and asked for before the show; the user's through the compositor is a
// system command once the program has asked for fullscreen itself.
TEST_F(WindowTest, FullscreenAndBackTellTheirSizesBeforeReturningAndTheUsersIsASystemCommand) {
    RecordingSink& sink = Sink();
    HWND window = CreateShown(Title, &sink);
    sink.Messages.clear();
    EXPECT_EQ(System().SetFullscreen(window, true), TRUE);
    ASSERT_FALSE(sink.Of(WM_SIZE).empty());
    EXPECT_EQ(PointOf(sink.Of(WM_SIZE).back().LParam), (Point{1280, 800})) << "no title bar";
    EXPECT_EQ(sink.Of(WM_SIZE).back().WParam, SIZE_RESTORED);
    EXPECT_EQ(System().SetFullscreen(window, false), FALSE);
    EXPECT_EQ(PointOf(sink.Of(WM_SIZE).back().LParam), (Point{870, 500 - TitleBar}));
    kadrix::testing::WestonView view;
    EXPECT_TRUE(RunUntil([&] { return (view = ViewOf(Title)).Width == 870; })) << "the compositor shows it so";

    System().ShowWindow(window, SW_SHOWMAXIMIZED);
    EXPECT_EQ(System().SetFullscreen(window, true), TRUE);
    EXPECT_EQ(PointOf(sink.Of(WM_SIZE).back().LParam), (Point{1280, 800}));
    EXPECT_EQ(System().SetFullscreen(window, false), FALSE);
    EXPECT_EQ(sink.Of(WM_SIZE).back().WParam, SIZE_MAXIMIZED);
    EXPECT_EQ(PointOf(sink.Of(WM_SIZE).back().LParam), (Point{1280, 800 - TitleBar}));
    System().ShowWindow(window, SW_RESTORE);
    EXPECT_EQ(PointOf(sink.Of(WM_SIZE).back().LParam), (Point{870, 500 - TitleBar}));
    EXPECT_TRUE(sink.Of(WM_SYSCOMMAND).empty()) << "the program's own requests";

    ASSERT_TRUE(Input().Fullscreen(Title, true));
    ASSERT_TRUE(RunUntil([&] { return !sink.Of(WM_SYSCOMMAND).empty(); }));
    EXPECT_EQ(sink.Of(WM_SYSCOMMAND).back().WParam, SC_FULLSCREEN);
    EXPECT_EQ(PointOf(sink.Of(WM_SIZE).back().LParam), (Point{1280, 800}));
    ASSERT_TRUE(Input().Fullscreen(Title, false));
    ASSERT_TRUE(RunUntil([&] { return sink.Of(WM_SYSCOMMAND).size() == 2; }));
    EXPECT_EQ(sink.Of(WM_SYSCOMMAND).back().WParam, SC_WINDOWED);
    EXPECT_EQ(PointOf(sink.Of(WM_SIZE).back().LParam), (Point{870, 500 - TitleBar}));
}

TEST_F(WindowTest, FullscreenAskedBeforeTheShowComesWithItAndAProgramThatNeverAskedHearsNoCommand) {
    RecordingSink& sink = Sink();
    HWND early = System().CreateWindow({193, 169, 870, 500, "Early", ""}, &sink);
    EXPECT_EQ(System().SetFullscreen(early, true), TRUE) << "to be, at the show";
    System().ShowWindow(early, SW_SHOW);
    int width = 0, height = 0;
    System().GetClientSize(early, width, height);
    EXPECT_EQ((Point{width, height}), (Point{1280, 800}));
    System().SetFullscreen(early, false);
    System().GetClientSize(early, width, height);
    EXPECT_EQ((Point{width, height}), (Point{870, 500 - TitleBar})) << "as if shown without";
    System().DestroyWindow(early);

    HWND window = CreateShown(Title, &sink);
    ViewOf(Title);
    sink.Messages.clear();
    ASSERT_TRUE(Input().Fullscreen(Title, true));
    ASSERT_TRUE(RunUntil([&] {
        System().GetClientSize(window, width, height);
        return width == 1280;
    }));
    EXPECT_TRUE(sink.Of(WM_SYSCOMMAND).empty());
}

TEST_F(WindowTest, ASizeGivenWhileMaximisedIsWhereTheRestoreComesBackTo) {
    RecordingSink& sink = Sink();
    HWND window = CreateShown(Title, &sink);
    System().ShowWindow(window, SW_SHOWMAXIMIZED);
    System().SetClientSize(window, 600, 400);
    RunFor(200ms);  // a buffer not of the maximised size would have ended the connection by now
    int width = 0, height = 0;
    System().GetClientSize(window, width, height);
    EXPECT_EQ((Point{width, height}), (Point{1280, 800 - TitleBar}));
    System().ShowWindow(window, SW_RESTORE);
    System().GetClientSize(window, width, height);
    EXPECT_EQ((Point{width, height}), (Point{600, 400}));
}

TEST_F(WindowTest, DrawsThroughEglWithTheFormatAskedForAndAFixedFunctionContext) {
    RecordingSink& sink = Sink();
    HWND window = CreateShown(Title, &sink);
    HDC dc = System().GetDC(window);
    const PIXELFORMATDESCRIPTOR descriptor = ClassicDescriptor();
    const int format = System().ChoosePixelFormat(dc, &descriptor);
    ASSERT_NE(format, 0);
    ASSERT_EQ(System().SetPixelFormat(dc, format, &descriptor), TRUE);
    HGLRC context = System().wglCreateContext(dc);
    ASSERT_NE(context, nullptr);
    ASSERT_EQ(System().wglMakeCurrent(dc, context), TRUE);
    EXPECT_NE(std::strstr(reinterpret_cast<const char*>(glGetString(GL_VERSION)), "Compatibility Profile"), nullptr);
    GLint red = 0, depth = 0;
    glGetIntegerv(GL_RED_BITS, &red);
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    // Mesa lists its 10-bit formats first; the format asked for is 8 bits a colour.
    EXPECT_EQ(red, 8);
    EXPECT_EQ(depth, 16);
    int width = 0, height = 0;
    System().GetClientSize(window, width, height);
    glViewport(0, 0, width, height);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    glReadPixels(width / 2, height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ((std::vector<int>{pixel[0], pixel[1], pixel[2]}), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(System().SwapBuffers(dc), TRUE);
    EXPECT_EQ(System().wglMakeCurrent(nullptr, nullptr), TRUE);
    EXPECT_EQ(System().wglDeleteContext(context), TRUE);
    EXPECT_EQ(System().ReleaseDC(window, dc), 1);
}

class SmoothingTest : public WaylandTest {
protected:
    // The triangle of EdgeSmoothing.h drawn in a new window with that many samples asked for (none: the
    // classic choice), on the desktop's picture: its levels between black and white, and the samples
    // the context has.
    std::pair<int, int> SmoothedEdgePixels(int samples, const std::string& title) {
        HWND window = System().CreateWindow({193, 169, 300, 200, title, ""}, &Sink());
        HDC dc = System().GetDC(window);
        const PIXELFORMATDESCRIPTOR descriptor = ClassicDescriptor();
        const int format = samples > 0 ? System().ChooseMultisamplePixelFormat(dc, &descriptor, samples)
                                       : System().ChoosePixelFormat(dc, &descriptor);
        EXPECT_EQ(System().SetPixelFormat(dc, format, &descriptor), TRUE);
        System().ShowWindow(window, SW_SHOW);
        HGLRC context = System().wglCreateContext(dc);
        EXPECT_EQ(System().wglMakeCurrent(dc, context), TRUE);
        GLint got = -1;
        glGetIntegerv(GL_SAMPLES, &got);
        int width = 0, height = 0;
        System().GetClientSize(window, width, height);
        DrawEdgeTriangle(width, height);
        System().SwapBuffers(dc);
        const kadrix::testing::WestonView view = ViewOf(title);
        RunFor(200ms);  // the frame on the desktop
        const kadrix::testing::Image desktop = kadrix::testing::ReadPng(Input().Screenshot());
        std::vector<int> levels;
        for (int y = 0; y < view.Height; ++y)
            for (int x = 0; x < view.Width; ++x) levels.push_back(desktop.Pixel(view.X + x, view.Y + y).r);
        System().wglMakeCurrent(nullptr, nullptr);
        System().wglDeleteContext(context);
        System().ReleaseDC(window, dc);
        System().DestroyWindow(window);
        return {LevelsBetweenBlackAndWhite(levels), got};
    }
};

// Weston's EGL on Mesa has formats of 4 samples a pixel besides those without.
TEST_F(SmoothingTest, AMultisampledFormatSmoothsTheEdgesOnTheDesktopAndTheClassicOneDoesNot) {
    const auto [smoothed, samples] = SmoothedEdgePixels(4, "Smoothed");
    EXPECT_EQ(samples, 4);
    EXPECT_GT(smoothed, 100);
    const auto [plain, none] = SmoothedEdgePixels(0, "Plain");
    EXPECT_EQ(none, 0);
    EXPECT_EQ(plain, 0);
    const auto [nearest, most] = SmoothedEdgePixels(16, "Nearest");
    EXPECT_EQ(most, 4) << "the most there are below the number asked for";
    EXPECT_GT(nearest, 100);
}

TEST_F(WindowTest, PointerMessagesCarryClientPixelsAndADragGoesOnBeyondTheEdges) {
    RecordingSink& sink = Sink();
    CreateShown(Title, &sink);
    const kadrix::testing::WestonView view = ViewOf(Title);
    sink.Messages.clear();
    Input().Move(view.X + 100, view.Y + 50);
    Input().Button(BTN_LEFT, true);
    Input().Move(view.X - 10, view.Y + 60);  // held: the window keeps the pointer
    Input().Button(BTN_LEFT, false);
    Input().Click(view.X + 200, view.Y + 80, BTN_RIGHT);
    Input().Click(view.X + 200, view.Y + 80, BTN_RIGHT);
    Input().Axis(0, 10, 1);
    Input().Axis(0, -10, -1);
    ASSERT_TRUE(RunUntil([&] { return sink.Of(WM_MOUSEWHEEL).size() == 2; }));
    const auto moves = sink.Of(WM_MOUSEMOVE);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(PointOf(moves.front().LParam), (Point{100, 50}));
    const auto down = sink.Of(WM_LBUTTONDOWN);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].WParam, MK_LBUTTON);
    EXPECT_EQ(PointOf(down[0].LParam), (Point{100, 50}));
    const bool draggedOut = std::any_of(moves.begin(), moves.end(), [](const Message& m) {
        return m.WParam == MK_LBUTTON && PointOf(m.LParam) == Point{-10, 60};
    });
    EXPECT_TRUE(draggedOut) << "the motion beyond the left edge, wrapped as on X11";
    ASSERT_EQ(sink.Of(WM_LBUTTONUP).size(), 1u);
    EXPECT_EQ(PointOf(sink.Of(WM_LBUTTONUP)[0].LParam), (Point{-10, 60}));
    EXPECT_EQ(sink.Of(WM_RBUTTONDOWN).size(), 1u);
    EXPECT_EQ(sink.Of(WM_RBUTTONDBLCLK).size(), 1u) << "the second click within 500 ms";
    const auto wheel = sink.Of(WM_MOUSEWHEEL);
    EXPECT_EQ(static_cast<std::int16_t>(HighWord(wheel[0].WParam)), -WHEEL_DELTA) << "down, towards the user";
    EXPECT_EQ(static_cast<std::int16_t>(HighWord(wheel[1].WParam)), WHEEL_DELTA);
    EXPECT_EQ(PointOf(wheel[0].LParam), (Point{200, 80}));
}

TEST_F(WindowTest, KeysAreNamedAsOnX11AndAHeldKeyRepeatsWithTheRepeatFlag) {
    RecordingSink& sink = Sink();
    CreateShown(Title, &sink);
    ViewOf(Title);
    // The compositor hands the keyboard to a new window when it maps it.
    Input().Key(KEY_LEFTSHIFT, true);
    Input().Tap(KEY_UP);
    Input().Key(KEY_LEFTSHIFT, false);
    Input().Tap(KEY_EQUAL);
    Input().Tap(KEY_Q);
    Input().Tap(KEY_F2);
    Input().Key(KEY_LEFTALT, true);
    Input().Tap(KEY_X);
    Input().Key(KEY_LEFTALT, false);
    Input().Key(KEY_ENTER, true);
    RunFor(900ms);  // past the delay of 400 ms, at 40 a second
    Input().Key(KEY_ENTER, false);
    ASSERT_TRUE(RunUntil([&] { return !sink.Of(WM_KEYUP).empty() && sink.Of(WM_KEYUP).back().WParam == VK_RETURN; }));
    std::vector<WPARAM> keys;
    for (const Message& m : sink.Of(WM_KEYDOWN))
        if (keys.empty() || keys.back() != m.WParam) keys.push_back(m.WParam);
    EXPECT_EQ(keys, (std::vector<WPARAM>{VK_SHIFT, VK_UP, VK_OEM_PLUS, 'Q', VK_F2, VK_RETURN}));
    for (const Message& m : sink.Of(WM_KEYDOWN)) {
        if (m.WParam == VK_UP) {
            EXPECT_NE(m.LParam & KF_SHIFT_HELD, 0);
        }
    }
    const auto system = sink.Of(WM_SYSKEYDOWN);
    ASSERT_EQ(system.size(), 2u) << "Alt and Alt+X";
    EXPECT_EQ(system[1].WParam, static_cast<WPARAM>('X'));
    int repeats = 0, firsts = 0;
    for (const Message& m : sink.Of(WM_KEYDOWN)) {
        if (m.WParam != VK_RETURN) continue;
        ((m.LParam & KF_REPEAT) != 0 ? repeats : firsts)++;
    }
    EXPECT_EQ(firsts, 1);
    // About 20 in the half second after the delay; under load fewer, but more than one.
    EXPECT_GE(repeats, 2);
}

TEST_F(WindowTest, TheMessageBoxIsModalKeepsTheTimersGoingAndClosesOnEnter) {
    RecordingSink& sink = Sink();
    HWND owner = CreateShown(Title, &sink);
    ViewOf(Title);
    int ticks = 0;
    const TimerId ticking = System().SetTimer(10, [&] { ++ticks; });
    int step = 0;
    bool boxSeen = false;
    int ownerKeys = -1;
    TimerId driver = 0;
    driver = System().SetTimer(100, [&] {
        switch (++step) {
        case 3: boxSeen = Input().Find("Okno").has_value(); break;
        case 4:
            // The owner, clicked and typed at: nothing reaches it.
            ownerKeys = static_cast<int>(sink.Messages.size());
            if (const auto view = Input().Find(Title)) Input().Click(view->X + 50, view->Y + 50, BTN_LEFT);
            Input().Tap(KEY_A);
            break;
        case 6: Input().Tap(KEY_ENTER); break;
        case 30: Input().Tap(KEY_ESC); break;  // not to hang where Enter went astray
        default: break;
        }
    });
    const int before = ticks;
    EXPECT_EQ(System().MessageBoxA(owner, "Zażółć gęślą jaźń", "Okno", MB_ICONINFORMATION), IDOK);
    System().KillTimer(driver);
    System().KillTimer(ticking);
    EXPECT_TRUE(boxSeen);
    EXPECT_LT(step, 30) << "closed by Enter, not by the Esc that follows";
    EXPECT_GE(ticks - before, 5) << "the timers tick under the box";
    for (std::size_t i = static_cast<std::size_t>(std::max(ownerKeys, 0)); i < sink.Messages.size(); ++i) {
        const UINT msg = sink.Messages[i].Msg;
        EXPECT_TRUE(msg != WM_KEYDOWN && msg != WM_LBUTTONDOWN) << "the owner got input: " << msg;
    }
    RunFor(100ms);
    EXPECT_FALSE(Input().Find("Okno").has_value()) << "the box is gone";
}

TEST_F(WindowTest, AWatchedDescriptorWakesTheSleepingLoopAndIsCalledBackUnderAMessageBoxToo) {
    RecordingSink& sink = Sink();
    HWND owner = CreateShown(Title, &sink);
    ViewOf(Title);
    int woken[2], underBox[2];
    ASSERT_EQ(pipe(woken), 0);
    ASSERT_EQ(pipe(underBox), 0);
    char byte;
    bool boxCalledBack = false;
    int step = 0;
    TimerId driver = 0;
    const WatchId boxWatch = System().WatchDescriptor(underBox[0], [&] {
        EXPECT_EQ(read(underBox[0], &byte, 1), 1);
        boxCalledBack = Input().Find("Okno").has_value();
        Input().Tap(KEY_ENTER);
    });
    const WatchId wakeWatch = System().WatchDescriptor(woken[0], [&] {
        EXPECT_EQ(read(woken[0], &byte, 1), 1);
        // Its own loop inside: the box's, where the other descriptor is watched as before.
        driver = System().SetTimer(100, [&] {
            ++step;
            if (step == 3) {
                EXPECT_EQ(write(underBox[1], "b", 1), 1);
            }
            if (step == 30) Input().Tap(KEY_ESC);
        });
        System().MessageBoxA(owner, "Zażółć gęślą jaźń", "Okno", MB_ICONINFORMATION);
        System().KillTimer(driver);
        System().PostQuitMessage(5);
    });
    const TimerId giveUp = System().SetTimer(8000, [&] { System().PostQuitMessage(9); });
    // Nothing is due before the write: only the descriptor wakes the loop.
    std::thread writer([&] {
        std::this_thread::sleep_for(200ms);
        EXPECT_EQ(write(woken[1], "a", 1), 1);
    });
    EXPECT_EQ(System().RunMessageLoop(), 5);
    writer.join();
    System().KillTimer(giveUp);
    System().UnwatchDescriptor(wakeWatch);
    System().UnwatchDescriptor(boxWatch);
    EXPECT_TRUE(boxCalledBack);
    EXPECT_LT(step, 30) << "closed by the Enter of the callback under the box";
    for (int fd : {woken[0], woken[1], underBox[0], underBox[1]}) close(fd);
}

}  // namespace
}  // namespace winsys::test
