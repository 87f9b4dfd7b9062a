#include "AssimpAnimation.h"

#include "LoadError.h"

#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>

namespace {

// assimp's own players take this many ticks a second where a file does not say.
constexpr double DefaultTicksPerSecond = 25;

TAffine AffineOf(const aiMatrix4x4& m) {
    TAffine affine;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column) affine[4 * row + column] = m[row][column];
    return affine;
}

// The scene's nodes in depth-first order, each after its parent, with the first node of each name
// (as assimp's own look-ups find them).
struct NodeTree {
    std::vector<const aiNode*> Nodes;
    std::vector<std::int32_t> Parents;
    std::vector<TAffine> Rests;  // each in the scene's coordinates, at rest
    std::unordered_map<const aiNode*, std::uint32_t> Numbers;
    std::unordered_map<std::string, std::uint32_t> Named;

    explicit NodeTree(const aiNode* root) {
        std::vector<std::pair<const aiNode*, std::int32_t>> pending;
        if (root != nullptr) pending.emplace_back(root, -1);
        while (!pending.empty()) {
            const auto [node, parent] = pending.back();
            pending.pop_back();
            if (Nodes.size() >= (std::size_t{1} << 24)) throw TLoadError("is damaged: its tree of nodes does not end");
            if (!Numbers.emplace(node, static_cast<std::uint32_t>(Nodes.size())).second) continue;
            const std::uint32_t number = static_cast<std::uint32_t>(Nodes.size());
            Named.emplace(node->mName.C_Str(), number);
            const TAffine local = AffineOf(node->mTransformation);
            Rests.push_back(parent < 0 ? local : Multiply(Rests[static_cast<std::size_t>(parent)], local));
            Nodes.push_back(node);
            Parents.push_back(parent);
            for (unsigned i = node->mNumChildren; i-- > 0;)
                if (node->mChildren != nullptr && node->mChildren[i] != nullptr)
                    pending.emplace_back(node->mChildren[i], static_cast<std::int32_t>(number));
        }
    }
    std::optional<std::uint32_t> Find(const aiString& name) const {
        const auto found = Named.find(name.C_Str());
        if (found == Named.end()) return std::nullopt;
        return found->second;
    }
};

// A channel's keys in seconds, in order of time, those with a time or value that is not finite left
// out; where none is left, the one of the node's rest transform.
template <class Key, class AssimpKey, class Value, class Convert>
std::vector<Key> KeysOf(const AssimpKey* keys, unsigned count, double ticksPerSecond, const Value& rest,
                        const Convert& value) {
    std::vector<Key> converted;
    for (unsigned k = 0; keys != nullptr && k < count; ++k) {
        Key key;
        key.Time = keys[k].mTime / ticksPerSecond;
        if (std::isfinite(key.Time) && value(keys[k], key.Value)) converted.push_back(key);
    }
    std::stable_sort(converted.begin(), converted.end(), [](const Key& a, const Key& b) { return a.Time < b.Time; });
    if (converted.empty()) converted.push_back(Key{0, rest});
    return converted;
}

bool VectorOf(const aiVectorKey& key, TVector3& value) {
    value = {key.mValue.x, key.mValue.y, key.mValue.z};
    return std::isfinite(value[0]) && std::isfinite(value[1]) && std::isfinite(value[2]);
}

bool RotationOf(const aiQuatKey& key, TQuaternion& value) {
    const aiQuaternion& q = key.mValue;
    const double length = std::sqrt(double{q.w} * q.w + double{q.x} * q.x + double{q.y} * q.y + double{q.z} * q.z);
    if (!(length > 0) || !std::isfinite(length)) return false;
    value = {q.w / length, q.x / length, q.y / length, q.z / length};
    return true;
}

