// libFuzzer target: arbitrary bytes as an OBJ file (whose MTL files are not there). The reader gives
// a sound scene or throws TLoadError naming a line; the viewer's steps keep the scene sound.
#include "LoadError.h"
#include "ObjReader.h"
#include "ReadSceneChecks.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const TMappedFile file(reinterpret_cast<const char*>(data), size);
    try {
        TReadScene scene = ReadObj(file, "/nonexistent/fuzz.obj", {});
        CheckScene(scene);
    } catch (const TLoadError& error) {
        const std::string said = error.what();
        Require(said.rfind("is damaged: line ", 0) == 0 || said.rfind("is too large", 0) == 0,
                "a damaged file's line is named");
    }
    return 0;
}
