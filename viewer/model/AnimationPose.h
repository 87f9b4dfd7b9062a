// Where a clip puts a model's nodes at a time, and with them the joints that move its parts.
#pragma once

#include "Animation.h"

#include <vector>

// Each node's transform in the model at time (seconds into the clip, not looped) of clip, or at rest
// where clip is none: its parent's times its own, which is its channel's at that time where the clip
// has one for it, else its rest transform. globals is resized to the nodes.
void PoseNodes(const TModelAnimation& animation, const TClip* clip, double time, std::vector<TAffine>& globals);

// The transforms of a part's joints, given its nodes' (of PoseNodes): each its node's times its Bind.
void PoseJoints(const TPartMotion& motion, const std::vector<TAffine>& globals, std::vector<TAffine>& joints);
