// Rotation inertia: the worked runs tick by tick, the stop rule, the read-out and the non-finite cases.
#include "ViewTest.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

namespace {

// Steps towards 1, so this is the next larger float just for f below 1.
float NextFloatUp(float f) { return std::nextafter(f, 1.0f); }

// Ticks until the timer stops (or limit ticks); returns the number of ticks.
int TickUntilStopped(ProbeView& view, int limit) {
    // Calls the step directly instead of running the message loop, so the count does not depend on
    // real time. A result equal to limit can also mean that the timer still runs.
    int ticks = 0;
    while (view.InertiaTimer->Enabled() && ticks < limit) {
        view.InertiaStep(view.InertiaTimer);
        ++ticks;
    }
    return ticks;
}

}  // namespace

TEST_F(ViewTest, WorkedRunsOfInertia) {
    const struct {
        float SpeedPhi, SpeedTheta, Damping;
        int StopTick;
        float CameraPhi;
    } runs[] = {
        {10, 1, 0.3f, 333, 167.166015625f},
        {-5, 0, 0.3f, 167, -41.91691970825195f},
        {5, 0, 0.3f, 167, 41.91691970825195f},
        {1, 0, 100, 1, 0.1f},                          // a huge damping: exactly one step
        {0.0099999998f, 0, 1e-9f, 1, 0.00099999998f},  // the float nearest 0.01 counts as stopped
        {0, 0, 0.3f, 1, 0},                            // no speed: one unchanged frame, then off
    };
    // A tick is 10 ms and speeds are per 100 ms, so damping 0.3 takes 0.03 off per tick. From 5
    // this leaves 0.02 after 166 ticks and the 167th cuts it to 0; the angle is 0.1 * (5 * 167 -
    // 0.03 * 166 * 167 / 2) = 41.917. From 10 about 0.01 is left after 333 ticks, which counts as
    // stopped.
    for (const auto& r : runs) {
        DestroyView();
        ProbeView& view = View();
        view.SetRotationSpeed(r.SpeedPhi, r.SpeedTheta, r.Damping);
        EXPECT_EQ(TickUntilStopped(view, 1000), r.StopTick) << r.SpeedPhi;
        EXPECT_FLOAT_EQ(view.CameraPhi, r.CameraPhi) << r.SpeedPhi;
        // EXPECT_FLOAT_EQ tolerates a few units in the last place; comparing the bytes pins the
        // rounding too.
        EXPECT_EQ(std::memcmp(&view.CameraPhi, &r.CameraPhi, sizeof(float)), 0) << "exactly " << r.CameraPhi;
        EXPECT_EQ(view.SpeedPhi, 0.0f);
        // -0.0f equals 0.0f, so the comparison above cannot tell them apart.
        EXPECT_FALSE(std::signbit(view.SpeedPhi)) << "stopped speeds are +0";
        EXPECT_EQ(view.Frames, r.StopTick) << "a frame on every tick";
    }
}

TEST_F(ViewTest, FirstTicksOfTheDiagonalRun) {
    ProbeView& view = View();
    view.SetRotationSpeed(10, 1, 0.3f);
    // The step needs no sender. It turns by the old speed first and damps afterwards: 10 moves phi
    // by 1.0 and then becomes 9.97.
    view.InertiaStep(nullptr);
    EXPECT_EQ(view.CameraPhi, 1.0f);
    EXPECT_EQ(view.CameraTheta, 0.1f);
    EXPECT_EQ(view.SpeedPhi, 9.97f);
    EXPECT_EQ(view.SpeedTheta, 0.97f);
    // Theta loses 0.03 a tick, so about 0.01 of its 1 is left after 33 ticks. The stop rule leaves
    // that remainder alone while phi is still fast.
    for (int tick = 2; tick <= 33; ++tick) view.InertiaStep(nullptr);
    EXPECT_GT(view.SpeedTheta, 0.0f);
    view.InertiaStep(nullptr);  // the 34th: the decrement is cut to the speed itself
    EXPECT_EQ(view.SpeedTheta, 0.0f);
    const float theta = view.CameraTheta;
    view.InertiaStep(nullptr);
    EXPECT_EQ(view.CameraTheta, theta) << "an axis at rest stays at rest";
}

TEST_F(ViewTest, JustAboveTheThresholdSpinsOn) {
    ProbeView& view = View();
    // The decrement of 1e-10 a tick is less than half the spacing of floats near 0.01 (about
    // 9.3e-10), so the speed rounds back to itself and stays above the threshold.
    view.SetRotationSpeed(NextFloatUp(0.0099999998f), 0, 1e-9f);
    EXPECT_EQ(TickUntilStopped(view, 500), 500);
    EXPECT_TRUE(view.InertiaTimer->Enabled());
}

