#include "VertexNormals.h"

#include "ParallelFor.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

struct Vector {
    double X = 0, Y = 0, Z = 0;
    double Dot(const Vector& o) const { return X * o.X + Y * o.Y + Z * o.Z; }
    double Length() const { return std::sqrt(Dot(*this)); }
};

Vector At(const std::vector<float>& values, std::size_t v) {
    return {values[3 * v], values[3 * v + 1], values[3 * v + 2]};
}

// Twice the triangle's area along its normal: longer the larger it is.
Vector FaceNormal(const TReadMesh& mesh, std::size_t t) {
    const std::uint32_t* corner = &mesh.Indices[3 * t];
    const Vector a = At(mesh.Positions, corner[0]), b = At(mesh.Positions, corner[1]),
                 c = At(mesh.Positions, corner[2]);
    const Vector u{b.X - a.X, b.Y - a.Y, b.Z - a.Z}, w{c.X - a.X, c.Y - a.Y, c.Z - a.Z};
    Vector n{u.Y * w.Z - u.Z * w.Y, u.Z * w.X - u.X * w.Z, u.X * w.Y - u.Y * w.X};
    if (!std::isfinite(n.X) || !std::isfinite(n.Y) || !std::isfinite(n.Z)) return {};
    return n;
}

Vector Unit(const Vector& v) {
    const double length = v.Length();
    if (!(length > 0) || !std::isfinite(length)) return {};
    return {v.X / length, v.Y / length, v.Z / length};
}

void Store(std::vector<float>& values, std::size_t v, const Vector& n) {
    const Vector unit = Unit(n);
    const bool usable = unit.Dot(unit) > 0;
    values[3 * v] = static_cast<float>(unit.X);
    values[3 * v + 1] = static_cast<float>(unit.Y);
    values[3 * v + 2] = usable ? static_cast<float>(unit.Z) : 1.0f;  // a vertex without area faces the eye
}

bool Usable(const std::vector<float>& normals, std::size_t v) {
    const Vector n = At(normals, v);
    const double length = n.Length();
    return std::isfinite(length) && length > 1e-20;
}

// The area-weighted sum of the faces about each vertex, as unit vectors. Each piece of the work owns
// a range of vertices and goes through all the triangles in order, adding in only its own corners:
// the sums are then the same to the bit in every run, however the pieces are scheduled.
std::vector<float> SmoothNormals(const TReadMesh& mesh) {
    const std::size_t vertices = mesh.VertexCount(), triangles = mesh.Indices.size() / 3;
    std::vector<float> sums(3 * vertices, 0.0f);
    ParallelFor(vertices, PieceCount(triangles), [&](std::size_t, std::size_t first, std::size_t end) {
        const std::uint32_t low = static_cast<std::uint32_t>(first), high = static_cast<std::uint32_t>(end);
        for (std::size_t t = 0; t < triangles; ++t) {
            const std::uint32_t* corner = &mesh.Indices[3 * t];
            const bool a = corner[0] - low < high - low, b = corner[1] - low < high - low,
                       c = corner[2] - low < high - low;
            if (!(a || b || c)) continue;
            const Vector n = FaceNormal(mesh, t);
            for (int k = 0; k < 3; ++k) {
                if (corner[k] - low >= high - low) continue;
                float* sum = &sums[3 * std::size_t{corner[k]}];
                sum[0] += static_cast<float>(n.X);
                sum[1] += static_cast<float>(n.Y);
                sum[2] += static_cast<float>(n.Z);
            }
        }
        for (std::size_t v = first; v < end; ++v) Store(sums, v, At(sums, v));
    });
    return sums;
}

// Appends a copy of vertex v's attributes (not its normal) and returns its index.
std::uint32_t CopyVertex(TReadMesh& mesh, std::uint32_t v, std::vector<std::uint32_t>* splitFrom) {
    if (splitFrom) splitFrom->push_back(v);
    const std::size_t copy = mesh.VertexCount();
    for (int i = 0; i < 3; ++i) mesh.Positions.push_back(mesh.Positions[3 * std::size_t{v} + i]);
    if (!mesh.Colours.empty())
        for (int i = 0; i < 4; ++i) mesh.Colours.push_back(mesh.Colours[4 * std::size_t{v} + i]);
    if (!mesh.TexCoords.empty())
        for (int i = 0; i < 2; ++i) mesh.TexCoords.push_back(mesh.TexCoords[2 * std::size_t{v} + i]);
    if (!mesh.Tangents.empty())
        for (int i = 0; i < 4; ++i) mesh.Tangents.push_back(mesh.Tangents[4 * std::size_t{v} + i]);
    if (!mesh.Scalars.empty()) mesh.Scalars.push_back(mesh.Scalars[v]);
    constexpr int Per = TPartMotion::JointsPerVertex;
    if (!mesh.Motion.Weights.empty())
        for (int i = 0; i < Per; ++i) {
            mesh.Motion.JointIndices.push_back(mesh.Motion.JointIndices[Per * std::size_t{v} + i]);
            mesh.Motion.Weights.push_back(mesh.Motion.Weights[Per * std::size_t{v} + i]);
        }
    return static_cast<std::uint32_t>(copy);
}

