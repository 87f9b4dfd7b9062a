// The camera's arithmetic from tables, without a display.
#include "OrbitCamera.h"

#include "kadrix/Kadrix.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

namespace camera = kadrix::camera;

// Checks the camera functions one by one against tables of inputs and expected results, and in a
// loop that plays a whole spin. A tick advances both angles by their speeds and then damps the
// speeds, the state being carried in a Spin. The other tables cover angle correction, mouse words,
// drags, zoom, rounding and the clock. Several functions change their arguments by reference, so
// the tests pass copies and check what is left in them.
constexpr float Inf = std::numeric_limits<float>::infinity();
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// Compares the bytes, because == takes -0 and +0 for equal and the runs must end with a speed of
// +0, the one that starts at -5 included.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Angles are in degrees and speeds in degrees per 100 ms: a speed of 10 over a 10 ms tick turns by
// 10 * 10 / 100 = 1 degree.
struct Spin {
    float Phi = 0, Theta = 0, SpeedPhi = 0, SpeedTheta = 0;
};

// Ticks of 10 ms as the view form makes them, until the damping stops the spin (or limit ticks).
int TicksUntilStopped(Spin& spin, float damping, int limit) {
    // Each tick turns by the speed as it was before damping, so even a spin stopped on its first
    // tick has moved: speed 1 gives 0.1 degrees. Damping first would lose that step and change
    // every final angle.
    for (int tick = 1; tick <= limit; ++tick) {
        spin.Phi = camera::AdvanceAngle(spin.Phi, spin.SpeedPhi, 10);
        spin.Theta = camera::AdvanceAngle(spin.Theta, spin.SpeedTheta, 10);
        if (camera::DampSpeeds(spin.SpeedPhi, spin.SpeedTheta, damping, 10)) return tick;
    }
    // Also the result when the spin is still going, so a caller can't tell that from a stop on the
    // last tick.
    return limit;
}

}  // namespace

TEST(OrbitCameraTest, SignOfFiniteAndNonFiniteValues) {
    // -1e-300 would turn into -0 if it were narrowed to float and lose its sign, so that row holds
    // the function to double.
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double X;
        int Sign;
    } cases[] = {{3.5, 1},
                 {-1e-300, -1},
                 {0.0, 0},
                 {-0.0, 0},
                 {inf, 1},
                 {-inf, -1},
                 {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto& c : cases) EXPECT_EQ(SignOf(c.X), c.Sign) << c.X;
}

TEST(OrbitCameraTest, WorkedRunsOfDampedInertia) {
    // Damping takes a fixed amount off the speed, here 0.3 * 10 / 100 = 0.03 a tick, and a speed
    // of about 0.01 or less counts as stopped. From 10 that takes 333 ticks (10 - 9.99 = 0.01),
    // from -5 it takes 167. With a damping of 1e-9 the loss of 1e-10 is under half the float
    // spacing near 0.01, so the speed in the last row never changes.
    const struct {
        float SpeedPhi, Damping;
        int StopTick;
        float Phi;
    } runs[] = {
        {10, 0.3f, 333, 167.166015625f},
        {-5, 0.3f, 167, -41.91691970825195f},
        {1, 100, 1, 0.1f},                                       // a huge damping: exactly one step
        {0.0099999998f, 1e-9f, 1, 0.00099999998f},               // the float nearest 0.01 counts as stopped
        {std::nextafter(0.0099999998f, 1.0f), 1e-9f, 500, 0.0},  // the next one up spins on
    };
    for (const auto& r : runs) {
        Spin spin{0, 0, r.SpeedPhi, 0};
        EXPECT_EQ(TicksUntilStopped(spin, r.Damping, 500), r.StopTick) << r.SpeedPhi;
        // 500 is the limit: this spin is still turning, so the 0.0 in its row is not compared.
        if (r.StopTick == 500) continue;
        EXPECT_TRUE(SameBits(spin.Phi, r.Phi)) << spin.Phi << " for " << r.SpeedPhi;
        EXPECT_TRUE(SameBits(spin.SpeedPhi, 0.0f)) << "a stopped speed is +0";
    }
}

TEST(OrbitCameraTest, FirstTickOfTheDiagonalRun) {
    Spin spin{0, 0, 10, 1};
    spin.Phi = camera::AdvanceAngle(spin.Phi, spin.SpeedPhi, 10);
    spin.Theta = camera::AdvanceAngle(spin.Theta, spin.SpeedTheta, 10);
    EXPECT_FALSE(camera::DampSpeeds(spin.SpeedPhi, spin.SpeedTheta, 0.3f, 10));
    EXPECT_EQ(spin.Phi, 1.0f);
    EXPECT_EQ(spin.Theta, 0.1f);
    // Both speeds lose the same 0.03, not the same share: 10 becomes 9.97 and 1 becomes 0.97.
    EXPECT_EQ(spin.SpeedPhi, 9.97f);
    EXPECT_EQ(spin.SpeedTheta, 0.97f);
}

