/*
 * Turns the bytes of a PLY file into at most one mesh. The text header becomes a list of elements
 * with typed properties, and its counts are checked against the file's size before any array is
 * sized by them. ReadElements then walks the elements in the header's order through a reader for
 * text or for binary, each of which keeps its own position, so every element must be read or
 * skipped in full before the next. Vertices have to come before faces, because corner indices are
 * checked against the vertex count and polygons are cut up by looking at the positions. Damage is
 * reported by throwing TLoadError, while TLeaveToAssimp is thrown for the layouts not handled
 * here.
 */
#include "PlyReader.h"

#include "LoadError.h"
#include "ParallelFor.h"
#include "PolygonTriangulation.h"
#include "TextScanner.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace {

// The eight value types a header can name. SizeOf, RangeOf, LoadAs and IndexAs each switch over
// them, so a new type needs a case in all four and a name in TypeNamed.
enum class Type { Int8, UInt8, Int16, UInt16, Int32, UInt32, Float32, Float64 };

// Each type goes by two names, such as uchar and uint8, and both are accepted. An unknown name
// gives nullopt, which ReadHeader refuses together with the header line.
std::optional<Type> TypeNamed(std::string_view name) {
    // clang-format off
    static constexpr std::pair<std::string_view, Type> names[] = {
        {"char", Type::Int8}, {"int8", Type::Int8}, {"uchar", Type::UInt8}, {"uint8", Type::UInt8},
        {"short", Type::Int16}, {"int16", Type::Int16}, {"ushort", Type::UInt16}, {"uint16", Type::UInt16},
        {"int", Type::Int32}, {"int32", Type::Int32}, {"uint", Type::UInt32}, {"uint32", Type::UInt32},
        {"float", Type::Float32}, {"float32", Type::Float32}, {"double", Type::Float64}, {"float64", Type::Float64},
    };
    // clang-format on
    for (const auto& [n, type] : names)
        if (n == name) return type;
    return std::nullopt;
}

std::size_t SizeOf(Type type) {
    switch (type) {
    case Type::Int8:
    case Type::UInt8: return 1;
    case Type::Int16:
    case Type::UInt16: return 2;
    case Type::Int32:
    case Type::UInt32:
    case Type::Float32: return 4;
    case Type::Float64: return 8;
    }
    return 1;
}

// Decides how a value is treated in three places: list lengths must be integers, text values are
// range-checked differently, and integer colours are taken as they stand where floating ones are
// scaled.
bool IsInteger(Type type) { return type != Type::Float32 && type != Type::Float64; }

// Least has a meaning for the integer types alone; for the floating types Number compares the
// absolute value with Most. Name carries its article, so that it fits straight into the message.
struct Range {
    double Least, Most;
    const char* Name;
};

// The values a type holds (a float's and a double's as magnitudes), and what the message calls it.
Range RangeOf(Type type) {
    switch (type) {
    case Type::Int8: return {-128, 127, "a char"};
    case Type::UInt8: return {0, 255, "a uchar"};
    case Type::Int16: return {-32768, 32767, "a short"};
    case Type::UInt16: return {0, 65535, "a ushort"};
    case Type::Int32: return {-2147483648.0, 2147483647.0, "an int"};
    case Type::UInt32: return {0, 4294967295.0, "a uint"};
    case Type::Float32: return {0, std::numeric_limits<float>::max(), "a float"};
    case Type::Float64: return {0, std::numeric_limits<double>::max(), "a double"};
    }
    return {0, 0, ""};
}

// One property line of the header. For a list, ValueType is the type of its entries and CountType
// that of the length stored before them; without List, CountType has no meaning.
struct Property {
    std::string Name;
    Type ValueType = Type::Float32;
    bool List = false;
    Type CountType = Type::UInt8;
};

// One element line of the header with the property lines that follow it. The order of Properties
// is the order of the values in each record, so an index into it identifies a value for the
// readers.
struct Element {
    std::string Name;
    std::uint64_t Count = 0;
    std::vector<Property> Properties;
    // Of the vertices, the property whose values are kept for colouring by (--scalars), or -1.
    int Scalar = -1;
    // Each record's size where no property is a list; 0 otherwise.
    std::size_t FixedSize() const {
        // Three floats and three uchars give 3 * 4 + 3 * 1 = 15 bytes. An element without
        // properties also gives 0, so callers must take 0 as "go record by record" and must not
        // divide by it.
        std::size_t size = 0;
        for (const Property& p : Properties) {
            if (p.List) return 0;
            size += SizeOf(p.ValueType);
        }
        return size;
    }
    // The fewest bytes a record can take: binary, its values and its lists' counts; text, a digit
    // and a space for each.
    std::size_t LeastSize(bool binary) const {
        std::size_t size = 0;
        for (const Property& p : Properties) size += binary ? SizeOf(p.List ? p.CountType : p.ValueType) : 2;
        // At least 1 even for an element without properties; otherwise a header could claim any
        // number of empty records, and the loops over them would run for as long as it says.
        return std::max<std::size_t>(size, 1);
    }
    // The names are in order of preference: the first one that any property bears wins, wherever
    // that property stands. Of two properties with the same name the earlier is taken, and -1
    // means that none matches.
    int Find(std::initializer_list<std::string_view> names) const {
        for (std::string_view name : names)
            for (std::size_t i = 0; i < Properties.size(); ++i)
                if (Properties[i].Name == name) return static_cast<int>(i);
        return -1;
    }
};

