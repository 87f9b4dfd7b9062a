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
    const std::vector<float>& Tangents;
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
    if (!a.Tangents.empty())
        for (int i = 0; i < 4; ++i)
            if (Bits(a.Tangents[4 * v + i]) != Bits(b.Tangents[4 * w + i])) return false;
    constexpr int Per = TPartMotion::JointsPerVertex;
    if (!a.Weights.empty())
        for (int i = 0; i < Per; ++i)
            if (a.JointIndices[Per * v + i] != b.JointIndices[Per * w + i] ||
                Bits(a.Weights[Per * v + i]) != Bits(b.Weights[Per * w + i]))
                return false;
    return true;
}

// Drops the attributes that are not there for every corner, as a mesh's attributes are either there
// for all of its vertices or not at all.
void DropPartialAttributes(TReadMesh& mesh) {
    const std::size_t corners = mesh.VertexCount();
    if (mesh.Normals.size() != mesh.Positions.size()) mesh.Normals.clear();
    if (mesh.Colours.size() != 4 * corners) mesh.Colours.clear();
    if (mesh.TexCoords.size() != 2 * corners) mesh.TexCoords.clear();
    if (mesh.Tangents.size() != 4 * corners) mesh.Tangents.clear();
    TPartMotion& motion = mesh.Motion;
    constexpr int Per = TPartMotion::JointsPerVertex;
    if (motion.Skinned() && (motion.Weights.size() != Per * corners || motion.JointIndices.size() != Per * corners))
        motion = {};
}

