// Mouse camera control: message sequences through the window procedure and the camera they leave,
// on the headless window system.
#include "ViewTest.h"

#include "kadrix/forms/Application.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

using winsys::MK_LBUTTON;
using winsys::MK_RBUTTON;

// Plays short mouse message sequences to a view and checks the camera, drag and speed values they
// leave. Each message goes through Send at once and in order, and the view's state carries over
// from one to the next. A press records the start point, moves build up a drag apart from the
// camera, and the release adds the drag to the camera and may start inertia. Wheel messages change
// the distance directly. Where a table's cases must not affect each other, the view is destroyed
// and made anew.
struct Msg {
    winsys::UINT Message;
    winsys::WPARAM WParam;
    int X, Y;
};

Msg LeftDown(int x, int y) { return {winsys::WM_LBUTTONDOWN, MK_LBUTTON, x, y}; }
Msg RightDown(int x, int y) { return {winsys::WM_RBUTTONDOWN, MK_RBUTTON, x, y}; }
Msg Move(winsys::WPARAM flags, int x, int y) { return {winsys::WM_MOUSEMOVE, flags, x, y}; }
Msg LeftUp(int x, int y) { return {winsys::WM_LBUTTONUP, 0, x, y}; }
Msg RightUp(int x, int y) { return {winsys::WM_RBUTTONUP, 0, x, y}; }
// The delta is a signed 16-bit number in the high word: -120 becomes 0xFF88 before the shift.
// Without the mask the sign bits of a negative delta would also fill the bits above that word.
Msg Wheel(int delta) { return {winsys::WM_MOUSEWHEEL, static_cast<winsys::WPARAM>(delta & 0xFFFF) << 16, 0, 0}; }

void Play(ProbeView& view, const std::vector<Msg>& messages) {
    for (const Msg& m : messages) view.Send(m.Message, m.WParam, winsys::MakePointLParam(m.X, m.Y));
}

}  // namespace

TEST_F(HeadlessViewTest, LeftDragRotatesAtFivePixelsPerDegreeAndTakesItsLastStepAsSpeed) {
    ProbeView& view = View();
    // The drag is measured from the press point: 10 pixels / 5 = 2 degrees, with an upward move
    // negative for theta. The speed is the pixel count of the last step alone.
    Play(view, {LeftDown(100, 100), Move(MK_LBUTTON, 110, 90)});
    EXPECT_EQ(view.DragPhi, 2.0f);
    EXPECT_EQ(view.DragTheta, -2.0f);
    EXPECT_EQ(view.SpeedPhi, 10.0f);
    EXPECT_EQ(view.SpeedTheta, -10.0f);
    // One pixel further makes the whole drag 11 / 5 = 2.2 degrees, while the speed falls to 1, the
    // length of this step.
    Play(view, {Move(MK_LBUTTON, 111, 90)});
    EXPECT_EQ(view.DragPhi, 2.2f);
    EXPECT_EQ(view.SpeedPhi, 1.0f);
    EXPECT_EQ(view.SpeedTheta, 0.0f);
    EXPECT_EQ(view.LastMouseX, 111);
    EXPECT_EQ(view.Frames, 2);
    EXPECT_EQ(view.CameraPhi, 0.0f) << "nothing is committed before the release";
}

TEST_F(HeadlessViewTest, RightDragPansAtSeventyFivePixelsPerUnit) {
    ProbeView& view = View();
    // 75 pixels right and 75 up each give one unit, so upward is positive here, unlike the theta
    // of a left drag.
    Play(view, {RightDown(100, 100), Move(MK_RBUTTON, 175, 25)});
    EXPECT_EQ(view.DragPanX, 1.0f);
    EXPECT_EQ(view.DragPanY, 1.0f);
    EXPECT_EQ(view.SpeedPhi, 0.0f);
    // A pan leaves the last position at the press point, and no speed comes from it.
    EXPECT_EQ(view.LastMouseX, 100);
    EXPECT_EQ(view.Frames, 1);
    Play(view, {RightUp(175, 25)});
    EXPECT_EQ(view.PanX, 1.0f);
    EXPECT_EQ(view.PanY, 1.0f);
    EXPECT_EQ(view.DragPanX, 0.0f);
    EXPECT_EQ(view.Frames, 1) << "a release draws nothing";
}

