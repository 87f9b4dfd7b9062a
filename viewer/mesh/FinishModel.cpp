#include "FinishModel.h"

#include "ClosedSurface.h"
#include "DegenerateTriangles.h"
#include "LightMesh.h"
#include "LoadError.h"
#include "NonFinite.h"
#include "SoupWelding.h"
#include "TriangleArea.h"
#include "UnitSphere.h"
#include "VertexNormals.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace {

std::size_t PrimitivesOf(const TReadMesh& mesh) {
    if (mesh.Indices.empty() && mesh.Primitive == TPrimitive::Points) return mesh.VertexCount();
    return mesh.Indices.size() / IndicesPerPrimitive(mesh.Primitive);
}

}  // namespace

void CleanMeshes(TReadScene& scene, TModel& model) {
    std::size_t finiteVertices = 0;  // used by a primitive or not
    for (TReadMesh& mesh : scene.Meshes) {
        if (mesh.Soup) WeldSoup(mesh);
        const bool inTurn = mesh.Indices.empty() && mesh.Primitive == TPrimitive::Points;
        const std::size_t skipped = LeaveOutNonFinite(mesh);
        model.SkippedVertices += skipped;
        const std::size_t finite = mesh.VertexCount() - (inTurn ? 0 : skipped);
        finiteVertices += finite;
        if (PrimitivesOf(mesh) > 0) model.Vertices += finite;
    }
    std::erase_if(scene.Meshes, [](const TReadMesh& mesh) { return PrimitivesOf(mesh) == 0; });
    if (!scene.Meshes.empty()) return;
    if (model.SkippedVertices > 0 && finiteVertices == 0) throw TLoadError("has no vertex with finite coordinates");
    if (model.SkippedVertices > 0)
        throw TLoadError("has nothing to show: every face or line has a corner whose coordinates are not finite");
    throw TLoadError("has no geometry to show (no mesh, point or line)");
}

namespace {

// The vertices of a mesh before its normals split them at creases, and the one each added vertex is
// a copy of: closed surfaces are found on the shared vertices.
struct TSplitVertices {
    std::size_t Shared = 0;
    std::vector<std::uint32_t> From;
};

// Gives the meshes their normals; where a vertex is split at a crease, it counts once for each side.
std::vector<TSplitVertices> MakeNormals(TReadScene& scene, TModel& model) {
    std::vector<TSplitVertices> splits(scene.Meshes.size());
    for (std::size_t m = 0; m < scene.Meshes.size(); ++m) {
        TReadMesh& mesh = scene.Meshes[m];
        splits[m].Shared = mesh.VertexCount();
        GiveNormals(mesh, &splits[m].From);
        model.Vertices += mesh.VertexCount() - splits[m].Shared;
    }
    return splits;
}

void CountPrimitives(const TReadScene& scene, TModel& model) {
    for (const TReadMesh& mesh : scene.Meshes) {
        const std::size_t primitives = PrimitivesOf(mesh);
        (mesh.Primitive == TPrimitive::Triangles ? model.Triangles
         : mesh.Primitive == TPrimitive::Lines   ? model.Lines
                                                 : model.Points) += primitives;
    }
}

// Whether the mesh has something that may show: a triangle with an area, a line, a point.
bool MayShow(const TReadMesh& mesh) {
    if (mesh.Primitive == TPrimitive::Triangles) return HasTriangleWithArea(mesh);
    if (mesh.Primitive == TPrimitive::Points) return PrimitivesOf(mesh) > 0;
    for (std::size_t i = 0; i + 1 < mesh.Indices.size(); i += 2)
        for (int k = 0; k < 3; ++k)
            if (mesh.Positions[3 * std::size_t{mesh.Indices[i]} + k] !=
                mesh.Positions[3 * std::size_t{mesh.Indices[i + 1]} + k])
                return true;
    return false;
}

// Leaves out the triangles without area, once the normals are made (as they were with them) and
// the model counted (its counts stay the file's), unless nothing else would be left: the checks after
// the read then say that nothing shows, and why (see Visibility.h). A mesh left with none goes, with
// its split vertices. A file of mostly such triangles is warned of.
void LeaveOutFlatTriangles(TReadScene& scene, std::vector<TSplitVertices>& splits, TModel& model) {
    if (std::none_of(scene.Meshes.begin(), scene.Meshes.end(), MayShow)) return;
    std::size_t triangles = 0, flat = 0, kept = 0;
    for (std::size_t m = 0; m < scene.Meshes.size(); ++m) {
        TReadMesh& mesh = scene.Meshes[m];
        if (mesh.Primitive == TPrimitive::Triangles) triangles += mesh.Indices.size() / 3;
        flat += LeaveOutTrianglesWithoutArea(mesh);
        if (PrimitivesOf(mesh) == 0) continue;
        if (kept != m) {
            scene.Meshes[kept] = std::move(mesh);
            splits[kept] = std::move(splits[m]);
        }
        ++kept;
    }
    scene.Meshes.resize(kept);
    splits.resize(kept);
    model.FlatTriangles = flat;
    if (flat > 0 && 2 * flat >= triangles)
        model.Warnings.push_back("left out " + std::to_string(flat) + " of its " + std::to_string(triangles) +
                                 " triangles, which have no area (corners in one place or on one line)");
}

// The light copies of the large parts that stay where they are, made on a thread of their own from
// its start until Take; where memory runs out, the model is drawn whole while it moves too.
class TLightCopies {
public:
    explicit TLightCopies(const TReadScene& scene) : copies_(scene.Meshes.size()) {
        for (const TReadMesh& mesh : scene.Meshes) views_.push_back(ViewOf(mesh));
        thread_ = std::thread([this] { Make(); });
    }
    ~TLightCopies() {
        if (thread_.joinable()) thread_.join();
    }
    TLightCopies(const TLightCopies&) = delete;
    TLightCopies& operator=(const TLightCopies&) = delete;