bool Finite(const float* p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

// The corners shared out among pieces by their hash, so that equal ones meet in the same piece,
// where a hash table finds each one's vertex. The pieces are many and small, so that each one's
// table stays in the processor's cache; each thread takes a run of them in turn. A corner that is
// not finite is a vertex of its own, in the first piece.
//
// The corners are counted in ranges, each range counting its own in each piece; the pieces'
// corners are then gathered, piece after piece and each piece's in the corners' order, into one
// array (a counting sort), so that a piece reads its positions from one stretch of memory.
struct TPieces {
    std::size_t Count = 0, Ranges = 0;
    std::unique_ptr<std::uint8_t[]> Of;  // each corner's piece
    // Start[range * Count + piece]: where the range's corners of the piece go among the gathered.
    std::vector<std::size_t> Start;
    // Where each piece's corners begin among the gathered, and the last where they end.
    std::vector<std::size_t> Begin;

    // Where the range's corners of the piece end among the gathered.
    std::size_t End(std::size_t range, std::size_t piece) const {
        return range + 1 < Ranges ? Start[(range + 1) * Count + piece] : Begin[piece + 1];
    }
};

TPieces ShareOutCorners(const std::vector<float>& positions, std::size_t corners) {
    TPieces pieces;
    pieces.Count = std::clamp<std::size_t>(corners / 8192, 1, 254);
    pieces.Ranges = PieceCount(corners, 1 << 16);
    const std::size_t count = pieces.Count;
    pieces.Of = std::make_unique_for_overwrite<std::uint8_t[]>(corners);
    pieces.Start.assign(pieces.Ranges * count, 0);
    ParallelFor(corners, pieces.Ranges, [&](std::size_t range, std::size_t first, std::size_t end) {
        std::size_t* counts = &pieces.Start[range * count];
        for (std::size_t v = first; v < end; ++v) {
            const float* p = &positions[3 * v];
            const std::size_t piece = Finite(p) ? (HashOf(p) >> 40) % count : 0;
            pieces.Of[v] = static_cast<std::uint8_t>(piece);
            ++counts[piece];
        }
    });
    pieces.Begin = PlaceByPiece(pieces.Start, pieces.Ranges, count);
    return pieces;
}

// The corners' positions gathered piece by piece, and (where the vertices have more than positions)
// which corners they are.
struct TGathered {
    std::unique_ptr<float[]> Positions;
    std::unique_ptr<std::uint32_t[]> CornerOf;
};

TGathered GatherByPiece(const std::vector<float>& positions, const TPieces& pieces, bool withCorners) {
    const std::size_t corners = positions.size() / 3;
    TGathered gathered;
    gathered.Positions = std::make_unique_for_overwrite<float[]>(3 * corners);
    if (withCorners) gathered.CornerOf = std::make_unique_for_overwrite<std::uint32_t[]>(corners);
    ParallelFor(corners, pieces.Ranges, [&](std::size_t range, std::size_t first, std::size_t end) {
        const std::size_t* start = &pieces.Start[range * pieces.Count];
        std::vector<std::size_t> at(start, start + pieces.Count);
        for (std::size_t v = first; v < end; ++v) {
            const std::size_t to = at[pieces.Of[v]]++;
            std::copy_n(&positions[3 * v], 3, &gathered.Positions[3 * to]);
            if (gathered.CornerOf) gathered.CornerOf[to] = static_cast<std::uint32_t>(v);
        }
    });
    return gathered;
}

// Marks a gathered corner's vertex within its piece where the vertex begins there.
constexpr std::uint32_t FirstCorner = 1u << 31;

// The vertices of one piece at a time: their positions and first corners, and an open-addressing
// table of them: vertex + 1 (0 for an empty slot) and the high half of its hash, so that a look-up
// reads the table alone until the hashes match; grown at half full.
class TPieceVertices {
public:
    TPieceVertices(const Attributes& from, const TGathered& gathered) : from_(from), gathered_(gathered) {}

    // Starts on a piece of that many corners, with room for twice a closed soup's vertices.
    void Start(std::size_t corners) {
        place_.clear();
        first_.clear();
        std::size_t slotCount = 1 << 8;
        while (slotCount < corners / 4) slotCount *= 2;
        slots_.assign(slotCount, Slot{});
    }

    // The vertex of the gathered corner e within the piece: one made before where one has the same
    // position and attributes, else a new one, with FirstCorner.
    std::uint32_t VertexOf(std::size_t e) {
        const float* p = &gathered_.Positions[3 * e];
        if (!Finite(p)) return Add(p, e) | FirstCorner;
        const std::uint64_t hash = HashOf(p);
        const std::uint32_t high = static_cast<std::uint32_t>(hash >> 32);
        std::size_t mask = slots_.size() - 1, at = hash & mask;
        for (; slots_[at].Vertex != 0; at = (at + 1) & mask)
            if (Matches(slots_[at], high, p, e)) return slots_[at].Vertex - 1;
        const std::uint32_t vertex = Add(p, e);
        if (2 * (vertex + 1) > slots_.size()) {
            Grow();
            mask = slots_.size() - 1;
            at = hash & mask;
            while (slots_[at].Vertex != 0) at = (at + 1) & mask;
        }
        slots_[at] = {vertex + 1, high};
        return vertex | FirstCorner;
    }

    std::size_t Count() const { return place_.size() / 3; }

private:
    struct Slot {
        std::uint32_t Vertex;
        std::uint32_t Hash;
    };

    // Whether the slot's vertex is the one of the gathered corner e at p, whose hash's high half is high.
    bool Matches(const Slot& slot, std::uint32_t high, const float* p, std::size_t e) const {
        const float* q = &place_[3 * std::size_t{slot.Vertex - 1}];
        if (slot.Hash != high || Bits(q[0]) != Bits(p[0]) || Bits(q[1]) != Bits(p[1]) || Bits(q[2]) != Bits(p[2]))
            return false;
        return !gathered_.CornerOf || Same(from_, gathered_.CornerOf[e], from_, first_[slot.Vertex - 1]);
    }

    // A new vertex at p, begun by the gathered corner e.
    std::uint32_t Add(const float* p, std::size_t e) {
        const std::uint32_t vertex = static_cast<std::uint32_t>(place_.size() / 3);
        place_.insert(place_.end(), p, p + 3);
        if (gathered_.CornerOf) first_.push_back(gathered_.CornerOf[e]);
        return vertex;
    }

    // The table twice as large, the vertices in it again.
    void Grow() {
        std::vector<Slot> old(2 * slots_.size(), Slot{});
        old.swap(slots_);
        const std::size_t mask = slots_.size() - 1;
        for (const Slot& slot : old)
            if (slot.Vertex != 0) {
                std::size_t to = HashOf(&place_[3 * std::size_t{slot.Vertex - 1}]) & mask;
                while (slots_[to].Vertex != 0) to = (to + 1) & mask;
                slots_[to] = slot;
            }
    }

    const Attributes& from_;
    const TGathered& gathered_;
    std::vector<float> place_;
    std::vector<std::uint32_t> first_;
    std::vector<Slot> slots_;
};

// Each gathered corner's vertex within its piece (Local, with FirstCorner where the vertex begins
// there); where each piece's vertices begin among all, and the last where they end; each range's
// count of corners that begin a vertex, counted by each thread (FirstsIn[thread * ranges + range]).
struct TPieceVertexNumbers {
    std::unique_ptr<std::uint32_t[]> Local;
    std::vector<std::size_t> VertexStart, FirstsIn;
};

TPieceVertexNumbers FindVertices(const TPieces& pieces, const TGathered& gathered, const Attributes& from,
                                 std::size_t corners) {
    const std::size_t ranges = pieces.Ranges;
    TPieceVertexNumbers numbers;
    numbers.Local = std::make_unique_for_overwrite<std::uint32_t[]>(corners);
    numbers.VertexStart.assign(pieces.Count + 1, 0);
    numbers.FirstsIn.assign(ranges * ranges, 0);
    ParallelFor(pieces.Count, ranges, [&](std::size_t thread, std::size_t firstPiece, std::size_t endPiece) {
        TPieceVertices vertices(from, gathered);
        std::size_t* firsts = &numbers.FirstsIn[thread * ranges];
        for (std::size_t piece = firstPiece; piece < endPiece; ++piece) {
            vertices.Start(pieces.Begin[piece + 1] - pieces.Begin[piece]);
            for (std::size_t range = 0; range < ranges; ++range)
                for (std::size_t e = pieces.Start[range * pieces.Count + piece]; e < pieces.End(range, piece); ++e) {
                    numbers.Local[e] = vertices.VertexOf(e);
                    if (numbers.Local[e] & FirstCorner) ++firsts[range];
                }
            numbers.VertexStart[piece + 1] = vertices.Count();
        }
    });
    for (std::size_t piece = 0; piece < pieces.Count; ++piece)
        numbers.VertexStart[piece + 1] += numbers.VertexStart[piece];
    return numbers;
}

// The number of the first vertex that each range of the corners begins, and the last the count of all.
std::vector<std::size_t> RangeFirsts(const std::vector<std::size_t>& firstsIn, std::size_t ranges) {
    std::vector<std::size_t> rangeFirst(ranges + 1, 0);
    for (std::size_t range = 0; range < ranges; ++range) {
        rangeFirst[range + 1] = rangeFirst[range];
        for (std::size_t thread = 0; thread < ranges; ++thread)
            rangeFirst[range + 1] += firstsIn[thread * ranges + range];
    }
    return rangeFirst;
}

// The arrays of that many welded vertices, with the attributes the mesh has.
TReadMesh WeldedArrays(const TReadMesh& mesh, std::size_t vertices) {
    constexpr int Per = TPartMotion::JointsPerVertex;
    TReadMesh welded;
    welded.Positions = LargeVector<float>(3 * vertices);
    welded.Normals.resize(mesh.Normals.empty() ? 0 : 3 * vertices);
    welded.Colours.resize(mesh.Colours.empty() ? 0 : 4 * vertices);
    welded.TexCoords.resize(mesh.TexCoords.empty() ? 0 : 2 * vertices);
    welded.Tangents.resize(mesh.Tangents.empty() ? 0 : 4 * vertices);
    welded.Motion.JointIndices.resize(mesh.Motion.JointIndices.empty() ? 0 : Per * vertices);
    welded.Motion.Weights.resize(mesh.Motion.Weights.empty() ? 0 : Per * vertices);
    return welded;
}

// Vertex v's per values of an attribute the mesh has, as welded vertex w's.
template <class To, class From>
void CopyVertex(To& to, const From& from, std::size_t w, std::size_t v, int per) {
    if (!from.empty()) std::copy_n(&from[per * v], per, &to[per * w]);
}

// Numbers the vertices in the order their first corners come, as one pass through the corners would
// number them (which keeps a triangle's corners near each other in the arrays), and gives them their
// attributes in welded: each range numbers those that begin in it from the count of those before it,
// noting each vertex's number by its place among the pieces' (pieceVertex), and each corner's place
// there; a second pass gives each corner its vertex's number, which it returns.
std::vector<std::uint32_t> NumberInCornerOrder(const TReadMesh& mesh, const TPieces& pieces, const TGathered& gathered,
                                               const TPieceVertexNumbers& numbers, TReadMesh& welded) {
    constexpr int Per = TPartMotion::JointsPerVertex;
    const std::size_t corners = pieces.Begin[pieces.Count];
    const std::vector<std::size_t> rangeFirst = RangeFirsts(numbers.FirstsIn, pieces.Ranges);
    const TPartMotion& motion = mesh.Motion;
    const auto pieceVertex = std::make_unique_for_overwrite<std::uint32_t[]>(numbers.VertexStart[pieces.Count]);
    std::vector<std::uint32_t> remap = LargeVector<std::uint32_t>(corners);
    ParallelFor(corners, pieces.Ranges, [&](std::size_t range, std::size_t firstCorner, std::size_t end) {
        const std::size_t* start = &pieces.Start[range * pieces.Count];
        std::vector<std::size_t> at(start, start + pieces.Count);
        std::size_t next = rangeFirst[range];
        for (std::size_t v = firstCorner; v < end; ++v) {
            const std::size_t piece = pieces.Of[v], e = at[piece]++;
            const std::uint32_t local = numbers.Local[e];
            const std::size_t slot = numbers.VertexStart[piece] + (local & ~FirstCorner);
            remap[v] = static_cast<std::uint32_t>(slot);
            if (!(local & FirstCorner)) continue;
            const std::size_t w = next++;
            pieceVertex[slot] = static_cast<std::uint32_t>(w);
            std::copy_n(&gathered.Positions[3 * e], 3, &welded.Positions[3 * w]);
            CopyVertex(welded.Normals, mesh.Normals, w, v, 3);
            CopyVertex(welded.Colours, mesh.Colours, w, v, 4);
            CopyVertex(welded.TexCoords, mesh.TexCoords, w, v, 2);
            CopyVertex(welded.Tangents, mesh.Tangents, w, v, 4);
            CopyVertex(welded.Motion.JointIndices, motion.JointIndices, w, v, Per);
            CopyVertex(welded.Motion.Weights, motion.Weights, w, v, Per);
        }
    });
    ParallelFor(corners, pieces.Ranges, [&](std::size_t, std::size_t first, std::size_t end) {
        for (std::size_t v = first; v < end; ++v) remap[v] = pieceVertex[remap[v]];
    });
    return remap;
}

// Gives the gathered corners and their numbers back beside the steps that follow: unmapping their
// 50 MB on a million triangles takes one thread about 10 ms. (Where no thread can be started, here.)
void ReleaseAside(TPieces& pieces, TGathered& gathered, TPieceVertexNumbers& numbers) {
    try {
        std::thread([gathered = std::move(gathered.Positions), cornerOf = std::move(gathered.CornerOf),
                     local = std::move(numbers.Local), pieceOf = std::move(pieces.Of)] {
        }).detach();
    } catch (const std::system_error&) {
    }
}

// The welded vertices in the mesh's place, its indices pointing at them by remap (each corner's
// vertex); a soup without indices has its corners in turn.
void TakeWelded(TReadMesh& mesh, TReadMesh& welded, std::vector<std::uint32_t>& remap) {
    if (mesh.Indices.empty())
        mesh.Indices = std::move(remap);
    else
        ParallelFor(mesh.Indices.size(), [&](std::size_t, std::size_t first, std::size_t end) {
            for (std::size_t c = first; c < end; ++c) mesh.Indices[c] = remap[mesh.Indices[c]];
        });
    mesh.Positions = std::move(welded.Positions);
    mesh.Normals = std::move(welded.Normals);
    mesh.Colours = std::move(welded.Colours);
    mesh.TexCoords = std::move(welded.TexCoords);
    mesh.Tangents = std::move(welded.Tangents);
    mesh.Motion.JointIndices = std::move(welded.Motion.JointIndices);
    mesh.Motion.Weights = std::move(welded.Motion.Weights);
    mesh.Soup = false;
}

}  // namespace

void WeldSoup(TReadMesh& mesh) {
    const std::size_t corners = mesh.VertexCount();
    DropPartialAttributes(mesh);
    const Attributes from{mesh.Positions,           mesh.Normals,       mesh.Colours, mesh.TexCoords, mesh.Tangents,
                          mesh.Motion.JointIndices, mesh.Motion.Weights};
    const bool onlyPositions = mesh.Normals.empty() && mesh.Colours.empty() && mesh.TexCoords.empty() &&
                               mesh.Tangents.empty() && mesh.Motion.Weights.empty();
    TPieces pieces = ShareOutCorners(mesh.Positions, corners);
    TGathered gathered = GatherByPiece(mesh.Positions, pieces, !onlyPositions);
    // The gathered array holds the positions now.
    if (onlyPositions) Free(mesh.Positions);
    TPieceVertexNumbers numbers = FindVertices(pieces, gathered, from, corners);
    TReadMesh welded = WeldedArrays(mesh, numbers.VertexStart[pieces.Count]);
    std::vector<std::uint32_t> remap = NumberInCornerOrder(mesh, pieces, gathered, numbers, welded);
    ReleaseAside(pieces, gathered, numbers);
    TakeWelded(mesh, welded, remap);
}
