#include "SoupWelding.h"

#include <cmath>
#include <cstring>

namespace {

// The bits of a coordinate, with -0 as 0.
std::uint32_t Bits(float value) {
    if (value == 0) return 0;
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

std::uint64_t Mix(std::uint64_t h, std::uint32_t value) {
    h = (h ^ value) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

// A vertex's attributes, those of the mesh it is in and those of the welded mesh alike.
struct Attributes {
    const std::vector<float>& Positions;
    const std::vector<float>& Normals;
    const std::vector<std::uint8_t>& Colours;
    const std::vector<float>& TexCoords;

    std::uint64_t Hash(std::size_t v) const {
        std::uint64_t h = 0;
        for (int i = 0; i < 3; ++i) h = Mix(h, Bits(Positions[3 * v + i]));
        if (!Normals.empty())
            for (int i = 0; i < 3; ++i) h = Mix(h, Bits(Normals[3 * v + i]));
        if (!TexCoords.empty())
            for (int i = 0; i < 2; ++i) h = Mix(h, Bits(TexCoords[2 * v + i]));
        if (!Colours.empty())
            h = Mix(h, Colours[4 * v] | Colours[4 * v + 1] << 8 | Colours[4 * v + 2] << 16 |
                           std::uint32_t{Colours[4 * v + 3]} << 24);
        return h;
    }
};

bool Same(const Attributes& a, std::size_t v, const Attributes& b, std::size_t w) {
    for (int i = 0; i < 3; ++i)
        if (Bits(a.Positions[3 * v + i]) != Bits(b.Positions[3 * w + i])) return false;
    if (!a.Normals.empty())
        for (int i = 0; i < 3; ++i)
            if (Bits(a.Normals[3 * v + i]) != Bits(b.Normals[3 * w + i])) return false;
    if (!a.TexCoords.empty())
        for (int i = 0; i < 2; ++i)
            if (Bits(a.TexCoords[2 * v + i]) != Bits(b.TexCoords[2 * w + i])) return false;
    if (!a.Colours.empty())
        for (int i = 0; i < 4; ++i)
            if (a.Colours[4 * v + i] != b.Colours[4 * w + i]) return false;
    return true;
}

template <class T>
void Append(std::vector<T>& to, const std::vector<T>& from, std::size_t v, int per) {
    if (!from.empty()) to.insert(to.end(), from.begin() + per * v, from.begin() + per * (v + 1));
}

}  // namespace

void WeldSoup(TReadMesh& mesh) {
    const std::size_t corners = mesh.VertexCount();
    if (mesh.Normals.size() != mesh.Positions.size()) mesh.Normals.clear();
    if (mesh.Colours.size() != 4 * corners) mesh.Colours.clear();
    if (mesh.TexCoords.size() != 2 * corners) mesh.TexCoords.clear();
    TReadMesh welded;
    welded.Positions.reserve(corners);  // a closed soup's vertices are about a sixth of its corners
    const Attributes from{mesh.Positions, mesh.Normals, mesh.Colours, mesh.TexCoords};
    const Attributes to{welded.Positions, welded.Normals, welded.Colours, welded.TexCoords};
    // Open addressing: vertex + 1 of the welded vertices, 0 for an empty slot; grown at half full.
    std::vector<std::uint32_t> slots(std::size_t{1} << 16, 0);
    std::size_t used = 0;
    const auto insert = [&](std::uint32_t vertex) {
        const std::size_t mask = slots.size() - 1;
        for (std::size_t slot = to.Hash(vertex) & mask;; slot = (slot + 1) & mask)
            if (slots[slot] == 0) {
                slots[slot] = vertex + 1;
                return;
            }
    };
    const auto finite = [](const float* p) {
        return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
    };
    std::vector<std::uint32_t> remap(corners);
    for (std::size_t v = 0; v < corners; ++v) {
        const bool usable = finite(&mesh.Positions[3 * v]);
        std::uint32_t found = 0;
        if (usable) {
            const std::size_t mask = slots.size() - 1;
            for (std::size_t slot = from.Hash(v) & mask; slots[slot] != 0; slot = (slot + 1) & mask)
                if (Same(from, v, to, slots[slot] - 1)) {
                    found = slots[slot];
                    break;
                }
        }
        if (found != 0) {
            remap[v] = found - 1;
            continue;
        }
        const std::uint32_t vertex = static_cast<std::uint32_t>(welded.VertexCount());
        Append(welded.Positions, mesh.Positions, v, 3);
        Append(welded.Normals, mesh.Normals, v, 3);
        Append(welded.Colours, mesh.Colours, v, 4);
        Append(welded.TexCoords, mesh.TexCoords, v, 2);
        remap[v] = vertex;
        if (!usable) continue;
        if (2 * ++used > slots.size()) {
            slots.assign(2 * slots.size(), 0);
            for (std::uint32_t w = 0; w < vertex; ++w)
                if (finite(&welded.Positions[3 * std::size_t{w}])) insert(w);
        }
        insert(vertex);
    }
    for (std::uint32_t& index : mesh.Indices) index = remap[index];
    welded.Positions.shrink_to_fit();
    mesh.Positions = std::move(welded.Positions);
    mesh.Normals = std::move(welded.Normals);
    mesh.Colours = std::move(welded.Colours);
    mesh.TexCoords = std::move(welded.TexCoords);
    mesh.Soup = false;
}
