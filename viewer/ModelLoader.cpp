#include "ModelLoader.h"

#include "ClosedSurface.h"
#include "ModelTransfer.h"

#include <assimp/Importer.hpp>
#include <assimp/ProgressHandler.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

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
#include <iterator>
#include <new>
#include <thread>

namespace {

class ProgressForwarder : public Assimp::ProgressHandler {
public:
    explicit ProgressForwarder(const TProgress& progress) : progress_(progress) {}
    bool Update(float percentage) override {
        if (progress_) progress_(percentage);
        return true;
    }

private:
    const TProgress& progress_;
};

bool IsFinite(const std::array<double, 3>& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

std::uint8_t ColourByte(float channel) {
    if (!(channel > 0)) return 0;
    if (channel >= 1) return 255;
    return static_cast<std::uint8_t>(std::lround(channel * 255));
}

std::array<float, 4> MaterialColour(const aiScene& scene, unsigned index) {
    std::array<float, 4> colour{0.8f, 0.8f, 0.8f, 1.0f};
    if (index >= scene.mNumMaterials) return colour;
    aiColor4D found;
    const aiMaterial* material = scene.mMaterials[index];
    if (aiGetMaterialColor(material, AI_MATKEY_COLOR_DIFFUSE, &found) == AI_SUCCESS ||
        aiGetMaterialColor(material, AI_MATKEY_BASE_COLOR, &found) == AI_SUCCESS) {
        colour = {std::clamp(found.r, 0.0f, 1.0f), std::clamp(found.g, 0.0f, 1.0f), std::clamp(found.b, 0.0f, 1.0f),
                  1.0f};
    }
    return colour;
}

// A mesh where a node of the scene puts it: the node's transform and those of the nodes above it.
struct TInstance {
    const aiMesh* Mesh;
    double Transform[3][4];  // a point's coordinates in the scene: Transform x (x, y, z, 1)
    double Normals[3][3];    // a normal's direction in the scene: the inverse transpose, up to a scale
};

TInstance InstanceOf(const aiMesh& mesh, const aiMatrix4x4& m) {
    TInstance instance{&mesh, {}, {}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column) instance.Transform[row][column] = m[row][column];
    // The cofactors of the linear part are its inverse transpose times its determinant; a mirroring
    // transform's negative determinant would turn the normals inside out.
    const auto& t = instance.Transform;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            const int r1 = (row + 1) % 3, r2 = (row + 2) % 3, c1 = (column + 1) % 3, c2 = (column + 2) % 3;
            instance.Normals[row][column] = t[r1][c1] * t[r2][c2] - t[r1][c2] * t[r2][c1];
        }
    const double determinant = t[0][0] * instance.Normals[0][0] + t[0][1] * instance.Normals[0][1] +
                               t[0][2] * instance.Normals[0][2];
    if (determinant < 0)
        for (auto& row : instance.Normals)
            for (double& value : row) value = -value;
    return instance;
}

std::array<double, 3> Place(const TInstance& instance, const aiVector3D& p) {
    const auto& t = instance.Transform;
    return {t[0][0] * p.x + t[0][1] * p.y + t[0][2] * p.z + t[0][3],
            t[1][0] * p.x + t[1][1] * p.y + t[1][2] * p.z + t[1][3],
            t[2][0] * p.x + t[2][1] * p.y + t[2][2] * p.z + t[2][3]};
}

// Every mesh as often as nodes put it into the scene, under their transforms.
std::vector<TInstance> CollectInstances(const aiScene& scene) {
    std::vector<TInstance> instances;
    if (scene.mRootNode == nullptr) return instances;
    // Walked without recursion: a damaged file's tree can be deep enough to end the stack.
    std::vector<std::pair<const aiNode*, aiMatrix4x4>> pending{{scene.mRootNode, scene.mRootNode->mTransformation}};
    std::size_t visited = 0;
    while (!pending.empty()) {
        const auto [node, transform] = pending.back();
        pending.pop_back();
        if (++visited > (std::size_t{1} << 24)) throw TLoadError("is damaged: its tree of nodes does not end");
        for (unsigned i = 0; i < node->mNumMeshes; ++i)
            if (node->mMeshes[i] < scene.mNumMeshes) instances.push_back(InstanceOf(*scene.mMeshes[node->mMeshes[i]], transform));
        for (unsigned i = 0; i < node->mNumChildren; ++i)
            if (const aiNode* child = node->mChildren[i]) pending.emplace_back(child, transform * child->mTransformation);
    }
    return instances;
}

// The sphere about the centre of the bounding box of every finite vertex, reaching the farthest.
void FindBoundingSphere(const std::vector<TInstance>& instances, TModel& model) {
    constexpr double Huge = std::numeric_limits<double>::max();
    std::array<double, 3> low{Huge, Huge, Huge}, high{-Huge, -Huge, -Huge};
    bool any = false;
    for (const TInstance& instance : instances) {
        const aiMesh& mesh = *instance.Mesh;
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            const std::array<double, 3> p = Place(instance, mesh.mVertices[v]);
            if (!IsFinite(p)) continue;
            any = true;
            for (int i = 0; i < 3; ++i) {
                low[i] = std::min(low[i], p[i]);
                high[i] = std::max(high[i], p[i]);
            }
        }
    }
    if (!any) return;
    for (int i = 0; i < 3; ++i) model.Centre[i] = low[i] / 2 + high[i] / 2;
    double farthest = 0;
    for (const TInstance& instance : instances) {
        const aiMesh& mesh = *instance.Mesh;
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            const std::array<double, 3> p = Place(instance, mesh.mVertices[v]);
            if (!IsFinite(p)) continue;
            const double dx = p[0] - model.Centre[0], dy = p[1] - model.Centre[1], dz = p[2] - model.Centre[2];
            farthest = std::max(farthest, dx * dx + dy * dy + dz * dz);
        }
    }
    // A model of one point, or of points all in one place, is framed as a sphere of unit radius.
    model.Radius = farthest > 0 && std::isfinite(farthest) ? std::sqrt(farthest) : 1;
    for (int i = 0; i < 3; ++i) {
        model.BoxLow[i] = static_cast<float>((low[i] - model.Centre[i]) / model.Radius);
        model.BoxHigh[i] = static_cast<float>((high[i] - model.Centre[i]) / model.Radius);
    }
}