enum class Format { Ascii, Little, Big };

struct Header {
    Format Form = Format::Ascii;
    std::vector<Element> Elements;
    std::size_t DataAt = 0;  // the first byte after end_header's line
};

// The bytes of a file read in one round, whose pages are given back after it.
constexpr std::size_t Round = std::size_t{16} << 20;

// Used while the header cannot be made sense of; Damaged is for content that contradicts itself or
// the file's size. Neither returns, and code after a call to them relies on that.
[[noreturn]] void Unreadable(const std::string& why) { throw TLoadError("cannot be read: " + why); }
[[noreturn]] void Damaged(const std::string& why) { throw TLoadError("is damaged: " + why); }

// Reads line by line up to end_header, collecting elements and their properties, and finishes by
// checking the claimed counts. The magic word itself is not checked here, as the first line is
// passed over unseen.
Header ReadHeader(const TMappedFile& file) {
    TTextScanner in(file.Text());
    Header header;
    bool formatSeen = false;
    in.Line();  // "ply"
    for (int line = 2;; ++line) {
        if (in.AtEnd()) Unreadable("its PLY header has no end_header line");
        TTextScanner words(in.Line());
        const std::string_view keyword = words.Word();
        // Throws, so nothing after a call to bad() runs in that pass; the optional types below are
        // dereferenced on the strength of this.
        const auto bad = [&] { Unreadable("line " + std::to_string(line) + " of its PLY header is not one of PLY's"); };
        if (keyword == "end_header") break;
        if (keyword == "comment" || keyword == "obj_info" || keyword.empty()) continue;
        if (keyword == "format") {
            const std::string_view form = words.Word();
            if (form == "ascii")
                header.Form = Format::Ascii;
            else if (form == "binary_little_endian")
                header.Form = Format::Little;
            else if (form == "binary_big_endian")
                header.Form = Format::Big;
            else
                bad();
            formatSeen = true;
        } else if (keyword == "element") {
            Element element;
            element.Name = words.Word();
            std::int64_t count = -1;
            // Reading into a signed integer lets a negative count be recognised and refused,
            // rather than turning into a huge unsigned one.
            if (element.Name.empty() || !words.Integer(count) || count < 0) bad();
            element.Count = static_cast<std::uint64_t>(count);
            header.Elements.push_back(std::move(element));
        } else if (keyword == "property") {
            // A property belongs to the element line last seen, so one that comes before any
            // element has no owner.
            if (header.Elements.empty()) bad();
            Property property;
            std::string_view type = words.Word();
            if (type == "list") {
                property.List = true;
                const auto countType = TypeNamed(words.Word());
                // A length of a floating type is refused here, which lets the binary reader
                // convert lengths to a size without looking for fractions or NaN.
                if (!countType || !IsInteger(*countType)) bad();
                property.CountType = *countType;
                type = words.Word();
            }
            const auto valueType = TypeNamed(type);
            if (!valueType) bad();
            property.ValueType = *valueType;
            property.Name = words.Word();
            if (property.Name.empty()) bad();
            header.Elements.back().Properties.push_back(std::move(property));
        }
        // Any other line is some writer's own comment (Blender's name themselves without a keyword).
    }
    if (!formatSeen) Unreadable("its PLY header has no format line");
    header.DataAt = static_cast<std::size_t>(in.At() - file.Data());
    // What the header claims must fit into the bytes after it.
    long double least = 0;
    for (const Element& element : header.Elements)
        least += static_cast<long double>(element.Count) * element.LeastSize(header.Form != Format::Ascii);
    // The sum is kept in long double because a count near 2^63 times a record size would wrap in
    // 64 bits and could pass as small. Ten vertices of 15 bytes need 150 bytes; with 100 left
    // after the header the file is refused before any memory is asked for. Lists count as empty
    // here, so the readers still have to check their own bounds.
    if (least > static_cast<long double>(file.Size() - header.DataAt)) {
        std::string claims;
        for (const Element& element : header.Elements)
            claims += (claims.empty() ? "" : ", ") + std::to_string(element.Count) + " " + element.Name;
        Damaged("its header claims more than its " + std::to_string(file.Size()) + " bytes can hold (" + claims + ")");
    }
    return header;
}

// A binary value of the file's byte order.
template <class T>
T Load(const char* p, bool swap) {
    // Copied with memcpy because values need not be aligned: with records of 15 bytes the second
    // one's floats start at an odd offset. The bytes are swapped as an unsigned integer, so a
    // float's bits are not touched by floating-point rules on the way. As an example, the
    // big-endian bytes 00 00 01 00 load as 65536 on a little-endian machine and become 256 once
    // swapped.
    T value;
    std::memcpy(&value, p, sizeof value);
    if (swap) {
        // bit_cast demands types of equal size, so if constexpr is needed to keep the two branches
        // that do not fit T from being instantiated.
        if constexpr (sizeof(T) == 2) value = std::bit_cast<T>(__builtin_bswap16(std::bit_cast<std::uint16_t>(value)));
        if constexpr (sizeof(T) == 4) value = std::bit_cast<T>(__builtin_bswap32(std::bit_cast<std::uint32_t>(value)));
        if constexpr (sizeof(T) == 8) value = std::bit_cast<T>(__builtin_bswap64(std::bit_cast<std::uint64_t>(value)));
    }
    return value;
}

