#include "SoupWelding.h"

#include "LargeVector.h"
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
    const bool onlyPositions =
        mesh.Normals.empty() && mesh.Colours.empty() && mesh.TexCoords.empty() && motion.Weights.empty();
    // The corners are shared out among pieces by their hash, so that equal ones meet in the same piece,
    // where a hash table finds each one's vertex. The pieces are many and small, so that each one's
    // table stays in the processor's cache; each thread takes a run of them in turn. A corner that is
    // not finite is a vertex of its own.
    const std::size_t pieces = std::clamp<std::size_t>(corners / 8192, 1, 254);
    const std::size_t ranges = PieceCount(corners, 1 << 16);
    const auto finite = [](const float* p) {
        return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
    };
    // Each range of the corners counts its own in each piece; then the pieces' corners are gathered,
    // piece after piece and each piece's in the corners' order, into one array (a counting sort), so
    // that a piece reads its positions from one stretch of memory. start[range * pieces + piece] is
    // where the range's corners of the piece go.
    auto pieceOf = std::make_unique_for_overwrite<std::uint8_t[]>(corners);
    std::vector<std::size_t> start(ranges * pieces, 0);
    ParallelFor(corners, ranges, [&](std::size_t range, std::size_t first, std::size_t end) {
        std::size_t* counts = &start[range * pieces];
        for (std::size_t v = first; v < end; ++v) {
            const float* p = &mesh.Positions[3 * v];
            const std::size_t piece = finite(p) ? (HashOf(p) >> 40) % pieces : 0;
            pieceOf[v] = static_cast<std::uint8_t>(piece);
            ++counts[piece];
        }
    });
    const std::vector<std::size_t> pieceStart = PlaceByPiece(start, ranges, pieces);
    // The gathered corners' positions, and (where the vertices have more than positions) which corners
    // they are.
    auto gathered = std::make_unique_for_overwrite<float[]>(3 * corners);
    std::unique_ptr<std::uint32_t[]> cornerOf;
    if (!onlyPositions) cornerOf = std::make_unique_for_overwrite<std::uint32_t[]>(corners);
    ParallelFor(corners, ranges, [&](std::size_t range, std::size_t first, std::size_t end) {
        std::vector<std::size_t> at(&start[range * pieces], &start[range * pieces] + pieces);
        for (std::size_t v = first; v < end; ++v) {
            const std::size_t to = at[pieceOf[v]]++;
            std::copy_n(&mesh.Positions[3 * v], 3, &gathered[3 * to]);
            if (cornerOf) cornerOf[to] = static_cast<std::uint32_t>(v);
        }
    });
    // The gathered array holds the positions now.
    if (onlyPositions) Free(mesh.Positions);
    // Each gathered corner's vertex within its piece, with FirstCorner where the vertex begins there;
    // each piece's count of vertices; each range's count of corners that begin a vertex, counted by
    // each thread (firstsIn[thread * ranges + range]).
    constexpr std::uint32_t FirstCorner = 1u << 31;
    auto local = std::make_unique_for_overwrite<std::uint32_t[]>(corners);
    std::vector<std::size_t> vertexStart(pieces + 1, 0), firstsIn(ranges * ranges, 0);
    ParallelFor(pieces, ranges, [&](std::size_t thread, std::size_t firstPiece, std::size_t endPiece) {
        // The piece's vertices' positions and first corners, and an open-addressing table of them:
        // vertex + 1 (0 for an empty slot) and the high half of its hash, so that a look-up reads the
        // table alone until the hashes match; grown at half full.
        std::vector<float> place;
        std::vector<std::uint32_t> first;
        struct Slot {
            std::uint32_t Vertex;
            std::uint32_t Hash;
        };
        std::vector<Slot> slots;
        std::size_t* firsts = &firstsIn[thread * ranges];
        for (std::size_t piece = firstPiece; piece < endPiece; ++piece) {
            place.clear();
            first.clear();
            std::size_t slotCount = 1 << 8;
            while (slotCount < (pieceStart[piece + 1] - pieceStart[piece]) / 4)
                slotCount *= 2;  // twice a closed soup's vertices
            slots.assign(slotCount, Slot{});
            for (std::size_t range = 0; range < ranges; ++range) {
                const std::size_t begin = start[range * pieces + piece];
                const std::size_t end =
                    range + 1 < ranges ? start[(range + 1) * pieces + piece] : pieceStart[piece + 1];
                for (std::size_t e = begin; e < end; ++e) {
                    const float* p = &gathered[3 * e];
                    const bool usable = finite(p);
                    const std::uint64_t hash = usable ? HashOf(p) : 0;
                    const std::uint32_t high = static_cast<std::uint32_t>(hash >> 32);
                    std::size_t mask = slots.size() - 1, at = hash & mask;
                    if (usable)
                        for (; slots[at].Vertex != 0; at = (at + 1) & mask) {
                            const Slot& slot = slots[at];
                            const float* q = &place[3 * std::size_t{slot.Vertex - 1}];
                            if (slot.Hash != high || Bits(q[0]) != Bits(p[0]) || Bits(q[1]) != Bits(p[1]) ||
                                Bits(q[2]) != Bits(p[2]))
                                continue;
                            if (cornerOf && !Same(from, cornerOf[e], from, first[slot.Vertex - 1])) continue;
                            break;
                        }
                    if (usable && slots[at].Vertex != 0) {
                        local[e] = slots[at].Vertex - 1;
                        continue;
                    }
                    const std::uint32_t vertex = static_cast<std::uint32_t>(place.size() / 3);
                    local[e] = vertex | FirstCorner;
                    ++firsts[range];
                    place.insert(place.end(), p, p + 3);
                    if (cornerOf) first.push_back(cornerOf[e]);
                    if (!usable) continue;
                    if (2 * (vertex + 1) > slots.size()) {
                        std::vector<Slot> old(2 * slots.size(), Slot{});
                        old.swap(slots);
                        mask = slots.size() - 1;
                        for (const Slot& slot : old)
                            if (slot.Vertex != 0) {
                                std::size_t to = HashOf(&place[3 * std::size_t{slot.Vertex - 1}]) & mask;
                                while (slots[to].Vertex != 0) to = (to + 1) & mask;
                                slots[to] = slot;
                            }
                        at = hash & mask;
                        while (slots[at].Vertex != 0) at = (at + 1) & mask;
                    }
                    slots[at] = {vertex + 1, high};
                }
            }
            vertexStart[piece + 1] = place.size() / 3;
        }
    });
    for (std::size_t piece = 0; piece < pieces; ++piece) vertexStart[piece + 1] += vertexStart[piece];
    const std::size_t vertices = vertexStart[pieces];
    // The vertices are numbered in the order their first corners come, as one pass through the corners
    // would number them (which keeps a triangle's corners near each other in the arrays): each range
    // numbers those that begin in it from the count of those before it, noting each vertex's number by
    // its place among the pieces' (pieceVertex), and each corner's place there; a second pass gives
    // each corner its vertex's number.
    std::vector<std::size_t> rangeFirst(ranges + 1, 0);
    for (std::size_t range = 0; range < ranges; ++range) {
        rangeFirst[range + 1] = rangeFirst[range];
        for (std::size_t thread = 0; thread < ranges; ++thread)
            rangeFirst[range + 1] += firstsIn[thread * ranges + range];
    }
    TReadMesh welded;
    welded.Positions = LargeVector<float>(3 * vertices);
    welded.Normals.resize(mesh.Normals.empty() ? 0 : 3 * vertices);
    welded.Colours.resize(mesh.Colours.empty() ? 0 : 4 * vertices);
    welded.TexCoords.resize(mesh.TexCoords.empty() ? 0 : 2 * vertices);
    welded.Motion.JointIndices.resize(motion.JointIndices.empty() ? 0 : Per * vertices);
    welded.Motion.Weights.resize(motion.Weights.empty() ? 0 : Per * vertices);
    const auto copy = [](auto& to, const auto& from, std::size_t w, std::size_t v, int per) {
        if (!from.empty()) std::copy_n(&from[per * v], per, &to[per * w]);
    };
    const auto pieceVertex = std::make_unique_for_overwrite<std::uint32_t[]>(vertices);
    std::vector<std::uint32_t> remap = LargeVector<std::uint32_t>(corners);
    ParallelFor(corners, ranges, [&](std::size_t range, std::size_t firstCorner, std::size_t end) {
        std::vector<std::size_t> at(&start[range * pieces], &start[range * pieces] + pieces);
        std::size_t next = rangeFirst[range];
        for (std::size_t v = firstCorner; v < end; ++v) {
            const std::size_t piece = pieceOf[v], e = at[piece]++;
            const std::size_t slot = vertexStart[piece] + (local[e] & ~FirstCorner);
            remap[v] = static_cast<std::uint32_t>(slot);
            if (!(local[e] & FirstCorner)) continue;
            const std::size_t w = next++;
            pieceVertex[slot] = static_cast<std::uint32_t>(w);
            std::copy_n(&gathered[3 * e], 3, &welded.Positions[3 * w]);
            copy(welded.Normals, mesh.Normals, w, v, 3);
            copy(welded.Colours, mesh.Colours, w, v, 4);
            copy(welded.TexCoords, mesh.TexCoords, w, v, 2);
            copy(welded.Motion.JointIndices, motion.JointIndices, w, v, Per);
            copy(welded.Motion.Weights, motion.Weights, w, v, Per);
        }
    });
    ParallelFor(corners, ranges, [&](std::size_t, std::size_t first, std::size_t end) {
        for (std::size_t v = first; v < end; ++v) remap[v] = pieceVertex[remap[v]];
    });
    // The gathered corners are given back beside the steps that follow: unmapping their 50 MB on a
    // million triangles takes one thread about 10 ms. (Where no thread can be started, here.)
    try {
        std::thread([gathered = std::move(gathered), cornerOf = std::move(cornerOf), local = std::move(local),
                     pieceOf = std::move(pieceOf)] {
        }).detach();
    } catch (const std::system_error&) {
    }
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
