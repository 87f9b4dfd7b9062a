#include "LightMesh.h"

#include "ParallelFor.h"
#include "ReadMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// A hash table of 64-bit keys to 32-bit values, for the cells and the kept triangles.
class CellTable {
public:
    static std::uint64_t Mix(std::uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    explicit CellTable(std::size_t expected) {
        std::size_t size = 1024;
        while (size < 2 * expected) size *= 2;
        keys_.assign(size, Empty);
        values_.resize(size);
    }
    // The value of key, added with value where it is not there yet; second tells whether it was.
    std::pair<std::uint32_t, bool> Insert(std::uint64_t key, std::uint32_t value) {
        if (2 * (used_ + 1) > keys_.size()) Grow();
        const std::size_t mask = keys_.size() - 1;
        for (std::size_t slot = Mix(key) & mask;; slot = (slot + 1) & mask) {
            if (keys_[slot] == key) return {values_[slot], true};
            if (keys_[slot] == Empty) {
                keys_[slot] = key;
                values_[slot] = value;
                ++used_;
                return {value, false};
            }
        }
    }
    std::size_t Size() const { return used_; }

private:
    static constexpr std::uint64_t Empty = ~std::uint64_t{0};
    void Grow() {
        std::vector<std::uint64_t> keys(2 * keys_.size(), Empty);
        std::vector<std::uint32_t> values(2 * keys_.size());
        const std::size_t mask = keys.size() - 1;
        for (std::size_t i = 0; i < keys_.size(); ++i) {
            if (keys_[i] == Empty) continue;
            std::size_t slot = Mix(keys_[i]) & mask;
            while (keys[slot] != Empty) slot = (slot + 1) & mask;
            keys[slot] = keys_[i];
            values[slot] = values_[i];
        }
        keys_ = std::move(keys);
        values_ = std::move(values);
    }

    std::vector<std::uint64_t> keys_;
    std::vector<std::uint32_t> values_;
    std::size_t used_ = 0;
};

std::uint64_t CellOf(const float* p, int grid) {
    std::uint64_t key = 0;
    for (int i = 0; i < 3; ++i) {
        // The unit box, [-1, 1] on each axis, in grid cells; a point on its far side in the last.
        // (One that is not a number, which the loader leaves out before, in the first.)
        const double at = std::floor((static_cast<double>(p[i]) + 1) / 2 * grid);
        key = key << 21 | static_cast<std::uint64_t>(at >= 0 ? std::min(at, grid - 1.0) : 0.0);
    }
    return key;
}

std::size_t TriangleCount(const std::vector<TPartView>& parts) {
    std::size_t triangles = 0;
    for (const TPartView& part : parts)
        if (part.Primitive == TPrimitive::Triangles) triangles += part.IndexCount / 3;
    return triangles;
}

// The sums of a cell's vertices: x, y, z, nx, ny, nz, r, g, b, a, u, v, the value (--scalars) and
// their count.
constexpr int Fields = 14, Count = 13;

// The piece of the work, of that many, that a cell or a kept triangle (by its key) falls to.
std::size_t PieceOfKey(std::uint64_t key, std::size_t pieces) {
    return static_cast<std::size_t>((CellTable::Mix(key) >> 40) % pieces);
}

// The cells the vertices of a part fall into. They are shared out among pieces of the work by their
// hash, each numbering its own in the order their first vertices come and summing their vertices in
// order; the pieces' numbers follow one another. The same in every run, however the pieces are
// scheduled.
struct TCells {
    std::size_t Pieces = 0;
    std::vector<std::vector<double>> Sums;  // each piece's, Fields a cell
    std::vector<std::size_t> Offset;        // where each piece's cells begin among all, and the last the count
    std::vector<std::uint32_t> Of;          // each vertex's cell among all