// A double holds each of these types exactly, the 32-bit integers included, so one return type
// serves coordinates, colours and list lengths alike. The caller must have made sure that
// SizeOf(type) bytes lie at p.
double LoadAs(Type type, const char* p, bool swap) {
    switch (type) {
    case Type::Int8: return static_cast<std::int8_t>(*p);
    case Type::UInt8: return static_cast<std::uint8_t>(*p);
    case Type::Int16: return Load<std::int16_t>(p, swap);
    case Type::UInt16: return Load<std::uint16_t>(p, swap);
    case Type::Int32: return Load<std::int32_t>(p, swap);
    case Type::UInt32: return Load<std::uint32_t>(p, swap);
    case Type::Float32: return Load<float>(p, swap);
    case Type::Float64: return Load<double>(p, swap);
    }
    return 0;
}

// An index as stored: a negative one is beyond every vertex.
std::uint64_t IndexAs(Type type, const char* p, bool swap) {
    switch (type) {
    case Type::Int8: return static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int8_t>(*p)));
    case Type::UInt8: return static_cast<std::uint8_t>(*p);
    case Type::Int16: return static_cast<std::uint64_t>(std::int64_t{Load<std::int16_t>(p, swap)});
    case Type::UInt16: return Load<std::uint16_t>(p, swap);
    case Type::Int32: return static_cast<std::uint64_t>(std::int64_t{Load<std::int32_t>(p, swap)});
    case Type::UInt32: return Load<std::uint32_t>(p, swap);
    // Floating types end here. Faces refuses them before reading any index.
    default: return ~std::uint64_t{0};
    }
}

// Where each vertex value the viewer uses is found in a record, and what a colour's full value is.
struct VertexFields {
    // Indices into the element's Properties, -1 where the vertex has no such property. The Has
    // flags below must be consulted before an index is used.
    int Position[3], Normal[3], Colour[4], TexCoord[2];
    int Scalar;
    bool HasNormals, HasColours, HasAlpha, HasTexCoords;

    explicit VertexFields(const Element& vertex) : Scalar(vertex.Scalar) {
        Position[0] = vertex.Find({"x"});
        Position[1] = vertex.Find({"y"});
        Position[2] = vertex.Find({"z"});
        Normal[0] = vertex.Find({"nx", "normal_x"});
        Normal[1] = vertex.Find({"ny", "normal_y"});
        Normal[2] = vertex.Find({"nz", "normal_z"});
        Colour[0] = vertex.Find({"red", "diffuse_red", "r"});
        Colour[1] = vertex.Find({"green", "diffuse_green", "g"});
        Colour[2] = vertex.Find({"blue", "diffuse_blue", "b"});
        Colour[3] = vertex.Find({"alpha", "diffuse_alpha", "a"});
        TexCoord[0] = vertex.Find({"u", "s", "texture_u", "texture_s"});
        TexCoord[1] = vertex.Find({"v", "t", "texture_v", "texture_t"});
        // A set counts only when it is complete: nx and ny without nz leave the mesh without
        // normals. Alpha has a flag of its own, which StoreVertex looks at only when the three
        // colours are there.
        HasNormals = Normal[0] >= 0 && Normal[1] >= 0 && Normal[2] >= 0;
        HasColours = Colour[0] >= 0 && Colour[1] >= 0 && Colour[2] >= 0;
        HasAlpha = Colour[3] >= 0;
        HasTexCoords = TexCoord[0] >= 0 && TexCoord[1] >= 0;
        for (int i = 0; i < 3; ++i)
            if (Position[i] < 0) Damaged("its vertices have no " + std::string(1, "xyz"[i]) + " coordinate");
        // A single value is read at the place of each of these properties. For a list, that place
        // holds the length, which would then be taken for a coordinate or a colour.
        for (int i : {Position[0], Position[1], Position[2], Normal[0], Normal[1], Normal[2], Colour[0], Colour[1],
                      Colour[2], Colour[3], TexCoord[0], TexCoord[1]})
            if (i >= 0 && vertex.Properties[static_cast<std::size_t>(i)].List) Damaged("a vertex value is a list");
    }
};

// Integer colours are clamped to 0..255. Floating ones run from 0 to 1, so 0.5 gives 127.5 and
// rounds to 128, and anything above 1 gives 255.
std::uint8_t ColourByte(double value, Type type) {
    if (IsInteger(type)) return static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0));
    // Written as a negation so that NaN, for which every comparison is false, also ends here as 0
    // and does not reach lround.
    if (!(value > 0)) return 0;
    return static_cast<std::uint8_t>(std::lround(std::min(value, 1.0) * 255));
}