TPrimitive PrimitiveOf(const aiMesh& mesh) {
    if (mesh.mPrimitiveTypes & aiPrimitiveType_TRIANGLE) return TPrimitive::Triangles;
    if (mesh.mPrimitiveTypes & aiPrimitiveType_LINE) return TPrimitive::Lines;
    return TPrimitive::Points;
}

// An array of count items of per values each, written in pieces: make(i, values) fills item i's.
template <class T, class Make>
void WriteArrayOf(TModelWriter& out, std::size_t count, int per, const Make& make) {
    constexpr std::size_t Piece = 2048;
    T piece[Piece * 4];
    out.BeginArray();
    for (std::size_t first = 0; first < count; first += Piece) {
        const std::size_t items = std::min(Piece, count - first);
        for (std::size_t i = 0; i < items; ++i) make(first + i, &piece[per * i]);
        out.Append(piece, items * per);
    }
    out.EndArray();
}

// One mesh where a node puts it, as a part written out: its finite vertices placed and moved into
// the unit sphere, its faces of the mesh's primitive that use only those. A part left without any
// is taken back; false then.
bool ConvertMesh(const aiScene& scene, const TInstance& instance, TModel& model, TModelWriter& out) {
    const aiMesh& mesh = *instance.Mesh;
    // Vertices without faces are a point cloud.
    const TPrimitive primitive = mesh.mNumFaces == 0 ? TPrimitive::Points : PrimitiveOf(mesh);
    const unsigned count = mesh.mNumVertices;
    std::vector<bool> finite(count);
    std::size_t skipped = 0;
    out.BeginPart(primitive, MaterialColour(scene, mesh.mMaterialIndex));
    WriteArrayOf<float>(out, count, 3, [&](std::size_t v, float* position) {
        const std::array<double, 3> p = Place(instance, mesh.mVertices[v]);
        finite[v] = IsFinite(p);
        skipped += !finite[v];
        // One that is not finite is left at the centre, and used by nothing.
        for (int i = 0; i < 3; ++i)
            position[i] = finite[v] ? static_cast<float>((p[i] - model.Centre[i]) / model.Radius) : 0.0f;
    });
    const bool normals = primitive == TPrimitive::Triangles && mesh.mNormals != nullptr;
    WriteArrayOf<float>(out, normals ? count : 0, 3, [&](std::size_t v, float* normal) {
        const auto& m = instance.Normals;
        const aiVector3D& n = mesh.mNormals[v];
        double turned[3];
        for (int i = 0; i < 3; ++i) turned[i] = m[i][0] * n.x + m[i][1] * n.y + m[i][2] * n.z;
        const double length = std::hypot(turned[0], turned[1], turned[2]);
        const bool usable = std::isfinite(length) && length > 0;
        for (int i = 0; i < 3; ++i) normal[i] = usable ? static_cast<float>(turned[i] / length) : i == 2 ? 1.0f : 0.0f;
    });
    WriteArrayOf<std::uint8_t>(out, mesh.mColors[0] != nullptr ? count : 0, 4, [&](std::size_t v, std::uint8_t* colour) {
        const aiColor4D& c = mesh.mColors[0][v];
        colour[0] = ColourByte(c.r);
        colour[1] = ColourByte(c.g);
        colour[2] = ColourByte(c.b);
        colour[3] = 255;
    });

    const std::size_t per = IndicesPerPrimitive(primitive);
    std::uint32_t piece[3 * 2048];
    std::size_t inPiece = 0, indices = 0;
    const auto add = [&](const unsigned* corners) {
        for (std::size_t i = 0; i < per; ++i) piece[inPiece++] = corners[i];
        if (inPiece + per > std::size(piece)) {
            out.Append(piece, inPiece);
            indices += inPiece;
            inPiece = 0;
        }
    };
    out.BeginArray();
    if (mesh.mNumFaces == 0) {
        for (unsigned v = 0; v < count; ++v)
            if (finite[v]) add(&v);
    } else {
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& face = mesh.mFaces[f];
            if (face.mNumIndices != per) continue;  // another primitive than the mesh's, which assimp split off
            bool usable = true;
            for (unsigned i = 0; i < per; ++i) usable = usable && face.mIndices[i] < count && finite[face.mIndices[i]];
            if (usable) add(face.mIndices);
        }
    }
    out.Append(piece, inPiece);
    indices += inPiece;
    out.EndArray();

    model.SkippedVertices += skipped;
    if (indices == 0) {
        out.DropPart();
        return false;
    }
    (primitive == TPrimitive::Triangles ? model.Triangles
     : primitive == TPrimitive::Lines   ? model.Lines
                                        : model.Points) += indices / per;
    model.Vertices += count - skipped;
    return true;
}

