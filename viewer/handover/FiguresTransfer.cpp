/*
 * Works out a model's figures and carries them through a descriptor as raw bytes. The layout is a
 * header, one record for the whole model, then one for each part in order. WriteFigures and
 * TakeFigures must agree on it, and both count offsets from 0 themselves, so the descriptor's own
 * position plays no role.
 */
#include "FiguresTransfer.h"

#include "FinishModel.h"
#include "LoadError.h"
#include "SceneReading.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

namespace {

static_assert(std::is_trivially_copyable_v<TSurfaceFigures>, "the figures are handed over as their bytes");

// What leads the bytes: a mark, then the counts.
struct THeader {
    std::uint64_t Mark = 0x6b61647269786667;  // "kadrixfg"
    std::uint64_t Parts = 0, Materials = 0, Textures = 0;
};

}  // namespace

TMeshFigures ReadFigures(const std::string& path, const TProgress& progress) {
    try {
        TReadScene scene = ReadScene(path, progress, true);
        // CleanMeshes needs a model to work with, but the figures come from the scene's meshes
        // alone, which must be cleaned before they are measured.
        TModel counts;
        CleanMeshes(scene, counts);
        return FigureMeshes(scene.Meshes);
    } catch (const std::bad_alloc&) {
        throw TLoadError("not enough memory to read it");
    }
}

bool WriteFigures(int fd, const TMeshFigures& figures) {
    THeader header;
    header.Parts = figures.Parts.size();
    header.Materials = figures.Materials;
    header.Textures = figures.Textures;
    off_t at = 0;
    // A short write resumes after the bytes already written, and an interrupted one is tried
    // again. The offset is shared by the calls, so each block starts where the last ended.
    const auto put = [&](const void* data, std::size_t size) {
        for (std::size_t done = 0; done < size;) {
            const ssize_t wrote = pwrite(fd, static_cast<const char*>(data) + done, size - done, at);
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote <= 0) return false;
            done += static_cast<std::size_t>(wrote);
            at += wrote;
        }
        return true;
    };
    // The order is the layout TakeFigures expects: with 3 parts, four records follow the header.
    // The first failure stops the rest.
    return put(&header, sizeof header) && put(&figures.Whole, sizeof figures.Whole) &&
           put(figures.Parts.data(), figures.Parts.size() * sizeof(TSurfaceFigures));
}

TMeshFigures TakeFigures(int fd) {
    std::vector<char> bytes;
    char buffer[1 << 16];
    for (off_t at = 0;;) {
        const ssize_t got = pread(fd, buffer, sizeof buffer, at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw TLoadError(std::string("cannot take its figures over: ") + std::strerror(errno));
        // A read of zero bytes is the end of the data; everything is gathered before any of it is
        // interpreted.
        if (got == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + got);
        at += got;
    }
    THeader header;
    // Built only for its default Mark, which the received header is compared with.
    const THeader expected;
    if (bytes.size() >= sizeof header) std::memcpy(&header, bytes.data(), sizeof header);
    if (bytes.size() < sizeof header || header.Mark != expected.Mark ||
        (bytes.size() - sizeof header) / sizeof(TSurfaceFigures) != header.Parts + 1 ||
        (bytes.size() - sizeof header) % sizeof(TSurfaceFigures) != 0)
        throw TLoadError("cannot take its figures over: its reader handed over something else");
    TMeshFigures figures;
    figures.Materials = header.Materials;
    figures.Textures = header.Textures;
    std::memcpy(&figures.Whole, bytes.data() + sizeof header, sizeof figures.Whole);
    figures.Parts.resize(header.Parts);
    if (header.Parts > 0)
        std::memcpy(figures.Parts.data(), bytes.data() + sizeof header + sizeof figures.Whole,
                    header.Parts * sizeof(TSurfaceFigures));
    return figures;
}