TEST(OrbitCameraTest, NonFiniteAdvancesDropTheSpeedAndKeepTheAngle) {
    // In the row of largest floats both inputs are finite but the sum is not: a tick adds a tenth
    // of the speed, and 1.1 times the maximum overflows. The angle then stays and the speed falls
    // to 0, as for an infinite or NaN speed.
    const struct {
        float Angle, Speed;
        float Next, SpeedAfter;
    } cases[] = {
        {5, 10, 6, 10},
        {5, Inf, 5, 0},
        {5, NaN, 5, 0},
        {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), 0},
        {0, 10, 1, 10},
    };
    for (const auto& c : cases) {
        // AdvanceAngle may zero the speed it is given, so it gets a copy and the table stays
        // const.
        float speed = c.Speed;
        EXPECT_EQ(camera::AdvanceAngle(c.Angle, speed, 10), c.Next) << c.Speed;
        EXPECT_EQ(speed, c.SpeedAfter) << c.Speed;
    }
    float speed = 5;
    float other = 0;
    EXPECT_TRUE(camera::DampSpeeds(speed, other, Inf, 10)) << "an infinite damping stops at once";
    EXPECT_EQ(speed, 0.0f);
}

TEST(OrbitCameraTest, CorrectOnceTurnsAtMostOnceTowardsZeroTo360) {
    // 360 itself is already out of range and becomes 0. Values more than a turn away stay outside:
    // 725 gives 365 and -400 gives -40, since one turn is added or taken off at most.
    const struct {
        float In, Out;
    } cases[] = {{360, 0}, {-0.2f, 359.8f}, {725, 365}, {-400, -40}, {0, 0}, {359.5f, 359.5f}, {-360, 0}};
    for (const auto& c : cases) EXPECT_EQ(camera::CorrectOnce(c.In), c.Out) << c.In;
}

TEST(OrbitCameraTest, MoveWordsBeyondTheScreenAreNegative) {
    // A word above the screen size is read as negative by taking off 65536: 1025 on a screen of
    // 1024 gives -64511, 65531 gives -5. A word equal to the size stays as it is.
    const struct {
        std::uint16_t Word;
        int Screen;
        std::int32_t Coordinate;
    } cases[] = {{0, 1024, 0}, {1024, 1024, 1024}, {1025, 1024, -64511}, {65535, 1024, -1}, {65531, 1280, -5}};
    for (const auto& c : cases) EXPECT_EQ(camera::MoveCoordinate(c.Word, c.Screen), c.Coordinate) << c.Word;
}

TEST(OrbitCameraTest, DragsAtFivePixelsPerDegreeAndSeventyFivePerUnit) {
    EXPECT_EQ(camera::DragAngle(50), 10.0f);
    EXPECT_EQ(camera::DragAngle(-7), -1.4f);
    EXPECT_EQ(camera::DragPan(150), 2.0f);
    EXPECT_EQ(camera::DragPan(-1), static_cast<float>(-1 / 75.0));
}

TEST(OrbitCameraTest, EachWheelMessageZoomsByATenth) {
    // Only the sign of the delta counts: 480 zooms no further than 120, and -1 as far as -120. The
    // steps multiply, so 11 * 1.1 = 12.1 goes on to 13.31.
    const struct {
        float R;
        int Delta;
        float Next;
    } cases[] = {{10, 120, 11}, {10, -120, 9}, {10, 480, 11}, {10, -1, 9}, {10, 0, 10}, {12.1f, 120, 13.31f}};
    for (const auto& c : cases) EXPECT_EQ(camera::ZoomedDistance(c.R, c.Delta), c.Next) << c.R << " " << c.Delta;
    // A step that would leave the finite positive floats is not taken.
    const float largest = std::numeric_limits<float>::max();
    const float smallest = std::numeric_limits<float>::denorm_min();
    EXPECT_EQ(camera::ZoomedDistance(largest, 120), largest);
    EXPECT_EQ(camera::ZoomedDistance(largest, -120), static_cast<float>(0.9 * largest));
    EXPECT_EQ(camera::ZoomedDistance(smallest, -120), smallest) << "0.9 of it rounds to 1 denormal";
    EXPECT_EQ(camera::ZoomedDistance(2 * smallest, -120), 2 * smallest) << "0.9 of it rounds up to itself";
    // This distance is denormal too, but some 70000 of the smallest units long, so 0.9 of it is a
    // different float and the step is taken.
    EXPECT_EQ(camera::ZoomedDistance(1e-40f, -120), static_cast<float>(0.9 * 1e-40f));
}

