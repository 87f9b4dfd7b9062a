/*
 * Tells STL files from others and reads both of their forms into one triangle soup. The size test
 * for the binary form comes first in IsStl and in ReadStl, so a binary file whose header happens
 * to begin with "solid" is still read as binary. Whatever fails that test is read as text. A file
 * without triangles gives a scene without meshes, not an error.
 */
#include "StlReader.h"

#include "LargeVector.h"
#include "LoadError.h"
#include "ParallelFor.h"
#include "TextScanner.h"

#include <cstdint>
#include <cstring>

namespace {

// The header is 80 bytes and a 4-byte count; a record is 12 bytes of normal, 36 of corners and 2
// of attributes.
constexpr std::size_t HeaderSize = 84, RecordSize = 50;

// The file must hold at least HeaderSize bytes, which IsBinary checks before it calls this.
std::uint32_t TriangleCount(const TMappedFile& file) {
    std::uint32_t count = 0;
    std::memcpy(&count, file.Data() + 80, sizeof count);
    return count;
}

// The product is taken in 64 bits, where the largest 32-bit count cannot overflow it. Two
// triangles need exactly 84 + 2 * 50 = 184 bytes.
bool IsBinary(const TMappedFile& file) {
    return file.Size() >= HeaderSize && file.Size() == HeaderSize + RecordSize * std::uint64_t{TriangleCount(file)};
}

bool StartsAscii(const TMappedFile& file) {
    TTextScanner in(file.Text());
    return in.Word(true) == "solid";
}

TReadScene ReadBinary(const TMappedFile& file) {
    const std::size_t triangles = TriangleCount(file);
    TReadMesh mesh;
    mesh.Soup = true;
    // Sized in full beforehand, nine floats a triangle, so that the parallel pieces write to
    // separate ranges and nothing is reallocated under them.
    mesh.Positions = LargeVector<float>(9 * triangles);
    const char* records = file.Data() + HeaderSize;
    ParallelFor(triangles, [&](std::size_t, std::size_t first, std::size_t end) {
        for (std::size_t t = first; t < end; ++t) {
            // The normal first, then the three corners; the attribute bytes after them are unused.
            std::memcpy(&mesh.Positions[9 * t], records + RecordSize * t + 12, 36);
        }
    });
    TReadScene scene;
    if (triangles > 0) scene.Meshes.push_back(std::move(mesh));
    return scene;
}

TReadScene ReadAscii(const TMappedFile& file, const TProgress& progress) {
    TTextScanner in(file.Text());
    TReadMesh mesh;
    mesh.Soup = true;
    // The corners seen since the last "loop"; loopStart is the index of the first of them.
    std::size_t inLoop = 0;
    const auto damaged = [&](const std::string& why) {
        throw TLoadError("is damaged: line " + std::to_string(TTextScanner::LineNumber(file.Data(), in.At())) + ": " +
                         why);
    };
    std::uint32_t loopStart = 0;
    for (std::size_t words = 0;; ++words) {
        // Reports once in 1,048,576 words, starting with the first, to keep the callback out of
        // the inner work.
        if ((words & 0xFFFFF) == 0 && progress)
            progress(static_cast<float>(in.At() - file.Data()) / static_cast<float>(file.Size()));
        const std::string_view word = in.Word(true);
        if (word.empty()) break;
        if (word == "vertex") {
            float p[3];
            for (float& x : p)
                if (!in.Float(x)) damaged("a vertex needs three numbers");
            mesh.Positions.insert(mesh.Positions.end(), p, p + 3);
            ++inLoop;
        } else if (word == "loop") {
            // Corners are numbered from here on. With loopStart 6 and four corners, "endloop" adds
            // the triangles 6, 7, 8 and 6, 8, 9; fewer than three corners add none.
            inLoop = 0;
            loopStart = static_cast<std::uint32_t>(mesh.VertexCount());
        } else if (word == "endloop") {
            // A loop of more than three corners (which some writers make) as a fan.
            for (std::uint32_t k = 1; k + 1 < inLoop; ++k)
                mesh.Indices.insert(mesh.Indices.end(), {loopStart, loopStart + k, loopStart + k + 1});
            inLoop = 0;
        } else if (word == "facet" || word == "normal") {
            // Leaves the rest of the line unread, so the normal's numbers are not gone through as
            // words.
            in.Line();  // its normal is made anew
        }
        // solid, its name, outer, endfacet and endsolid need nothing done.
    }
    TReadScene scene;
    if (!mesh.Indices.empty()) scene.Meshes.push_back(std::move(mesh));
    return scene;
}

}  // namespace

bool IsStl(const TMappedFile& file) { return IsBinary(file) || StartsAscii(file); }

TReadScene ReadStl(const TMappedFile& file, const TProgress& progress) {
    if (IsBinary(file)) return ReadBinary(file);
    return ReadAscii(file, progress);
}
