#include "MeshFigures.h"

#include "ClosedSurface.h"
#include "ParallelFor.h"
#include "SoupWelding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// A sum of doubles with its rounding errors carried (Neumaier's variant of Kahan's), so that a sum of
// millions of small terms keeps the precision of each.
struct TSum {
    double Sum = 0, Carry = 0;
    void Add(double x) {
        const double t = Sum + x;
        Carry += std::abs(Sum) >= std::abs(x) ? (Sum - t) + x : (x - t) + Sum;
        Sum = t;
    }
    double Value() const { return Sum + Carry; }
};

using TPoint = std::array<double, 3>;

// The part's arrays as a mesh whose coincident positions are one vertex: readers split a vertex where
// its normals or texture coordinates differ, which would leave every seam an edge of one face.
TReadMesh Welded(const TPartView& part) {
    TReadMesh mesh;
    mesh.Primitive = part.Primitive;
    mesh.Positions.assign(part.Positions, part.Positions + 3 * part.Vertices);
    if (part.Indices) mesh.Indices.assign(part.Indices, part.Indices + part.IndexCount);
    WeldSoup(mesh);
    return mesh;
}

TPoint InFile(const float* p, const TFigureFrame& frame) {
    return {frame.Centre[0] + frame.Scale * p[0], frame.Centre[1] + frame.Scale * p[1],
            frame.Centre[2] + frame.Scale * p[2]};
}

void FindBox(const TReadMesh& mesh, const TFigureFrame& frame, TSurfaceFigures& figures) {
    const std::size_t vertices = mesh.VertexCount();
    if (vertices == 0) return;
    constexpr double Huge = std::numeric_limits<double>::infinity();
    struct TBox {
        TPoint Low{Huge, Huge, Huge}, High{-Huge, -Huge, -Huge};
    };
    std::vector<TBox> boxes(PieceCount(vertices));
    ParallelFor(vertices, boxes.size(), [&](std::size_t piece, std::size_t first, std::size_t end) {
        TBox& box = boxes[piece];
        for (std::size_t v = first; v < end; ++v) {
            const TPoint p = InFile(&mesh.Positions[3 * v], frame);
            for (int i = 0; i < 3; ++i) {
                box.Low[i] = std::min(box.Low[i], p[i]);
                box.High[i] = std::max(box.High[i], p[i]);
            }
        }
    });
    figures.HasBox = true;
    figures.Low = boxes[0].Low;
    figures.High = boxes[0].High;
    for (const TBox& box : boxes)
        for (int i = 0; i < 3; ++i) {
            figures.Low[i] = std::min(figures.Low[i], box.Low[i]);
            figures.High[i] = std::max(figures.High[i], box.High[i]);
        }
}

