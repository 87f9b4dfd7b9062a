/*
 * Passes a model between processes through a file descriptor: the writer lays it out as plain
 * records and counted arrays, and THandedOverModel maps those bytes and points its views into
 * them. The layout exists only as matching sequences of calls, so a change to what is written
 * needs the same change in the functions that read it. The order is header, nodes and clips if
 * animated, parts, images, warnings; Finish comes last, as it fills in the header. Reading checks
 * counts, ranges and indices on the way and throws TLoadError where one fails. Geometry and pixels
 * stay in the mapping until released.
 */
#include "ModelTransfer.h"

#include "LargeVector.h"
#include "LoadError.h"
#include "ParallelFor.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Has no terminating zero, so it is copied and compared as eight bytes, not as a string.
constexpr char Magic[8] = {'K', 'X', 'M', 'O', 'D', 'E', 'L', '6'};

// Finish fills these by position, so a field added or moved here must be added or moved there too.
struct CountFields {
    std::uint64_t Parts, Vertices, Triangles, Lines, Points, Skipped, Flat, Images;
    std::uint64_t Animated;  // 1 where the nodes and clips follow the header, and each part has a motion
};

// Takes 168 bytes, a multiple of 8, so what follows it starts aligned for doubles and 64-bit
// counts.
struct Header {
    char Magic[8];
    CountFields Counts;
    double Centre[3], Radius;
    float BoxLow[3], BoxHigh[3];
    float WholeLow[3], WholeHigh[3];
    // HeaderFrom accepts -1 to 2 for the axis, and 1 or -1 for the sign.
    std::int32_t UpAxis, UpSign;
};

// The enumerations travel as plain numbers, which KindsFrom checks against their last enumerators
// before casting them back.
struct PartHeader {
    std::uint32_t Primitive, Surface;
    // -1 for a part of its own, otherwise the index of the part that this one stands in for.
    std::int32_t LightFor;
    std::int32_t Image;  // of the texturing
    float Colour[4];
    // The texturing's wraps (two bits each), whether it is pixelated (a bit) and its alpha mode (two bits).
    std::uint32_t Texturing;
    float AlphaCutoff;
};

// A part's physically based terms, after its header.
struct ShadingRecord {
    float Metallic, Roughness;
    float Emissive[3];
    float NormalScale, OcclusionStrength;
    std::uint32_t DoubleSided;
    std::int32_t Maps[MapCount];  // of the images, or -1
};

// The braces fill the record by position, so they follow its field order; the two empty pairs are
// the arrays, copied in afterwards.
ShadingRecord RecordOf(const TSurfaceShading& s) {
    ShadingRecord record{s.Metallic, s.Roughness, {}, s.NormalScale, s.OcclusionStrength, s.DoubleSided, {}};
    std::copy(s.Emissive.begin(), s.Emissive.end(), record.Emissive);
    std::copy(s.Maps.begin(), s.Maps.end(), record.Maps);
    return record;
}

// The terms of a record; false where one cannot be (not finite, out of its range); the maps' images
// are checked once the images are known.
bool ShadingOf(const ShadingRecord& record, TSurfaceShading& s) {
    // False for NaN as well, since both comparisons fail on it.
    const auto unit = [](float value) { return value >= 0 && value <= 1; };
    if (!unit(record.Metallic) || !unit(record.Roughness) || !unit(record.OcclusionStrength) ||
        !std::isfinite(record.NormalScale) || record.DoubleSided > 1)
        return false;
    // Emissive channels may exceed 1 but must be finite; the negated comparison also turns NaN
    // away.
    for (float channel : record.Emissive)
        if (!(channel >= 0) || !std::isfinite(channel)) return false;
    for (std::int32_t image : record.Maps)
        if (image < -1) return false;
    // Nothing is assigned before the checks have passed, so a refused record leaves s as it was.
    s.Metallic = record.Metallic;
    s.Roughness = record.Roughness;
    std::copy_n(record.Emissive, 3, s.Emissive.begin());
    s.NormalScale = record.NormalScale;
    s.OcclusionStrength = record.OcclusionStrength;
    s.DoubleSided = record.DoubleSided != 0;
    std::copy_n(record.Maps, MapCount, s.Maps.begin());
    return true;
}

// Followed by the pixels as a counted array; ImageFrom checks that their number fits this size.
struct ImageHeader {
    std::uint32_t Width, Height, Channels, Translucent;
};

