// libFuzzer target: arbitrary bytes as a PLY file. The reader gives a sound scene or throws TLoadError
// (or leaves the file to assimp); the viewer's steps keep the scene sound.
#include "LoadError.h"
#include "PlyReader.h"
#include "ReadSceneChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Every input a PLY file, as far as its first line goes.
    std::string bytes = "ply\n";
    bytes.append(reinterpret_cast<const char*>(data), size);
    const TMappedFile file(bytes.data(), bytes.size());
    try {
        TReadScene scene = ReadPly(file, {});
        CheckScene(scene);
    } catch (const TLoadError&) {
    } catch (const TLeaveToAssimp&) {
    }
    return 0;
}
