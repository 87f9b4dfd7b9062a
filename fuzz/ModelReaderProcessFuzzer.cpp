// libFuzzer target: arbitrary bytes as a model file, read as the viewer reads one: in a reader
// process of its own, bounded in time and memory, its model handed over and mapped. Whatever the
// file, the reader ends, and the viewer gets a sound model or one TLoadError; the fuzzer's own
// -timeout and -rss_limit_mb bound each run. (The reader's coverage is its own process's: this
// target fuzzes what crosses between the two.)
#include "LoadError.h"
#include "ModelReaderProcess.h"
#include "ModelTransfer.h"
#include "Require.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// The format, from the first byte: the viewer's own readers and some of assimp's (new ones at the end,
// so that the seeds keep their formats).
const char* const Extensions[] = {".ply", ".stl", ".obj", ".off", ".gltf", ".glb", ".amf"};

std::string Scratch() {
    static const std::string directory = [] {
        char pattern[] = "/tmp/kadrix-fuzz-model-XXXXXX";
        return std::string(mkdtemp(pattern));
    }();
    return directory;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string path = Scratch() + "/model" + Extensions[data[0] % std::size(Extensions)];
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data) + 1, static_cast<std::streamsize>(size - 1));
    try {
        TModelReaderProcess reader(path, false);
        TModel model = reader.Wait();
        Require(model.Storage != nullptr, "a model read is handed over");
        std::size_t triangles = 0;
        for (const TPartView& part : model.Storage->Parts()) {
            if (part.LightFor >= 0 || part.Primitive != TPrimitive::Triangles) continue;
            triangles += part.IndexCount / 3;
            Require(part.Normals != nullptr, "triangles come with normals");
        }
        // Each part's images are of the model's (the hand-over checked them), its terms in range.
        const int images = static_cast<int>(model.Storage->Images().size());
        for (const TPartView& part : model.Storage->Parts()) {
            for (int image : part.Shading.Maps) Require(image >= -1 && image < images, "a map names an image");
            Require(part.Shading.Roughness >= 0 && part.Shading.Roughness <= 1, "a roughness of 0 to 1");
        }
        // The file's triangles, those without area left out of the parts.
        Require(triangles + model.FlatTriangles == model.Triangles, "the counts are the parts'");
    } catch (const TLoadError& error) {
        Require(std::string(error.what()).find('\n') == std::string::npos, "a failure is one line");
    }
    std::remove(path.c_str());
    return 0;
}