    std::size_t Count() const { return Offset[Pieces]; }
};

// Each vertex's piece, by its cell.
std::vector<std::uint8_t> VertexPieces(const TPartView& part, int grid, std::size_t pieces) {
    std::vector<std::uint8_t> pieceOf(part.Vertices);
    ParallelFor(part.Vertices, [&](std::size_t, std::size_t first, std::size_t end) {
        for (std::size_t v = first; v < end; ++v)
            pieceOf[v] = static_cast<std::uint8_t>(PieceOfKey(CellOf(&part.Positions[3 * v], grid), pieces));
    });
    return pieceOf;
}

// Adds vertex v of the part to the sums of its cell (Fields of them at s).
void AddToCell(const TPartView& part, const float* texCoords, std::size_t v, double* s) {
    const float* p = &part.Positions[3 * v];
    for (int i = 0; i < 3; ++i) s[i] += p[i];
    if (part.Normals)
        for (int i = 0; i < 3; ++i) s[3 + i] += part.Normals[3 * v + i];
    if (part.Colours)
        for (int i = 0; i < 4; ++i) s[6 + i] += part.Colours[4 * v + i];
    if (texCoords)
        for (int i = 0; i < 2; ++i) s[10 + i] += texCoords[2 * v + i];
    if (part.Scalars) s[12] += part.Scalars[v];
    s[Count] += 1;
}

// Numbers the cells of the piece's vertices (items from first to end) within the piece, noting each
// vertex's, and sums them. (Each piece writes its own vertices' alone.)
void SumPieceCells(const TPartView& part, int grid, const float* texCoords, const std::uint32_t* first,
                   const std::uint32_t* end, std::vector<double>& sum, std::vector<std::uint32_t>& cellOf) {
    CellTable cells(1024);  // grown as needed: a grid for a light copy has few cells
    for (const std::uint32_t* item = first; item < end; ++item) {
        const std::size_t v = *item;
        const auto [cell, known] =
            cells.Insert(CellOf(&part.Positions[3 * v], grid), static_cast<std::uint32_t>(cells.Size()));
        cellOf[v] = cell;
        if (!known) sum.resize(sum.size() + Fields, 0.0);
        AddToCell(part, texCoords, v, &sum[Fields * std::size_t{cell}]);
    }
}

// The cells of the part's vertices with that many cells across, numbered among all once there are
// not too many to number a triangle's corners by (2^21); where there are, Of stays numbered within
// the pieces.
TCells CellsOf(const TPartView& part, int grid, const float* texCoords) {
    const std::size_t vertices = part.Vertices;
    TCells cells;
    cells.Pieces = std::min<std::size_t>(PieceCount(vertices, 1 << 15), 254);
    const std::size_t pieces = cells.Pieces;
    cells.Sums.resize(pieces);
    std::vector<std::uint8_t> pieceOf = VertexPieces(part, grid, pieces);
    std::vector<std::size_t> start;
    const std::vector<std::uint32_t> items = ItemsByPiece(pieceOf, pieces, start);
    cells.Of.resize(vertices);
    ParallelFor(pieces, pieces, [&](std::size_t, std::size_t piece, std::size_t) {
        SumPieceCells(part, grid, texCoords, &items[start[piece]], &items[start[piece + 1]], cells.Sums[piece],
                      cells.Of);
    });
    cells.Offset.assign(pieces + 1, 0);
    for (std::size_t piece = 0; piece < pieces; ++piece)
        cells.Offset[piece + 1] = cells.Offset[piece] + cells.Sums[piece].size() / Fields;
    if (cells.Count() >= (1u << 21)) return cells;
    ParallelFor(vertices, [&](std::size_t, std::size_t first, std::size_t end) {
        for (std::size_t v = first; v < end; ++v) cells.Of[v] += static_cast<std::uint32_t>(cells.Offset[pieceOf[v]]);
    });
    return cells;
}

// Light vertex cell at the mean of its sums (with their mean normal's direction, +z where they
// cancel out).
void PlaceMeanVertex(const double* sum, std::size_t cell, TModelPart& light) {
    for (int k = 0; k < 3; ++k) light.Positions[3 * cell + k] = static_cast<float>(sum[k] / sum[Count]);
    if (!light.Normals.empty()) {
        const double length = std::hypot(sum[3], sum[4], sum[5]);
        for (int k = 0; k < 3; ++k)
            light.Normals[3 * cell + k] = length > 0 ? static_cast<float>(sum[3 + k] / length) : k == 2 ? 1.0f : 0.0f;
    }
    if (!light.Colours.empty())
        for (int k = 0; k < 4; ++k)
            light.Colours[4 * cell + k] = static_cast<std::uint8_t>(std::lround(sum[6 + k] / sum[Count]));
    if (!light.TexCoords.empty())
        for (int k = 0; k < 2; ++k) light.TexCoords[2 * cell + k] = static_cast<float>(sum[10 + k] / sum[Count]);
    if (!light.Scalars.empty()) light.Scalars[cell] = static_cast<float>(sum[12] / sum[Count]);
}

// The light copy's vertices, one for each cell, with the attributes of the part that it keeps.
TModelPart LightVertices(const TPartView& part, const float* texCoords, const TCells& cells) {
    const std::size_t count = cells.Count();
    TModelPart light;
    light.Primitive = TPrimitive::Triangles;
    light.Material.Colour = part.Colour;
    // Drawn as its part is; its tangents are made per pixel.
    light.Material.Shading = part.Shading;
    light.Positions.resize(3 * count);
    if (part.Normals) light.Normals.resize(3 * count);
    if (part.Colours) light.Colours.resize(4 * count);
    if (texCoords) light.TexCoords.resize(2 * count);
    if (part.Scalars) light.Scalars.resize(count);
    ParallelFor(cells.Pieces, cells.Pieces, [&](std::size_t, std::size_t piece, std::size_t) {
        const std::vector<double>& sums = cells.Sums[piece];
        for (std::size_t i = 0; i < sums.size() / Fields; ++i)
            PlaceMeanVertex(&sums[Fields * i], cells.Offset[piece] + i, light);
    });
    return light;
}

// Marks a triangle that is not kept, its corners not in three cells.
constexpr std::uint64_t NoKey = ~std::uint64_t{0};

// The key of triangle t by the cells of its corners (written to corners), the same for each order
// of them; NoKey where two are in the same cell.
std::uint64_t TriangleKey(const TPartView& part, const std::vector<std::uint32_t>& cellOf, std::size_t t,
                          std::uint32_t* corners) {
    for (int k = 0; k < 3; ++k) corners[k] = cellOf[part.Indices[3 * t + k]];
    if (corners[0] == corners[1] || corners[1] == corners[2] || corners[0] == corners[2]) return NoKey;
    std::uint32_t sorted[3] = {corners[0], corners[1], corners[2]};
    std::sort(sorted, sorted + 3);
    return std::uint64_t{sorted[0]} << 42 | std::uint64_t{sorted[1]} << 21 | sorted[2];
}

// The light copy's triangles, as the cells of their corners: a triangle is kept where its corners
// are in three cells, the first of those alike. The three are shared out among the pieces as the
// cells were.
std::vector<std::uint32_t> KeptTriangles(const TPartView& part, const TCells& cells) {
    const std::size_t triangles = part.IndexCount / 3, pieces = cells.Pieces;
    std::vector<std::uint8_t> pieceOfTriangle(triangles);
    ParallelFor(triangles, [&](std::size_t, std::size_t first, std::size_t end) {
        std::uint32_t corners[3];
        for (std::size_t t = first; t < end; ++t) {
            const std::uint64_t key = TriangleKey(part, cells.Of, t, corners);
            pieceOfTriangle[t] = key == NoKey ? 255 : static_cast<std::uint8_t>(PieceOfKey(key, pieces));
        }
    });
    std::vector<std::size_t> start;
    const std::vector<std::uint32_t> items = ItemsByPiece(pieceOfTriangle, pieces, start);
    Free(pieceOfTriangle);
    std::vector<std::vector<std::uint32_t>> kept(pieces);
    ParallelFor(pieces, pieces, [&](std::size_t, std::size_t piece, std::size_t) {
        CellTable seen(1024);
        std::uint32_t corners[3];
        for (std::size_t i = start[piece]; i < start[piece + 1]; ++i) {
            if (seen.Insert(TriangleKey(part, cells.Of, items[i], corners), 0).second) continue;
            kept[piece].insert(kept[piece].end(), corners, corners + 3);
        }
    });
    std::vector<std::uint32_t> indices;
    for (const auto& piece : kept) indices.insert(indices.end(), piece.begin(), piece.end());
    return indices;
}

}  // namespace

