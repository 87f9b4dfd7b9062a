#include "ModelLoader.h"

#include "AnimationSpan.h"
#include "ClosedSurface.h"
#include "LightMesh.h"
#include "ModelImages.h"
#include "ModelTransfer.h"
#include "ParallelFor.h"
#include "SceneReading.h"
#include "SoupWelding.h"
#include "VertexNormals.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <thread>

namespace {

bool IsFinite(const float* p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

// Leaves out the vertices of mesh whose coordinates are not finite, with the primitives that use
// them; returns how many there were. Points drawn in turn are taken out of the arrays, others are
// left where they are (at the centre), used by nothing.
std::size_t LeaveOutNonFinite(TReadMesh& mesh) {
    const std::size_t vertices = mesh.VertexCount();
    std::size_t skipped = 0;
    for (std::size_t v = 0; v < vertices; ++v) skipped += !IsFinite(&mesh.Positions[3 * v]);
    if (skipped == 0) return 0;
    constexpr std::size_t Per = TPartMotion::JointsPerVertex;
    if (mesh.Indices.empty() && mesh.Primitive == TPrimitive::Points) {
        std::size_t kept = 0;
        for (std::size_t v = 0; v < vertices; ++v) {
            if (!IsFinite(&mesh.Positions[3 * v])) continue;
            std::copy_n(&mesh.Positions[3 * v], 3, &mesh.Positions[3 * kept]);
            if (!mesh.Colours.empty()) std::copy_n(&mesh.Colours[4 * v], 4, &mesh.Colours[4 * kept]);
            if (!mesh.Normals.empty()) std::copy_n(&mesh.Normals[3 * v], 3, &mesh.Normals[3 * kept]);
            if (!mesh.TexCoords.empty()) std::copy_n(&mesh.TexCoords[2 * v], 2, &mesh.TexCoords[2 * kept]);
            if (mesh.Motion.Skinned()) {
                std::copy_n(&mesh.Motion.JointIndices[Per * v], Per, &mesh.Motion.JointIndices[Per * kept]);
                std::copy_n(&mesh.Motion.Weights[Per * v], Per, &mesh.Motion.Weights[Per * kept]);
            }
            ++kept;
        }
        mesh.Positions.resize(3 * kept);
        if (!mesh.Colours.empty()) mesh.Colours.resize(4 * kept);
        if (!mesh.Normals.empty()) mesh.Normals.resize(3 * kept);
        if (!mesh.TexCoords.empty()) mesh.TexCoords.resize(2 * kept);
        if (mesh.Motion.Skinned()) {
            mesh.Motion.JointIndices.resize(Per * kept);
            mesh.Motion.Weights.resize(Per * kept);
        }
        return skipped;
    }
    const std::size_t per = IndicesPerPrimitive(mesh.Primitive);
    std::size_t kept = 0;
    for (std::size_t first = 0; first + per <= mesh.Indices.size(); first += per) {
        bool usable = true;
        for (std::size_t i = 0; i < per; ++i)
            usable = usable && IsFinite(&mesh.Positions[3 * std::size_t{mesh.Indices[first + i]}]);
        if (!usable) continue;
        std::copy_n(&mesh.Indices[first], per, &mesh.Indices[kept]);
        kept += per;
    }
    mesh.Indices.resize(kept);
    for (std::size_t v = 0; v < vertices; ++v)
        if (!IsFinite(&mesh.Positions[3 * v])) std::fill_n(&mesh.Positions[3 * v], 3, 0.0f);
    return skipped;
}

// Calls take(p) for every vertex that frames the model, every step-th of each mesh's (or pose's):
// those that stay where they are, and those that move in every pose of the model's clips (not at
// rest, which a skin's bind pose may be far from: a model lying down where its clips stand it up).
template <class Take>
void ForFramingVertices(const TReadScene& scene, std::size_t step, const Take& take) {
    for (const TReadMesh& mesh : scene.Meshes)
        if (!mesh.Motion.Moves())
            for (std::size_t v = 0; v < mesh.VertexCount(); v += step) take(&mesh.Positions[3 * v]);
    VisitPoses(scene, [&](const float* positions, std::size_t count) {
        for (std::size_t v = 0; v < count; v += step) take(&positions[3 * v]);
    });
}

// The per-axis values between which all but a share of a sample of the vertices lie: the box of the
// model's bulk. The sample (every n-th vertex, at most about a million) is taken the same way each time.
std::pair<std::array<double, 3>, std::array<double, 3>> BulkBox(const TReadScene& scene, std::size_t vertices,
                                                                   double share) {
    const std::size_t step = std::max<std::size_t>(1, vertices / (1 << 20));
    std::array<double, 3> low{}, high{};
    // The axes at once, each sampling on its own.
    ParallelFor(3, 3, [&](std::size_t, std::size_t i, std::size_t) {
        std::vector<float> axis;
        axis.reserve(vertices / step + 1);
        ForFramingVertices(scene, step, [&](const float* p) { axis.push_back(p[i]); });
        // At least the one farthest out on each side: a single stray vertex among a few is one.
        const std::size_t cut =
            std::max<std::size_t>(1, static_cast<std::size_t>(share * static_cast<double>(axis.size())));
        const auto at = [&](std::size_t k) { return axis.begin() + static_cast<std::ptrdiff_t>(k); };
        std::nth_element(axis.begin(), at(cut), axis.end());
        low[i] = axis[cut];
        // The high one lies among those above the low one, which need no second look.
        const std::size_t top = axis.size() - 1 - cut;
        std::nth_element(top > cut ? at(cut + 1) : axis.begin(), at(top), axis.end());
        high[i] = axis[top];
    });
    return {low, high};
}

// The sphere about the centre of a box, reaching the farthest vertex inside it: of every finite
// vertex that frames the model, or of the bulk's where a few stray vertices lie so far out (ten times
// the bulk's size on an axis) that framing them would shrink the rest to a dot. Those then lie
// outside the unit sphere.
void FindBoundingSphere(const TReadScene& scene, TModel& model) {
    constexpr double Huge = std::numeric_limits<double>::max();
    std::array<double, 3> low{Huge, Huge, Huge}, high{-Huge, -Huge, -Huge};
    std::size_t vertices = 0;
    ForFramingVertices(scene, 1, [&](const float* p) {
        ++vertices;
        for (int i = 0; i < 3; ++i) {
            low[i] = std::min<double>(low[i], p[i]);
            high[i] = std::max<double>(high[i], p[i]);
        }
    });
    if (low[0] > high[0]) return;
    std::array<double, 3> frameLow = low, frameHigh = high;
    if (vertices >= 20) {
        const auto [bulkLow, bulkHigh] = BulkBox(scene, vertices, 0.005);
        // The bulk's size on its largest axis measures what is far: a flat model's thin axis does not.
        double bulkSize = 0;
        for (int i = 0; i < 3; ++i) bulkSize = std::max(bulkSize, bulkHigh[i] - bulkLow[i]);
        bool stray = false;
        for (int i = 0; i < 3; ++i)
            stray = stray || (high[i] - low[i]) > 10 * std::max(bulkHigh[i] - bulkLow[i], 0.01 * bulkSize);
        if (stray && bulkSize > 0) frameLow = bulkLow, frameHigh = bulkHigh;
    }
    for (int i = 0; i < 3; ++i) model.Centre[i] = frameLow[i] / 2 + frameHigh[i] / 2;
    double farthest = 0;
    ForFramingVertices(scene, 1, [&](const float* p) {
        bool inside = true;
        for (int i = 0; i < 3; ++i) inside = inside && p[i] >= frameLow[i] && p[i] <= frameHigh[i];
        if (!inside) return;
        const double dx = p[0] - model.Centre[0], dy = p[1] - model.Centre[1], dz = p[2] - model.Centre[2];
        farthest = std::max(farthest, dx * dx + dy * dy + dz * dz);
    });
    // A model of one point, or of points all in one place, is framed as a sphere of unit radius.
    model.Radius = farthest > 0 && std::isfinite(farthest) ? std::sqrt(farthest) : 1;
    const auto unit = [&](double x, int i) { return static_cast<float>((x - model.Centre[i]) / model.Radius); };
    for (int i = 0; i < 3; ++i) {
        model.BoxLow[i] = unit(frameLow[i], i);
        model.BoxHigh[i] = unit(frameHigh[i], i);
        model.WholeLow[i] = unit(low[i], i);
        model.WholeHigh[i] = unit(high[i], i);
    }
}

// The animation's joints in the unit sphere too: the file's roots under one that moves them into it,
// and each joint taking a vertex from the unit sphere back to the file's coordinates first.
void MoveIntoUnitSphere(TReadScene& scene, const TModel& model) {
    if (!scene.Animation) return;
    const double r = model.Radius;
    const auto& c = model.Centre;
    scene.Animation->Nodes.at(0).Rest = {1 / r, 0, 0, -c[0] / r, 0, 1 / r, 0, -c[1] / r, 0, 0, 1 / r, -c[2] / r};
    const TAffine fromUnit{r, 0, 0, c[0], 0, r, 0, c[1], 0, 0, r, c[2]};
    for (TReadMesh& mesh : scene.Meshes)
        for (TJoint& joint : mesh.Motion.Joints) joint.Bind = Multiply(joint.Bind, fromUnit);
}

void MoveIntoUnitSphere(TReadMesh& mesh, const TModel& model) {
    ParallelFor(mesh.VertexCount(), [&](std::size_t, std::size_t first, std::size_t end) {
        for (std::size_t v = first; v < end; ++v)
            for (int i = 0; i < 3; ++i) {
                float& x = mesh.Positions[3 * v + i];
                x = static_cast<float>((x - model.Centre[i]) / model.Radius);
            }
    });
}

std::size_t PrimitivesOf(const TReadMesh& mesh) {
    if (mesh.Indices.empty() && mesh.Primitive == TPrimitive::Points) return mesh.VertexCount();
    return mesh.Indices.size() / IndicesPerPrimitive(mesh.Primitive);
}

// Writes an array and frees it, its pages given back as they are written: the array and its copy in
// the hand-over are not both whole at any time.
template <class T>
void WriteAndFree(TModelWriter& out, std::vector<T>& values) {
    constexpr std::size_t Piece = (std::size_t{16} << 20) / sizeof(T);
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    out.BeginArray(values.size(), sizeof(T));
    for (std::size_t first = 0; first < values.size(); first += Piece) {
        const std::size_t count = std::min(Piece, values.size() - first);
        out.Append(values.data() + first, count);
        // The whole pages of what was written; its contents are not read again.
        const auto from = (reinterpret_cast<std::uintptr_t>(values.data() + first) + page - 1) / page * page;
        const auto to = reinterpret_cast<std::uintptr_t>(values.data() + first + count) / page * page;
        if (from < to) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
    }
    out.EndArray();
    Free(values);
}

// Welds, leaves out what is not finite, makes normals, moves the model into the unit sphere and
// writes it, with light copies of its large parts and its images, each array freed once written.
bool FinishAndWrite(TReadScene& scene, TModelImages& images, int fd) {
    TModel model;
    model.Warnings = std::move(images.Warnings);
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
    if (scene.Meshes.empty()) {
        if (model.SkippedVertices > 0 && finiteVertices == 0) throw TLoadError("has no vertex with finite coordinates");
        if (model.SkippedVertices > 0)
            throw TLoadError("has nothing to show: every face or line has a corner whose coordinates are not finite");
        throw TLoadError("has no geometry to show (no mesh, point or line)");
    }
    FindBoundingSphere(scene, model);
    model.UpAxis = scene.UpAxis;
    model.UpSign = scene.UpSign;
    for (TReadMesh& mesh : scene.Meshes) MoveIntoUnitSphere(mesh, model);
    MoveIntoUnitSphere(scene, model);
    // Closed surfaces are found on the shared vertices: those split at a crease count as the one they
    // were split from.
    std::vector<std::vector<std::uint32_t>> splitFrom(scene.Meshes.size());
    std::vector<std::size_t> unsplit;
    for (std::size_t m = 0; m < scene.Meshes.size(); ++m) {
        TReadMesh& mesh = scene.Meshes[m];
        unsplit.push_back(mesh.VertexCount());
        GiveNormals(mesh, &splitFrom[m]);
        // Where a vertex was split at a crease, it counts once for each side.
        model.Vertices += mesh.VertexCount() - unsplit[m];
    }
    for (const TReadMesh& mesh : scene.Meshes) {
        const std::size_t primitives = PrimitivesOf(mesh);
        (mesh.Primitive == TPrimitive::Triangles ? model.Triangles
         : mesh.Primitive == TPrimitive::Lines   ? model.Lines
                                                 : model.Points) += primitives;
    }

    // The light copies are made beside the search for closed surfaces.
    std::vector<TPartView> views;
    for (const TReadMesh& mesh : scene.Meshes) views.push_back(ArraysOf(mesh));
    std::vector<std::optional<TModelPart>> light(views.size());
    std::thread lighter([&] {
        try {
            const int grid = LightGrid(views);
            if (grid > 0)
                for (std::size_t p = 0; p < views.size(); ++p)
                    // A moving part's light copy would stay at rest while a skin moves, and its rest
                    // may lie beyond the unit sphere that the grid is laid over.
                    if (views[p].IndexCount / 3 >= LightMeshFrom / 8 && !scene.Meshes[p].Motion.Moves())
                        light[p] = MakeLightPart(views[p], grid);
        } catch (const std::bad_alloc&) {
            // then the model is drawn whole while it moves too
        }
    });
    struct Joiner {
        std::thread& Thread;
        ~Joiner() {
            if (Thread.joinable()) Thread.join();
        }
    } joiner{lighter};
    std::vector<TSurface> surfaces;
    for (std::size_t m = 0; m < scene.Meshes.size(); ++m) {
        const TReadMesh& mesh = scene.Meshes[m];
        // A skin may fold over itself as it moves: no side of it is always hidden.
        if (mesh.Primitive != TPrimitive::Triangles || mesh.Motion.Skinned()) {
            surfaces.push_back(TSurface::Open);
            continue;
        }
        const std::size_t shared = unsplit[m];
        const std::vector<std::uint32_t>& from = splitFrom[m];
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

    lighter.join();
    // Each array is freed once written, so that the model is not held twice over.
    TModelWriter out(fd);
    if (scene.Animation) out.Animation(*scene.Animation);
    for (std::size_t p = 0; p < scene.Meshes.size(); ++p) {
        TReadMesh& mesh = scene.Meshes[p];
        out.BeginPart(mesh.Primitive, surfaces[p], mesh.Material, -1, &mesh.Motion);
        mesh.Motion = {};
        WriteAndFree(out, mesh.Positions);
        WriteAndFree(out, mesh.Normals);
        WriteAndFree(out, mesh.Colours);
        WriteAndFree(out, mesh.TexCoords);
        WriteAndFree(out, mesh.Indices);
    }
    for (std::size_t p = 0; p < light.size(); ++p) {
        if (!light[p]) continue;
        TModelPart& part = *light[p];
        part.Material.Texturing = views[p].Texturing;  // drawn as its part is
        // Where the copy of a closed surface is closed too, its faces turned away need not be drawn.
        const TSurface surface =
            surfaces[p] == TSurface::Open ? TSurface::Open : FindClosedSurface(part.Positions, part.Indices);
        out.BeginPart(part.Primitive, surface, part.Material, static_cast<int>(p));
        out.Array(part.Positions);
        out.Array(part.Normals);
        out.Array(part.Colours);
        out.Array(part.TexCoords);
        out.Array(part.Indices);
    }
    for (TImage& image : images.Images) {
        out.Image(image);
        Free(image.Pixels);
    }
    return out.Finish(model);
}

}  // namespace

void CheckModelFile(const std::string& path) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) throw TLoadError(std::strerror(errno));
    if (S_ISDIR(status.st_mode)) throw TLoadError("is a directory");
    if (!S_ISREG(status.st_mode)) throw TLoadError("is not a regular file");
    if (std::FILE* file = std::fopen(path.c_str(), "rb"))
        std::fclose(file);
    else
        throw TLoadError(std::strerror(errno));
    if (status.st_size == 0) throw TLoadError("is empty");
}

bool StreamModel(const std::string& path, int fd, const TProgress& progress, bool leaveSceneToExit) {
    CheckModelFile(path);
    try {
        TReadScene scene = ReadScene(path, progress, leaveSceneToExit);
        TModelImages images = LoadModelImages(scene, path);
        return FinishAndWrite(scene, images, fd);
    } catch (const std::bad_alloc&) {
        throw TLoadError("not enough memory to read it");
    }
}

TModel LoadModel(const std::string& path, const TProgress& progress) {
    const int fd = memfd_create("kadrix-view-model", MFD_CLOEXEC);
    if (fd < 0) throw TLoadError(std::string("cannot read it: ") + std::strerror(errno));
    struct Closer {
        int Fd;
        ~Closer() { close(Fd); }
    } closer{fd};
    if (!StreamModel(path, fd, progress, false))
        throw TLoadError(std::string("cannot hold the model: ") + std::strerror(errno));
    return ReadModel(fd);
}
