#include "ModelLoader.h"

#include "FinishModel.h"
#include "InMemoryModel.h"
#include "ModelImages.h"
#include "ModelTransfer.h"
#include "SceneReading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

namespace {

// What a name that is not a regular file is refused with.
const char* NotARegularFile(const struct stat& status) {
    return S_ISDIR(status.st_mode) ? "is a directory" : "is not a regular file";
}

}  // namespace

void CheckModelFile(const std::string& path) {
    // Told by its name first: a FIFO or a device is refused without being opened at all.
    struct stat status;
    if (stat(path.c_str(), &status) != 0) throw TLoadError(std::strerror(errno));
    if (!S_ISREG(status.st_mode)) throw TLoadError(NotARegularFile(status));
    // The name may be another file by now (one that becomes a FIFO would keep a blocking open waiting
    // for a writer, for good): opened without waiting, and what was opened is checked by its
    // descriptor, never by its name again.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) throw TLoadError(std::strerror(errno));
    const auto refuse = [fd](const char* cause) {
        close(fd);
        throw TLoadError(cause);
    };
    if (fstat(fd, &status) != 0) refuse(std::strerror(errno));
    if (!S_ISREG(status.st_mode)) refuse(NotARegularFile(status));
    if (status.st_size == 0) refuse("is empty");
    close(fd);
}

namespace {

// Reads the model at path, which has passed CheckModelFile, into sink; returns what the sink's Finish
// does.
bool ReadInto(const std::string& path, const TProgress& progress, bool leaveSceneToExit,
              const std::string& scalarProperty, TModelSink& sink) {
    try {
        TReadScene scene = ReadScene(path, progress, leaveSceneToExit, scalarProperty);
        TModelImages images = LoadModelImages(scene, path);
        return FinishModel(scene, std::move(images.Images), std::move(images.Warnings), sink);
    } catch (const std::bad_alloc&) {
        throw TLoadError("not enough memory to read it");
    }
}

}  // namespace

bool StreamCheckedModel(const std::string& path, int fd, const TProgress& progress, bool leaveSceneToExit,
                        const std::string& scalarProperty) {
    TModelWriter writer(fd);
    return ReadInto(path, progress, leaveSceneToExit, scalarProperty, writer);
}

bool StreamModel(const std::string& path, int fd, const TProgress& progress, bool leaveSceneToExit) {
    CheckModelFile(path);
    return StreamCheckedModel(path, fd, progress, leaveSceneToExit);
}

TModel LoadModel(const std::string& path, const TProgress& progress, const std::string& scalarProperty) {
    CheckModelFile(path);
    TInMemoryModelBuilder builder;
    ReadInto(path, progress, false, scalarProperty, builder);
    return builder.Take();
}