TEST_F(ViewTest, WithoutDampingTheSpinNeverSlowsAndAnglesAreNotWrapped) {
    ProbeView& view = View();
    view.InfoInCaption = true;
    const std::string caption = view.Caption();
    view.SetRotationSpeed(10, 1, 0);
    for (int i = 0; i < 400; ++i) view.InertiaStep(nullptr);
    EXPECT_EQ(view.CameraPhi, 400.0f);
    EXPECT_EQ(view.SpeedPhi, 10.0f);
    EXPECT_TRUE(view.InertiaTimer->Enabled());
    EXPECT_EQ(view.Caption(), caption) << "no read-out without damping";
    // A negative damping is refused, so the 0 set above stays in force and the stop rule does not
    // apply.
    view.SetRotationSpeed(0, 0, -1);
    view.InertiaStep(nullptr);
    EXPECT_TRUE(view.InertiaTimer->Enabled()) << "zero speeds without damping keep ticking";
}

TEST_F(ViewTest, SpeedReadOut) {
    ProbeView& view = View();
    view.InfoInCaption = true;
    view.SetRotationSpeed(10, 1, 0.3f);
    view.InertiaStep(nullptr);
    // The read-out has the speeds left after this tick's damping, not those that turned the
    // camera.
    EXPECT_EQ(view.Caption(), "Szybkosc obrotow: Phi=9.97000026702881, Theta=0.970000028610229");
    view.SetRotationSpeed(0, 0, 0.3f);
    view.InertiaStep(nullptr);
    EXPECT_EQ(view.Caption(), "Szybkosc obrotow: Phi=0, Theta=0");
}

TEST_F(ViewTest, SetRotationSpeedDuringASpinReplacesTheSpeeds) {
    ProbeView& view = View();
    view.SetRotationSpeed(10, 0, 0.3f);
    view.InertiaStep(nullptr);
    // The speeds are replaced, not added to the remaining 9.97, and the refused damping of -5
    // leaves 0.3: -2 turns by -0.2 and becomes -1.97.
    view.SetRotationSpeed(-2, 0, -5);
    view.InertiaStep(nullptr);
    EXPECT_EQ(view.CameraPhi, 1.0f - 0.2f);
    EXPECT_EQ(view.SpeedPhi, -1.97f);
}

TEST_F(ViewTest, NonFiniteSpeedsAndDampingNeverMakeTheCameraNonFinite) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = std::numeric_limits<float>::max();
    const struct {
        float SpeedPhi, SpeedTheta, Damping;
    } cases[] = {{inf, 1, 0}, {-inf, nan, 0.3f}, {nan, nan, 0}, {huge, huge, 0}, {5, 0, inf}, {0, 0, inf}};
    for (const auto& c : cases) {
        DestroyView();
        ProbeView& view = View();
        // Sets damping 0 first, so that if the second call refuses its value, 0 stays and not the
        // default 0.3.
        view.SetRotationSpeed(c.SpeedPhi, c.SpeedTheta, 0);
        view.SetRotationSpeed(c.SpeedPhi, c.SpeedTheta, c.Damping);
        for (int i = 0; i < 5; ++i) view.InertiaStep(nullptr);
        EXPECT_TRUE(std::isfinite(view.CameraPhi)) << c.SpeedPhi << " " << c.Damping;
        EXPECT_TRUE(std::isfinite(view.CameraTheta)) << c.SpeedTheta << " " << c.Damping;
        // An infinite speed may be kept; what must not appear is NaN, which infinity minus
        // infinity or 0 times infinity would give.
        EXPECT_FALSE(std::isnan(view.SpeedPhi));
        EXPECT_FALSE(std::isnan(view.SpeedTheta));
    }
}

// Each tick reads the timer's interval anew: the speeds are per 100 ms, whatever the interval.
TEST_F(ViewTest, ATickAdvancesByTheIntervalItHasThen) {
    ProbeView& view = View();
    view.SetRotationSpeed(10, 0, 0.3f);
    view.InertiaTimer->SetInterval(20);
    view.InertiaStep(nullptr);
    EXPECT_EQ(view.CameraPhi, 2.0f);
    EXPECT_EQ(view.SpeedPhi, 9.94f) << "the damping is per 100 ms too";
    // At 20 ms the tick turned 10 * 0.2 = 2 degrees and took off 0.3 * 0.2 = 0.06. At 5 ms it
    // turns 9.94 * 0.05 = 0.497 and takes off 0.015; the sums are made in double and rounded to
    // float once.
    view.InertiaTimer->SetInterval(5);
    view.InertiaStep(nullptr);
    EXPECT_EQ(view.CameraPhi, static_cast<float>(2.0 + 0.497f));
    EXPECT_EQ(view.SpeedPhi, static_cast<float>(9.94f - static_cast<double>(0.015f)));
}

TEST_F(ViewTest, TheTimerDrivesTheTicks) {
    ProbeView& view = View();
    view.SetRotationSpeed(10, 0, 0);
    // Up to about 30 ticks fit in here; the low bound of 5 leaves room for a busy machine.
    RunLoopFor(300);
    EXPECT_GT(view.CameraPhi, 5.0f) << "the 10 ms timer ticked in the message loop";
    EXPECT_EQ(view.CameraPhi, static_cast<float>(view.Frames)) << "one degree and one frame per tick";
}

