#include "SceneReading.h"

#include "AssimpReader.h"
#include "LeaveToAssimp.h"
#include "ReaderRegistry.h"

TReadScene ReadScene(const std::string& path, const TProgress& progress, bool leaveSceneToExit) {
    bool withMaterials = true;
    try {
        const TModelFileBytes bytes(path);
        const TReaderEntry& reader = ChooseReader(path, bytes);
        withMaterials = TakesMaterials(reader, path);
        return reader.Read({path, bytes, progress, leaveSceneToExit, withMaterials});
    } catch (const TLeaveToAssimp&) {
    }
    // The file's own bytes, whatever the reader that left it made of them.
    return ReadWithAssimp(path, progress, leaveSceneToExit, withMaterials);
}