    // The copy of each part or none, once all are made; the meshes may change after.
    std::vector<std::optional<TModelPart>> Take() {
        thread_.join();
        return std::move(copies_);
    }
    // How part p is drawn, which its copy is drawn as.
    const TTexturing& Texturing(std::size_t p) const { return views_[p].Texturing; }
    const TSurfaceShading& Shading(std::size_t p) const { return views_[p].Shading; }

private:
    void Make() {
        try {
            // The parts of area enough to cover a picture thousands of times over get one too.
            std::vector<bool> heavy(views_.size());
            for (std::size_t p = 0; p < views_.size(); ++p) heavy[p] = TriangleArea(views_[p]) > LightMeshArea;
            const int grid =
                LightGrid(views_, LightMeshTriangles, std::find(heavy.begin(), heavy.end(), true) != heavy.end());
            if (grid > 0)
                for (std::size_t p = 0; p < views_.size(); ++p)
                    // A moving part's light copy would stay at rest while a skin moves, and its rest
                    // may lie beyond the unit sphere that the grid is laid over.
                    if ((views_[p].IndexCount / 3 >= LightMeshFrom / 8 || heavy[p]) && views_[p].Motion == nullptr)
                        copies_[p] = MakeLightPart(views_[p], grid);
        } catch (const std::bad_alloc&) {
        }
    }

    std::vector<TPartView> views_;
    std::vector<std::optional<TModelPart>> copies_;
    std::thread thread_;
};

// Whether each mesh's triangles close a surface, found on its shared vertices. A skin may fold over
// itself as it moves: no side of it is always hidden.
std::vector<TSurface> FindClosedSurfaces(const TReadScene& scene, const std::vector<TSplitVertices>& splits) {
    std::vector<TSurface> surfaces;
    for (std::size_t m = 0; m < scene.Meshes.size(); ++m) {
        const TReadMesh& mesh = scene.Meshes[m];
        if (mesh.Primitive != TPrimitive::Triangles || mesh.Motion.Skinned()) {
            surfaces.push_back(TSurface::Open);
            continue;
        }
        const std::size_t shared = splits[m].Shared;
        const std::vector<std::uint32_t>& from = splits[m].From;
        surfaces.push_back(FindClosedSurface(
            shared, mesh.Indices.size() / 3,
            [&](std::size_t t, int k) {
                const std::uint32_t v = mesh.Indices[3 * t + k];
                return v < shared ? v : from[v - shared];
            },
            [&](std::uint32_t v) {
                const float* p = &mesh.Positions[3 * std::size_t{v}];
                return std::array<double, 3>{p[0], p[1], p[2]};
            }));
    }
    return surfaces;
}

// Hands the meshes to the sink as the model's own parts, each taken from the scene.
void HandOverMeshes(TReadScene& scene, const std::vector<TSurface>& surfaces, TModelSink& sink) {
    if (scene.Animation) sink.Animation(scene.Animation);
    for (std::size_t p = 0; p < scene.Meshes.size(); ++p)
        sink.Part(TModelPart{std::move(scene.Meshes[p]), surfaces[p], -1});
}

// Hands the light copies to the sink, each drawn as its part is. Where the copy of a closed surface
// is closed too, its faces turned away need not be drawn.
void HandOverLightCopies(std::vector<std::optional<TModelPart>> copies, const TLightCopies& light,
                         const std::vector<TSurface>& surfaces, TModelSink& sink) {
    for (std::size_t p = 0; p < copies.size(); ++p) {
        if (!copies[p]) continue;
        TModelPart& part = *copies[p];
        part.Material.Texturing = light.Texturing(p);
        part.Material.Shading = light.Shading(p);
        part.Surface = surfaces[p] == TSurface::Open ? TSurface::Open : FindClosedSurface(part.Positions, part.Indices);
        part.LightFor = static_cast<int>(p);
        sink.Part(std::move(part));
    }
}

}  // namespace

bool FinishModel(TReadScene& scene, std::vector<TImage> images, std::vector<std::string> warnings, TModelSink& sink) {
    TModel model;
    model.Warnings = std::move(warnings);
    CleanMeshes(scene, model);
    FindBoundingSphere(scene, model);
    model.UpAxis = scene.UpAxis;
    model.UpSign = scene.UpSign;
    MoveIntoUnitSphere(scene, model);
    std::vector<TSplitVertices> splits = MakeNormals(scene, model);
    CountPrimitives(scene, model);
    LeaveOutFlatTriangles(scene, splits, model);
    // The light copies are made beside the search for closed surfaces.
    TLightCopies light(scene);
    const std::vector<TSurface> surfaces = FindClosedSurfaces(scene, splits);
    std::vector<std::optional<TModelPart>> copies = light.Take();
    HandOverMeshes(scene, surfaces, sink);
    HandOverLightCopies(std::move(copies), light, surfaces, sink);
    for (TImage& image : images) sink.Image(std::move(image));
    return sink.Finish(model);
}