TEST_F(ViewTest, ByTheClockASpinTurnsAsFarPerSecondWhenFramesAreSlow) {
    using Clock = std::chrono::steady_clock;
    ProbeView& view = View();
    view.InertiaByClock = true;
    view.Show();
    RunLoopFor(100);
    Clock::time_point lastFrame{};
    view.Scene = [&] {
        // Taken as the frame begins, before the sleep, since the angle drawn belongs to that
        // moment.
        lastFrame = Clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(25));  // every frame takes 25 ms
    };
    const float startPhi = view.CameraPhi;
    const auto start = Clock::now();
    view.SetRotationSpeed(100, 0, 0);  // 10 degrees a tick of 10 ms, 1000 degrees a second
    RunLoopFor(2000);
    const double seconds = std::chrono::duration<double>(lastFrame - start).count();
    const double turned = view.CameraPhi - startPhi;
    EXPECT_NEAR(turned, 1000 * seconds, 0.02 * 1000 * seconds) << "over " << seconds << " s";
    // The last frame may begin some 25 ms before the end, which is 25 degrees; the tolerance is
    // 40.
    EXPECT_NEAR(turned, 2000, 0.02 * 2000);
    // Frames of 25 ms allow about 80 in 2 s. At a fixed 10 degrees each they would turn just 800
    // degrees, so the step has to follow the elapsed time.
    EXPECT_LT(view.Frames, 100) << "the ticks were slowed down";
}

TEST_F(ViewTest, AnAnimatedMoveGoesByTheClockAndAPressStopsIt) {
    ProbeView& view = View();
    view.Show();
    RunLoopFor(50);
    const kadrix::TKadrixView target{20, 90, 30, 1, -1, 0, 0};
    view.AnimateTo(target, 300);
    EXPECT_TRUE(view.Animating());
    RunLoopFor(150);
    EXPECT_GT(view.CameraR, 10);
    EXPECT_LT(view.CameraR, 20) << "on the way";
    RunLoopFor(300);
    EXPECT_FALSE(view.Animating());
    EXPECT_EQ(view.View(), target) << "there exactly at the end";

    view.AnimateTo(kadrix::TKadrixView{}, 300);
    RunLoopFor(100);
    view.Send(winsys::WM_LBUTTONDOWN, winsys::MK_LBUTTON, winsys::MakePointLParam(10, 10));
    // No loop runs between the press and this reading, so a later change could come just from a
    // move that went on.
    const float stopped = view.CameraR;
    RunLoopFor(300);
    EXPECT_EQ(view.CameraR, stopped) << "a press stops the move where it is";
    EXPECT_FALSE(view.Animating());
    view.Send(winsys::WM_LBUTTONUP, 0, winsys::MakePointLParam(10, 10));

    view.ReduceMotion = true;
    view.AnimateTo(target, 300);
    // Checked without running the loop: the call itself has to reach the target.
    EXPECT_FALSE(view.Animating());
    EXPECT_EQ(view.View(), target) << "with reduced motion, at once";
}

TEST_F(ViewTest, AViewSetWithoutDrawingStopsASpinOrAMoveAndDrawsNothing) {
    const kadrix::TKadrixView target{4, 30, -20, 0.5f, 0, 0, 0};
    const struct {
        const char* What;
        void (*Start)(ProbeView&);
    } cases[] = {
        {"a released spin", [](ProbeView& view) { view.SetRotationSpeed(5, 1, 0.3f); }},
        {"a spin without damping", [](ProbeView& view) { view.SetRotationSpeed(3, 0, 0); }},
        {"an animated move", [](ProbeView& view) { view.AnimateTo(kadrix::TKadrixView{20, 90, 30, 1, -1, 0, 0}, 300); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        DestroyView();
        ProbeView& view = View();
        view.Show();
        RunLoopFor(50);
        c.Start(view);
        RunLoopFor(50);
        // Without this the checks below could pass on a view that was at the target already.
        ASSERT_NE(view.View(), target);
        const int frames = view.Frames;
        view.SetViewWithoutDrawing(target);
        EXPECT_EQ(view.View(), target);
        EXPECT_EQ(view.Frames, frames) << "no frame drawn";
        // Long enough for about 20 ticks of a timer left running.
        RunLoopFor(200);
        EXPECT_EQ(view.View(), target) << "the view stays where it was put";
        EXPECT_EQ(view.Frames, frames) << "no timer draws after it";
        EXPECT_FALSE(view.InertiaTimer->Enabled());
        EXPECT_FALSE(view.Animating());
    }
    // A view with speeds of its own spins on from there, as SetView's does.
    ProbeView& view = View();
    // Phi starts at 30 and its speed of 2 adds 0.2 degrees on the first tick.
    view.SetViewWithoutDrawing({4, 30, -20, 0.5f, 0, 2, 0});
    RunLoopFor(100);
    EXPECT_GT(view.CameraPhi, 30) << "turning";
}