TEST_F(HeadlessViewTest, MovesWithOtherFlagsChangeNothing) {
    // A drag move counts only if its flags are exactly one button; a modifier or a second button
    // makes the view ignore it.
    const winsys::WPARAM flags[] = {
        MK_LBUTTON | winsys::MK_SHIFT, MK_LBUTTON | winsys::MK_CONTROL, MK_LBUTTON | MK_RBUTTON, winsys::MK_MBUTTON, 0,
        MK_RBUTTON | winsys::MK_SHIFT};
    ProbeView& view = View();
    Play(view, {LeftDown(100, 100), Move(MK_LBUTTON, 110, 100)});
    for (winsys::WPARAM f : flags) {
        // The point lies far from the drag's last one, so a move wrongly taken would show at once
        // in the angle, pan or last position.
        Play(view, {Move(f, 300, 300)});
        EXPECT_EQ(view.DragPhi, 2.0f) << f;
        EXPECT_EQ(view.DragPanX, 0.0f) << f;
        EXPECT_EQ(view.LastMouseX, 110) << f;
        EXPECT_EQ(view.Frames, 1) << f;
    }
    // Measured from the press at 100, 15 pixels make 3 degrees; the ignored moves left no gap in
    // the drag.
    Play(view, {Move(MK_LBUTTON, 115, 100)});
    EXPECT_EQ(view.DragPhi, 3.0f) << "the drag goes on from the same press point";
}

TEST_F(HeadlessViewTest, MoveWordsBeyondTheScreenAreNegativeCoordinates) {
    ProbeView& view = View();
    const int screenWidth = forms::Screen->Width();
    const int screenHeight = forms::Screen->Height();
    // A word above the screen's size has 65536 taken off: 65535 becomes -1. A word equal to the
    // width stays as it is, so the boundary lies just above it.
    const struct {
        int XWord, ExpectedX;
    } cases[] = {{65535, -1}, {screenWidth, screenWidth}, {screenWidth + 1, screenWidth + 1 - 65536}, {0, 0}};
    for (const auto& c : cases) {
        // Pressing at the origin again makes the drag equal to the coordinate, so the angle is
        // simply the expected x / 5.
        Play(view, {LeftDown(0, 0)});
        view.Send(winsys::WM_MOUSEMOVE, MK_LBUTTON, winsys::MakePointLParam(c.XWord, 10));
        EXPECT_EQ(view.LastMouseX, c.ExpectedX) << c.XWord;
        EXPECT_EQ(view.DragPhi, static_cast<float>(c.ExpectedX / 5.0)) << c.XWord;
    }
    Play(view, {LeftDown(0, 0)});
    view.Send(winsys::WM_MOUSEMOVE, MK_LBUTTON, winsys::MakePointLParam(0, screenHeight + 1));
    EXPECT_EQ(view.LastMouseY, screenHeight + 1 - 65536);
    // A press takes its words as they are.
    view.Send(winsys::WM_LBUTTONDOWN, MK_LBUTTON, winsys::MakePointLParam(65535, 65534));
    EXPECT_EQ(view.MouseDownX, 65535);
    EXPECT_EQ(view.MouseDownY, 65534);
}

TEST_F(HeadlessViewTest, LeftReleaseCommitsWithOneCorrectionEachWay) {
    const struct {
        float CameraPhi, DragPixels, Committed;
    } cases[] = {
        {350, 50, 0},       // 360 -> 0
        {0, -1, 359.8f},    // -0.2 -> 359.8
        {700, 125, 365},    // 725 -> 365: one turn only
        {-300, -500, -40},  // -400 -> -40
        {10, 25, 15},
    };
    ProbeView& view = View();
    for (const auto& c : cases) {
        view.CameraPhi = c.CameraPhi;
        // Starting at 1000 keeps even the drag of -500 pixels at a positive coordinate, away from
        // the handling of large words.
        const int x = 1000 + static_cast<int>(c.DragPixels);
        // The loop never runs in this test, so a spin started by the release cannot turn the
        // camera before it is read.
        Play(view, {LeftDown(1000, 500), Move(MK_LBUTTON, x, 500), LeftUp(x, 500)});
        EXPECT_EQ(view.CameraPhi, c.Committed) << c.CameraPhi << " + " << c.DragPixels / 5;
        EXPECT_EQ(view.DragPhi, 0.0f);
    }
}

