/*
 * Turns a model into bytes in a seekable descriptor and back. The writer leaves room for the
 * header, appends the parts through a buffer, goes back with positioned writes for lengths and
 * surfaces, and fills in the header last. Reading goes through the same bytes front to back and
 * checks kinds, sizes and indices before the model is returned. Values are raw memory, so both
 * ends must agree on types and order. A write failure is kept in error_ until Finish reports it; a
 * read failure is thrown.
 */
#include "ModelTransfer.h"

#include "LoadError.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr char Magic[8] = {'K', 'X', 'M', 'O', 'D', 'E', 'L', '1'};

// One read may give less than was asked for, so it goes on until size bytes are in. The end of the
// file and a read error both throw; a size of 0 reads nothing.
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

// An array is its element count in 8 bytes, then the elements. The limit, 2^38 elements for a
// 4-byte T, also keeps the size in bytes from overflowing.
template <class T>
void ReadArray(int fd, std::vector<T>& values) {
    std::uint64_t count = 0;
    ReadAll(fd, &count, sizeof count);
    // Nothing bigger than the address space can be real: refuse it before allocating.
    if (count > (std::uint64_t{1} << 40) / sizeof(T)) throw TLoadError("the model reader handed over a damaged model");
    values.resize(count);
    ReadAll(fd, values.data(), values.size() * sizeof(T));
}

// Written and read as one block of 48 bytes, so the order of the fields is part of the format.
struct Counts {
    std::uint64_t Parts, Vertices, Triangles, Lines, Points, Skipped;
};

// The bytes before the first part: the magic, the counts, the sphere and the box.
constexpr std::size_t HeaderSize =
    sizeof Magic + sizeof(Counts) + sizeof(TModel::Centre) + sizeof(TModel::Radius) + 2 * sizeof(TModel::BoxLow);

}  // namespace

// The first part goes after the header's gap, which Finish fills. In a fresh descriptor an
// unfinished model has zeros where Magic belongs, and ReadModel refuses it.
TModelWriter::TModelWriter(int fd) : fd_(fd), start_(lseek(fd, 0, SEEK_CUR)), end_(start_ + HeaderSize) {
    if (start_ < 0) error_ = errno;
    buffer_.reserve(1 << 16);
}

// Leaves the descriptor's own position alone. After the first failure error_ stays set, and later
// calls write nothing.
void TModelWriter::WriteAt(off_t at, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0 && error_ == 0) {
        const ssize_t written = pwrite(fd_, bytes, size, at);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            error_ = written < 0 ? errno : EIO;
            return;
        }
        bytes += written;
        at += written;
        size -= static_cast<std::size_t>(written);
    }
}

void TModelWriter::Flush() {
    WriteAt(end_, buffer_.data(), buffer_.size());
    end_ += static_cast<off_t>(buffer_.size());
    buffer_.clear();
}

// Never fills the buffer beyond its capacity, so it is not reallocated. With room for 65536 bytes
// and the buffer empty, 100000 bytes go in as 65536, a flush, then 34464.
void TModelWriter::Put(const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        if (buffer_.size() == buffer_.capacity()) Flush();
        const std::size_t now = std::min(size, buffer_.capacity() - buffer_.size());
        buffer_.insert(buffer_.end(), bytes, bytes + now);
        bytes += now;
        size -= now;
    }
}

// The place counts the bytes still in the buffer, which will land there. The surface comes 4 bytes
// after the primitive and is Open until SetSurface overwrites it.
void TModelWriter::BeginPart(TPrimitive primitive, const std::array<float, 4>& colour) {
    partAt_ = end_ + static_cast<off_t>(buffer_.size());
    surfaceAt_.push_back(partAt_ + static_cast<off_t>(sizeof(std::uint32_t)));
    const std::uint32_t kinds[2] = {static_cast<std::uint32_t>(primitive), static_cast<std::uint32_t>(TSurface::Open)};
    Put(kinds, sizeof kinds);
    Put(colour.data(), sizeof colour);
}

void TModelWriter::BeginArray() {
    arrayAt_ = end_ + static_cast<off_t>(buffer_.size());
    arrayLength_ = 0;
    const std::uint64_t unknown = 0;
    Put(&unknown, sizeof unknown);
}

void TModelWriter::EndArray() {
    // The placeholder may still be in the buffer: flushed after the length was written, it would
    // put the 0 back over it.
    Flush();
    const std::uint64_t length = arrayLength_;
    WriteAt(arrayAt_, &length, sizeof length);
}

// Clearing the buffer loses nothing of earlier parts as long as each ended with EndArray, which
// flushes. Bytes of this part already written are cut off. partAt_ remembers one part, so a second
// call needs a new BeginPart first.
void TModelWriter::DropPart() {
    buffer_.clear();
    end_ = partAt_;
    surfaceAt_.pop_back();
    if (ftruncate(fd_, end_) != 0 && error_ == 0) error_ = errno;
}

void TModelWriter::SetSurface(std::size_t part, TSurface surface) {
    Flush();  // the part's beginning may still be in the buffer
    const std::uint32_t value = static_cast<std::uint32_t>(surface);
    WriteAt(surfaceAt_.at(part), &value, sizeof value);
}

bool TModelWriter::Finish(const TModel& model) {
    Flush();
    // The number of parts comes from the writer, not from model.Parts, which may be empty when the
    // parts were streamed.
    const Counts counts{surfaceAt_.size(), model.Vertices, model.Triangles, model.Lines, model.Points,
                        model.SkippedVertices};
    std::vector<char> header;
    const auto add = [&](const void* data, std::size_t size) {
        header.insert(header.end(), static_cast<const char*>(data), static_cast<const char*>(data) + size);
    };
    // The same order as in ReadModel, and the same total as HeaderSize, or the header would run
    // into the first part.
    add(Magic, sizeof Magic);
    add(&counts, sizeof counts);
    add(model.Centre.data(), sizeof model.Centre);
    add(&model.Radius, sizeof model.Radius);
    add(model.BoxLow.data(), sizeof model.BoxLow);
    add(model.BoxHigh.data(), sizeof model.BoxHigh);
    WriteAt(start_, header.data(), header.size());
    // The positioned writes did not move the descriptor, so it is set just past the model here.
    if (error_ == 0 && lseek(fd_, end_, SEEK_SET) < 0) error_ = errno;
    // Restores the first failure's reason, which later calls may have replaced; callers read errno
    // after a false.
    errno = error_;
    return error_ == 0;
}

bool WriteModel(int fd, const TModel& model) {
    TModelWriter writer(fd);
    for (const TModelPart& part : model.Parts) {
        writer.BeginPart(part.Primitive, part.Colour);
        writer.SetSurface(writer.Parts() - 1, part.Surface);
        const auto array = [&](const auto& values) {
            writer.BeginArray();
            writer.Append(values.data(), values.size());
            writer.EndArray();
        };
        // ReadModel expects all four arrays in this order; an empty one still writes its length of
        // 0.
        array(part.Positions);
        array(part.Normals);
        array(part.Colours);
        array(part.Indices);
    }
    return writer.Finish(model);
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
    // Checked before the resize, so that a damaged count cannot ask for a huge allocation.
    if (counts.Parts > (1u << 24)) throw damaged();
    model.Parts.resize(counts.Parts);
    for (TModelPart& part : model.Parts) {
        std::uint32_t kinds[2] = {};
        ReadAll(fd, kinds, sizeof kinds);
        // Checked as numbers, before the casts make enum values of them.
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
        // Normals and colours may be missing but not partial: with 4 vertices, colours hold 16
        // values or none, and each index must be 0 to 3.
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