// Stores vertex v's values, given each property's value by value(i).
template <class Value>
void StoreVertex(TReadMesh& mesh, const Element& vertex, const VertexFields& f, std::size_t v, const Value& value) {
    for (int i = 0; i < 3; ++i) mesh.Positions[3 * v + i] = static_cast<float>(value(f.Position[i]));
    if (f.HasNormals)
        for (int i = 0; i < 3; ++i) mesh.Normals[3 * v + i] = static_cast<float>(value(f.Normal[i]));
    if (f.HasColours) {
        for (int i = 0; i < 3; ++i)
            mesh.Colours[4 * v + i] =
                ColourByte(value(f.Colour[i]), vertex.Properties[static_cast<std::size_t>(f.Colour[i])].ValueType);
        // Vertices with colours but no alpha are made opaque.
        mesh.Colours[4 * v + 3] =
            f.HasAlpha
                ? ColourByte(value(f.Colour[3]), vertex.Properties[static_cast<std::size_t>(f.Colour[3])].ValueType)
                : 255;
    }
    if (f.HasTexCoords)
        for (int i = 0; i < 2; ++i) mesh.TexCoords[2 * v + i] = static_cast<float>(value(f.TexCoord[i]));
    if (f.Scalar >= 0) mesh.Scalars[v] = static_cast<float>(value(f.Scalar));
}

// Must run before StoreVertex, which writes by index and does not grow anything. An array whose
// property is missing stays empty.
void SizeVertices(TReadMesh& mesh, const VertexFields& f, std::size_t count) {
    mesh.Positions.resize(3 * count);
    if (f.HasNormals) mesh.Normals.resize(3 * count);
    if (f.HasColours) mesh.Colours.resize(4 * count);
    if (f.HasTexCoords) mesh.TexCoords.resize(2 * count);
    if (f.Scalar >= 0) mesh.Scalars.resize(count);
}

// Takes the index in the form IndexAs gives: from 2^63 upwards it stands for a negative number and
// is printed as one. Others are printed counting from 1, so index 8 in a mesh of 8 vertices is
// reported as vertex 9.
[[noreturn]] void OutOfRange(std::uint64_t index, std::size_t vertices) {
    if (index >= std::uint64_t{1} << 63)
        throw TLoadError("a face has a negative vertex index (" + std::to_string(static_cast<std::int64_t>(index)) +
                         ")");
    throw TLoadError("a face refers to vertex " + std::to_string(index + 1) + " of a mesh of " +
                     std::to_string(vertices) + " vertices");
}

// The argument read is the number of whole elements found before the end, which equals the
// zero-based index of the one that was cut off.
[[noreturn]] void EndsEarly(const Element& element, std::uint64_t read) {
    Damaged("it ends within its " + element.Name + " elements (" + std::to_string(read) + " of " +
            std::to_string(element.Count) + " read)");
}

// The triangles of a face of corners (vertices of positions) as vertices, to out.
void TriangulateFace(const float* positions, const std::uint32_t* corners, std::size_t count, std::uint32_t* out) {
    if (count == 3) {
        std::copy_n(corners, 3, out);
        return;
    }
    // Kept for each thread, as UniformFaces calls this from several at once, and reused from face
    // to face to save an allocation for each polygon.
    thread_local std::vector<std::uint32_t> order;
    order.resize(3 * (count - 2));
    TriangulatePolygon(positions, corners, count, order.data());
    // TriangulatePolygon's result counts corners within the face, so it is mapped to vertices
    // here. For corners 7 8 9 4, an order of 0 1 2 0 2 3 becomes 7 8 9 7 9 4.
    for (std::size_t i = 0; i < order.size(); ++i) out[i] = corners[order[i]];
}

// Adds the triangles of a face of corners (vertices of positions): a fan about its first where it is
// convex, its ears clipped where not; faces of fewer than three corners have no area and are left out.
void AddFace(std::vector<std::uint32_t>& indices, const float* positions, const std::uint32_t* corners,
             std::size_t count) {
    // The test also guards the unsigned count - 2 below, which would wrap to a huge number for 0
    // or 1 corners.
    if (count < 3) return;
    const std::size_t first = indices.size();
    // A quad adds 6 indices and a pentagon 9. The address of the new part is taken after the
    // resize, which may move the whole array.
    indices.resize(first + 3 * (count - 2));
    TriangulateFace(positions, corners, count, &indices[first]);
}

// Reads elements of either byte order from the mapped bytes. Its state is at_, the first byte not
// yet consumed: Vertices, Faces and Skip start there and must leave it just after their element,
// as nothing in the data marks where the next begins. The file must outlive the reader, which
// holds a reference to it.
class BinaryReader {
public:
    BinaryReader(const TMappedFile& file, const Header& header)
        : file_(file),
          swap_((header.Form == Format::Big) != (std::endian::native == std::endian::big)),
          at_(header.DataAt) {}

    std::size_t At() const { return at_; }

