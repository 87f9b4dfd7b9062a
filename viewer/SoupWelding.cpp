#include "SoupWelding.h"

#include "ParallelFor.h"

#include <algorithm>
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
    const std::vector<std::uint16_t>& JointIndices;  // four a vertex, or none
    const std::vector<float>& Weights;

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
        // SplitMix64's finish, so that the low bits (the slot) and the high ones (the piece) both vary.
        h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
        h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
        return h ^ (h >> 31);
    }
};

// The hash of a position's bits, 0 and -0 alike.
std::uint64_t HashOf(const float* p) {
    std::uint64_t h = 0;
    for (int i = 0; i < 3; ++i) h = Mix(h, Bits(p[i]));
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
    return h ^ (h >> 31);
}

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
    constexpr int Per = TPartMotion::JointsPerVertex;
    if (!a.Weights.empty())
        for (int i = 0; i < Per; ++i)
            if (a.JointIndices[Per * v + i] != b.JointIndices[Per * w + i] ||
                Bits(a.Weights[Per * v + i]) != Bits(b.Weights[Per * w + i]))
                return false;
    return true;
}

}  // namespace

void WeldSoup(TReadMesh& mesh) {
    const std::size_t corners = mesh.VertexCount();
    if (mesh.Normals.size() != mesh.Positions.size()) mesh.Normals.clear();
    if (mesh.Colours.size() != 4 * corners) mesh.Colours.clear();
    if (mesh.TexCoords.size() != 2 * corners) mesh.TexCoords.clear();
    TPartMotion& motion = mesh.Motion;
    constexpr int Per = TPartMotion::JointsPerVertex;
    if (motion.Skinned() && (motion.Weights.size() != Per * corners || motion.JointIndices.size() != Per * corners))
        motion = {};
    const Attributes from{mesh.Positions, mesh.Normals,        mesh.Colours,
                          mesh.TexCoords, motion.JointIndices, motion.Weights};
    // The corners are shared out among the pieces by their hash, so that equal ones meet in the same
    // piece; each numbers its vertices in the order of their first corners, and the pieces' numbers
    // follow one another: the same in every run. A corner that is not finite is a vertex of its own,
    // in the first piece. Each piece's corners are first gathered, with their positions, into a
    // stretch of memory of its own: read where they lie, every piece would read all of the positions.
    const std::size_t pieces = std::min<std::size_t>(PieceCount(corners, 1 << 16), 254);
    const bool onlyPositions =
        mesh.Normals.empty() && mesh.Colours.empty() && mesh.TexCoords.empty() && motion.Weights.empty();
    struct Entry {
        std::uint32_t Corner;
        float Position[3];
        bool Finite() const {
            return std::isfinite(Position[0]) && std::isfinite(Position[1]) && std::isfinite(Position[2]);
        }
    };
    // Each range of the corners hands its own on to the pieces: buckets[range * pieces + piece].
    const std::size_t ranges = PieceCount(corners, 1 << 16);
    std::vector<std::vector<Entry>> buckets(ranges * pieces);
    std::vector<std::uint8_t> pieceOfCorner(corners);
    ParallelFor(corners, ranges, [&](std::size_t range, std::size_t first, std::size_t end) {
        for (std::size_t piece = 0; piece < pieces; ++piece)
            buckets[range * pieces + piece].reserve((end - first) / pieces * 5 / 4 + 16);
        for (std::size_t v = first; v < end; ++v) {
            const float* p = &mesh.Positions[3 * v];
            const Entry entry{static_cast<std::uint32_t>(v), {p[0], p[1], p[2]}};
            const std::size_t piece = entry.Finite() ? (HashOf(entry.Position) >> 40) % pieces : 0;
            pieceOfCorner[v] = static_cast<std::uint8_t>(piece);
            buckets[range * pieces + piece].push_back(entry);
        }
    });
    // The buckets hold the positions now.
    if (onlyPositions) Free(mesh.Positions);
    std::vector<std::vector<std::uint32_t>> local(pieces);   // each piece's corners' vertices, within it
    std::vector<std::vector<std::uint32_t>> firsts(pieces);  // each piece's vertices' first corners
    std::vector<std::vector<float>> places(pieces);          // and their positions
    ParallelFor(pieces, pieces, [&](std::size_t, std::size_t piece, std::size_t) {
        std::vector<std::uint32_t>& first = firsts[piece];
        std::size_t size = 0, used = 0;
        for (std::size_t range = 0; range < ranges; ++range) size += buckets[range * pieces + piece].size();
        local[piece].reserve(size);
        // Open addressing: vertex + 1 of the piece's vertices (0 for an empty slot), with the hash and
        // the position it is compared by, so that a look-up reads the table alone; grown at half full.
        struct Slot {
            std::uint32_t Vertex;  // + 1
            std::uint32_t Hash;    // its high half
            float Position[3];
        };
        std::size_t slotCount = 1 << 12;
        while (slotCount < size / 2) slotCount *= 2;  // about twice a closed soup's vertices
        std::vector<Slot> slots(slotCount, Slot{});
        const auto insert = [&](std::uint32_t vertex, std::uint64_t hash, const float* position) {
            const std::size_t mask = slots.size() - 1;
            for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask)
                if (slots[slot].Vertex == 0) {
                    slots[slot] = {
                        vertex + 1, static_cast<std::uint32_t>(hash >> 32), {position[0], position[1], position[2]}};
                    return;
                }
        };
        for (std::size_t range = 0; range < ranges; ++range)
            for (const Entry& entry : buckets[range * pieces + piece]) {
                const bool usable = entry.Finite();
                const std::uint64_t hash = HashOf(entry.Position);
                std::uint32_t found = 0;
                if (usable) {
                    const std::size_t mask = slots.size() - 1;
                    for (std::size_t at = hash & mask; slots[at].Vertex != 0; at = (at + 1) & mask) {
                        const Slot& slot = slots[at];
                        if (slot.Hash != static_cast<std::uint32_t>(hash >> 32) ||
                            Bits(slot.Position[0]) != Bits(entry.Position[0]) ||
                            Bits(slot.Position[1]) != Bits(entry.Position[1]) ||
                            Bits(slot.Position[2]) != Bits(entry.Position[2]))
                            continue;
                        if (!onlyPositions && !Same(from, entry.Corner, from, first[slot.Vertex - 1])) continue;
                        found = slot.Vertex;
                        break;
                    }
                }
                if (found != 0) {
                    local[piece].push_back(found - 1);
                    continue;
                }
                const std::uint32_t vertex = static_cast<std::uint32_t>(first.size());
                first.push_back(entry.Corner);
                places[piece].insert(places[piece].end(), entry.Position, entry.Position + 3);
                local[piece].push_back(vertex);
                if (!usable) continue;
                if (2 * (++used) > slots.size()) {
                    std::vector<Slot> old(2 * slots.size(), Slot{});
                    old.swap(slots);
                    for (const Slot& slot : old)
                        if (slot.Vertex != 0) {
                            const std::size_t mask = slots.size() - 1;
                            std::size_t at = HashOf(slot.Position) & mask;
                            while (slots[at].Vertex != 0) at = (at + 1) & mask;
                            slots[at] = slot;
                        }
                }
                insert(vertex, hash, entry.Position);
            }
    });
    Free(buckets);
    std::vector<std::size_t> offset(pieces + 1, 0);
    for (std::size_t piece = 0; piece < pieces; ++piece) offset[piece + 1] = offset[piece] + firsts[piece].size();
    const std::size_t vertices = offset[pieces];
    TReadMesh welded;
    welded.Positions.resize(3 * vertices);
    welded.Normals.resize(mesh.Normals.empty() ? 0 : 3 * vertices);
    welded.Colours.resize(mesh.Colours.empty() ? 0 : 4 * vertices);
    welded.TexCoords.resize(mesh.TexCoords.empty() ? 0 : 2 * vertices);
    welded.Motion.JointIndices.resize(motion.JointIndices.empty() ? 0 : Per * vertices);
    welded.Motion.Weights.resize(motion.Weights.empty() ? 0 : Per * vertices);
    const auto copy = [](auto& to, const auto& from, std::size_t w, std::size_t v, int per) {
        if (!from.empty()) std::copy_n(&from[per * v], per, &to[per * w]);
    };
    ParallelFor(pieces, pieces, [&](std::size_t, std::size_t piece, std::size_t) {
        for (std::size_t i = 0; i < firsts[piece].size(); ++i) {
            const std::size_t w = offset[piece] + i, v = firsts[piece][i];
            std::copy_n(&places[piece][3 * i], 3, &welded.Positions[3 * w]);
            copy(welded.Normals, mesh.Normals, w, v, 3);
            copy(welded.Colours, mesh.Colours, w, v, 4);
            copy(welded.TexCoords, mesh.TexCoords, w, v, 2);
            copy(welded.Motion.JointIndices, motion.JointIndices, w, v, Per);
            copy(welded.Motion.Weights, motion.Weights, w, v, Per);
        }
    });
    Free(places);
    Free(firsts);
    std::vector<std::uint32_t> remap(corners);
    GatherByPiece(pieceOfCorner, local, [&](std::size_t v, std::uint32_t vertex) {
        remap[v] = static_cast<std::uint32_t>(offset[pieceOfCorner[v]] + vertex);
    });
    Free(local);
    if (mesh.Indices.empty())
        mesh.Indices = std::move(remap);  // the corners in turn
    else
        ParallelFor(mesh.Indices.size(), [&](std::size_t, std::size_t first, std::size_t end) {
            for (std::size_t c = first; c < end; ++c) mesh.Indices[c] = remap[mesh.Indices[c]];
        });
    mesh.Positions = std::move(welded.Positions);
    mesh.Normals = std::move(welded.Normals);
    mesh.Colours = std::move(welded.Colours);
    mesh.TexCoords = std::move(welded.TexCoords);
    motion.JointIndices = std::move(welded.Motion.JointIndices);
    motion.Weights = std::move(welded.Motion.Weights);
    mesh.Soup = false;
}
