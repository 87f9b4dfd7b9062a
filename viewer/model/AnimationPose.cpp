/*
 * Turns a clip and a time into matrices in two steps: PoseNodes places the nodes in the model,
 * then PoseJoints combines those transforms with each joint's Bind. Both overwrite vectors the
 * caller owns, which can be reused from one call to the next.
 */
#include "AnimationPose.h"

#include "Keyframes.h"

void PoseNodes(const TModelAnimation& animation, const TClip* clip, double time, std::vector<TAffine>& globals) {
    const std::size_t count = animation.Nodes.size();
    globals.resize(count);
    for (std::size_t n = 0; n < count; ++n) globals[n] = animation.Nodes[n].Rest;
    if (clip != nullptr)
        for (const TNodeChannel& channel : clip->Channels)
            if (channel.Node < count)
                globals[channel.Node] =
                    FromParts(SampleVector(channel.Translations, time), SampleRotation(channel.Rotations, time),
                              SampleVector(channel.Scales, time));
    // Parents come before their children: each parent's is whole by the time its children take it.
    for (std::size_t n = 0; n < count; ++n) {
        // A parent that does not come before its node is ignored and the node treated as a root,
        // since that parent's transform would not be finished yet.
        const std::int32_t parent = animation.Nodes[n].Parent;
        if (parent >= 0 && static_cast<std::size_t>(parent) < n)
            globals[n] = Multiply(globals[static_cast<std::size_t>(parent)], globals[n]);
    }
}

void PoseJoints(const TPartMotion& motion, const std::vector<TAffine>& globals, std::vector<TAffine>& joints) {
    joints.resize(motion.Joints.size());
    for (std::size_t j = 0; j < motion.Joints.size(); ++j) {
        const TJoint& joint = motion.Joints[j];
        // Bind applies first, then the node. The results keep the order of motion.Joints, which
        // JointIndices refer to.
        joints[j] = joint.Node < globals.size() ? Multiply(globals[joint.Node], joint.Bind) : joint.Bind;
    }
}