TEST(OrbitCameraTest, ReadOutAnglesRoundHalvesUp) {
    // The rule is floor(x + 0.5), so halves go up on both sides of zero: 0.5 gives 1, but -0.5
    // gives 0 and not -1.
    const struct {
        float In;
        double Out;
    } cases[] = {{0.5f, 1}, {-0.5f, 0}, {359.6f, 360}, {-1.2f, -1}, {2.49f, 2}};
    for (const auto& c : cases) EXPECT_EQ(camera::ReadOutAngle(c.In), c.Out) << c.In;
}

TEST(OrbitCameraTest, ClockStepsCarryTheirFractionsAndStopAtATenthOfASecond) {
    // The step is the whole part of elapsed plus carried time, and the rest is carried on: 0.5 +
    // 0.75 = 1.25 gives a step of 1 and leaves 0.25. A stall's surplus is dropped, not carried, or
    // the camera would go on catching up.
    const struct {
        double Elapsed, Carried;
        std::uint32_t Step;
        double CarriedAfter;
    } cases[] = {
        {10, 0, 10, 0}, {25.25, 0, 25, 0.25}, {0.5, 0.75, 1, 0.25}, {100, 0, 100, 0},
        {5000, 0, 100, 0},  // a stall covers a tenth of a second, no more
        {-3, 0.5, 0, 0.5},  // a clock that went back covers nothing
        {0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        double carried = c.Carried;
        EXPECT_EQ(camera::ClockStep(c.Elapsed, carried), c.Step) << c.Elapsed;
        EXPECT_DOUBLE_EQ(carried, c.CarriedAfter) << c.Elapsed;
    }
    // A thousand ticks of 2.5 ms cover 2.5 s to the millisecond.
    double carried = 0;
    // The steps alternate between 2 and 3 as the half is carried, 5 ms for each pair; without the
    // carry the total would be 2000.
    std::uint32_t total = 0;
    for (int i = 0; i < 1000; ++i) total += camera::ClockStep(2.5, carried);
    EXPECT_EQ(total, 2500u);
}

TEST(OrbitCameraTest, AZoomKeepsThePointWhereItIsOnScreen) {
    const struct {
        double X, Y, Z;
        float Distance, Zoomed;
    } cases[] = {
        {1, 0.5, -10, 10, 9},     // zoom in on a point at the origin's depth
        {2, -1, -8, 10, 11},      // zoom out, the point nearer than the origin
        {-0.5, 0.25, -3, 1e-3f, 9e-4f},
        {3e5, 1e5, -1e6, 1e6, 9e5},
    };
    for (const auto& c : cases) {
        float panX = 0.25f, panY = -0.5f;
        camera::PanKeepingPoint(c.X, c.Y, c.Z, c.Distance, c.Zoomed, panX, panY);
        // Zooming from 10 to 9 brings the point one unit nearer: depth -10 becomes -9.
        const double z2 = c.Z + (c.Distance - c.Zoomed);
        // The point's coordinates already include the starting pan, so only the change in pan is
        // added. In the first row 1 / 10 = 0.1 must equal x / 9, so x is 0.9 and the pan goes from
        // 0.25 to 0.15.
        EXPECT_NEAR((c.X + panX - 0.25) / -z2, c.X / -c.Z, 1e-6) << c.X;
        EXPECT_NEAR((c.Y + panY + 0.5) / -z2, c.Y / -c.Z, 1e-6) << c.Y;
    }
    // A point the eye would reach or pass, one behind it, and an overflow leave the pans alone.
    for (const auto& c : {std::array<double, 5>{1, 1, -0.5, 10, 9}, std::array<double, 5>{1, 1, 2, 10, 9},
                          std::array<double, 5>{1e38, 1, -1e-30, 10, 10 - 1e-7}}) {
        float panX = 0.25f, panY = -0.5f;
        // In the first row depth -0.5 would move to +0.5, past the eye; in the second the point
        // starts behind it at 2. Neither has a place on screen to keep.
        camera::PanKeepingPoint(c[0], c[1], c[2], static_cast<float>(c[3]), static_cast<float>(c[4]), panX, panY);
        EXPECT_EQ(panX, 0.25f);
        EXPECT_EQ(panY, -0.5f);
    }
}