// Made normals, each vertex where faces meet at a crease split into one per side.
void MakeNormals(TReadMesh& mesh, std::vector<std::uint32_t>* splitFrom) {
    const std::size_t vertices = mesh.VertexCount(), triangles = mesh.Indices.size() / 3;
    std::vector<float> normals = SmoothNormals(mesh);
    // A vertex is at a crease where a face about it turns away from its smooth normal by more than
    // half the crease angle: two faces that far apart on either side are a crease apart.
    const double halfCrease = std::cos(CreaseDegrees / 2 * std::numbers::pi / 180);
    std::vector<std::uint8_t> creased(vertices, 0);
    std::atomic<bool> anyCreased{false};
    ParallelFor(triangles, [&](std::size_t, std::size_t first, std::size_t end) {
        bool found = false;
        for (std::size_t t = first; t < end; ++t) {
            const Vector n = Unit(FaceNormal(mesh, t));
            if (n.Dot(n) == 0) continue;  // a face without area leans nowhere
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t v = mesh.Indices[3 * t + k];
                if (n.Dot(At(normals, v)) < halfCrease) {
                    std::atomic_ref<std::uint8_t>(creased[v]).store(1, std::memory_order_relaxed);
                    found = true;
                }
            }
        }
        if (found) anyCreased = true;
    });
    if (!anyCreased) {
        mesh.Normals = std::move(normals);
        return;
    }
    // The corners at each creased vertex, by vertex (a counting sort), then grouped: a corner joins the
    // first group whose first face is within the crease angle of its own face, else starts one.
    std::vector<std::uint32_t> start(vertices + 1, 0);
    for (std::size_t c = 0; c < 3 * triangles; ++c)
        if (creased[mesh.Indices[c]]) ++start[mesh.Indices[c] + 1];
    for (std::size_t v = 0; v < vertices; ++v) start[v + 1] += start[v];
    std::vector<std::uint32_t> corners(start[vertices]);
    {
        std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
        for (std::size_t c = 0; c < 3 * triangles; ++c)
            if (creased[mesh.Indices[c]]) corners[next[mesh.Indices[c]]++] = static_cast<std::uint32_t>(c);
    }
    Free(creased);
    const double crease = std::cos(CreaseDegrees * std::numbers::pi / 180);
    struct Group {
        Vector First, Sum;
        std::uint32_t Vertex;
    };
    std::vector<Group> groups;
    for (std::size_t v = 0; v < vertices; ++v) {
        if (start[v] == start[v + 1]) continue;
        groups.clear();
        for (std::uint32_t i = start[v]; i < start[v + 1]; ++i) {
            const std::uint32_t c = corners[i];
            const Vector area = FaceNormal(mesh, c / 3), n = Unit(area);
            Group* group = nullptr;
            for (Group& g : groups)
                if (n.Dot(g.First) >= crease || (n.Dot(n) == 0 && &g == &groups.front())) {
                    group = &g;
                    break;
                }
            if (group == nullptr) {
                const std::uint32_t vertex = groups.empty()
                                                 ? static_cast<std::uint32_t>(v)
                                                 : CopyVertex(mesh, static_cast<std::uint32_t>(v), splitFrom);
                groups.push_back({n, {}, vertex});
                group = &groups.back();
            }
            group->Sum = {group->Sum.X + area.X, group->Sum.Y + area.Y, group->Sum.Z + area.Z};
            mesh.Indices[c] = group->Vertex;
        }
        normals.resize(mesh.Positions.size());
        for (const Group& g : groups) Store(normals, g.Vertex, g.Sum);
    }
    mesh.Normals = std::move(normals);
}

}  // namespace

void GiveNormals(TReadMesh& mesh, std::vector<std::uint32_t>* splitFrom) {
    if (mesh.Primitive != TPrimitive::Triangles) {
        mesh.Normals.clear();
        Free(mesh.Tangents);
        return;
    }
    // Tangents are of the stored normals: with made ones, they are made per pixel too (as glTF has it).
    if (mesh.Tangents.size() != 4 * mesh.VertexCount()) Free(mesh.Tangents);
    if (mesh.Normals.size() != mesh.Positions.size()) {
        Free(mesh.Tangents);
        MakeNormals(mesh, splitFrom);
        return;
    }
    // How many faces the stored normals put on the side their winding says, and how many not.
    const std::size_t vertices = mesh.VertexCount(), triangles = mesh.Indices.size() / 3;
    std::atomic<std::size_t> against{0}, along{0}, unusable{0};
    ParallelFor(triangles, [&](std::size_t, std::size_t first, std::size_t end) {
        std::size_t a = 0, b = 0;
        for (std::size_t t = first; t < end; ++t) {
            const Vector n = FaceNormal(mesh, t);
            Vector stored;
            for (int k = 0; k < 3; ++k) {
                const Vector s = At(mesh.Normals, mesh.Indices[3 * t + k]);
                stored = {stored.X + s.X, stored.Y + s.Y, stored.Z + s.Z};
            }
            const double agreement = n.Dot(stored);
            a += agreement < 0;
            b += agreement > 0;
        }
        against += a;
        along += b;
    });
    ParallelFor(vertices, [&](std::size_t, std::size_t first, std::size_t end) {
        std::size_t count = 0;
        for (std::size_t v = first; v < end; ++v) count += !Usable(mesh.Normals, v);
        unusable += count;
    });
    if (against > along) {
        mesh.Normals.clear();
        Free(mesh.Tangents);
        MakeNormals(mesh, splitFrom);
        return;
    }
    if (unusable == 0) {
        // Stored normals need not be of unit length; the renderer's lighting expects them so.
        ParallelFor(vertices, [&](std::size_t, std::size_t first, std::size_t end) {
            for (std::size_t v = first; v < end; ++v) Store(mesh.Normals, v, At(mesh.Normals, v));
        });
        return;
    }
    const std::vector<float> made = SmoothNormals(mesh);
    ParallelFor(vertices, [&](std::size_t, std::size_t first, std::size_t end) {
        for (std::size_t v = first; v < end; ++v)
            Store(mesh.Normals, v, Usable(mesh.Normals, v) ? At(mesh.Normals, v) : At(made, v));
    });
}