// The area of the triangles, and six times the volume they span with the box's middle: for a closed
// surface that volume is the one it encloses wherever the point is, and a point within the model
// keeps the terms small where the model lies far from the file's origin.
void SumAreaAndVolume(const TReadMesh& mesh, const TFigureFrame& frame, TSurfaceFigures& figures) {
    const std::size_t triangles = mesh.Indices.size() / 3;
    if (triangles == 0) return;
    TPoint middle;
    for (int i = 0; i < 3; ++i) middle[i] = figures.Low[i] / 2 + figures.High[i] / 2;
    struct TSums {
        TSum Area, Volume;
    };
    std::vector<TSums> sums(PieceCount(triangles, 16384));
    ParallelFor(triangles, sums.size(), [&](std::size_t piece, std::size_t first, std::size_t end) {
        TSums& sum = sums[piece];
        for (std::size_t t = first; t < end; ++t) {
            TPoint corner[3];
            for (int k = 0; k < 3; ++k) {
                corner[k] = InFile(&mesh.Positions[3 * std::size_t{mesh.Indices[3 * t + k]}], frame);
                for (int i = 0; i < 3; ++i) corner[k][i] -= middle[i];
            }
            const TPoint &a = corner[0], &b = corner[1], &c = corner[2];
            sum.Volume.Add(closed_surface::SpannedVolume(a, b, c));
            const TPoint u{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, w{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            const TPoint n{u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
            sum.Area.Add(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]));
        }
    });
    TSum area, volume;
    for (const TSums& sum : sums) {
        area.Add(sum.Area.Sum);
        area.Add(sum.Area.Carry);
        volume.Add(sum.Volume.Sum);
        volume.Add(sum.Volume.Carry);
    }
    figures.Area = area.Value() / 2;
    figures.Volume = volume.Value() / 6;
}

// Counts the edges by how many faces each has: the edges of every triangle as pairs of vertices (the
// lower first), shared out by their lower vertex among buckets of 1024 vertices each (a counting sort
// over the triangles, in ranges at once), then within each bucket sorted by their lower vertex (a
// counting sort again) and each vertex's few by their higher one, equal edges then side by side.
void CountEdges(const TReadMesh& mesh, TSurfaceFigures& figures) {
    const std::size_t triangles = mesh.Indices.size() / 3, vertices = mesh.VertexCount();
    if (triangles == 0) return;
    const std::uint32_t* indices = mesh.Indices.data();
    const auto proper = [&](std::size_t t) {
        const std::uint32_t a = indices[3 * t], b = indices[3 * t + 1], c = indices[3 * t + 2];
        return a != b && b != c && c != a;
    };
    const auto edge = [&](std::size_t t, int k) {
        const std::uint64_t a = indices[3 * t + k], b = indices[3 * t + (k + 1) % 3];
        return a < b ? a << 32 | b : b << 32 | a;
    };
    constexpr int Shift = 10;
    constexpr std::size_t Span = std::size_t{1} << Shift;
    const std::size_t buckets = ((vertices - 1) >> Shift) + 1;
    const auto bucketOf = [](std::uint64_t key) { return static_cast<std::size_t>(key >> (32 + Shift)); };
    const std::size_t ranges = PieceCount(triangles);
    std::vector<std::size_t> at(ranges * buckets, 0);
    ParallelFor(triangles, ranges, [&](std::size_t range, std::size_t first, std::size_t end) {
        std::size_t* counts = &at[range * buckets];
        for (std::size_t t = first; t < end; ++t)
            if (proper(t))
                for (int k = 0; k < 3; ++k) ++counts[bucketOf(edge(t, k))];
    });
    const std::vector<std::size_t> start = PlaceByPiece(at, ranges, buckets);
    std::vector<std::uint64_t> edges(start[buckets]);
    ParallelFor(triangles, ranges, [&](std::size_t range, std::size_t first, std::size_t end) {
        std::size_t* next = &at[range * buckets];
        for (std::size_t t = first; t < end; ++t)
            if (proper(t))
                for (int k = 0; k < 3; ++k) {
                    const std::uint64_t key = edge(t, k);
                    edges[next[bucketOf(key)]++] = key;
                }
    });
    struct TCounts {
        std::size_t Edges = 0, Boundary = 0, NonManifold = 0;
    };
    std::vector<TCounts> counts(buckets);
    ParallelFor(buckets, PieceCount(buckets, 16), [&](std::size_t, std::size_t first, std::size_t end) {
        std::vector<std::uint32_t> higher;
        std::vector<std::size_t> from(Span + 1);
        for (std::size_t b = first; b < end; ++b) {
            const std::uint64_t* keys = edges.data() + start[b];
            const std::size_t n = start[b + 1] - start[b];
            // By the lower vertex, keeping the higher.
            std::fill(from.begin(), from.end(), 0);
            for (std::size_t i = 0; i < n; ++i) ++from[(keys[i] >> 32 & (Span - 1)) + 1];
            for (std::size_t v = 0; v < Span; ++v) from[v + 1] += from[v];
            higher.resize(n);
            for (std::size_t i = 0; i < n; ++i)
                higher[from[keys[i] >> 32 & (Span - 1)]++] = static_cast<std::uint32_t>(keys[i]);
            // from[v] is now where vertex v + 1's begin.
            TCounts& count = counts[b];
            for (std::size_t v = 0, begin = 0; v < Span; begin = from[v++]) {
                std::uint32_t* run = higher.data() + begin;
                std::uint32_t* const stop = higher.data() + from[v];
                // A vertex has a few edges: sorted by insertion.
                for (std::uint32_t* i = run + 1; i < stop; ++i)
                    for (std::uint32_t* j = i; j > run && j[-1] > j[0]; --j) std::swap(j[-1], j[0]);
                while (run != stop) {
                    std::uint32_t* past = run + 1;
                    while (past != stop && *past == *run) ++past;
                    ++count.Edges;
                    const std::ptrdiff_t faces = past - run;
                    count.Boundary += faces == 1;
                    count.NonManifold += faces >= 3;
                    run = past;
                }
            }
        }
    });
    for (const TCounts& count : counts) {
        figures.Edges += count.Edges;
        figures.BoundaryEdges += count.Boundary;
        figures.NonManifoldEdges += count.NonManifold;
    }
}

std::uint64_t Fnv1a(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (std::uint8_t byte : bytes) hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}

// What names a material's image, or empty for none.
std::string TextureKey(const TMaterial& material) {
    if (!material.TexturePath.empty()) return "file:" + material.TexturePath;
    if (!material.EmbeddedTexture.empty())
        return "bytes:" + std::to_string(material.EmbeddedTexture.size()) + ":" +
               std::to_string(Fnv1a(material.EmbeddedTexture));
    if (material.Texturing.Image >= 0) return "image:" + std::to_string(material.Texturing.Image);
    return {};
}

// What names one of a material's maps (of empty parts where it has none).
std::string MapKey(const TMaterial& material, std::size_t map) {
    const TImageSource& source = material.MapSources[map];
    std::string key = source.Path + '\0' + source.MetalnessPath + '\0' + std::to_string(source.Embedded.size()) + ':' +
                      std::to_string(Fnv1a(source.Embedded));
    if (material.Shading.Maps[map] >= 0) key += "image:" + std::to_string(material.Shading.Maps[map]);
    return key;
}

// The bytes of a value, for a key.
template <class T>
std::string BytesOf(const T& value) {
    return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

// Two materials that differ in any of their terms (their roughness, say) are two.
std::string MaterialKey(const TMaterial& material) {
    const TSurfaceShading& s = material.Shading;
    std::string key = BytesOf(material.Colour) + BytesOf(s.Metallic) + BytesOf(s.Roughness) + BytesOf(s.Emissive) +
                      BytesOf(s.NormalScale) + BytesOf(s.OcclusionStrength) + BytesOf(s.DoubleSided);
    key += TextureKey(material) + '\0' + std::to_string(static_cast<int>(material.Texturing.Alpha));
    for (std::size_t map = 0; map < MapCount; ++map) key += '\0' + MapKey(material, map);
    return key;
}

}  // namespace

TSurfaceFigures FigurePart(const TPartView& part, const TFigureFrame& frame) {
    TSurfaceFigures figures;
    // Without indices, the corners in turn (a soup not yet welded, points).
    const std::size_t primitives =
        (part.Indices ? part.IndexCount : part.Vertices) / IndicesPerPrimitive(part.Primitive);
    (part.Primitive == TPrimitive::Triangles ? figures.Triangles
     : part.Primitive == TPrimitive::Lines   ? figures.Lines
                                             : figures.Points) = primitives;
    if (part.Vertices == 0) return figures;
    const TReadMesh mesh = Welded(part);
    figures.Vertices = mesh.VertexCount();
    FindBox(mesh, frame, figures);
    if (part.Primitive != TPrimitive::Triangles) return figures;
    SumAreaAndVolume(mesh, frame, figures);
    CountEdges(mesh, figures);
    figures.Closed = figures.Edges > 0 && figures.BoundaryEdges == 0 && figures.NonManifoldEdges == 0;
    if (!figures.Closed) figures.Volume = 0;
    return figures;
}

TMeshFigures FigureParts(const std::vector<TPartView>& parts, const TFigureFrame& frame) {
    TMeshFigures figures;
    TSurfaceFigures& whole = figures.Whole;
    TSum area, volume;
    bool closed = true;
    for (const TPartView& part : parts) {
        if (part.LightFor >= 0) continue;
        const TSurfaceFigures& f = figures.Parts.emplace_back(FigurePart(part, frame));
        whole.Vertices += f.Vertices;
        whole.Triangles += f.Triangles;
        whole.Lines += f.Lines;
        whole.Points += f.Points;
        if (f.HasBox) {
            for (int i = 0; i < 3; ++i) {
                whole.Low[i] = whole.HasBox ? std::min(whole.Low[i], f.Low[i]) : f.Low[i];
                whole.High[i] = whole.HasBox ? std::max(whole.High[i], f.High[i]) : f.High[i];
            }
            whole.HasBox = true;
        }
        area.Add(f.Area);
        volume.Add(f.Volume);
        whole.Edges += f.Edges;
        whole.BoundaryEdges += f.BoundaryEdges;
        whole.NonManifoldEdges += f.NonManifoldEdges;
        if (f.Triangles > 0) closed = closed && f.Closed;
    }
    whole.Area = area.Value();
    whole.Closed = closed && whole.Edges > 0;
    whole.Volume = whole.Closed ? volume.Value() : 0;
    return figures;
}

TMeshFigures FigureMeshes(const std::vector<TReadMesh>& meshes) {
    std::vector<TPartView> views;
    std::vector<std::string> materials, textures;
    for (const TReadMesh& mesh : meshes) {
        views.push_back(ViewOf(mesh));
        materials.push_back(MaterialKey(mesh.Material));
        if (std::string texture = TextureKey(mesh.Material); !texture.empty()) textures.push_back(std::move(texture));
    }
    TMeshFigures figures = FigureParts(views);
    figures.Materials = CountDistinct(std::move(materials));
    figures.Textures = CountDistinct(std::move(textures));
    return figures;
}

TMeshFigures FigureModel(const TModel& model) {
    if (!model.Storage) return {};
    const std::vector<TPartView>& parts = model.Storage->Parts();
    TMeshFigures figures = FigureParts(parts, {model.Centre, model.Radius});
    std::vector<std::string> materials, textures;
    for (const TPartView& part : parts) {
        if (part.LightFor >= 0) continue;
        TMaterial material;
        material.Colour = part.Colour;
        material.Texturing = part.Texturing;
        material.Shading = part.Shading;
        materials.push_back(MaterialKey(material));
        if (part.Texturing.Image >= 0) textures.push_back(std::to_string(part.Texturing.Image));
    }
    figures.Materials = CountDistinct(std::move(materials));
    figures.Textures = CountDistinct(std::move(textures));
    return figures;
}

std::size_t CountDistinct(std::vector<std::string> keys) {
    std::sort(keys.begin(), keys.end());
    return static_cast<std::size_t>(std::unique(keys.begin(), keys.end()) - keys.begin());
}
