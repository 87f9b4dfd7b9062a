/*
 * Samples the motion of a scene's clips within a fixed budget of work and passes the posed
 * positions to a callback. A first pass totals the moving vertices and the samples wanted, which
 * sets how many poses are allowed. The second poses the nodes once a sample and derives each
 * moving mesh's joints and vertices from them. The buffers are reused, so the callback must take
 * what it needs before it returns.
 */
#include "AnimationSpan.h"

#include "AnimationPose.h"
#include "Skinning.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double SamplesPerSecond = 30;
constexpr std::size_t MaxSamplesPerClip = 301;
// About a tenth of a second of posing vertices (or nodes).
constexpr std::size_t MaxPoseWork = std::size_t{1} << 25;

std::size_t SamplesWanted(const TClip& clip) {
    // Written as a negation so that a NaN duration also gives one sample. A clip of 2 s wants 61,
    // both ends counted.
    if (!(clip.Duration > 0)) return 1;
    const double wanted = std::ceil(clip.Duration * SamplesPerSecond) + 1;
    return wanted < MaxSamplesPerClip ? static_cast<std::size_t>(wanted) : MaxSamplesPerClip;
}

}  // namespace

void VisitPoses(const TReadScene& scene, const std::function<void(const float* positions, std::size_t count)>& visit) {
    if (!scene.Animation) return;
    const TModelAnimation& animation = *scene.Animation;
    std::size_t moving = 0;
    for (const TReadMesh& mesh : scene.Meshes)
        if (mesh.Motion.Moves()) moving += mesh.VertexCount();
    if (moving == 0 || animation.Clips.empty()) return;
    // A pose's work: its nodes and channels, and the vertices they move.
    std::size_t channels = 0;
    for (const TClip& clip : animation.Clips) channels = std::max(channels, clip.Channels.size());
    const std::size_t allowed = std::max<std::size_t>(1, MaxPoseWork / (moving + animation.Nodes.size() + channels));
    std::size_t wanted = 0;
    for (const TClip& clip : animation.Clips) wanted += SamplesWanted(clip);
    std::vector<TAffine> globals, joints;
    std::vector<float> posed;
    std::size_t used = 0;
    for (const TClip& clip : animation.Clips) {
        // Where all cannot be, each clip gets its share of those that can, its start at least.
        std::size_t samples = SamplesWanted(clip);
        // Rounds down: with 100 poses allowed and 400 wanted, 61 samples become 15. Raising shares
        // of 0 to 1 can push the sum past the allowance, so the loop checks used as well.
        if (wanted > allowed) samples = std::max<std::size_t>(1, samples * allowed / wanted);
        for (std::size_t i = 0; i < samples && used < allowed; ++i, ++used) {
            const double time =
                samples > 1 ? clip.Duration * static_cast<double>(i) / static_cast<double>(samples - 1) : 0;
            PoseNodes(animation, &clip, time, globals);
            for (const TReadMesh& mesh : scene.Meshes) {
                if (!mesh.Motion.Moves()) continue;
                PoseJoints(mesh.Motion, globals, joints);
                posed.resize(mesh.Positions.size());
                PoseVertices(mesh.Motion, joints, mesh.VertexCount(), mesh.Positions.data(), nullptr, posed.data(),
                             nullptr);
                visit(posed.data(), mesh.VertexCount());
            }
        }
    }
}