// Whether the triangles of an instance close a surface, found from assimp's mesh while ConvertMesh
// takes it over. A vertex whose place is not finite leaves it open, as do faces of another kind.
TSurface SurfaceOf(const TInstance& instance, const std::array<double, 3>& centre, double radius) {
    const aiMesh& mesh = *instance.Mesh;
    if (PrimitiveOf(mesh) != TPrimitive::Triangles) return TSurface::Open;
    for (unsigned f = 0; f < mesh.mNumFaces; ++f)
        if (mesh.mFaces[f].mNumIndices != 3) return TSurface::Open;
    // In the unit sphere, as the part's vertices will be.
    const auto position = [&](std::uint32_t v) {
        std::array<double, 3> p = Place(instance, mesh.mVertices[v]);
        for (int i = 0; i < 3; ++i) p[i] = (p[i] - centre[i]) / radius;
        return p;
    };
    for (unsigned v = 0; v < mesh.mNumVertices; ++v)
        if (!IsFinite(position(v))) return TSurface::Open;
    return FindClosedSurface(
        mesh.mNumVertices, mesh.mNumFaces, [&](std::size_t t, int k) { return mesh.mFaces[t].mIndices[k]; }, position);
}

// Refuses a scene with a face without vertices, or one that refers to a vertex its mesh does not have.
void CheckFaces(const aiScene& scene) {
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene.mMeshes[m];
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& face = mesh.mFaces[f];
            if (face.mNumIndices == 0 || face.mIndices == nullptr) throw TLoadError("is damaged: a face has no vertices");
            for (unsigned i = 0; i < face.mNumIndices; ++i)
                if (face.mIndices[i] >= mesh.mNumVertices)
                    throw TLoadError("a face refers to vertex " + std::to_string(face.mIndices[i] + 1) +
                                     " of a mesh of " + std::to_string(mesh.mNumVertices) + " vertices");
        }
    }
}

// Whether a mesh has a vertex of its own for every corner of every face, as STL and OBJ files are read:
// those are joined where they share their position and attributes, which makes them a mesh to count
// vertices in (and a third of the size). Joining an indexed mesh takes long and changes nothing.
bool HasUnsharedVertices(const aiScene& scene) {
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene.mMeshes[m];
        std::size_t corners = 0;
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) corners += mesh.mFaces[f].mNumIndices;
        if (mesh.mNumFaces > 1 && mesh.mNumVertices >= corners) return true;
    }
    return false;
}