    // The bytes of a record of element at p, which must lie within the file.
    std::size_t RecordSize(const Element& element, std::size_t p, std::uint64_t index) const {
        // Adds up the properties in order, since a list's length has to be read to know where the
        // next property starts. A uchar length of 4 with int entries takes 1 + 4 * 4 = 17 bytes.
        // Once this returns, the whole record is known to lie within the file, so callers read its
        // values without further checks.
        std::size_t size = 0;
        for (const Property& property : element.Properties) {
            if (!property.List) {
                size += SizeOf(property.ValueType);
                continue;
            }
            // The length itself must lie within the file before it is read, which the test after
            // the loop would come too late for.
            if (p + size + SizeOf(property.CountType) > file_.Size()) EndsEarly(element, index);
            const double count = LoadAs(property.CountType, file_.Data() + p + size, swap_);
            // Lengths of a signed type can be negative, and converting such a double to an
            // unsigned size is undefined.
            if (count < 0) Damaged("a list of its " + element.Name + " elements has a negative length");
            size += SizeOf(property.CountType) + static_cast<std::size_t>(count) * SizeOf(property.ValueType);
            if (p + size > file_.Size()) EndsEarly(element, index);
        }
        if (p + size > file_.Size()) EndsEarly(element, index);
        return size;
    }

    void Skip(const Element& element) {
        if (const std::size_t fixed = element.FixedSize(); fixed > 0) {
            // Compared by division, since Count * fixed could overflow. The header check does not
            // make this needless: it takes lists as empty, so long lists in an earlier element can
            // leave too few bytes here.
            if (element.Count > (file_.Size() - at_) / fixed) EndsEarly(element, (file_.Size() - at_) / fixed);
            at_ += element.Count * fixed;
            return;
        }
        for (std::uint64_t i = 0; i < element.Count; ++i) at_ += RecordSize(element, at_, i);
    }

    // Records of a fixed size are read in parallel, as the place of vertex v is simply v times the
    // size. With a list among the properties each record must be measured to find the next, so
    // they are read one by one.
    void Vertices(const Element& vertex, TReadMesh& mesh) {
        const VertexFields fields(vertex);
        const std::size_t count = vertex.Count;
        SizeVertices(mesh, fields, count);
        std::vector<std::size_t> offsets(vertex.Properties.size());
        const std::size_t fixed = vertex.FixedSize();
        if (fixed > 0) {
            if (count > (file_.Size() - at_) / fixed) EndsEarly(vertex, (file_.Size() - at_) / fixed);
            // Each offset is the one before plus that property's size: for x, y, z as floats
            // followed by a uchar red they are 0, 4, 8 and 12.
            for (std::size_t i = 1; i < offsets.size(); ++i)
                offsets[i] = offsets[i - 1] + SizeOf(vertex.Properties[i - 1].ValueType);
            const char* base = file_.Data() + at_;
            // A round covers as many whole records as fit into Round bytes, with records of 15
            // bytes 16777216 / 15 = 1118481. When it is finished, its byte range is handed to
            // Done.
            ParallelForInRounds(
                count, Round / fixed,
                [&](std::size_t, std::size_t first, std::size_t end) {
                    for (std::size_t v = first; v < end; ++v) {
                        const char* record = base + v * fixed;
                        StoreVertex(mesh, vertex, fields, v, [&](int i) {
                            return LoadAs(vertex.Properties[static_cast<std::size_t>(i)].ValueType,
                                          record + offsets[static_cast<std::size_t>(i)], swap_);
                        });
                    }
                },
                [&](std::size_t first, std::size_t end) { file_.Done(at_ + first * fixed, at_ + end * fixed); });
            // Moved only after the last round, because the function that reports finished bytes
            // counts from at_ as the start of the element.
            at_ += count * fixed;
            return;
        }
        // Records with lists in them, one after the other.
        for (std::size_t v = 0; v < count; ++v) {
            // Called before anything is read, as it checks the bounds of the record; the loop
            // below then reads the list lengths again unchecked.
            const std::size_t size = RecordSize(vertex, at_, v);
            std::size_t offset = at_;
            for (std::size_t i = 0; i < offsets.size(); ++i) {
                // Here the offsets count from the start of the file and are worked out anew for
                // each record, as a list shifts every property behind it. A list's own offset
                // points at its length, but no value is asked of one: VertexFields and KeepScalars
                // refuse lists.
                offsets[i] = offset;
                const Property& p = vertex.Properties[i];
                offset += p.List ? SizeOf(p.CountType) +
                                       static_cast<std::size_t>(LoadAs(p.CountType, file_.Data() + offset, swap_)) *
                                           SizeOf(p.ValueType)
                                 : SizeOf(p.ValueType);
            }
            StoreVertex(mesh, vertex, fields, v, [&](int i) {
                return LoadAs(vertex.Properties[static_cast<std::size_t>(i)].ValueType,
                              file_.Data() + offsets[static_cast<std::size_t>(i)], swap_);
            });
            at_ += size;
        }
    }