int LightGrid(const std::vector<TPartView>& parts, std::size_t target, bool heavy) {
    const std::size_t triangles = TriangleCount(parts);
    if (triangles < LightMeshFrom && !heavy) return 0;
    // How many cells of a coarse grid the vertices fill (from a sample of them); a surface fills a
    // number that grows with the square of the grid's, and its light copy has about twice as many
    // triangles as it has cells.
    constexpr int Coarse = 64;
    std::size_t vertices = 0;
    for (const TPartView& part : parts)
        if (part.Primitive == TPrimitive::Triangles) vertices += part.Vertices;
    const std::size_t step = std::max<std::size_t>(1, vertices / 200000);
    CellTable cells(Coarse * Coarse * 8);
    for (const TPartView& part : parts) {
        if (part.Primitive != TPrimitive::Triangles) continue;
        for (std::size_t v = 0; v < part.Vertices; v += step) cells.Insert(CellOf(&part.Positions[3 * v], Coarse), 0);
    }
    if (cells.Size() == 0) return 0;
    const double grid = Coarse * std::sqrt(static_cast<double>(target) / (2.0 * static_cast<double>(cells.Size())));
    return static_cast<int>(std::clamp(grid, 8.0, 2048.0));
}

std::optional<TModelPart> MakeLightPart(const TPartView& part, int grid) {
    if (part.Primitive != TPrimitive::Triangles || part.Indices == nullptr || grid <= 0) return std::nullopt;
    // Texture coordinates are kept where an image is drawn by them (the base colour's or a map's).
    const bool imaged = part.Texturing.Image >= 0 || std::any_of(part.Shading.Maps.begin(), part.Shading.Maps.end(),
                                                                 [](int image) { return image >= 0; });
    const float* texCoords = imaged ? part.TexCoords : nullptr;
    TCells cells = CellsOf(part, grid, texCoords);
    if (cells.Count() >= (1u << 21)) return std::nullopt;  // too many to number a triangle's corners by
    TModelPart light = LightVertices(part, texCoords, cells);
    Free(cells.Sums);
    light.Indices = KeptTriangles(part, cells);
    if (light.Indices.size() >= part.IndexCount / 2) return std::nullopt;
    return light;
}