TEST_F(HeadlessViewTest, PressesStopInertiaAndReleasesStartItOnlyWhenMoving) {
    ProbeView& view = View();
    // Without damping the spin would not end by itself, so a stopped timer can only come from the
    // press.
    view.SetRotationSpeed(10, 1, 0);
    Play(view, {RightDown(5, 5)});
    EXPECT_FALSE(view.InertiaTimer->Enabled()) << "a right press stops a spin";
    // The speeds of 10 and 1 set above must be gone by this release, or the click would start the
    // spin again.
    Play(view, {RightUp(5, 5), LeftDown(5, 5), LeftUp(5, 5)});
    EXPECT_FALSE(view.InertiaTimer->Enabled()) << "a click without a move leaves it off";
    Play(view, {LeftDown(5, 5), Move(MK_LBUTTON, 9, 5), LeftUp(9, 5)});
    EXPECT_TRUE(view.InertiaTimer->Enabled());
    // The second move repeats the same point, so the last step is zero and there is no speed left
    // to start with.
    Play(view, {LeftDown(5, 5), Move(MK_LBUTTON, 9, 5), Move(MK_LBUTTON, 9, 5), LeftUp(9, 5)});
    EXPECT_FALSE(view.InertiaTimer->Enabled()) << "a drag that stopped before its release";
    view.InertiaEnabled = false;
    Play(view, {LeftDown(5, 5), Move(MK_LBUTTON, 9, 5), LeftUp(9, 5)});
    EXPECT_FALSE(view.InertiaTimer->Enabled());
}

TEST_F(HeadlessViewTest, EachWheelMessageZoomsByAFixedFactor) {
    // The sign of the delta picks the factor and its size is ignored: 240 gives one step of 1.1,
    // and -30 a full step of 0.9. A delta of 0 leaves the distance alone but still draws a frame.
    // The last case gives 10 * 1.1 * 0.9 = 9.9.
    const struct {
        std::vector<int> Deltas;
        float R;
    } cases[] = {
        {{120}, 11},
        {{240}, 11},
        {{-30}, 9},
        {{0}, 10},
        {{120, 120}, 12.1f},
        {{-120, -120}, 8.1f},
        {{32767, -32768}, 9.9f},
    };
    for (const auto& c : cases) {
        DestroyView();
        ProbeView& view = View();
        for (int d : c.Deltas) Play(view, {Wheel(d)});
        EXPECT_EQ(view.CameraR, c.R);
        EXPECT_EQ(view.Frames, static_cast<int>(c.Deltas.size())) << "a frame for every wheel message";
    }
}

TEST_F(HeadlessViewTest, ThousandsOfWheelStepsKeepTheDistanceFiniteAndPositive) {
    ProbeView& view = View();
    // From 10, some 900 steps of 1.1 reach 1e38, so the remaining steps press against the largest
    // float.
    for (int i = 0; i < 2000; ++i) Play(view, {Wheel(120)});
    EXPECT_TRUE(std::isfinite(view.CameraR));
    EXPECT_GT(view.CameraR, 1e38f) << "out to where the next step would overflow";
    for (int i = 0; i < 1500; ++i) Play(view, {Wheel(-120)});
    const float small = view.CameraR;
    EXPECT_LT(small, 1e-30f);
    Play(view, {Wheel(120)});
    EXPECT_GT(view.CameraR, small) << "zooming out again works from far in";
    // The smallest positive float is about 1.4e-45, so the distance ends within a few units of it
    // and must not round to zero, from which no factor could bring it back.
    for (int i = 0; i < 5000; ++i) Play(view, {Wheel(-120)});
    EXPECT_GT(view.CameraR, 0.0f);
    EXPECT_LT(view.CameraR, 1e-44f) << "in to where the next step would underflow";
}

