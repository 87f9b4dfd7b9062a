// The perspective's planes from tables, without a display.
#include "ViewVolume.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

namespace camera = kadrix::camera;

}  // namespace

// Checks the planes chosen for a client size, first the fixed set and then those that follow a
// sphere of given radius at a given distance. The following planes must enclose the sphere, keep
// far / near within 1000 and leave the picture's angles as they were.
TEST(ViewVolumeTest, TheDefaultPlanesAreTheFixedOnes) {
    const auto frustum = camera::PerspectiveFor(870, 500);
    ASSERT_TRUE(frustum);
    // The narrowing to float is part of the expected value: a double ratio would differ in its
    // last bits and fail the exact comparisons.
    const float aspect = static_cast<float>(500.0 / 870.0);
    EXPECT_EQ(frustum->Left, -0.1);
    EXPECT_EQ(frustum->Right, 0.1);
    EXPECT_EQ(frustum->Bottom, aspect * -0.1);
    EXPECT_EQ(frustum->Top, aspect * 0.1);
    EXPECT_EQ(frustum->Near, 0.3);
    EXPECT_EQ(frustum->Far, 100);
    EXPECT_EQ(camera::PerspectiveFor(870, 500, 10, 0)->Near, 0.3) << "a radius of 0 keeps the fixed planes";
    EXPECT_FALSE(camera::PerspectiveFor(0, 500)) << "a zero width has no proportions";
    EXPECT_TRUE(camera::PerspectiveFor(870, 0)) << "a zero height is glFrustum's to refuse";
}

TEST(ViewVolumeTest, FollowingPlanesHoldTheSphereAtEveryScaleAndKeepTheFieldOfView) {
    const struct {
        double Distance, Radius;
    } cases[] = {
        {5.85, 1},      // framed
        {1.2, 1},       // zoomed in close to the surface
        {0.5, 1},       // the eye inside the sphere
        {1e-9, 1},      // at the centre
        {5.85e-3, 1e-3}, {5.85e6, 1e6}, {1e6, 1},  // other units, far away
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "distance " << c.Distance << ", radius " << c.Radius);
        const auto frustum = camera::PerspectiveFor(870, 500, c.Distance, c.Radius);
        ASSERT_TRUE(frustum);
        EXPECT_GT(frustum->Near, 0);
        // Close to the sphere or inside it, Distance - Radius is tiny or negative, as in 0.5 - 1,
        // and the near plane is bounded by a share of the far one instead.
        EXPECT_LT(frustum->Near, std::max(c.Distance - c.Radius, frustum->Far / 999));
        EXPECT_GT(frustum->Far, c.Distance + c.Radius);
        EXPECT_LE(frustum->Far / frustum->Near, 1000 * (1 + 1e-12)) << "a 16-bit depth buffer stays usable";
        EXPECT_NEAR(frustum->Right / frustum->Near, 0.1 / 0.3, 1e-12) << "the field of view stays";
        EXPECT_NEAR(frustum->Top / frustum->Right, 500.0 / 870.0, 1e-7);
    }
}