    // The argument list is the index of the property that holds the corners. The vertices must
    // have been read before, as their number bounds the indices and their positions shape the
    // triangles.
    void Faces(const Element& face, int list, TReadMesh& mesh) {
        const std::size_t vertices = mesh.VertexCount();
        const Property& corners = face.Properties[static_cast<std::size_t>(list)];
        if (!corners.List || !IsInteger(corners.ValueType)) Damaged("its faces' corners are not a list of indices");
        // Without faces there may be no bytes left, and UniformFaces starts by reading the length
        // of the first one.
        if (face.Count == 0) return;
        // The fast path is tried only where the corner list is the whole record. When it gives
        // false, at_ has not moved and the loop below starts with the first face.
        if (face.Properties.size() == 1 && UniformFaces(face, corners, mesh)) return;
        std::vector<std::uint32_t> indices;
        for (std::uint64_t f = 0; f < face.Count; ++f) {
            const std::size_t size = RecordSize(face, at_, f);
            std::size_t offset = at_;
            // The corners may stand before, between or after other properties, so all are walked
            // through to find their offset; a property that is no list counts as one value.
            for (std::size_t i = 0; i < face.Properties.size(); ++i) {
                const Property& p = face.Properties[i];
                const std::size_t count =
                    p.List ? static_cast<std::size_t>(LoadAs(p.CountType, file_.Data() + offset, swap_)) : 1;
                if (p.List) offset += SizeOf(p.CountType);
                if (static_cast<int>(i) == list) {
                    indices.resize(count);
                    for (std::size_t k = 0; k < count; ++k) {
                        const std::uint64_t index =
                            IndexAs(p.ValueType, file_.Data() + offset + k * SizeOf(p.ValueType), swap_);
                        // Has to come before AddFace, which reads the positions of these corners.
                        if (index >= vertices) OutOfRange(index, vertices);
                        indices[k] = static_cast<std::uint32_t>(index);
                    }
                    AddFace(mesh.Indices, mesh.Positions.data(), indices.data(), count);
                }
                offset += count * SizeOf(p.ValueType);
            }
            at_ += size;
        }
    }

private:
    // Faces that are all of the same number of corners, as most files' are: read in pieces at once.
    // False, having read nothing, where they are not.
    bool UniformFaces(const Element& face, const Property& corners, TReadMesh& mesh) {
        const std::size_t countSize = SizeOf(corners.CountType), indexSize = SizeOf(corners.ValueType);
        if (at_ + countSize > file_.Size()) EndsEarly(face, 0);
        const double first = LoadAs(corners.CountType, file_.Data() + at_, swap_);
        // Faces of fewer than three corners are left to the slow path, where AddFace drops them.
        // The upper bound keeps a record to 4 + 65536 * 4 = 262148 bytes at the most, so that
        // Round / size below is at least 63 and cannot become 0.
        if (first < 3 || first > 1 << 16) return false;
        const std::size_t per = static_cast<std::size_t>(first), size = countSize + per * indexSize;
        // Not yet an error: a large first face may be followed by smaller ones that do fit. The
        // slow path finds out, and names the face at which the file really ends.
        if (face.Count > (file_.Size() - at_) / size) return false;
        const std::size_t faces = face.Count, vertices = mesh.VertexCount();
        const char* base = file_.Data() + at_;
        // Whether a face of another size was found; each piece's first corner out of range.
        std::atomic<bool> uneven{false};
        std::vector<std::uint64_t> badIndex(PieceCount(faces), 0);
        std::vector<std::uint64_t> badFace(badIndex.size(), faces);
        // Sized in full beforehand, so that each face has a fixed place and threads can write side
        // by side without locks. For quads a face takes 6 indices, and face 5 starts at index 30.
        mesh.Indices.resize(faces * (per - 2) * 3);
        ParallelForInRounds(
            faces, Round / size,
            [&](std::size_t piece, std::size_t from, std::size_t end) {
                std::vector<std::uint32_t> local(per);
                for (std::size_t f = from; f < end && !uneven; ++f) {
                    const char* record = base + f * size;
                    // One face of another size moves every record after it away from f * size, so
                    // the whole attempt is given up and the flag makes the other threads stop too.
                    if (LoadAs(corners.CountType, record, swap_) != first) {
                        uneven = true;
                        return;
                    }
                    bool sound = true;
                    for (std::size_t k = 0; k < per; ++k) {
                        const std::uint64_t index =
                            IndexAs(corners.ValueType, record + countSize + k * indexSize, swap_);
                        if (index >= vertices && badFace[piece] == faces) {
                            badFace[piece] = f;
                            badIndex[piece] = index;
                        }
                        sound = sound && index < vertices;
                        local[k] = static_cast<std::uint32_t>(index);
                    }
                    // A face out of range is named once the piece is done; its corners are no vertices to
                    // look at.
                    if (sound)
                        TriangulateFace(mesh.Positions.data(), local.data(), per, &mesh.Indices[3 * (per - 2) * f]);
                }
            },
            [&](std::size_t from, std::size_t end) {
                // The first face out of range, in the file's order, is the one to name.
                for (std::size_t piece = 0; piece < badFace.size(); ++piece)
                    if (badFace[piece] != faces) OutOfRange(badIndex[piece], vertices);
                if (!uneven) file_.Done(at_ + from * size, at_ + end * size);
            });
        if (uneven) {
            // The array is partly filled by now, and the slow path appends to it, so it must be
            // emptied first.
            mesh.Indices.clear();
            return false;
        }
        at_ += faces * size;
        return true;
    }

    const TMappedFile& file_;
    bool swap_;
    std::size_t at_;
};

