#include "LightMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// A hash table of 64-bit keys to 32-bit values, for the cells and the kept triangles.
class CellTable {
public:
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
    static std::uint64_t Mix(std::uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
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
        const double at = std::floor((static_cast<double>(p[i]) + 1) / 2 * grid);
        key = key << 21 | static_cast<std::uint64_t>(std::clamp(at, 0.0, grid - 1.0));
    }
    return key;
}

std::size_t TriangleCount(const std::vector<TPartView>& parts) {
    std::size_t triangles = 0;
    for (const TPartView& part : parts)
        if (part.Primitive == TPrimitive::Triangles) triangles += part.IndexCount / 3;
    return triangles;
}

}  // namespace

int LightGrid(const std::vector<TPartView>& parts, std::size_t target) {
    const std::size_t triangles = TriangleCount(parts);
    if (triangles < LightMeshFrom) return 0;
    // How many cells of a coarse grid the vertices fill (from a sample of them); a surface fills a
    // number that grows with the square of the grid's, and its light copy has about twice as many
    // triangles as it has cells.
    constexpr int Coarse = 64;
    std::size_t vertices = 0;
    for (const TPartView& part : parts)
        if (part.Primitive == TPrimitive::Triangles) vertices += part.Vertices;
    const std::size_t step = std::max<std::size_t>(1, vertices / 1000000);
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
    // Each vertex's cell, numbered as first met; the sums of the cells' vertices.
    CellTable cells(std::min<std::size_t>(part.Vertices, 1 << 20));
    std::vector<std::uint32_t> cellOf(part.Vertices);
    std::vector<double> sums;  // x, y, z, nx, ny, nz, r, g, b, a and the count of each cell
    constexpr int Fields = 11;
    for (std::size_t v = 0; v < part.Vertices; ++v) {
        const float* p = &part.Positions[3 * v];
        const auto [cell, known] = cells.Insert(CellOf(p, grid), static_cast<std::uint32_t>(cells.Size()));
        cellOf[v] = cell;
        if (!known) sums.resize(sums.size() + Fields, 0.0);
        double* sum = &sums[Fields * std::size_t{cell}];
        for (int i = 0; i < 3; ++i) sum[i] += p[i];
        if (part.Normals)
            for (int i = 0; i < 3; ++i) sum[3 + i] += part.Normals[3 * v + i];
        if (part.Colours)
            for (int i = 0; i < 4; ++i) sum[6 + i] += part.Colours[4 * v + i];
        sum[10] += 1;
    }
    if (cells.Size() >= (1u << 21)) return std::nullopt;  // too many to number a triangle's corners by
    TModelPart light;
    light.Primitive = TPrimitive::Triangles;
    light.Material.Colour = part.Colour;
    const std::size_t triangles = part.IndexCount / 3;
    CellTable kept(std::min<std::size_t>(triangles, 1 << 20));
    for (std::size_t t = 0; t < triangles; ++t) {
        const std::uint32_t a = cellOf[part.Indices[3 * t]], b = cellOf[part.Indices[3 * t + 1]],
                            c = cellOf[part.Indices[3 * t + 2]];
        if (a == b || b == c || a == c) continue;
        std::uint32_t sorted[3] = {a, b, c};
        std::sort(sorted, sorted + 3);
        const std::uint64_t key = std::uint64_t{sorted[0]} << 42 | std::uint64_t{sorted[1]} << 21 | sorted[2];
        if (kept.Insert(key, 0).second) continue;
        light.Indices.insert(light.Indices.end(), {a, b, c});
    }
    if (light.Indices.size() >= part.IndexCount / 2) return std::nullopt;
    const std::size_t count = cells.Size();
    light.Positions.resize(3 * count);
    if (part.Normals) light.Normals.resize(3 * count);
    if (part.Colours) light.Colours.resize(4 * count);
    for (std::size_t cell = 0; cell < count; ++cell) {
        const double* sum = &sums[Fields * cell];
        for (int i = 0; i < 3; ++i) light.Positions[3 * cell + i] = static_cast<float>(sum[i] / sum[10]);
        if (part.Normals) {
            const double length = std::hypot(sum[3], sum[4], sum[5]);
            for (int i = 0; i < 3; ++i)
                light.Normals[3 * cell + i] = length > 0 ? static_cast<float>(sum[3 + i] / length)
                                              : i == 2   ? 1.0f
                                                         : 0.0f;
        }
        if (part.Colours)
            for (int i = 0; i < 4; ++i)
                light.Colours[4 * cell + i] = static_cast<std::uint8_t>(std::lround(sum[6 + i] / sum[10]));
    }
    return light;
}
