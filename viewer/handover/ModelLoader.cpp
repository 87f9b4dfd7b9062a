#include "ModelLoader.h"

#include "AssimpReader.h"
#include "FinishModel.h"
#include "HeaderClaims.h"
#include "InMemoryModel.h"
#include "MappedFile.h"
#include "ModelImages.h"
#include "ModelTransfer.h"
#include "ObjReader.h"
#include "PlyReader.h"
#include "StlReader.h"
#include "TextEncoding.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <utility>

namespace {

bool HasExtension(const std::string& path, std::string_view extension) {
    if (path.size() < extension.size()) return false;
    for (std::size_t i = 0; i < extension.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(path[path.size() - extension.size() + i])) != extension[i])
            return false;
    return true;
}

// Through a reader of our own where there is one for the file's format, else through assimp.
TReadScene ReadScene(const std::string& path, const TProgress& progress, bool leaveSceneToExit) {
    try {
        const TMappedFile mapped(path);
        // UTF-16 text read as the UTF-8 it stands for.
        const std::optional<std::string> utf8 = Utf8FromUtf16(mapped.Data(), mapped.Size());
        const TMappedFile converted(utf8 ? utf8->data() : nullptr, utf8 ? utf8->size() : 0);
        const TMappedFile& file = utf8 ? converted : mapped;
        if (utf8 && !HasExtension(path, ".obj")) return ReadWithAssimp(path, progress, leaveSceneToExit, *utf8);
        if (IsPly(file)) return ReadPly(file, progress);
        if (HasExtension(path, ".stl") && IsStl(file)) return ReadStl(file, progress);
        if (HasExtension(path, ".obj")) return ReadObj(file, path, progress);
        CheckHeaderClaims(file);
    } catch (const TLeaveToAssimp&) {
    }
    return ReadWithAssimp(path, progress, leaveSceneToExit);
}

}  // namespace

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
