// The perspective's planes from tables, without a display.
#include "ViewVolume.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

namespace camera = kadrix::camera;

}  // namespace

TEST(ViewVolumeTest, TheDefaultPlanesAreTheFixedOnes) {
    const auto frustum = camera::PerspectiveFor(870, 500);
    ASSERT_TRUE(frustum);
    // The ratio goes through float because the edges below are compared exactly: 500/870 kept as a
    // double would differ from the rounded value in its last digits and fail Bottom and Top.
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
        // With the eye outside the sphere the near plane must lie before its closest point, at
        // 4.85 for distance 5.85 and radius 1. With the eye inside, that difference is zero or
        // less (0.5 - 1 = -0.5), so the bound becomes just over a thousandth of Far.
        EXPECT_LT(frustum->Near, std::max(c.Distance - c.Radius, frustum->Far / 999));
        EXPECT_GT(frustum->Far, c.Distance + c.Radius);
        // The factor beside 1000 leaves room only for rounding in the division, for planes exactly
        // at the limit.
        EXPECT_LE(frustum->Far / frustum->Near, 1000 * (1 + 1e-12)) << "a 16-bit depth buffer stays usable";
        // Right / Near is the tangent of half the horizontal angle, 1/3 here, so Right has to
        // scale along with a near plane that moves.
        EXPECT_NEAR(frustum->Right / frustum->Near, 0.1 / 0.3, 1e-12) << "the field of view stays";
        EXPECT_NEAR(frustum->Top / frustum->Right, 500.0 / 870.0, 1e-7);
    }
}

TEST(ViewVolumeTest, TheOrthographicViewIsAsWideAsThePerspectiveAtTheDistanceLookedAt) {
    const struct {
        int Width, Height;
        double Distance, Radius;
    } cases[] = {
        {870, 500, 5.85, 1},
        {500, 870, 5.85, 1},
        {870, 500, 0.5, 1},  // the eye inside the sphere
        {870, 500, 10, 0},   // the fixed planes
        {870, 500, 5.85e6, 1e6},
        {870, 500, 1e-3, 1e-4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Width << "x" << c.Height << ", distance " << c.Distance << ", radius "
                                        << c.Radius);
        const auto box = camera::OrthographicFor(c.Width, c.Height, c.Distance, c.Radius);
        const auto frustum = camera::PerspectiveFor(c.Width, c.Height, c.Distance, c.Radius);
        // Both results are dereferenced below, so an empty one has to end the test here.
        ASSERT_TRUE(box && frustum);
        // The perspective's half-width at the distance, by its tangent.
        const double half = frustum->Right / frustum->Near * c.Distance;
        // At distance 5.85 the half-width is 5.85 / 3 = 1.95. The tolerance scales with it, so the
        // case in millions and the one in thousandths are held equally strictly.
        EXPECT_NEAR(box->Right, half, 1e-9 * half);
        EXPECT_EQ(box->Left, -box->Right);
        EXPECT_NEAR(box->Top / box->Right, static_cast<double>(c.Height) / c.Width, 1e-6);
        EXPECT_EQ(box->Bottom, -box->Top);
        // All of the sphere between the planes, the eye inside it too (a near plane behind the eye).
        if (c.Radius > 0) {
            // For distance 0.5 and radius 1 this asks for a near plane below -0.5, which a
            // parallel projection allows as it doesn't divide by depth.
            EXPECT_LT(box->Near, c.Distance - c.Radius);
            EXPECT_GT(box->Far, c.Distance + c.Radius);
            EXPECT_EQ(box->Far, frustum->Far);
        } else {
            EXPECT_EQ(box->Near, 0.3);
            EXPECT_EQ(box->Far, 100);
        }
    }
    EXPECT_FALSE(camera::OrthographicFor(0, 500, 5));
    // The width is proportional to the distance, so zero would give an empty box and a negative
    // distance a mirrored one.
    EXPECT_FALSE(camera::OrthographicFor(870, 500, 0));
    EXPECT_FALSE(camera::OrthographicFor(870, 500, -1));
    EXPECT_FALSE(camera::OrthographicFor(870, 500, INFINITY));
    // NaN compares false with everything, so a plain test for distance <= 0 would let it through.
    EXPECT_FALSE(camera::OrthographicFor(870, 500, NAN));
}
