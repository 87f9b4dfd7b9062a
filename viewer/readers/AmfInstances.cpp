/*
 * Lists the scene's nodes once, then uses the list twice: to put the layout's transforms on the
 * instances' nodes, and to compare each object node's face count with the layout's volumes. The
 * first step is all or nothing, since transforms are gathered and checked before any is written.
 * The second runs whether or not the first succeeded, and only adds warnings. Nodes and layout are
 * matched by name, through views into strings that the scene and the layout own, so both must
 * outlive the call's work.
 */
#include "AmfInstances.h"

#include <assimp/scene.h>

#include <map>
#include <numeric>
#include <set>
#include <string_view>
#include <utility>

namespace {

// Every node of the scene, the root first; none where there are more than a damaged file's tree
// could hold of a sound one (it is walked without recursion: it may be deep enough to end the stack).
std::vector<aiNode*> Nodes(const aiScene& scene) {
    std::vector<aiNode*> nodes, pending;
    if (scene.mRootNode != nullptr) pending.push_back(scene.mRootNode);
    while (!pending.empty()) {
        aiNode* node = pending.back();
        pending.pop_back();
        // Past 2^24 nodes the empty list leaves both steps of MendAmfScene with nothing to do, so
        // the scene is unchanged and no warning is given.
        if (nodes.size() >= (std::size_t{1} << 24)) return {};
        nodes.push_back(node);
        for (unsigned i = 0; i < node->mNumChildren; ++i)
            if (node->mChildren != nullptr && node->mChildren[i] != nullptr) pending.push_back(node->mChildren[i]);
    }
    return nodes;
}

std::string_view NameOf(const aiNode& node) { return {node.mName.C_Str(), node.mName.length}; }

// The transforms to give the instances' nodes, or none where the nodes are not the layout's.
std::optional<std::vector<std::pair<aiNode*, aiMatrix4x4>>> InstanceNodes(const std::vector<aiNode*>& nodes,
                                                                          const TAmfLayout& layout) {
    std::map<std::string_view, const TAmfConstellation*> constellations;
    for (const TAmfConstellation& constellation : layout.Constellations)
        constellations.emplace(constellation.Id, &constellation);
    // Filled without touching the scene: a mismatch found at a later node can then still drop the
    // whole set.
    std::vector<std::pair<aiNode*, aiMatrix4x4>> placed;
    for (aiNode* node : nodes) {
        const auto found = constellations.find(NameOf(*node));
        if (found == constellations.end()) continue;
        const std::vector<TAmfInstance>& instances = found->second->Instances;
        // A constellation with no instances passes with a null child array, as there is nothing to
        // index.
        if (node->mNumMeshes != 0 || node->mNumChildren != instances.size() ||
            (node->mChildren == nullptr && !instances.empty()))
            return std::nullopt;
        // Children and instances are paired by position, the object id serving as a check. Two
        // instances of the same object are told apart by their order alone.
        for (std::size_t i = 0; i < instances.size(); ++i) {
            aiNode* child = node->mChildren[i];
            if (child == nullptr || child->mNumMeshes != 0 || child->mNumChildren != 1 || child->mChildren == nullptr ||
                child->mChildren[0] == nullptr || NameOf(*child->mChildren[0]) != instances[i].ObjectId)
                return std::nullopt;
            const auto t = InstanceTransform(instances[i]);
            // Given row by row, with the offsets in the fourth column: no rotation and a deltax of
            // 5 make the first row 1, 0, 0, 5.
            const aiMatrix4x4 m(static_cast<ai_real>(t[0][0]), static_cast<ai_real>(t[0][1]),
                                static_cast<ai_real>(t[0][2]), static_cast<ai_real>(t[0][3]),
                                static_cast<ai_real>(t[1][0]), static_cast<ai_real>(t[1][1]),
                                static_cast<ai_real>(t[1][2]), static_cast<ai_real>(t[1][3]),
                                static_cast<ai_real>(t[2][0]), static_cast<ai_real>(t[2][1]),
                                static_cast<ai_real>(t[2][2]), static_cast<ai_real>(t[2][3]), 0, 0, 0, 1);
            placed.emplace_back(child, m);
        }
    }
    return placed;
}

}  // namespace

void MendAmfScene(aiScene& scene, const TAmfLayout& layout, std::vector<std::string>& warnings) {
    const std::vector<aiNode*> nodes = Nodes(scene);
    // Replaces the node's transform outright instead of multiplying it, so nothing of the earlier
    // one remains.
    if (const auto placed = InstanceNodes(nodes, layout))
        for (const auto& [node, transform] : *placed) node->mTransformation = transform;
    // Each object once, however many instances place it.
    std::set<std::string_view> told;
    for (const aiNode* node : nodes) {
        const auto object = layout.Objects.find(std::string(NameOf(*node)));
        // Nodes without meshes are passed over, as they have no faces to compare.
        if (object == layout.Objects.end() || node->mNumMeshes == 0 || told.count(object->first) > 0) continue;
        const std::vector<std::size_t>& volumes = object->second.VolumeTriangles;
        const std::size_t all = std::accumulate(volumes.begin(), volumes.end(), std::size_t{0});
        std::size_t faces = 0;
        // A mesh number beyond the scene's array is not counted, which keeps the lookup in bounds.
        for (unsigned i = 0; i < node->mNumMeshes; ++i)
            if (node->mMeshes[i] < scene.mNumMeshes) faces += scene.mMeshes[node->mMeshes[i]]->mNumFaces;
        // Volumes of 12 and 20 triangles with 12 faces read give a warning that 20 of 32 are left
        // out. Volumes of 12 and 0 give none, since the first holds all there is; nor does any
        // other face count, which the first volume alone would not explain.
        if (volumes.size() < 2 || faces != volumes.front() || faces == all) continue;
        // Marked only once a warning is due, so a copy that did not qualify does not silence a
        // later one that does.
        told.insert(object->first);
        // A name as long as a line is named no further.
        const std::string name = object->first.size() <= 64 ? "object " + object->first : "an object";
        warnings.push_back("of " + name + "'s " + std::to_string(volumes.size()) +
                           " volumes assimp reads the first alone: " + std::to_string(all - faces) + " of its " +
                           std::to_string(all) + " triangles are left out");
    }
}