struct NodeRecord {
    std::int32_t Parent;
    // Fills the four bytes before the doubles, which start at offset 8. Written as zero, it keeps
    // indeterminate padding bytes out of the file.
    std::uint32_t Unused;
    double Rest[12];
};

struct JointRecord {
    std::uint32_t Node, Unused;
    double Bind[12];
};

// Eight bytes, so that the key arrays behind it stay aligned.
struct ChannelHeader {
    std::uint32_t Node, Unused;
};

// Packs the wraps into bits 0-1 and 2-3, the pixelated flag into bit 4 and the alpha mode from bit
// 5. Wraps 1 and 2, pixelated, with alpha mode 1 give 1 + 8 + 16 + 32 = 57, which TexturingOf
// takes apart again.
std::uint32_t TexturingBits(const TTexturing& t) {
    return static_cast<std::uint32_t>(t.WrapU) | static_cast<std::uint32_t>(t.WrapV) << 2 |
           std::uint32_t{t.Pixelated} << 4 | static_cast<std::uint32_t>(t.Alpha) << 5;
}

// The texturing of a part's header; false where its bits say nothing the viewer knows.
bool TexturingOf(const PartHeader& header, TTexturing& t) {
    const std::uint32_t bits = header.Texturing;
    // Two bits can hold 3, which is refused for wraps and alpha mode alike. The alpha mode is not
    // masked, so a stray higher bit is refused too: 128 >> 5 is 4. The image's upper bound has to
    // wait for ReadImages.
    if ((bits & 3) > 2 || (bits >> 2 & 3) > 2 || (bits >> 5) > 2 || header.Image < -1 ||
        !(header.AlphaCutoff >= 0 && header.AlphaCutoff <= 1))
        return false;
    t.Image = header.Image;
    t.WrapU = static_cast<TWrap>(bits & 3);
    t.WrapV = static_cast<TWrap>(bits >> 2 & 3);
    t.Pixelated = bits >> 4 & 1;
    t.Alpha = static_cast<TAlphaMode>(bits >> 5);
    t.AlphaCutoff = header.AlphaCutoff;
    return true;
}

// Rounds up to a multiple of 8: 13 becomes 16, while 0 and 16 stay as they are.
constexpr std::size_t Align(std::size_t size) { return (size + 7) & ~std::size_t{7}; }

}  // namespace

// Begins at the descriptor's current offset and leaves room for the header, which Finish writes. A
// descriptor that cannot seek, such as a pipe, sets error_ here; Put then writes nothing and
// Finish reports the failure.
TModelWriter::TModelWriter(int fd) : fd_(fd), start_(lseek(fd, 0, SEEK_CUR)), end_(start_ + sizeof(Header)) {
    if (start_ < 0) error_ = errno;
}

// Appends at end_ with pwrite, which leaves the descriptor's own offset alone. The first error
// sticks and turns later calls into no-ops, so callers need not check each write; Finish tells the
// outcome.
void TModelWriter::Put(const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0 && error_ == 0) {
        // One call may write less than it was asked to, so the loop goes on from where it stopped;
        // a request is at most 1 GiB.
        const ssize_t written = pwrite(fd_, bytes, std::min<std::size_t>(size, 1 << 30), end_);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // A write of zero bytes sets no errno and could repeat forever, so it counts as an I/O
            // error.
            error_ = written < 0 ? errno : EIO;
            return;
        }
        bytes += written;
        end_ += written;
        size -= static_cast<std::size_t>(written);
    }
}

// Writes a 64-bit count, the values, then zeros up to a multiple of 8, as TModelCursor::Array
// expects. A name of 13 bytes takes 8 + 13 + 3 = 24 bytes; an empty array takes just the 8 of its
// count.
void TModelWriter::PutArray(const void* data, std::size_t count, std::size_t size) {
    const std::uint64_t length = count;
    Put(&length, sizeof length);
    Put(data, count * size);
    const char padding[8] = {};
    Put(padding, Align(count * size) - count * size);
}