// A mesh of vertices without faces (a point cloud, as PLY and OBJ files hold them) gets a point face
// for each vertex, as assimp's post-processing steps drop meshes without faces.
void GivePointCloudsFaces(aiScene& scene) {
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        aiMesh& mesh = *scene.mMeshes[m];
        if (mesh.mNumFaces != 0 || mesh.mNumVertices == 0) continue;
        mesh.mFaces = new aiFace[mesh.mNumVertices];
        mesh.mNumFaces = mesh.mNumVertices;
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            mesh.mFaces[v].mNumIndices = 1;
            mesh.mFaces[v].mIndices = new unsigned[1]{v};
        }
        mesh.mPrimitiveTypes = aiPrimitiveType_POINT;
    }
}

// What assimp says, shortened to its first line, or in plainer words where it ran out of memory.
std::string ImportFailure(const char* error) {
    std::string said = error != nullptr ? error : "";
    if (said.find("bad_alloc") != std::string::npos) return "not enough memory to read it";
    if (said.find("No suitable reader") != std::string::npos) return "unknown file format";
    said = said.substr(0, said.find('\n'));
    return said.empty() ? "cannot be read" : "cannot be read: " + said;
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
    auto owned = std::make_unique<Assimp::Importer>();
    Assimp::Importer& importer = *owned;
    // Released on the way out, by a return or an exception alike.
    struct Leaver {
        std::unique_ptr<Assimp::Importer>& Importer;
        bool Leave;
        ~Leaver() {
            if (Leave) static_cast<void>(Importer.release());
        }
    } leaver{owned, leaveSceneToExit};
    importer.SetProgressHandler(new ProgressForwarder(progress));  // the importer owns it
    // Points and lines are drawn as they are: none of them is dropped.
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, 0);
    const aiScene* scene = nullptr;
    try {
        // The faces are checked before any post-processing step reads them: those steps trust their
        // indices. (assimp's own validation would also refuse point clouds, whose meshes have no faces.)
        scene = importer.ReadFile(path, 0);
        if (scene != nullptr) {
            CheckFaces(*scene);
            // The scene is the importer's, and post-processing changes it in place anyway.
            GivePointCloudsFaces(const_cast<aiScene&>(*scene));
            // The nodes' transforms are applied while the meshes are taken over: assimp's step for it
            // copies every mesh.
            unsigned steps = aiProcess_Triangulate | aiProcess_GenSmoothNormals | aiProcess_SortByPType;
            if (HasUnsharedVertices(*scene)) steps |= aiProcess_JoinIdenticalVertices;
            scene = importer.ApplyPostProcessing(steps);
        }
    } catch (const std::bad_alloc&) {
        throw TLoadError("not enough memory to read it");
    }
    if (scene == nullptr) throw TLoadError(ImportFailure(importer.GetErrorString()));
    TModel model;  // the counts and bounds; the parts go straight out
    TModelWriter out(fd);
    try {
        const std::vector<TInstance> instances = CollectInstances(*scene);
        FindBoundingSphere(instances, model);
        // Which surfaces are closed is found beside the conversion, on a thread of its own.
        std::vector<TSurface> surfaces(instances.size(), TSurface::Open);
        std::jthread finder([&instances, &surfaces, centre = model.Centre, radius = model.Radius] {
            try {
                for (std::size_t i = 0; i < instances.size(); ++i) surfaces[i] = SurfaceOf(instances[i], centre, radius);
            } catch (const std::bad_alloc&) {
                // the rest stay open: all their faces are drawn
            }
        });
        std::vector<std::size_t> partInstances;
        for (std::size_t i = 0; i < instances.size(); ++i)
            if (ConvertMesh(*scene, instances[i], model, out)) partInstances.push_back(i);
        finder.join();
        for (std::size_t p = 0; p < partInstances.size(); ++p) out.SetSurface(p, surfaces[partInstances[p]]);
    } catch (const std::bad_alloc&) {
        throw TLoadError("not enough memory to read it");
    }
    if (out.Parts() == 0)
        throw TLoadError(model.SkippedVertices > 0 ? "has no vertex with finite coordinates"
                                                   : "has no geometry to show (no mesh, point or line)");
    return out.Finish(model);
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
    lseek(fd, 0, SEEK_SET);
    return ReadModel(fd);
}
