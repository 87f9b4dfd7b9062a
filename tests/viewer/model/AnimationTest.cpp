// The arithmetic of animations, from tables: affine transforms put together and taken apart, keys
// interpolated (rotations along the shorter arc), looped time, a node tree posed and vertices moved
// by their joints.
#include "AffineMatrix.h"
#include "AnimationPose.h"
#include "Keyframes.h"
#include "Skinning.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double Pi = 3.14159265358979323846;

// A rotation of degrees about the unit axis.
TQuaternion About(double degrees, double x, double y, double z) {
    const double half = degrees * Pi / 360;
    return {std::cos(half), x * std::sin(half), y * std::sin(half), z * std::sin(half)};
}

TQuaternion Negated(const TQuaternion& q) { return {-q[0], -q[1], -q[2], -q[3]}; }

TVector3 Apply(const TAffine& m, const TVector3& p) {
    TVector3 out;
    for (int row = 0; row < 3; ++row)
        out[row] = m[4 * row] * p[0] + m[4 * row + 1] * p[1] + m[4 * row + 2] * p[2] + m[4 * row + 3];
    return out;
}

void ExpectNear(const TVector3& actual, const TVector3& expected, double tolerance = 1e-9) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "coordinate " << i;
}

// The same rotation (q or -q).
void ExpectSameRotation(const TQuaternion& actual, const TQuaternion& expected) {
    const double dot =
        actual[0] * expected[0] + actual[1] * expected[1] + actual[2] * expected[2] + actual[3] * expected[3];
    EXPECT_NEAR(std::abs(dot), 1, 1e-9) << actual[0] << " " << actual[1] << " " << actual[2] << " " << actual[3];
}

TEST(AffineMatrixTest, PartsPutTogetherTakenApartAndInverted) {
    const struct {
        TVector3 Translation;
        TQuaternion Rotation;
        TVector3 Scale;
    } cases[] = {
        {{0, 0, 0}, {1, 0, 0, 0}, {1, 1, 1}},
        {{1, -2, 3}, About(90, 0, 0, 1), {1, 1, 1}},
        {{0.5, 0, -4}, About(30, 0, 1, 0), {2, 3, 0.5}},
        {{0, 7, 0}, About(200, 1, 0, 0), {-1, 2, 2}},  // mirroring
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Translation[0] + 10 * c.Scale[0]);
        const TAffine m = FromParts(c.Translation, c.Rotation, c.Scale);
        // Scale first, then the rotation, then the translation.
        const TAffine byHand =
            Multiply(FromParts(c.Translation, {1, 0, 0, 0}, {1, 1, 1}),
                     Multiply(FromParts({}, c.Rotation, {1, 1, 1}), FromParts({}, {1, 0, 0, 0}, c.Scale)));
        for (int i = 0; i < 12; ++i) EXPECT_NEAR(m[i], byHand[i], 1e-12);
        const TAffineParts parts = Decompose(m);
        ExpectNear(parts.Translation, c.Translation);
        ExpectNear(Apply(FromParts(parts.Translation, parts.Rotation, parts.Scale), {0.3, -0.7, 1.1}),
                   Apply(m, {0.3, -0.7, 1.1}));
        const auto inverse = Inverse(m);
        ASSERT_TRUE(inverse.has_value());
        ExpectNear(Apply(*inverse, Apply(m, {1, 2, 3})), {1, 2, 3});
    }
    // The parts of a transform with one scale of each sign come back as they were put in.
    const TAffineParts parts = Decompose(FromParts({1, 2, 3}, About(45, 0, 1, 0), {2, 3, 4}));
    ExpectNear(parts.Scale, {2, 3, 4});
    ExpectSameRotation(parts.Rotation, About(45, 0, 1, 0));
    // A rotation of no length is none.
    const TAffine still = FromParts({}, {0, 0, 0, 0}, {1, 1, 1});
    for (int i = 0; i < 12; ++i) EXPECT_EQ(still[i], IdentityAffine[i]);
    // What flattens space, in any units, has no inverse; a small model's scale is no flattening.
    EXPECT_FALSE(Inverse(FromParts({1, 1, 1}, {1, 0, 0, 0}, {1, 0, 1})).has_value());
    EXPECT_TRUE(Inverse(FromParts({1, 1, 1}, {1, 0, 0, 0}, {1e-5, 1e-5, 1e-5})).has_value());
    EXPECT_FALSE(Inverse(TAffine{std::numeric_limits<double>::quiet_NaN(), 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}));
}

