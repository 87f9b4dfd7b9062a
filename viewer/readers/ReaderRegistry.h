// The formats kadrix-view reads and the reader of each, in one table: what a file of each is named
// and begins with, which reader takes it, how much memory that reader may need, whether the format
// holds materials, and the MIME types the desktop offers the viewer for. Choosing a file's reader,
// listing the readable extensions and the desktop entry's types all read it; a format is added by
// an entry.
#pragma once

#include "ModelFileBytes.h"
#include "ReadMesh.h"
#include "ReaderKind.h"

#include <string>
#include <string_view>
#include <vector>

// How an entry knows the files it takes.
enum class TRecognition {
    ByContents,         // its sniff, whatever the file's name
    ByNameAndContents,  // its extension, and then its sniff
    ByName,             // its extension alone
    Any,                // every file no other entry takes (assimp's, the last)
};

// What a reader is given.
struct TReadRequest {
    const std::string& Path;
    const TModelFileBytes& Bytes;
    const TProgress& Progress;
    // A reader's own scene (assimp's) is left for the process's end to take (see SceneReading.h).
    bool LeaveSceneToExit;
    // The file's own materials are taken; else its parts get the viewer's neutral one.
    bool WithMaterials;
    // The vertex property whose values are kept for colouring by (--scalars), or empty; only the PLY
    // reader takes one.
    std::string_view ScalarProperty = {};
};

struct TReaderEntry {
    std::string_view Name;
    // Lower case, without the dot: the entry's own, or where its reader lists them itself, that list,
    // asked for when first needed (assimp's sets up every reader it has to say, which a file of
    // another format need not wait for).
    std::vector<std::string> OwnExtensions;
    const std::vector<std::string>& (*ListExtensions)();
    std::vector<std::string_view> MimeTypes;
    TRecognition Recognition;
    bool (*Sniff)(const TMappedFile& file);  // whether the bytes are of the format; none for ByName
    // Throws TLoadError, or TLeaveToAssimp for a file of a part of the format the reader leaves to
    // assimp.
    TReadScene (*Read)(const TReadRequest& request);
    TReaderKind Kind;
    bool HasMaterials;
    // Whether the reader takes UTF-16 text as the UTF-8 it stands for; assimp is given such text of
    // the formats whose readers do not.
    bool ReadsUtf16Text;

    const std::vector<std::string>& Extensions() const { return ListExtensions ? ListExtensions() : OwnExtensions; }
};

// The entries: the viewer's own readers and those of the formats it knows more of than assimp
// does, then assimp's, with the extensions the installed assimp lists.
const std::vector<TReaderEntry>& ReaderEntries();

// The reader of the file at path with those bytes: UTF-16 text goes to the reader of its name's
// format where that one reads such text, else to assimp; then a format its contents alone tell
// wins; then the first entry whose extension the name has (and whose sniff the bytes pass, where it
// has one); else assimp.
const TReaderEntry& ChooseReader(std::string_view path, const TModelFileBytes& bytes);

// The first entry one of whose extensions the name has; none for a name of no listed format.
const TReaderEntry* EntryNamedBy(std::string_view path);

// Whether the chosen reader reads the file's own materials: not where the format it was taken for,
// or the one its name gives, holds none (OFF, STL and PLY files read by assimp too get the neutral
// one).
bool TakesMaterials(const TReaderEntry& chosen, std::string_view path);
