// A model's own animations as the viewer plays them: a tree of nodes, clips of keyframes that move
// some of the nodes, and for each part that they move the joints (nodes) it follows. Coordinates are
// the model's unit sphere once the reader has handed the model over (the file's own before that).
#pragma once

#include "AffineMatrix.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct TVectorKey {
    double Time = 0;  // seconds
    TVector3 Value{};
};

struct TRotationKey {
    double Time = 0;  // seconds
    TQuaternion Value{1, 0, 0, 0};
};

// The keys of one node, each list in order of time and of one key at least: the node's transform at
// a time is FromParts of its translation, rotation and scale then, in place of its rest transform.
struct TNodeChannel {
    std::uint32_t Node = 0;
    std::vector<TVectorKey> Translations;
    std::vector<TRotationKey> Rotations;
    std::vector<TVectorKey> Scales;
};

// One of the file's animations, played from 0 to Duration seconds and again.
struct TClip {
    std::string Name;     // as the file names it, or empty
    double Duration = 0;  // seconds; 0 for a single pose
    std::vector<TNodeChannel> Channels;
};

// A node of the tree: its parent comes before it (-1 for a root).
struct TAnimationNode {
    std::int32_t Parent = -1;
    TAffine Rest = IdentityAffine;  // its transform in its parent's frame where no clip moves it
};

struct TModelAnimation {
    std::vector<TAnimationNode> Nodes;
    std::vector<TClip> Clips;
};

// A node that moves a part's vertices: the node's transform in the model (at the time drawn) times
// Bind takes a vertex from where the part's arrays have it (at rest) to where the node puts it.
struct TJoint {
    std::uint32_t Node = 0;
    TAffine Bind = IdentityAffine;
};

// What moves a part: nothing (no joints); one joint, which moves the whole part as one (no
// weights); or a skin, each vertex moved by the weighted sum of up to four joints.
struct TPartMotion {
    std::vector<TJoint> Joints;
    std::vector<std::uint16_t> JointIndices;  // four of the joints per vertex, or empty
    std::vector<float> Weights;               // their weights, adding up to 1 per vertex, or empty

    static constexpr int JointsPerVertex = 4;
    static constexpr std::size_t MaxJoints = 65535;  // as many as 16 bits number
    bool Moves() const { return !Joints.empty(); }
    bool Skinned() const { return !Weights.empty(); }
};
