// The animations of a scene as assimp leaves it unvalidated, made here: keys out of order, of no
// time or of values that are not finite, channels and bones of nodes that are not there, weights of
// vertices a mesh has not; what can be mended is, the rest is left out, nothing is trusted.
#include "AssimpAnimation.h"

#include <assimp/scene.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr float Infinity = std::numeric_limits<float>::infinity();

// A scene of a root with two children: "Body", which holds a mesh of three vertices, and "Arm", one
// along x, scaled twice. The mesh has two bones, "Arm" and "Nowhere" (of no node); a clip of 50 ticks
// at no given rate moves "Arm", and another channel names a node that is not there.
std::unique_ptr<aiScene> DamagedScene() {
    auto scene = std::make_unique<aiScene>();
    scene->mRootNode = new aiNode("Root");
    aiNode* body = new aiNode("Body");
    aiNode* arm = new aiNode("Arm");
    arm->mTransformation = aiMatrix4x4(2, 0, 0, 1, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1);
    aiNode* children[] = {body, arm};
    scene->mRootNode->addChildren(2, children);
    body->mNumMeshes = 1;
    body->mMeshes = new unsigned[1]{0};

    aiMesh* mesh = new aiMesh;
    mesh->mNumVertices = 3;
    mesh->mVertices = new aiVector3D[3]{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->mNumBones = 3;
    mesh->mBones = new aiBone* [3] { new aiBone, new aiBone, nullptr };
    mesh->mBones[0]->mName = "Arm";
    mesh->mBones[0]->mNumWeights = 4;
    // Vertex 0 wholly on the arm; vertex 7 is not there, and vertex 1's weight is no number.
    mesh->mBones[0]->mWeights = new aiVertexWeight[4]{{0, 0.5f}, {7, 1}, {1, std::nanf("")}, {0, -1}};
    mesh->mBones[1]->mName = "Nowhere";
    mesh->mBones[1]->mNumWeights = 1;
    mesh->mBones[1]->mWeights = new aiVertexWeight[1]{{2, 1}};
    scene->mNumMeshes = 1;
    scene->mMeshes = new aiMesh* [1] { mesh };

    aiAnimation* clip = new aiAnimation;
    clip->mName = "Wave";
    clip->mDuration = 50;
    clip->mTicksPerSecond = 0;
    clip->mNumChannels = 3;
    clip->mChannels = new aiNodeAnim* [3] { new aiNodeAnim, new aiNodeAnim, nullptr };
    aiNodeAnim& channel = *clip->mChannels[0];
    channel.mNodeName = "Arm";
    channel.mNumPositionKeys = 4;
    channel.mPositionKeys =
        new aiVectorKey[4]{{50, {3, 0, 0}}, {0, {1, 0, 0}}, {NaN, {9, 9, 9}}, {25, {Infinity, 0, 0}}};
    channel.mNumScalingKeys = 1;
    channel.mScalingKeys = new aiVectorKey[1]{{0, {Infinity, 1, 1}}};
    channel.mNumRotationKeys = 2;
    channel.mRotationKeys = new aiQuatKey[2]{{0, aiQuaternion(0, 0, 0, 0)}, {10, aiQuaternion(2, 0, 0, 0)}};
    clip->mChannels[1]->mNodeName = "Gone";
    scene->mNumAnimations = 2;
    scene->mAnimations = new aiAnimation* [2] { clip, nullptr };
    return scene;
}

TEST(AssimpAnimationTest, DamagedKeysAndBonesAreMendedOrLeftOut) {
    const std::unique_ptr<aiScene> scene = DamagedScene();
    TReadScene read;
    read.Meshes.resize(1);
    read.Meshes[0].Positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    ReadAnimations(*scene, {{scene->mMeshes[0], scene->mRootNode->mChildren[0]}}, read);
    ASSERT_TRUE(read.Animation);
    const TModelAnimation& animation = *read.Animation;
    // The clip that is there, 50 ticks at assimp's 25 a second.
    ASSERT_EQ(animation.Clips.size(), 1u);
    const TClip& clip = animation.Clips[0];
    EXPECT_EQ(clip.Name, "Wave");
    EXPECT_DOUBLE_EQ(clip.Duration, 2);
    // The channel of the node that is there: its keys that are finite, in order of time; the scale
    // of the rest transform for the scale key that is not finite, the rotation key of unit length.
    ASSERT_EQ(clip.Channels.size(), 1u);
    const TNodeChannel& channel = clip.Channels[0];
    ASSERT_EQ(channel.Translations.size(), 2u);
    EXPECT_EQ(channel.Translations[0].Time, 0);
    EXPECT_EQ(channel.Translations[1].Time, 2);
    EXPECT_EQ(channel.Translations[1].Value, (TVector3{3, 0, 0}));
    ASSERT_EQ(channel.Scales.size(), 1u);
    EXPECT_NEAR(channel.Scales[0].Value[0], 2, 1e-12);
    ASSERT_EQ(channel.Rotations.size(), 1u);
    EXPECT_EQ(channel.Rotations[0].Time, 0.4);
    EXPECT_EQ(channel.Rotations[0].Value, (TQuaternion{1, 0, 0, 0}));
    // The nodes the skin's joints are, with those above them: under the viewer's root, the file's,
    // with the body and the arm under it.
    ASSERT_EQ(animation.Nodes.size(), 4u);
    const std::int32_t parents[] = {-1, 0, 1, 1};
    for (int n = 0; n < 4; ++n) EXPECT_EQ(animation.Nodes[n].Parent, parents[n]) << "node " << n;
    EXPECT_EQ(channel.Node, 3u);

    // The skin: the arm's bone, and for the vertices of no weight the body's own node; no joint for
    // the bone of no node, no weight for a vertex the mesh has not.
    const TPartMotion& skin = read.Meshes[0].Motion;
    ASSERT_TRUE(skin.Skinned());
    ASSERT_EQ(skin.Joints.size(), 2u);
    EXPECT_EQ(skin.Joints[0].Node, 3u);
    EXPECT_EQ(skin.Joints[1].Node, 2u);
    const float expected[3][4] = {{1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}};
    const std::uint16_t joints[3] = {0, 1, 1};
    for (int v = 0; v < 3; ++v) {
        SCOPED_TRACE(v);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(skin.Weights[4 * v + k], expected[v][k]);
        EXPECT_EQ(skin.JointIndices[4 * v], joints[v]);
    }
}

}  // namespace
