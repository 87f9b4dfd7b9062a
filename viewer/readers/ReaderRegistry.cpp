/*
 * Holds the table of readers and picks the one for a given file. ChooseReader tries UTF-16 text
 * first, then formats told by their bytes, then the name, and falls back on the last entry;
 * EntryNamedBy and TakesMaterials look up the same table by name alone. The order of entries is a
 * rule: assimp's entry must stay last, because the fallbacks take it with back(), and earlier
 * entries win where two share an extension. The table is built once and never changed, so pointers
 * and references to its entries stay good for the whole run.
 */
#include "ReaderRegistry.h"

#include "AssimpReader.h"
#include "FileNames.h"
#include "HeaderClaims.h"
#include "ObjReader.h"
#include "PlyReader.h"
#include "StlReader.h"

#include <assimp/Importer.hpp>

#include <algorithm>
#include <set>
#include <sstream>

namespace {

TReadScene ReadObjFile(const TReadRequest& request) {
    return ReadObj(request.Bytes.File(), request.Path, request.Progress);
}

TReadScene ReadPlyFile(const TReadRequest& request) {
    return ReadPly(request.Bytes.File(), request.Progress, request.ScalarProperty);
}

TReadScene ReadStlFile(const TReadRequest& request) { return ReadStl(request.Bytes.File(), request.Progress); }

// UTF-16 text from memory as its UTF-8; any other file from its name, once the counts its header
// claims are checked against its size.
TReadScene ReadThroughAssimp(const TReadRequest& request) {
    // A view into the mapped file, not a copy, so it holds only while request.Bytes lives. It is
    // passed on in both cases, beside the UTF-8 where there is some.
    const std::string_view bytes = request.Bytes.File().Text();
    if (const std::optional<std::string>& utf8 = request.Bytes.Utf8())
        return ReadWithAssimp(request.Path, request.Progress, request.LeaveSceneToExit, request.WithMaterials, *utf8,
                              bytes);
    CheckHeaderClaims(request.Bytes.File());
    return ReadWithAssimp(request.Path, request.Progress, request.LeaveSceneToExit, request.WithMaterials, std::nullopt,
                          bytes);
}

// The extensions the installed assimp reads ("*.3ds;*.obj;..." as it lists them).
const std::vector<std::string>& AssimpExtensions() {
    // Built at the first call and kept, since setting up an Importer is costly. The set sorts the
    // extensions and drops repeats: "*.3DS;*.obj;*.3ds" gives 3ds and obj.
    static const std::vector<std::string> extensions = [] {
        std::string list;
        Assimp::Importer().GetExtensionList(list);
        std::set<std::string> found;
        std::istringstream parts(list);
        for (std::string part; std::getline(parts, part, ';');) {
            if (part.rfind("*.", 0) == 0) part.erase(0, 2);
            if (!part.empty()) found.insert(LowerCase(part));
        }
        return std::vector<std::string>(found.begin(), found.end());
    }();
    return extensions;
}

bool HasExtensionOf(std::string_view path, const TReaderEntry& entry) {
    const std::vector<std::string>& extensions = entry.Extensions();
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](const std::string& extension) { return HasExtension(path, extension); });
}

// The entry a UTF-16 file goes to, where its name's format has no reader of such text; none where
// it has one (which then reads the UTF-8 as any file).
const TReaderEntry* Utf16Reader(std::string_view path, const TModelFileBytes& bytes) {
    // Text that is not UTF-16 leaves the choice to the later steps. A UTF-16 .obj does too, as the
    // OBJ entry reads such text, while a UTF-16 .stl, or a name of no listed format, goes to
    // assimp.
    if (!bytes.Utf8()) return nullptr;
    const TReaderEntry* named = EntryNamedBy(path);
    return named != nullptr && named->ReadsUtf16Text ? nullptr : &ReaderEntries().back();
}

// An entry marked ByContents must have a Sniff, which is called here without a null check.
const TReaderEntry* ReaderByContents(const TMappedFile& file) {
    for (const TReaderEntry& entry : ReaderEntries())
        if (entry.Recognition == TRecognition::ByContents && entry.Sniff(file)) return &entry;
    return nullptr;
}

const TReaderEntry* ReaderByName(std::string_view path, const TMappedFile& file) {
    // The name first: a file of another format's name is not sniffed as this one's.
    for (const TReaderEntry& entry : ReaderEntries()) {
        // ByContents entries are passed over: their sniff has already failed when ChooseReader
        // gets here, so a .ply file that does not begin as one ends with assimp. The same happens
        // to an .stl file that IsStl turns down.
        const bool named =
            (entry.Recognition == TRecognition::ByName || entry.Recognition == TRecognition::ByNameAndContents) &&
            HasExtensionOf(path, entry);
        if (named && (entry.Recognition == TRecognition::ByName || entry.Sniff(file))) return &entry;
    }
    return nullptr;
}

}  // namespace

// AssimpExtensions is stored as a function and not called here, so building the table sets up no
// Importer.
const std::vector<TReaderEntry>& ReaderEntries() {
    // clang-format off
    static const std::vector<TReaderEntry> entries{
        {"OBJ", {"obj"}, nullptr, {"model/obj", "model/x-wavefront-obj"},
         TRecognition::ByName, nullptr, ReadObjFile, TReaderKind::Own, true, true},
        {"STL", {"stl"}, nullptr, {"model/stl", "model/x.stl-ascii", "model/x.stl-binary"},
         TRecognition::ByNameAndContents, IsStl, ReadStlFile, TReaderKind::Own, false, false},
        {"PLY", {"ply"}, nullptr, {"model/x-ply"},
         TRecognition::ByContents, IsPly, ReadPlyFile, TReaderKind::Own, false, false},
        {"OFF", {"off"}, nullptr, {"model/x-off", "model/x-geomview-off"},
         TRecognition::ByName, nullptr, ReadThroughAssimp, TReaderKind::Assimp, false, false},
        {"assimp", {}, AssimpExtensions,
         {"model/gltf+json", "model/gltf-binary", "model/3mf", "model/vnd.collada+xml", "image/x-3ds", "model/x-fbx"},
         TRecognition::Any, nullptr, ReadThroughAssimp, TReaderKind::Assimp, true, false},
    };
    // clang-format on
    return entries;
}

const TReaderEntry& ChooseReader(std::string_view path, const TModelFileBytes& bytes) {
    if (const TReaderEntry* entry = Utf16Reader(path, bytes)) return *entry;
    if (const TReaderEntry* entry = ReaderByContents(bytes.File())) return *entry;
    if (const TReaderEntry* entry = ReaderByName(path, bytes.File())) return *entry;
    return ReaderEntries().back();
}

// Assimp's extensions are asked for only when no earlier entry has matched, as its entry comes
// last.
const TReaderEntry* EntryNamedBy(std::string_view path) {
    for (const TReaderEntry& entry : ReaderEntries())
        if (HasExtensionOf(path, entry)) return &entry;
    return nullptr;
}

// Both entries have to allow materials. A UTF-16 .stl file is read by assimp, whose entry has
// them, but its name gives the STL entry, which has none, so the answer is false.
bool TakesMaterials(const TReaderEntry& chosen, std::string_view path) {
    const TReaderEntry* named = EntryNamedBy(path);
    return chosen.HasMaterials && (named == nullptr || named->HasMaterials);
}