// Reads the values of a text file one after the other through in_, the scanner that all methods
// share and advance. As numbers have no fixed width, nothing can be located without reading what
// stands before it, so this reader has no parallel path.
class AsciiReader {
public:
    AsciiReader(const TMappedFile& file, const Header& header)
        : start_(file.Data()), end_(file.Data() + file.Size()), in_(file.Data() + header.DataAt, end_) {}

    // Even unwanted values are read as numbers, for this is how the scanner gets past them; one
    // that is malformed or beyond its type's range is therefore refused here too.
    void Skip(const Element& element) {
        for (std::uint64_t i = 0; i < element.Count; ++i)
            for (const Property& p : element.Properties) {
                const std::size_t count = p.List ? ListLength(element, i, p) : 1;
                for (std::size_t k = 0; k < count; ++k) Number(element, i, p);
            }
    }

    void Vertices(const Element& vertex, TReadMesh& mesh) {
        const VertexFields fields(vertex);
        SizeVertices(mesh, fields, vertex.Count);
        // One record's values, reused for each vertex. The entry of a list property stays 0 and is
        // not asked for, while its numbers are still read to reach the next property.
        std::vector<double> values(vertex.Properties.size());
        for (std::size_t v = 0; v < vertex.Count; ++v) {
            for (std::size_t i = 0; i < values.size(); ++i) {
                const Property& p = vertex.Properties[i];
                if (!p.List) {
                    values[i] = Number(vertex, v, p);
                    continue;
                }
                const std::size_t count = ListLength(vertex, v, p);
                for (std::size_t k = 0; k < count; ++k) Number(vertex, v, p);
            }
            StoreVertex(mesh, vertex, fields, v, [&](int i) { return values[static_cast<std::size_t>(i)]; });
        }
    }

    void Faces(const Element& face, int list, TReadMesh& mesh) {
        const std::size_t vertices = mesh.VertexCount();
        if (!face.Properties[static_cast<std::size_t>(list)].List)
            Damaged("its faces' corners are not a list of indices");
        std::vector<std::uint32_t> corners;
        // Only a first guess at one triangle for each face, capped at 2^26 faces or 201326592
        // indices so that a large count does not claim memory beyond that at once. Polygons with
        // more corners make the array grow as usual.
        mesh.Indices.reserve(std::min<std::uint64_t>(face.Count, 1u << 26) * 3);
        for (std::uint64_t f = 0; f < face.Count; ++f)
            for (std::size_t i = 0; i < face.Properties.size(); ++i) {
                const Property& p = face.Properties[i];
                const std::size_t count = p.List ? ListLength(face, f, p) : 1;
                if (static_cast<int>(i) != list) {
                    for (std::size_t k = 0; k < count; ++k) Number(face, f, p);
                    continue;
                }
                corners.resize(count);
                for (std::size_t k = 0; k < count; ++k) {
                    const double index = Number(face, f, p);
                    // Text can hold what a binary index cannot: fractions are caught by floor, and
                    // NaN by the negated comparison. Converting a double beyond the integer's
                    // range is undefined, so magnitudes from 1e18 on are replaced by 2^62, which
                    // OutOfRange reports as a large positive index.
                    if (!(index >= 0 && index < static_cast<double>(vertices)) || index != std::floor(index))
                        OutOfRange(index >= 0 && index < 1e18 ? static_cast<std::uint64_t>(index)
                                   : index < 0 && index > -1e18
                                       ? static_cast<std::uint64_t>(static_cast<std::int64_t>(index))
                                       : std::uint64_t{1} << 62,
                                   vertices);
                    corners[k] = static_cast<std::uint32_t>(index);
                }
                AddFace(mesh.Indices, mesh.Positions.data(), corners.data(), count);
            }
    }

private:
    [[noreturn]] void DamagedHere(const std::string& why) const {
        Damaged("line " + std::to_string(TTextScanner::LineNumber(start_, in_.At())) + ": " + why);
    }
    // The value of property p (its list's length, with count) of an element: beyond its type's range
    // (or a double's), or an integer's that is not finite, it is refused with its line, as the value
    // read in its place would be another than the file's.
    double Number(const Element& element, std::uint64_t index, const Property& p, bool count = false) {
        double value;
        // A copy of the scanner from before the number is read, so that the message can quote the
        // text as it stands in the file.
        TTextScanner word = in_;
        const TNumberScan scan = in_.Real(value, true);
        const Type type = count ? p.CountType : p.ValueType;
        const auto beyond = [&](const std::string& range) {
            DamagedHere("'" + std::string(word.Word(true).substr(0, 40)) + "' is beyond " + range + " (" +
                        (count ? "the length of " : "") + "property " + p.Name + " of " + element.Name + " " +
                        std::to_string(index + 1) + ")");
        };
        if (scan == TNumberScan::OutOfRange) beyond("a double's range");
        if (scan == TNumberScan::Read) {
            const auto [least, most, name] = RangeOf(type);
            // A red of 300 in a uchar property is refused. NaN fails the integer test because of
            // its negation; for floating types, an infinity or NaN passes, as only finite values
            // are compared with the largest one.
            if (IsInteger(type) ? !(value >= least && value <= most) : std::isfinite(value) && std::abs(value) > most) {
                beyond(std::string("the range of ") + name);
            }
            return value;
        }
        // Nothing could be read as a number: either the file is at its end, or some other text
        // stands in the value's place.
        if (in_.AtEnd()) EndsEarly(element, index);
        Damaged("one of its " + element.Name + " elements (number " + std::to_string(index + 1) +
                ") holds something that is not a number");
    }
    std::size_t ListLength(const Element& element, std::uint64_t index, const Property& p) {
        const double count = Number(element, index, p, true);
        // A signed length type lets -1 through Number's range check, and any integer type lets 2.5
        // through, so both are refused here.
        if (!(count >= 0) || count != std::floor(count))
            DamagedHere("a list of its " + element.Name + " elements has no sound length");
        // Each entry takes a space and a digit at the least.
        const std::size_t left = static_cast<std::size_t>(end_ - in_.At());
        // Checked before the caller sizes anything by the length or loops over it. With 50 bytes
        // left, at most 25 entries are possible, so a length of 100 is refused at once.
        if (count > static_cast<double>(left / 2))
            DamagedHere("a list of its " + element.Name + " elements claims " +
                        std::to_string(static_cast<std::uint64_t>(count)) + " entries, more than the " +
                        std::to_string(left) + " bytes after it can hold");
        return static_cast<std::size_t>(count);
    }