TEST(AffineMatrixTest, NormalsStayAtRightAnglesToTheSurface) {
    // A plane through the origin containing z and (1, -1, 0), its normal (1, 1, 0); stretched twice
    // along x, the plane holds (2, -1, 0), and its normal is along (1, 2, 0).
    const auto n = NormalMatrix(FromParts({5, 5, 5}, {1, 0, 0, 0}, {2, 1, 1}));
    const TVector3 turned{n[0] + n[1], n[3] + n[4], n[6] + n[7]};
    EXPECT_NEAR(turned[1] / turned[0], 2, 1e-12);
    EXPECT_EQ(turned[2], 0);
    // A mirror keeps the normal on the side it was: x mirrored, the normal (1, 0, 0) of the plane
    // x = 0 seen from +x becomes (-1, 0, 0), toward the mirrored side.
    const auto mirror = NormalMatrix(FromParts({}, {1, 0, 0, 0}, {-1, 1, 1}));
    EXPECT_LT(mirror[0], 0);
}

TEST(KeyframesTest, VectorsBetweenKeysBeforeAndAfterThem) {
    const std::vector<TVectorKey> keys = {{0, {0, 0, 0}}, {1, {2, 0, 0}}, {3, {2, 4, 0}}};
    const struct {
        double Time;
        TVector3 Value;
    } cases[] = {
        {-1, {0, 0, 0}}, {0, {0, 0, 0}}, {0.5, {1, 0, 0}}, {1, {2, 0, 0}},
        {2, {2, 2, 0}},  {3, {2, 4, 0}}, {9, {2, 4, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Time);
        ExpectNear(SampleVector(keys, c.Time), c.Value);
    }
    ExpectNear(SampleVector({{5, {1, 2, 3}}}, 0), {1, 2, 3});
    // Two keys at one time: the later one from then on.
    const std::vector<TVectorKey> step = {{0, {0, 0, 0}}, {1, {0, 0, 0}}, {1, {5, 0, 0}}, {2, {5, 0, 0}}};
    ExpectNear(SampleVector(step, 0.999), {0, 0, 0});
    ExpectNear(SampleVector(step, 1), {5, 0, 0});
}

TEST(KeyframesTest, RotationsAlongTheShorterArc) {
    const struct {
        const char* Case;
        TQuaternion From, To;
        double Share;
        TQuaternion Expected;
    } cases[] = {
        {"half of a quarter turn", {1, 0, 0, 0}, About(90, 0, 0, 1), 0.5, About(45, 0, 0, 1)},
        {"a quarter of 120 degrees", About(-60, 0, 1, 0), About(60, 0, 1, 0), 0.25, About(-30, 0, 1, 0)},
        // -q is q: the way from the identity to -(a quarter turn) is still a quarter turn long.
        {"the other sign", {1, 0, 0, 0}, Negated(About(90, 1, 0, 0)), 0.5, About(45, 1, 0, 0)},
        // 350 degrees about z is 10 the other way: half of it is 5 that way, not 175.
        {"the short way round", {1, 0, 0, 0}, About(350, 0, 0, 1), 0.5, About(-5, 0, 0, 1)},
        {"nearly the same", About(10, 0, 0, 1), About(10.001, 0, 0, 1), 0.5, About(10.0005, 0, 0, 1)},
        {"the start", About(20, 1, 0, 0), About(80, 1, 0, 0), 0, About(20, 1, 0, 0)},
        {"the end", About(20, 1, 0, 0), About(80, 1, 0, 0), 1, About(80, 1, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        const TQuaternion q = Slerp(c.From, c.To, c.Share);
        ExpectSameRotation(q, c.Expected);
        EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1, 1e-12);
    }
    // Between keys at 0 s and 2 s, at 1 s: half-way.
    const std::vector<TRotationKey> keys = {{0, {1, 0, 0, 0}}, {2, About(120, 0, 1, 0)}};
    ExpectSameRotation(SampleRotation(keys, 1), About(60, 0, 1, 0));
    ExpectSameRotation(SampleRotation(keys, -1), {1, 0, 0, 0});
    ExpectSameRotation(SampleRotation(keys, 3), About(120, 0, 1, 0));
}

TEST(KeyframesTest, TimeLoopsWithinTheClip) {
    const struct {
        double Seconds, Duration, Expected;
    } cases[] = {
        {0, 2, 0},
        {1.5, 2, 1.5},
        {2, 2, 0},
        {2.5, 2, 0.5},
        {7, 2, 1},
        {-0.5, 2, 1.5},
        {1, 0, 0},
        {1, -1, 0},
        {std::numeric_limits<double>::infinity(), 2, 0},
        {std::nan(""), 2, 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(LoopedTime(c.Seconds, c.Duration), c.Expected) << c.Seconds;
}

TEST(AnimationPoseTest, AChannelMovesItsNodeAndTheNodesUnderIt) {
    // A root that a clip moves along x from 0 to 4 in 2 s and turns a quarter about z by then, with a
    // child one unit along x from it at rest, and a second root that nothing moves.
    TModelAnimation animation;
    animation.Nodes = {{-1, FromParts({0, 0, 0}, {1, 0, 0, 0}, {1, 1, 1})},
                       {0, FromParts({1, 0, 0}, {1, 0, 0, 0}, {1, 1, 1})},
                       {-1, FromParts({0, 5, 0}, {1, 0, 0, 0}, {1, 1, 1})}};
    TClip clip;
    clip.Duration = 2;
    clip.Channels = {
        {0, {{0, {0, 0, 0}}, {2, {4, 0, 0}}}, {{0, {1, 0, 0, 0}}, {2, About(90, 0, 0, 1)}}, {{0, {1, 1, 1}}}}};
    animation.Clips = {clip};
    std::vector<TAffine> globals;
    const struct {
        const TClip* Clip;
        double Time;
        TVector3 Child, Other;  // where the child and the other root put the origin
    } cases[] = {
        {nullptr, 1, {1, 0, 0}, {0, 5, 0}},
        {&animation.Clips[0], 0, {1, 0, 0}, {0, 5, 0}},
        {&animation.Clips[0], 1, {2 + std::sqrt(0.5), std::sqrt(0.5), 0}, {0, 5, 0}},
        {&animation.Clips[0], 2, {4, 1, 0}, {0, 5, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Time + (c.Clip ? 10 : 0));
        PoseNodes(animation, c.Clip, c.Time, globals);
        ASSERT_EQ(globals.size(), 3u);
        ExpectNear(Apply(globals[1], {0, 0, 0}), c.Child);
        ExpectNear(Apply(globals[2], {0, 0, 0}), c.Other);
    }
    // A joint's transform is its node's times its Bind.
    TPartMotion motion;
    motion.Joints = {{1, FromParts({-1, 0, 0}, {1, 0, 0, 0}, {1, 1, 1})}};
    std::vector<TAffine> joints;
    PoseNodes(animation, &animation.Clips[0], 2, globals);
    PoseJoints(motion, globals, joints);
    ASSERT_EQ(joints.size(), 1u);
    ExpectNear(Apply(joints[0], {1, 0, 0}), {4, 1, 0});
}

TEST(SkinningTest, EachVertexFollowsItsWeightedJoints) {
    // A strip along x of three vertices: the first all on joint 0 (still), the last all on joint 1
    // (a quarter turn about z, about the origin), the middle half on each.
    TPartMotion motion;
    motion.Joints = {{0, IdentityAffine}, {1, IdentityAffine}};
    motion.JointIndices = {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0};
    motion.Weights = {1, 0, 0, 0, 0.5f, 0.5f, 0, 0, 1, 0, 0, 0};
    const std::vector<TAffine> joints = {IdentityAffine, FromParts({}, About(90, 0, 0, 1), {1, 1, 1})};
    const std::vector<float> rest = {0, 0, 0, 1, 0, 0, 2, 0, 0};
    const std::vector<float> restNormals = {0, 1, 0, 0, 1, 0, 0, 1, 0};
    std::vector<float> positions(9), normals(9);
    PoseVertices(motion, joints, 3, rest.data(), restNormals.data(), positions.data(), normals.data());
    const float expected[3][3] = {{0, 0, 0}, {0.5f, 0.5f, 0}, {0, 2, 0}};
    const float sqrtHalf = std::sqrt(0.5f);
    const float expectedNormals[3][3] = {{0, 1, 0}, {-sqrtHalf, sqrtHalf, 0}, {-1, 0, 0}};
    for (int v = 0; v < 3; ++v)
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(positions[3 * v + i], expected[v][i], 1e-6) << "vertex " << v;
            EXPECT_NEAR(normals[3 * v + i], expectedNormals[v][i], 1e-6) << "vertex " << v;
        }
    // One joint and no weights: the whole part by that joint, here without normals.
    TPartMotion rigid;
    rigid.Joints = {{0, IdentityAffine}};
    const std::vector<TAffine> moved = {FromParts({1, 2, 3}, {1, 0, 0, 0}, {2, 2, 2})};
    PoseVertices(rigid, moved, 3, rest.data(), nullptr, positions.data(), nullptr);
    EXPECT_EQ(positions, (std::vector<float>{1, 2, 3, 3, 2, 3, 5, 2, 3}));
}

}  // namespace