// Writes the same bytes as PutArray, but in pieces, giving back the memory of each piece once it
// is written. With a memory file as the target, a large array would otherwise take up its size
// twice.
template <class T>
void TModelWriter::ArrayAndFree(std::vector<T>& values) {
    // Counted in values, not bytes: 16 MiB are 4194304 floats.
    constexpr std::size_t Piece = (std::size_t{16} << 20) / sizeof(T);
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::uint64_t length = values.size();
    Put(&length, sizeof length);
    for (std::size_t first = 0; first < values.size(); first += Piece) {
        const std::size_t count = std::min(Piece, values.size() - first);
        Put(values.data() + first, count * sizeof(T));
        // The whole pages of what was written; its contents are not read again.
        const auto from = (reinterpret_cast<std::uintptr_t>(values.data() + first) + page - 1) / page * page;
        // Start and end are rounded inwards, since the pages at the edges may hold other data.
        // With pages of 4096 bytes, a piece from 4100 to 20000 gives back 8192 to 16384.
        const auto to = reinterpret_cast<std::uintptr_t>(values.data() + first + count) / page * page;
        // A short piece may contain no whole page, and from can then lie beyond to.
        if (from < to) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
    }
    const char padding[8] = {};
    // Worked out while the vector still has its size, so before Free.
    Put(padding, Align(values.size() * sizeof(T)) - values.size() * sizeof(T));
    Free(values);
}

// Must be called before the first Part: the reader expects the nodes and clips right after the
// header, and animated_ makes Part write a motion for each part.
void TModelWriter::Animation(std::shared_ptr<const TModelAnimation> animation) {
    animated_ = true;
    std::vector<NodeRecord> nodes;
    for (const TAnimationNode& node : animation->Nodes) {
        NodeRecord record{node.Parent, 0, {}};
        std::copy(node.Rest.begin(), node.Rest.end(), record.Rest);
        nodes.push_back(record);
    }
    Array(nodes);
    // Clips and channels vary in length, so their counts are written bare and their contents
    // follow one by one, instead of as one array.
    const std::uint64_t clips = animation->Clips.size();
    Put(&clips, sizeof clips);
    for (const TClip& clip : animation->Clips) {
        Array(clip.Name.data(), clip.Name.size());
        Put(&clip.Duration, sizeof clip.Duration);
        const std::uint64_t channels = clip.Channels.size();
        Put(&channels, sizeof channels);
        for (const TNodeChannel& channel : clip.Channels) {
            const ChannelHeader header{channel.Node, 0};
            Put(&header, sizeof header);
            Array(channel.Translations);
            Array(channel.Rotations);
            Array(channel.Scales);
        }
    }
}

// KindsFrom reads these four items back in the same order. The path and the embedded texture are
// byte arrays with a count, so they need no terminator and may be empty.
void TModelWriter::WritePartHeader(const TModelPart& part) {
    const TMaterial& material = part.Material;
    PartHeader header{static_cast<std::uint32_t>(part.Primitive),
                      static_cast<std::uint32_t>(part.Surface),
                      part.LightFor,
                      material.Texturing.Image,
                      {},
                      TexturingBits(material.Texturing),
                      material.Texturing.AlphaCutoff};
    std::copy(material.Colour.begin(), material.Colour.end(), header.Colour);
    Put(&header, sizeof header);
    const ShadingRecord shading = RecordOf(material.Shading);
    Put(&shading, sizeof shading);
    PutArray(material.TexturePath.data(), material.TexturePath.size(), 1);
    PutArray(material.EmbeddedTexture.data(), material.EmbeddedTexture.size(), 1);
}

// The three arrays are written even when empty, so a part without motion still takes 24 bytes of
// counts and MotionFrom needs no flag to tell whether they are there.
void TModelWriter::WriteMotion(const TPartMotion& motion) {
    std::vector<JointRecord> joints;
    for (const TJoint& joint : motion.Joints) {
        JointRecord record{joint.Node, 0, {}};
        std::copy(joint.Bind.begin(), joint.Bind.end(), record.Bind);
        joints.push_back(record);
    }
    Array(joints);
    Array(motion.JointIndices);
    Array(motion.Weights);
}

// Consumes the part, whose arrays are emptied as they are written. ArraysFrom relies on this
// order: the file does not name the arrays, so two float arrays swapped here could pass unnoticed
// where their lengths agree.
void TModelWriter::Part(TModelPart&& part) {
    WritePartHeader(part);
    if (animated_) WriteMotion(part.Motion);
    part.Motion = {};
    ArrayAndFree(part.Positions);
    ArrayAndFree(part.Normals);
    ArrayAndFree(part.Colours);
    ArrayAndFree(part.TexCoords);
    ArrayAndFree(part.Tangents);  // empty unless a normal image is drawn by the file's tangents
    ArrayAndFree(part.Scalars);   // empty unless --scalars named a property
    ArrayAndFree(part.Indices);
    ++parts_;
}

