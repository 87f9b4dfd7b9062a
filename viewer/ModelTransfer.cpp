#include "ModelTransfer.h"

#include "ModelLoader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr char Magic[8] = {'K', 'X', 'M', 'O', 'D', 'E', 'L', '1'};

bool WriteAll(int fd, const void* data, std::size_t size) {
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, at, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        at += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

void ReadAll(int fd, void* data, std::size_t size) {
    char* at = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = ::read(fd, at, size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) throw TLoadError("the model reader handed over too few bytes");
        at += got;
        size -= static_cast<std::size_t>(got);
    }
}

template <class T>
bool WriteArray(int fd, const std::vector<T>& values) {
    const std::uint64_t count = values.size();
    return WriteAll(fd, &count, sizeof count) && WriteAll(fd, values.data(), values.size() * sizeof(T));
}

template <class T>
void ReadArray(int fd, std::vector<T>& values) {
    std::uint64_t count = 0;
    ReadAll(fd, &count, sizeof count);
    // Nothing bigger than the address space can be real: refuse it before allocating.
    if (count > (std::uint64_t{1} << 40) / sizeof(T)) throw TLoadError("the model reader handed over a damaged model");
    values.resize(count);
    ReadAll(fd, values.data(), values.size() * sizeof(T));
}

struct Counts {
    std::uint64_t Parts, Vertices, Triangles, Lines, Points, Skipped;
};

}  // namespace

bool WriteModel(int fd, const TModel& model) {
    const Counts counts{model.Parts.size(), model.Vertices, model.Triangles, model.Lines, model.Points,
                        model.SkippedVertices};
    if (!WriteAll(fd, Magic, sizeof Magic) || !WriteAll(fd, &counts, sizeof counts) ||
        !WriteAll(fd, model.Centre.data(), sizeof model.Centre) || !WriteAll(fd, &model.Radius, sizeof model.Radius) ||
        !WriteAll(fd, model.BoxLow.data(), sizeof model.BoxLow) || !WriteAll(fd, model.BoxHigh.data(), sizeof model.BoxHigh))
        return false;
    for (const TModelPart& part : model.Parts) {
        const std::uint32_t kinds[2] = {static_cast<std::uint32_t>(part.Primitive),
                                        static_cast<std::uint32_t>(part.Surface)};
        if (!WriteAll(fd, kinds, sizeof kinds) || !WriteAll(fd, part.Colour.data(), sizeof part.Colour) ||
            !WriteArray(fd, part.Positions) || !WriteArray(fd, part.Normals) || !WriteArray(fd, part.Colours) ||
            !WriteArray(fd, part.Indices))
            return false;
    }
    return true;
}

TModel ReadModel(int fd) {
    char magic[sizeof Magic];
    ReadAll(fd, magic, sizeof magic);
    if (std::memcmp(magic, Magic, sizeof Magic) != 0) throw TLoadError("the model reader handed over no model");
    Counts counts{};
    ReadAll(fd, &counts, sizeof counts);
    TModel model;
    model.Vertices = counts.Vertices;
    model.Triangles = counts.Triangles;
    model.Lines = counts.Lines;
    model.Points = counts.Points;
    model.SkippedVertices = counts.Skipped;
    ReadAll(fd, model.Centre.data(), sizeof model.Centre);
    ReadAll(fd, &model.Radius, sizeof model.Radius);
    ReadAll(fd, model.BoxLow.data(), sizeof model.BoxLow);
    ReadAll(fd, model.BoxHigh.data(), sizeof model.BoxHigh);
    const auto damaged = [] { return TLoadError("the model reader handed over a damaged model"); };
    if (counts.Parts > (1u << 24)) throw damaged();
    model.Parts.resize(counts.Parts);
    for (TModelPart& part : model.Parts) {
        std::uint32_t kinds[2] = {};
        ReadAll(fd, kinds, sizeof kinds);
        if (kinds[0] > static_cast<std::uint32_t>(TPrimitive::Triangles) ||
            kinds[1] > static_cast<std::uint32_t>(TSurface::ClosedInward))
            throw damaged();
        part.Primitive = static_cast<TPrimitive>(kinds[0]);
        part.Surface = static_cast<TSurface>(kinds[1]);
        ReadAll(fd, part.Colour.data(), sizeof part.Colour);
        ReadArray(fd, part.Positions);
        ReadArray(fd, part.Normals);
        ReadArray(fd, part.Colours);
        ReadArray(fd, part.Indices);
        const std::size_t vertices = part.VertexCount();
        if (part.Positions.size() % 3 != 0 || (!part.Normals.empty() && part.Normals.size() != part.Positions.size()) ||
            (!part.Colours.empty() && part.Colours.size() != vertices * 4) ||
            part.Indices.size() % part.IndicesPerPrimitive() != 0)
            throw damaged();
        for (std::uint32_t index : part.Indices)
            if (index >= vertices) throw damaged();
    }
    return model;
}