TClip ClipOf(const aiAnimation& animation, const NodeTree& tree, std::vector<bool>& channelled) {
    TClip clip;
    clip.Name = animation.mName.C_Str();
    const double ticks = animation.mTicksPerSecond > 0 && std::isfinite(animation.mTicksPerSecond)
                             ? animation.mTicksPerSecond
                             : DefaultTicksPerSecond;
    const double duration = animation.mDuration / ticks;
    clip.Duration = duration > 0 && std::isfinite(duration) ? duration : 0;
    for (unsigned c = 0; animation.mChannels != nullptr && c < animation.mNumChannels; ++c) {
        const aiNodeAnim* channel = animation.mChannels[c];
        if (channel == nullptr) continue;
        const std::optional<std::uint32_t> node = tree.Find(channel->mNodeName);
        if (!node) continue;
        // What a channel leaves out of the three stays as the node has it at rest.
        const TAffineParts rest = Decompose(AffineOf(tree.Nodes[*node]->mTransformation));
        TNodeChannel converted;
        converted.Node = *node;
        converted.Translations =
            KeysOf<TVectorKey>(channel->mPositionKeys, channel->mNumPositionKeys, ticks, rest.Translation, VectorOf);
        converted.Rotations =
            KeysOf<TRotationKey>(channel->mRotationKeys, channel->mNumRotationKeys, ticks, rest.Rotation, RotationOf);
        converted.Scales =
            KeysOf<TVectorKey>(channel->mScalingKeys, channel->mNumScalingKeys, ticks, rest.Scale, VectorOf);
        channelled[*node] = true;
        clip.Channels.push_back(std::move(converted));
    }
    return clip;
}

// The skin of a mesh with bones, where a clip moves any of them: each vertex's four heaviest bones,
// their weights made to add up to 1; a vertex of no bone follows the mesh's own node.
TPartMotion SkinOf(const aiMesh& mesh, std::uint32_t node, const TAffine& meshInverse, const NodeTree& tree,
                   const std::vector<bool>& moved) {
    TPartMotion skin;
    constexpr int Per = TPartMotion::JointsPerVertex;
    const std::size_t vertices = mesh.mNumVertices;
    bool anyMoved = false;
    std::vector<std::pair<const aiBone*, std::uint32_t>> bones;
    for (unsigned b = 0; b < mesh.mNumBones && bones.size() < TPartMotion::MaxJoints - 1; ++b) {
        const aiBone* bone = mesh.mBones[b];
        if (bone == nullptr) continue;
        const std::optional<std::uint32_t> boneNode = tree.Find(bone->mName);
        const TAffine offset = AffineOf(bone->mOffsetMatrix);
        if (!boneNode || !IsFinite(offset)) continue;
        anyMoved = anyMoved || moved[*boneNode];
        bones.emplace_back(bone, *boneNode);
        // The bone's transform at bind time, from the mesh's vertices where they are at rest.
        skin.Joints.push_back({*boneNode, Multiply(offset, meshInverse)});
    }
    if (!anyMoved) return {};
    skin.JointIndices.assign(Per * vertices, 0);
    skin.Weights.assign(Per * vertices, 0);
    for (std::size_t j = 0; j < bones.size(); ++j) {
        const aiBone& bone = *bones[j].first;
        for (unsigned w = 0; bone.mWeights != nullptr && w < bone.mNumWeights; ++w) {
            const aiVertexWeight& weight = bone.mWeights[w];
            if (weight.mVertexId >= vertices || !(weight.mWeight > 0) || !std::isfinite(weight.mWeight)) continue;
            // In the place of the vertex's lightest weight, where this one is heavier.
            float* weights = &skin.Weights[Per * std::size_t{weight.mVertexId}];
            const auto lightest = std::min_element(weights, weights + Per);
            if (*lightest >= weight.mWeight) continue;
            *lightest = weight.mWeight;
            skin.JointIndices[lightest - skin.Weights.data()] = static_cast<std::uint16_t>(j);
        }
    }
    std::optional<std::uint16_t> own;  // the joint of the mesh's node, once a vertex needs it
    for (std::size_t v = 0; v < vertices; ++v) {
        float* weights = &skin.Weights[Per * v];
        double sum = 0;
        for (int k = 0; k < Per; ++k) sum += weights[k];
        if (sum > 0 && std::isfinite(sum)) {
            for (int k = 0; k < Per; ++k) weights[k] = static_cast<float>(weights[k] / sum);
            continue;
        }
        if (!own) {
            own = static_cast<std::uint16_t>(skin.Joints.size());
            skin.Joints.push_back({node, meshInverse});
        }
        std::fill_n(weights, Per, 0.0f);
        weights[0] = 1;
        skin.JointIndices[Per * v] = *own;
    }
    return skin;
}

}  // namespace