// To be called after the last Part, since the reader takes the images from behind the parts. Their
// order gives the indices that the parts' texturing and maps refer to.
void TModelWriter::Image(TImage&& image) {
    const ImageHeader header{image.Width, image.Height, image.Channels, image.Translucent};
    Put(&header, sizeof header);
    Array(image.Pixels);
    Free(image.Pixels);
    ++images_;
}

// Writes the warnings behind the images, then the header into the room kept for it. Coming last,
// the header also marks completion: in a fresh file, a writer that stopped earlier leaves zeros
// there, which HeaderFrom refuses. Returns false, with errno set, if any write failed.
bool TModelWriter::Finish(const TModel& model) {
    std::string warnings;
    // The newline is the separator WarningsFrom splits at, so a warning that contains one comes
    // back as two.
    for (const std::string& line : model.Warnings) warnings += line + '\n';
    Array(warnings.data(), warnings.size());
    Header header{};
    std::memcpy(header.Magic, Magic, sizeof Magic);
    // The numbers of parts and images come from the writer's own counting, as they must match what
    // was written; the other totals are the model's.
    header.Counts = {parts_,       model.Vertices,        model.Triangles,     model.Lines,
                     model.Points, model.SkippedVertices, model.FlatTriangles, images_,
                     animated_};
    std::copy(model.Centre.begin(), model.Centre.end(), header.Centre);
    header.Radius = model.Radius;
    std::copy(model.BoxLow.begin(), model.BoxLow.end(), header.BoxLow);
    std::copy(model.BoxHigh.begin(), model.BoxHigh.end(), header.BoxHigh);
    std::copy(model.WholeLow.begin(), model.WholeLow.end(), header.WholeLow);
    std::copy(model.WholeHigh.begin(), model.WholeHigh.end(), header.WholeHigh);
    header.UpAxis = model.UpAxis;
    header.UpSign = model.UpSign;
    // Put writes wherever end_ points, so it is moved to the start for the header and then back.
    const off_t end = end_;
    end_ = start_;
    Put(&header, sizeof header);
    end_ = end;
    // The writes did not move the descriptor's offset, so it is set behind the last byte here.
    if (error_ == 0 && lseek(fd_, end_, SEEK_SET) < 0) error_ = errno;
    errno = error_;
    return error_ == 0;
}

