/*
 * Reads a file with the reader the registry chooses, and turns to assimp when that reader throws
 * TLeaveToAssimp.
 */
#include "SceneReading.h"

#include "AssimpReader.h"
#include "LeaveToAssimp.h"
#include "LoadError.h"
#include "ReaderRegistry.h"

namespace {

[[noreturn]] void NoScalarsOf(const std::string& property) {
    throw TLoadError("cannot be coloured by '" + property +
                     "': only a PLY file's vertex properties, and x, y, z or height, can be named");
}

}  // namespace

TReadScene ReadScene(const std::string& path, const TProgress& progress, bool leaveSceneToExit,
                     const std::string& scalarProperty) {
    // Declared outside the try so that the choice made for the first reader still holds for
    // assimp's second reading.
    bool withMaterials = true;
    try {
        const TModelFileBytes bytes(path);
        const TReaderEntry& reader = ChooseReader(path, bytes);
        if (!scalarProperty.empty() && reader.Name != "PLY") NoScalarsOf(scalarProperty);
        withMaterials = TakesMaterials(reader, path);
        return reader.Read({path, bytes, progress, leaveSceneToExit, withMaterials, scalarProperty});
    } catch (const TLeaveToAssimp&) {
    }
    // Reached only after TLeaveToAssimp, so here the property was meant for a PLY file that assimp
    // would read without it.
    if (!scalarProperty.empty()) NoScalarsOf(scalarProperty);
    // The file's own bytes, whatever the reader that left it made of them.
    return ReadWithAssimp(path, progress, leaveSceneToExit, withMaterials);
}
