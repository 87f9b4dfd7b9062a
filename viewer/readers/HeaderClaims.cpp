/*
 * A file goes through two checks in turn, each knowing its format by how the file begins and
 * returning quietly where that does not match. They read the counts and lengths alone, not the
 * data behind them. A claim too big for the file ends in a TLoadError; a file that passes may
 * still prove damaged when it is read in full.
 */
#include "HeaderClaims.h"

#include "LoadError.h"
#include "TextScanner.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

[[noreturn]] void Claims(const TMappedFile& file, const std::string& what) {
    throw TLoadError("is damaged: its header claims " + what + ", more than its " + std::to_string(file.Size()) +
                     " bytes can hold");
}

// "OFF" (or COFF, NOFF, CNOFF, STOFF...) then the counts of vertices, faces and edges; a vertex
// takes at least "0 0 0\n" and a face "0\n".
void CheckOff(const TMappedFile& file) {
    TTextScanner in(file.Text());
    const std::string_view keyword = in.Word(true);
    if (keyword.size() < 3 || keyword.substr(keyword.size() - 3) != "OFF" || keyword.size() > 6) return;
    // Comments may stand between the keyword and the counts.
    std::int64_t vertices = -1, faces = -1;
    for (;;) {
        in.SkipSpaces(true);
        if (!in.AtEnd() && *in.At() == '#') {
            in.Line();
            continue;
        }
        break;
    }
    if (!in.Integer(vertices, true) || !in.Integer(faces, true)) return;  // assimp says what is wrong
    if (vertices < 0 || faces < 0) throw TLoadError("is damaged: its header gives a negative count");
    // In floating point, since 6 * vertices could overflow a 64-bit integer. 100 vertices and 50
    // faces need 700 bytes, so a file of 699 is refused.
    const long double least = 6.0L * vertices + 2.0L * faces;
    if (least > static_cast<long double>(file.Size()))
        Claims(file, std::to_string(vertices) + " vertices and " + std::to_string(faces) + " faces");
}

void CheckGlb(const TMappedFile& file) {
    if (file.Size() < 12 || std::memcmp(file.Data(), "glTF", 4) != 0) return;
    std::uint32_t length;
    std::memcpy(&length, file.Data() + 8, 4);
    if (length > file.Size())
        throw TLoadError("cannot be read: it is cut short (its header gives its length as " + std::to_string(length) +
                         " bytes, and it has " + std::to_string(file.Size()) + ")");
    for (std::size_t at = 12; at + 8 <= file.Size();) {
        std::uint32_t chunk;
        std::memcpy(&chunk, file.Data() + at, 4);
        // The loop's condition keeps this subtraction from wrapping below zero: in a file of 40
        // bytes, the chunk at 12 may claim up to 20.
        if (chunk > file.Size() - at - 8) Claims(file, "a chunk of " + std::to_string(chunk) + " bytes");
        at += 8 + std::size_t{chunk};
    }
}

}  // namespace

void CheckHeaderClaims(const TMappedFile& file) {
    CheckOff(file);
    CheckGlb(file);
}
