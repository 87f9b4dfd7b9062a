// The viewer's turn of the model as it moves along with the camera, from the clock's readings.
#include "TurnMotion.h"

#include "kadrix/KadrixView.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using TClock = TTurnMotion::TClock;

const kadrix::TKadrixView Target{4, 0, 90, 0.1f, 0, 0, 0};
const kadrix::TKadrixView Elsewhere{5, 10, 20, 0, 0, 0, 0};

TEST(TurnMotionTest, MovesByTheCamerasCurveAndEndsWhereItWasGoing) {
    const TClock::time_point start = TClock::now();
    const struct {
        std::chrono::milliseconds At;
        bool CameraMoving;
        kadrix::TKadrixView Camera;
        float Turn;
    } steps[] = {
        {0ms, true, Elsewhere, -40},
        {75ms, true, Elsewhere, static_cast<float>(-40 + 40 * kadrix::EaseInOut(0.25))},
        {150ms, true, Elsewhere, -20},
        // The camera's clock started a moment later: its move ends at its target before this one.
        {299ms, false, Target, 0},
        {400ms, false, Elsewhere, 0},
    };
    TTurnMotion turn;
    turn.Set(-40);
    turn.Start(0, Target, 300, false, start, false, Elsewhere);
    EXPECT_EQ(turn.Target(), 0);
    for (const auto& step : steps)
        EXPECT_FLOAT_EQ(turn.At(start + step.At, step.CameraMoving, step.Camera), step.Turn) << step.At.count();
}

TEST(TurnMotionTest, StopsWhereAPressStopsTheCamera) {
    const TClock::time_point start = TClock::now();
    TTurnMotion turn;
    turn.Set(-40);
    turn.Start(0, Target, 300, false, start, false, Elsewhere);
    EXPECT_FLOAT_EQ(turn.At(start + 150ms, false, Elsewhere), -20) << "stopped half way";
    EXPECT_FLOAT_EQ(turn.At(start + 400ms, false, Elsewhere), -20) << "and stays there";
    // A move started during another goes on from where that one is.
    turn.Set(-40);
    turn.Start(0, Target, 300, false, start, false, Elsewhere);
    turn.Start(-40, Elsewhere, 300, false, start + 150ms, true, Elsewhere);
    EXPECT_FLOAT_EQ(turn.At(start + 150ms, true, Elsewhere), -20);
    EXPECT_FLOAT_EQ(turn.At(start + 450ms, false, Elsewhere), -40);
}

TEST(TurnMotionTest, AnInstantMoveIsThereAtOnce) {
    const TClock::time_point start = TClock::now();
    TTurnMotion turn;
    turn.Set(-40);
    turn.Start(0, Target, 300, true, start, false, Elsewhere);
    EXPECT_EQ(turn.At(start, false, Elsewhere), 0);
    turn.Start(-40, Target, 0, false, start, false, Elsewhere);
    EXPECT_EQ(turn.At(start, false, Elsewhere), -40);
}

}  // namespace