void ReadAnimations(const aiScene& scene, const std::vector<TMeshPlacement>& placements, TReadScene& read) {
    if (scene.mNumAnimations == 0 || scene.mAnimations == nullptr) return;
    const NodeTree tree(scene.mRootNode);
    auto animation = std::make_shared<TModelAnimation>();
    std::vector<bool> channelled(tree.Nodes.size(), false);
    // Their morph targets' and meshes' channels are not played: each clip moves nodes only.
    for (unsigned a = 0; a < scene.mNumAnimations; ++a)
        if (const aiAnimation* clip = scene.mAnimations[a]) animation->Clips.push_back(ClipOf(*clip, tree, channelled));
    // Whether a clip moves a node: its own channel, or one of a node above it.
    std::vector<bool> moved(tree.Nodes.size(), false);
    for (std::size_t n = 0; n < tree.Nodes.size(); ++n)
        moved[n] = channelled[n] || (tree.Parents[n] >= 0 && moved[tree.Parents[n]]);

    for (std::size_t i = 0; i < placements.size() && i < read.Meshes.size(); ++i) {
        const auto found = tree.Numbers.find(placements[i].Node);
        if (found == tree.Numbers.end()) continue;
        const std::uint32_t node = found->second;
        // The mesh's vertices were put where the node has it at rest: they go back through its inverse.
        const std::optional<TAffine> inverse = Inverse(tree.Rests[node]);
        if (!inverse) continue;
        const aiMesh& mesh = *placements[i].Mesh;
        TPartMotion& motion = read.Meshes[i].Motion;
        if (mesh.mNumBones > 0 && mesh.mBones != nullptr) motion = SkinOf(mesh, node, *inverse, tree, moved);
        // A mesh whose bones stay follows its node, as one without bones does.
        if (!motion.Moves() && moved[node]) motion.Joints = {{node, *inverse}};
    }

    // The nodes kept are those the meshes' joints are, and those above them; each under the one above
    // it that is kept, the file's roots under a root of the viewer's own (which puts the model into
    // the unit sphere).
    std::vector<bool> kept(tree.Nodes.size(), false);
    for (const TReadMesh& mesh : read.Meshes)
        for (const TJoint& joint : mesh.Motion.Joints)
            for (std::int32_t n = static_cast<std::int32_t>(joint.Node); n >= 0 && !kept[n]; n = tree.Parents[n])
                kept[n] = true;
    std::vector<std::uint32_t> number(tree.Nodes.size(), 0);
    animation->Nodes.push_back({-1, IdentityAffine});
    for (std::size_t n = 0; n < tree.Nodes.size(); ++n) {
        if (!kept[n]) continue;
        number[n] = static_cast<std::uint32_t>(animation->Nodes.size());
        const std::int32_t parent = tree.Parents[n];
        animation->Nodes.push_back(
            {parent < 0 ? 0 : static_cast<std::int32_t>(number[parent]), AffineOf(tree.Nodes[n]->mTransformation)});
    }
    for (TReadMesh& mesh : read.Meshes)
        for (TJoint& joint : mesh.Motion.Joints) joint.Node = number[joint.Node];
    for (TClip& clip : animation->Clips) {
        std::erase_if(clip.Channels, [&](const TNodeChannel& channel) { return !kept[channel.Node]; });
        for (TNodeChannel& channel : clip.Channels) channel.Node = number[channel.Node];
    }
    read.Animation = std::move(animation);
}
