// Which faces of a part a frame can leave out: those turned away, where all of them are hidden.
#include "FaceCulling.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

// FacesToCull gets only the matrices, so it has to work out from them where the eye and the near
// plane lie against the unit sphere, and whether the view turns the faces' winding round.
TEST(FaceCullingTest, FacesTurnedAwayAreLeftOutOnlyWhereTheyAreAllHidden) {
    // The eye distance away from the unit sphere's centre, looking at it; the near plane at 0.1.
    const auto lookingFrom = [](double distance, double scale = 1, double mirror = 1) {
        // Column by column, as OpenGL has it: the translation is in elements 12 to 14. The scale
        // is also the sphere's radius in eye space. A mirror of -1 negates x alone, which makes
        // the determinant negative and swaps front and back; a scale of 0 makes it zero.
        return std::array<double, 16>{mirror * scale, 0, 0, 0, 0, scale, 0, 0, 0, 0, scale, 0, 0, 0, -distance, 1};
    };
    const double n = 0.1, f = 100;
    // Element 11 is -1, so w is the distance ahead of the eye. At z = -n, depth over w comes to
    // -1, the near plane.
    const std::array<double, 16> perspective = {
        1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -(f + n) / (f - n), -1, 0, 0, -2 * f * n / (f - n), 0};
    // Here w stays 1, so the near plane has to be found without a perspective divide; it is at 0.1
    // as well.
    const std::array<double, 16> orthographic = {
        1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2 / (f - n), 0, 0, 0, -(f + n) / (f - n), 1};
    const double nan = std::nan("");
    // The sphere's nearest point is at distance minus scale. At 1.05 that is 0.05, nearer than the
    // plane at 0.1, so the sphere is cut open and its inside may show: None. At 1.15 it is 0.15,
    // and Back is right. Scaled by 3, a distance of 2.5 is inside and 5 leaves 2.
    const struct {
        const char* What;
        TSurface Surface;
        std::array<double, 16> Modelview, Projection;
        TCull Expected;
    } cases[] = {
        {"outside, facing out", TSurface::ClosedOutward, lookingFrom(5), perspective, TCull::Back},
        {"outside, facing in", TSurface::ClosedInward, lookingFrom(5), perspective, TCull::Front},
        {"an open surface", TSurface::Open, lookingFrom(5), perspective, TCull::None},
        {"inside", TSurface::ClosedOutward, lookingFrom(0.5), perspective, TCull::None},
        {"the near plane cuts the sphere", TSurface::ClosedOutward, lookingFrom(1.05), perspective, TCull::None},
        {"just beyond the near plane", TSurface::ClosedOutward, lookingFrom(1.15), perspective, TCull::Back},
        {"a mirroring view", TSurface::ClosedOutward, lookingFrom(5, 1, -1), perspective, TCull::Front},
        {"scaled up, inside", TSurface::ClosedOutward, lookingFrom(2.5, 3), perspective, TCull::None},
        {"scaled up, outside", TSurface::ClosedOutward, lookingFrom(5, 3), perspective, TCull::Back},
        {"orthographic", TSurface::ClosedOutward, lookingFrom(5), orthographic, TCull::Back},
        {"orthographic, cut", TSurface::ClosedOutward, lookingFrom(1.05), orthographic, TCull::None},
        {"a view that is not a number", TSurface::ClosedOutward, lookingFrom(nan), perspective, TCull::None},
        {"a flattening view", TSurface::ClosedOutward, lookingFrom(5, 0), perspective, TCull::None},
    };
    for (const auto& c : cases) EXPECT_EQ(FacesToCull(c.Surface, c.Modelview, c.Projection), c.Expected) << c.What;
}

}  // namespace