// Reads values off a mapped model, refusing to go past its end.
class TModelCursor {
public:
    TModelCursor(const char* data, std::size_t size) : data_(data), size_(size) {}
    const char* Take(std::size_t size) {
        // Compares with what is left, as at_ + size could wrap around. at_ never exceeds size_, so
        // the subtraction cannot: at 90 of 100 bytes, a request for 20 is more than the 10 left
        // and throws.
        if (size > size_ - at_) throw TLoadError("the model reader handed over too few bytes");
        const char* taken = data_ + at_;
        at_ += size;
        return taken;
    }
    template <class T>
    T Value() {
        T value;
        // Copied out, so the value need not be aligned in the mapping.
        std::memcpy(&value, Take(sizeof value), sizeof value);
        return value;
    }
    // An array's values and their count.
    template <class T>
    std::pair<const T*, std::size_t> Array() {
        const std::uint64_t count = Value<std::uint64_t>();
        // Divides instead of multiplying, which could overflow: 2^62 floats would come to 2^64
        // bytes, which wraps to 0 and would pass.
        if (count > (size_ - at_) / sizeof(T)) throw TLoadError("the model reader handed over too few bytes");
        // Points into the mapping without a copy, so it is valid only as long as the mapping is.
        // The padding after arrays is there to keep such pointers aligned.
        const T* values = reinterpret_cast<const T*>(Take(count * sizeof(T)));
        Take(Align(count * sizeof(T)) - count * sizeof(T));
        return {count > 0 ? values : nullptr, count};
    }
    std::size_t At() const { return at_; }

private:
    const char* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

namespace {

using Cursor = TModelCursor;

TLoadError Damaged() { return TLoadError("the model reader handed over a damaged model"); }

bool AllFinite(const double* values, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (!std::isfinite(values[i])) return false;
    return true;
}

// Keys in order of time, of finite times and values, one at least.
template <class Key>
std::vector<Key> KeysFrom(Cursor& in) {
    // Returns a copy, so the animation does not depend on the mapping. Equal times are allowed: 0,
    // 0.5, 0.5 passes, while 0, 0.5, 0.4 is damaged.
    const auto [keys, count] = in.Array<Key>();
    if (count == 0) throw Damaged();
    std::vector<Key> read(keys, keys + count);
    for (std::size_t k = 0; k < count; ++k)
        if (!std::isfinite(read[k].Time) || !AllFinite(read[k].Value.data(), read[k].Value.size()) ||
            (k > 0 && read[k].Time < read[k - 1].Time))
            throw Damaged();
    return read;
}

// The nodes and clips of an animated model: each node's parent before it, each channel's node one of them.
std::shared_ptr<TModelAnimation> AnimationFrom(Cursor& in) {
    auto animation = std::make_shared<TModelAnimation>();
    const auto [nodes, nodeCount] = in.Array<NodeRecord>();
    for (std::size_t n = 0; n < nodeCount; ++n) {
        const NodeRecord& record = nodes[n];
        // A parent must have a smaller index, so node 0 can only have -1, no cycle can arise, and
        // one pass in order meets parents before their children. The cast keeps the comparison
        // signed, so that -1 passes.
        if (record.Parent < -1 || record.Parent >= static_cast<std::int64_t>(n) || !AllFinite(record.Rest, 12))
            throw Damaged();
        TAnimationNode node;
        node.Parent = record.Parent;
        std::copy_n(record.Rest, 12, node.Rest.begin());
        animation->Nodes.push_back(node);
    }
    // Each clip and channel takes bytes of its own: a count beyond them ends in too few.
    const std::uint64_t clips = in.Value<std::uint64_t>();
    for (std::uint64_t c = 0; c < clips; ++c) {
        TClip clip;
        const auto [name, length] = in.Array<char>();
        if (length > 0) clip.Name.assign(name, length);
        clip.Duration = in.Value<double>();
        // Zero is a valid duration; the negated comparison refuses NaN.
        if (!(clip.Duration >= 0) || !std::isfinite(clip.Duration)) throw Damaged();
        const std::uint64_t channels = in.Value<std::uint64_t>();
        for (std::uint64_t k = 0; k < channels; ++k) {
            TNodeChannel channel;
            channel.Node = in.Value<ChannelHeader>().Node;
            if (channel.Node >= nodeCount) throw Damaged();
            channel.Translations = KeysFrom<TVectorKey>(in);
            channel.Rotations = KeysFrom<TRotationKey>(in);
            channel.Scales = KeysFrom<TVectorKey>(in);
            clip.Channels.push_back(std::move(channel));
        }
        animation->Clips.push_back(std::move(clip));
    }
    return animation;
}

// A part's motion: no joints, or one without weights, or a skin of weights and joints for each of
// its vertices; every joint of one of the nodes.
TPartMotion MotionFrom(Cursor& in, std::size_t nodes) {
    TPartMotion motion;
    const auto [joints, jointCount] = in.Array<JointRecord>();
    const auto [indices, indexCount] = in.Array<std::uint16_t>();
    const auto [weights, weightCount] = in.Array<float>();
    // No joints and no weights, or one joint and no weights, or joints with weights pass; two
    // joints without weights, or weights without joints, do not. Whether the weights suffice for
    // the vertices is left to CheckMotion, as the vertices are read later.
    if (jointCount > TPartMotion::MaxJoints || indexCount != weightCount || (weightCount > 0 && jointCount == 0) ||
        (weightCount == 0 && jointCount > 1))
        throw Damaged();
    for (std::size_t j = 0; j < jointCount; ++j) {
        if (joints[j].Node >= nodes || !AllFinite(joints[j].Bind, 12)) throw Damaged();
        TJoint joint;
        joint.Node = joints[j].Node;
        std::copy_n(joints[j].Bind, 12, joint.Bind.begin());
        motion.Joints.push_back(joint);
    }
    // Limits each weight to 0 to 1, but does not check that a vertex's weights add up to 1.
    for (std::size_t i = 0; i < indexCount; ++i)
        if (indices[i] >= jointCount || !(weights[i] >= 0 && weights[i] <= 1)) throw Damaged();
    motion.JointIndices.assign(indices, indices + indexCount);
    motion.Weights.assign(weights, weights + weightCount);
    return motion;
}

// The header's counts, sphere, box and up axis; throws where the bytes are no model or the header is
// damaged.
Header HeaderFrom(Cursor& in, TModel& counts) {
    const Header header = in.Value<Header>();
    // Checked before other fields are used, so foreign bytes are reported as no model and not as a
    // damaged one.
    if (std::memcmp(header.Magic, Magic, sizeof Magic) != 0) throw TLoadError("the model reader handed over no model");
    if (header.Counts.Parts > (1u << 24) || header.Counts.Animated > 1 || header.Counts.Flat > header.Counts.Triangles)
        throw Damaged();
    counts.Vertices = header.Counts.Vertices;
    counts.Triangles = header.Counts.Triangles;
    counts.Lines = header.Counts.Lines;
    counts.Points = header.Counts.Points;
    counts.SkippedVertices = header.Counts.Skipped;
    counts.FlatTriangles = header.Counts.Flat;
    std::copy_n(header.Centre, 3, counts.Centre.begin());
    counts.Radius = header.Radius;
    std::copy_n(header.BoxLow, 3, counts.BoxLow.begin());
    std::copy_n(header.BoxHigh, 3, counts.BoxHigh.begin());
    std::copy_n(header.WholeLow, 3, counts.WholeLow.begin());
    std::copy_n(header.WholeHigh, 3, counts.WholeHigh.begin());
    if (header.UpAxis < -1 || header.UpAxis > 2 || (header.UpSign != 1 && header.UpSign != -1)) throw Damaged();
    counts.UpAxis = header.UpAxis;
    counts.UpSign = header.UpSign;
    return header;
}

// A part's kinds and material; a light part stands in for one of the ownParts before it.
TPartView KindsFrom(Cursor& in, std::size_t ownParts, TMaterial& material) {
    const PartHeader kinds = in.Value<PartHeader>();
    // Triangles and ClosedInward stand for the highest valid values, so an enumerator added after
    // either needs this check changed. LightFor must be below ownParts: 2 needs at least three
    // parts of their own before this one.
    if (kinds.Primitive > static_cast<std::uint32_t>(TPrimitive::Triangles) ||
        kinds.Surface > static_cast<std::uint32_t>(TSurface::ClosedInward) || kinds.LightFor < -1 ||
        (kinds.LightFor >= 0 && static_cast<std::size_t>(kinds.LightFor) >= ownParts))
        throw Damaged();
    TPartView part;
    part.Primitive = static_cast<TPrimitive>(kinds.Primitive);
    part.Surface = static_cast<TSurface>(kinds.Surface);
    part.LightFor = kinds.LightFor;
    std::copy_n(kinds.Colour, 4, part.Colour.begin());
    material.Colour = part.Colour;
    if (!TexturingOf(kinds, material.Texturing)) throw Damaged();
    part.Texturing = material.Texturing;
    if (!ShadingOf(in.Value<ShadingRecord>(), material.Shading)) throw Damaged();
    part.Shading = material.Shading;
    const auto [path, pathLength] = in.Array<char>();
    // The path and embedded image are copied into the material, so they outlast the release of the
    // part's bytes.
    if (pathLength > 0) material.TexturePath.assign(path, pathLength);
    const auto [image, imageLength] = in.Array<std::uint8_t>();
    if (imageLength > 0) material.EmbeddedTexture.assign(image, image + imageLength);
    return part;
}

// A part's arrays, into its view: as many normals, colours, texture coordinates, tangents and values as vertices (or
// none), whole primitives, and every index one of the vertices.
void ArraysFrom(Cursor& in, TPartView& part) {
    const auto [positions, positionCount] = in.Array<float>();
    const auto [normals, normalCount] = in.Array<float>();
    const auto [colours, colourCount] = in.Array<std::uint8_t>();
    const auto [texCoords, texCoordCount] = in.Array<float>();
    const auto [tangents, tangentCount] = in.Array<float>();
    const auto [scalars, scalarCount] = in.Array<float>();
    const auto [indices, indexCount] = in.Array<std::uint32_t>();
    const std::size_t vertices = positionCount / 3;
    // For 4 vertices there are 12 position floats and, where present, 12 normal floats, 16 colour
    // bytes, 8 texture coordinates, 16 tangent floats and 4 scalars. Points alone may do without
    // indices.
    if (positionCount % 3 != 0 || (normalCount != 0 && normalCount != positionCount) ||
        (colourCount != 0 && colourCount != vertices * 4) || (texCoordCount != 0 && texCoordCount != vertices * 2) ||
        (tangentCount != 0 && tangentCount != vertices * 4) || (scalarCount != 0 && scalarCount != vertices) ||
        indexCount % IndicesPerPrimitive(part.Primitive) != 0 ||
        (indexCount == 0 && part.Primitive != TPrimitive::Points))
        throw Damaged();
    std::atomic<bool> beyond{false};
    // Each range gathers its result locally and touches the shared flag only on a find. The throw
    // waits until the loop is over, in the calling thread. The structured binding is captured by a
    // copy of its own, as a lambda cannot capture one by reference before C++20.
    ParallelFor(indexCount, [&, indices = indices](std::size_t, std::size_t first, std::size_t end) {
        bool found = false;
        for (std::size_t i = first; i < end; ++i) found |= indices[i] >= vertices;
        if (found) beyond = true;
    });
    if (beyond) throw Damaged();
    part.Positions = positions;
    part.Normals = normals;
    part.Colours = colours;
    part.TexCoords = texCoords;
    part.Tangents = tangents;
    part.Scalars = scalarCount > 0 ? scalars : nullptr;
    part.Indices = indices;
    part.Vertices = vertices;
    part.IndexCount = indexCount;
}

// A skin weighs every vertex; a light part follows the motion of the part it stands in for.
void CheckMotion(const TPartMotion& motion, const TPartView& part) {
    // Runs after ArraysFrom, which sets the vertex count needed here.
    if ((motion.Skinned() && motion.Weights.size() != TPartMotion::JointsPerVertex * part.Vertices) ||
        (motion.Moves() && part.LightFor >= 0))
        throw Damaged();
}

// An image's size and pixels, which fill it.
TImageView ImageFrom(Cursor& in) {
    const ImageHeader size = in.Value<ImageHeader>();
    const auto [pixels, count] = in.Array<std::uint8_t>();
    // Channels and sizes are tested first, so no division is by zero, and dividing avoids an
    // overflowing product. For 4 by 2 pixels of 3 channels, 24 bytes pass; 26 also give 2 rows by
    // division, but leave a remainder of 2 over the row's 12 bytes.
    if ((size.Channels != 3 && size.Channels != 4) || size.Width == 0 || size.Height == 0 ||
        count / size.Channels / size.Width != size.Height || count % (std::size_t{size.Channels} * size.Width))
        throw Damaged();
    return {size.Width, size.Height, size.Channels, size.Translucent != 0, pixels};
}

// The warnings, a line each.
std::vector<std::string> WarningsFrom(Cursor& in) {
    std::vector<std::string> lines;
    const auto [warnings, length] = in.Array<char>();
    for (std::size_t at = 0; at < length;) {
        const std::size_t end = std::string_view(warnings + at, length - at).find('\n');
        const std::size_t line = end == std::string_view::npos ? length - at : end;
        lines.emplace_back(warnings + at, line);
        // Steps over the newline. A last line without one takes at past length, which ends the
        // loop too.
        at += line + 1;
    }
    return lines;
}

}  // namespace

// Works on a duplicate of the descriptor, so the caller may close its own. The reading follows the
// writer's order, and parsing begins at offset 0 of the file.
THandedOverModel::THandedOverModel(int fd) : fd_(fcntl(fd, F_DUPFD_CLOEXEC, 0)) {
    Map();
    try {
        Cursor in(data_, size_);
        const Header header = HeaderFrom(in, counts_);
        if (header.Counts.Animated) counts_.Animation = AnimationFrom(in);
        ReadParts(in, header.Counts.Parts);
        ReadImages(in, header.Counts.Images);
        counts_.Warnings = WarningsFrom(in);
    } catch (...) {
        // The destructor does not run for an object whose constructor threw, so the mapping and
        // descriptor are let go here. Map stays outside the try because it cleans up after its own
        // failures.
        munmap(data_, size_);
        close(fd_);
        throw;
    }
}

void THandedOverModel::Map() {
    struct stat status;
    if (fd_ < 0 || fstat(fd_, &status) != 0) {
        // Kept before close, which may change errno.
        const int error = errno;
        if (fd_ >= 0) close(fd_);
        throw TLoadError(std::string("cannot take the model over: ") + std::strerror(error));
    }
    size_ = static_cast<std::size_t>(status.st_size);
    // A file shorter than the header is not mapped at all; this also covers an empty one, for
    // which mmap would fail with an unrelated error.
    void* mapped = size_ < sizeof(Header) ? MAP_FAILED : mmap(nullptr, size_, PROT_READ, MAP_SHARED, fd_, 0);
    if (mapped == MAP_FAILED) {
        const int error = errno;
        close(fd_);
        if (size_ < sizeof(Header)) throw TLoadError("the model reader handed over no model");
        throw TLoadError(std::string("cannot take the model over: ") + std::strerror(error));
    }
    data_ = static_cast<char*>(mapped);
    // The model is read through at once, by the checks here and the copies into the renderer's
    // buffers: its pages are mapped in on all processors first, not one by one as they are read.
    MapInParallel(data_, size_, false);
}

void THandedOverModel::ReadParts(TModelCursor& in, std::uint64_t count) {
    // Without an animation no motions are read, and motions_ stays empty; with one it has an entry
    // per part, at the same index.
    const std::size_t nodes = counts_.Animation ? counts_.Animation->Nodes.size() : 0;
    std::size_t ownParts = 0;
    for (std::uint64_t p = 0; p < count; ++p) {
        const std::size_t from = in.At();
        TMaterial material;
        TPartView part = KindsFrom(in, ownParts, material);
        // Counted after KindsFrom has checked LightFor, so a part cannot stand in for itself.
        ownParts += part.LightFor < 0;
        if (counts_.Animation) motions_.push_back(MotionFrom(in, nodes));
        ArraysFrom(in, part);
        if (counts_.Animation) CheckMotion(motions_.back(), part);
        parts_.push_back(part);
        materials_.push_back(std::move(material));
        // The span runs from the part's header to the end of its indices; Release gives back these
        // bytes.
        spans_.emplace_back(from, in.At());
    }
    // The motions stay where they are from here on.
    for (std::size_t p = 0; p < motions_.size(); ++p)
        if (motions_[p].Moves()) parts_[p].Motion = &motions_[p];
}

void THandedOverModel::ReadImages(TModelCursor& in, std::uint64_t count) {
    // Also keeps the number of images well within int, to which it is cast below.
    if (count > (1u << 20)) throw Damaged();
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::size_t from = in.At();
        images_.push_back(ImageFrom(in));
        imageSpans_.emplace_back(from, in.At());
    }
    // Each part's images are of them.
    for (const TPartView& part : parts_) {
        // Done here because the parts come before the images in the file. The comparison is
        // signed, so -1 passes.
        if (part.Texturing.Image >= static_cast<int>(images_.size())) throw Damaged();
        for (int image : part.Shading.Maps)
            if (image >= static_cast<int>(images_.size())) throw Damaged();
    }
}