// Each notch multiplies by 1.1 or 0.9 whatever the distance, so a zoom in and out again comes back to
// where that arithmetic leads (a notch out and one in make 0.99), never to a bound's value.
TEST_F(HeadlessViewTest, NotchesInThenOutFollowTheirFactorsWithoutBounds) {
    for (int notches : {1, 50, 121, 150, 300}) {
        DestroyView();
        ProbeView& view = View();
        for (int i = 0; i < notches; ++i) Play(view, {Wheel(-120)});
        for (int i = 0; i < notches; ++i) Play(view, {Wheel(120)});
        // Each pair of notches gives 0.9 * 1.1 = 0.99, so 50 each way lead to about 6.05. The
        // tolerance is relative, because the float rounding of all the steps grows with the value.
        const double expected = 10 * std::pow(0.99, notches);
        EXPECT_NEAR(view.CameraR, expected, expected * 1e-5) << notches << " notches";
    }
}

TEST_F(HeadlessViewTest, CameraReadOut) {
    // Angles are shown as whole degrees, rounded after the correction: one pixel left is -0.2,
    // corrected to 359.8 and shown as 360. Three pixels up are -0.6 and show as -1, since theta is
    // not corrected. The distance keeps 15 digits.
    const struct {
        std::vector<Msg> Messages;
        const char* Caption;
    } cases[] = {
        {{Wheel(120), Wheel(120)}, "Kamera: R=12.1000003814697, Phi=0, Theta=0, X=0, Y=0"},
        {{Wheel(-120), Wheel(-120)}, "Kamera: R=8.10000038146973, Phi=0, Theta=0, X=0, Y=0"},
        {{LeftDown(100, 100), Move(MK_LBUTTON, 99, 100)}, "Kamera: R=10, Phi=360, Theta=0, X=0, Y=0"},
        {{LeftDown(100, 100), Move(MK_LBUTTON, 100, 97)}, "Kamera: R=10, Phi=0, Theta=-1, X=0, Y=0"},
        {{RightDown(100, 100), Move(MK_RBUTTON, 175, 25)}, "Kamera: R=10, Phi=0, Theta=0, X=1, Y=1"},
    };
    for (const auto& c : cases) {
        DestroyView();
        ProbeView& view = View();
        view.InfoInCaption = true;
        Play(view, c.Messages);
        EXPECT_EQ(view.Caption(), c.Caption);
    }
}

TEST_F(HeadlessViewTest, ReadOutShowsThetaUncorrectedAndPhiCorrectedTwice) {
    ProbeView& view = View();
    view.CameraTheta = 370;
    // Two turns come off here, 725 to 365 to 5, where a release takes off only one.
    view.CameraPhi = 725;
    view.ShowCameraInfo();
    EXPECT_EQ(view.Caption(), "Kamera: R=10, Phi=5, Theta=370, X=0, Y=0");
    view.CameraPhi = 359.5f;
    view.ShowCameraInfo();
    EXPECT_EQ(view.Caption(), "Kamera: R=10, Phi=360, Theta=370, X=0, Y=0");
}