    const char* start_;
    // Must be declared before in_: members are initialised in the order of their declaration, and
    // in_ is built from end_.
    const char* end_;
    TTextScanner in_;
};

// Works with either reader through Vertices, Faces and Skip, each of which consumes exactly one
// element. The first vertex element and the first usable face element after it make the mesh;
// others are skipped so that the position stays right.
template <class Reader>
TReadScene ReadElements(const Header& header, Reader& reader, const TProgress& progress) {
    TReadMesh mesh;
    bool verticesRead = false, facesRead = false;
    std::uint64_t faces = 0;
    for (const Element& element : header.Elements) {
        if (progress) progress(-1);
        if (element.Name == "vertex" && !verticesRead) {
            reader.Vertices(element, mesh);
            verticesRead = true;
            continue;
        }
        // A face element without a corner list under either name is skipped and leaves faces at 0,
        // so its vertices are shown as points.
        const int list = element.Find({"vertex_indices", "vertex_index"});
        if (element.Name == "face" && verticesRead && !facesRead && list >= 0) {
            reader.Faces(element, list, mesh);
            facesRead = true;
            faces = element.Count;
            continue;
        }
        if (element.Name == "tristrips" && element.Count > 0) throw TLeaveToAssimp{};
        // Edges, materials and whatever else the file holds are not drawn; the faces after the
        // vertices only.
        if (element.Name == "face" && element.Count > 0 && !verticesRead) throw TLeaveToAssimp{};
        reader.Skip(element);
    }
    TReadScene scene;
    if (!verticesRead || mesh.VertexCount() == 0) return scene;
    // The number of faces tells two cases apart that both leave no indices: a file without faces
    // is a point cloud, while one whose faces gave no triangles results in an empty scene.
    if (mesh.Indices.empty() && faces == 0) {
        mesh.Primitive = TPrimitive::Points;
        mesh.Normals.clear();  // points are not lit
    }
    if (mesh.Indices.empty() && faces > 0) return scene;  // faces of fewer than three corners only
    scene.Meshes.push_back(std::move(mesh));
    return scene;
}

// Marks the vertices' property whose values are to be kept; refuses a name they have not (saying
// those they have) and a list.
void KeepScalars(Header& header, std::string_view name) {
    for (Element& element : header.Elements) {
        if (element.Name != "vertex") continue;
        element.Scalar = element.Find({name});
        if (element.Scalar >= 0 && element.Properties[static_cast<std::size_t>(element.Scalar)].List)
            throw TLoadError("cannot be coloured by its vertex property '" + std::string(name) + "', a list");
        if (element.Scalar >= 0) return;
        std::string names;
        for (const Property& p : element.Properties) names += (names.empty() ? "" : ", ") + p.Name;
        throw TLoadError("has no vertex property '" + std::string(name) + "' to colour by (its vertices have " + names +
                         ")");
    }
    throw TLoadError("has no vertices to colour by '" + std::string(name) + "'");
}

}  // namespace

// The line end is part of the test, so a text that merely begins with "plywood" does not match.
// The form with a carriage return covers files with Windows line ends.
bool IsPly(const TMappedFile& file) {
    const std::string_view text = file.Text();
    return text.starts_with("ply\n") || text.starts_with("ply\r");
}

// An empty scalarProperty means that no property is kept for colouring. The reader is chosen once
// from the header; BinaryReader handles both byte orders.
TReadScene ReadPly(const TMappedFile& file, const TProgress& progress, std::string_view scalarProperty) {
    Header header = ReadHeader(file);
    if (!scalarProperty.empty()) KeepScalars(header, scalarProperty);
    if (header.Form == Format::Ascii) {
        AsciiReader reader(file, header);
        return ReadElements(header, reader, progress);
    }
    BinaryReader reader(file, header);
    return ReadElements(header, reader, progress);
}