THandedOverModel::~THandedOverModel() {
    munmap(data_, size_);
    close(fd_);
}

// For a part whose data is no longer needed. The view and motion are reset first, so no pointer
// into the released bytes stays in them; the entries remain, so other parts keep their indices. An
// index out of range throws std::out_of_range.
void THandedOverModel::Release(std::size_t part) {
    const auto [from, to] = spans_.at(part);
    parts_.at(part) = TPartView{};
    if (part < motions_.size()) motions_[part] = TPartMotion{};
    Release(data_ + from, to - from);
}

// Does for an image what Release does for a part; the other images keep their indices.
void THandedOverModel::ReleaseImage(std::size_t image) {
    const auto [from, to] = imageSpans_.at(image);
    images_.at(image) = TImageView{};
    Release(data_ + from, to - from);
}

void THandedOverModel::Release(const void* data, std::size_t size) {
    // Whole pages only: those shared with other bytes stay.
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // A pointer from before the mapping wraps to a huge offset, so the bounds check below refuses
    // it as well.
    const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(data) - data_);
    if (data == nullptr || at > size_ || size > size_ - at) return;
    // Start is rounded up and end down: with pages of 4096 bytes, 10000 bytes from offset 5000
    // release 8192 to 12288.
    const std::size_t from = (at + page - 1) / page * page, to = (at + size) / page * page;
    if (to <= from) return;
    // This drops the pages from the mapping, while the file still holds them; punching the hole
    // frees them there. The file keeps its size, so the mapping stays valid and the hole reads as
    // zeros.
    madvise(data_ + from, to - from, MADV_DONTNEED);
    // Freed in the descriptor too, where the reader's process has already let go of it. A file that
    // cannot have holes keeps them until it is closed.
    static_cast<void>(fallocate(fd_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, static_cast<off_t>(from),
                                static_cast<off_t>(to - from)));
}