// With physical distances a drag turns and pans by the length the hand moved: half as far for the same
// pixels on a screen of twice the resolution. Off, or at 96 dpi, the pixel rates stay exactly as they are.
TEST_F(HeadlessViewTest, PhysicalDragDistancesScaleWithTheScreensResolution) {
    struct Case {
        bool Physical;
        int Dpi;
        float Phi, PanX;  // after 40 pixels of left drag, and of right drag
    };
    // The pixels needed grow with the dpi over 96: at 144 that is 1.5 times as many, 7.5 a degree
    // and 112.5 a unit. So 40 pixels turn 5.33 degrees and pan 0.356.
    const Case cases[] = {{false, 96, 8.0f, 40 / 75.0f},
                          {false, 192, 8.0f, 40 / 75.0f},
                          {true, 96, 8.0f, 40 / 75.0f},
                          {true, 192, 4.0f, 40 / 150.0f},
                          {true, 144, static_cast<float>(40 / 7.5), static_cast<float>(40 / 112.5)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "physical " << c.Physical << " at " << c.Dpi << " dpi");
        // The resolution is set before the view is made, so the new view sees it from the start.
        SetScreenPixelsPerInch(c.Dpi);
        DestroyView();
        ProbeView& view = View();
        view.PhysicalDragDistances = c.Physical;
        Play(view, {LeftDown(100, 100), Move(MK_LBUTTON, 140, 100)});
        EXPECT_EQ(view.DragPhi, c.Phi);
        // The left release comes first, so the pan starts with no other button held.
        Play(view, {LeftUp(140, 100), RightDown(100, 100), Move(MK_RBUTTON, 140, 100)});
        EXPECT_EQ(view.DragPanX, c.PanX);
    }
}

// Smooth scrolling: exact deltas (MK_SMOOTHSCROLL) zoom by 1.1 to the power of their notches, so that
// parts add up to the notch, a horizontal scroll pans, a pinch zooms by the spread; the plain wheel's
// notches keep 1.1 and 0.9, and without the property nothing of it happens.
TEST_F(HeadlessViewTest, SmoothScrollingZoomsByPartsOfANotchAndPansSideways) {
    const auto wheel = [](int delta, winsys::WPARAM flags) {
        return Msg{winsys::WM_MOUSEWHEEL, (static_cast<winsys::WPARAM>(delta & 0xFFFF) << 16) | flags, 0, 0};
    };
    const auto sideways = [](int delta) {
        return Msg{winsys::WM_MOUSEHWHEEL, (static_cast<winsys::WPARAM>(delta & 0xFFFF) << 16) | winsys::MK_SMOOTHSCROLL,
                   0, 0};
    };
    constexpr winsys::WPARAM smooth = winsys::MK_SMOOTHSCROLL;
    // A smooth delta counts as delta / 120 notches: four steps of 1.1 to the power 1/4 make 1.1,
    // and the same inwards divide by 1.1, giving 9.09 and not the 9 of a plain notch. The pinch's
    // -240 is two notches, 1.1 squared or 1.21. Sideways, 180 is 1.5 notches at 0.2 units each, so
    // the pan is -0.3.
    const struct {
        const char* What;
        bool On;
        std::vector<Msg> Messages;
        float R, PanX;
    } cases[] = {
        {"four quarters out are a notch", true, {wheel(30, smooth), wheel(30, smooth), wheel(30, smooth), wheel(30, smooth)},
         11, 0},
        {"four quarters in are the notch back", true,
         {wheel(-30, smooth), wheel(-30, smooth), wheel(-30, smooth), wheel(-30, smooth)}, static_cast<float>(10 / 1.1), 0},
        {"plain notches keep their steps", true, {Wheel(120), Wheel(-120)}, 10 * 1.1f * 0.9f, 0},
        {"a pinch apart by 1.21 comes 1.21 nearer", true, {wheel(-240, smooth | winsys::MK_CONTROL)},
         static_cast<float>(10 / 1.21), 0},
        {"scrolling right moves the scene left", true, {sideways(120), sideways(60)}, 10, -0.3f},
        {"off: each message is a step", false, {wheel(30, smooth), wheel(-30, smooth)}, 10 * 1.1f * 0.9f, 0},
        {"off: no sideways pan", false, {sideways(120)}, 10, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        DestroyView();
        ProbeView& view = View();
        view.SmoothScrolling = c.On;
        Play(view, c.Messages);
        // The fractional powers round at each step, so the distance is compared within a relative
        // 1e-6.
        EXPECT_NEAR(view.CameraR, c.R, 1e-6 * c.R);
        EXPECT_FLOAT_EQ(view.PanX, c.PanX);
        if (c.On) {
            EXPECT_TRUE(SmoothScrollingAsked()) << "the window system was asked for it";
        }
    }
}
