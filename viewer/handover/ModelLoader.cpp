#include "ModelLoader.h"

#include "FinishModel.h"
#include "InMemoryModel.h"
#include "ModelImages.h"
#include "ModelTransfer.h"
#include "SceneReading.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

void CheckModelFile(const std::string& path) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) throw TLoadError(std::strerror(errno));
    if (S_ISDIR(status.st_mode)) throw TLoadError("is a directory");
    if (!S_ISREG(status.st_mode)) throw TLoadError("is not a regular file");
    if (std::FILE* file = std::fopen(path.c_str(), "rb"))
        std::fclose(file);
    else
        throw TLoadError(std::strerror(errno));
    if (status.st_size == 0) throw TLoadError("is empty");
}

namespace {

// Reads the model at path, which has passed CheckModelFile, into sink; returns what the sink's Finish
// does.
bool ReadInto(const std::string& path, const TProgress& progress, bool leaveSceneToExit, TModelSink& sink) {
    try {
        TReadScene scene = ReadScene(path, progress, leaveSceneToExit);
        TModelImages images = LoadModelImages(scene, path);
        return FinishModel(scene, std::move(images.Images), std::move(images.Warnings), sink);
    } catch (const std::bad_alloc&) {
        throw TLoadError("not enough memory to read it");
    }
}

}  // namespace

bool StreamCheckedModel(const std::string& path, int fd, const TProgress& progress, bool leaveSceneToExit) {
    TModelWriter writer(fd);
    return ReadInto(path, progress, leaveSceneToExit, writer);
}

bool StreamModel(const std::string& path, int fd, const TProgress& progress, bool leaveSceneToExit) {
    CheckModelFile(path);
    return StreamCheckedModel(path, fd, progress, leaveSceneToExit);
}

TModel LoadModel(const std::string& path, const TProgress& progress) {
    CheckModelFile(path);
    TInMemoryModelBuilder builder;
    ReadInto(path, progress, false, builder);
    return builder.Take();
}
