// The viewer's own readers on small files made here: what each reads of its format's variants, and
// the line each gives for a damaged file.
#include "LoadError.h"
#include "MappedFile.h"
#include "ObjReader.h"
#include "PlyReader.h"
#include "ScratchDirectory.h"
#include "StlReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A file of the test's own, removed at the end.
using Fixture = kadrix::testing::ScratchFile;

// The bytes of a number as a binary file holds them, in the machine's own order or, if big, turned
// round. The tests take the machine's order for little-endian.
template <class T>
std::string Bytes(T value, bool big = false) {
    if (big) {
        // The byte swaps work on unsigned integers, so a float or double goes through one of its
        // own width and back. A value of one byte meets none of the three sizes and stays as it
        // is.
        if constexpr (sizeof(T) == 2) value = std::bit_cast<T>(__builtin_bswap16(std::bit_cast<std::uint16_t>(value)));
        if constexpr (sizeof(T) == 4) value = std::bit_cast<T>(__builtin_bswap32(std::bit_cast<std::uint32_t>(value)));
        if constexpr (sizeof(T) == 8) value = std::bit_cast<T>(__builtin_bswap64(std::bit_cast<std::uint64_t>(value)));
    }
    std::string bytes(sizeof value, '\0');
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

// Reads the contents as a PLY file by way of a real file, as the reader takes a mapping. The
// mapping is declared after the fixture, so it goes first when both are destroyed at the return,
// and the scene outlives them both.
TReadScene Ply(const std::string& contents, std::string_view scalars = {}) {
    const Fixture fixture("model.ply", contents);
    const TMappedFile file(fixture.Path());
    return ReadPly(file, {}, scalars);
}

// What the reader says of a file it refuses, or "(read)" where it refuses nothing, so that a file
// read against expectation shows up as a plain mismatch of texts. An exception of another type is
// not caught here and fails the test.
std::string PlyFailure(const std::string& contents, std::string_view scalars = {}) {
    try {
        Ply(contents, scalars);
    } catch (const TLoadError& error) {
        return error.what();
    }
    return "(read)";
}

// Three lines of header, which the line numbers expected below count on, and 12 bytes a vertex in
// the binary files.
const std::string Xyz = "property float x\nproperty float y\nproperty float z\n";

TEST(PlyReaderTest, TextWithNormalsColoursAndPolygonsOfAnySize) {
    // The vertex line's columns follow the header: position, normal, colour, then s and t, eleven
    // numbers in all. The two faces differ in length, so the second is found only by going through
    // the first.
    const TReadScene scene = Ply("ply\nformat ascii 1.0\ncomment made by hand\nelement vertex 5\n" + Xyz +
                                 "property float nx\nproperty float ny\nproperty float nz\nproperty uchar red\n"
                                 "property uchar green\nproperty uchar blue\nproperty float s\nproperty float t\n"
                                 "element face 2\nproperty list uchar int vertex_indices\nend_header\n"
                                 "0 0 0 0 0 1 255 0 0 0 0\n1 0 0 0 0 1 0 255 0 1 0\n1 1 0 0 0 1 0 0 255 1 1\n"
                                 "0 1 0 0 0 1 9 9 9 0 1\n0.5 2 0 0 0 1 1 2 3 0.5 2\n"
                                 "3 0 1 2\n5 0 1 2 4 3\n");
    ASSERT_EQ(scene.Meshes.size(), 1u);
    const TReadMesh& mesh = scene.Meshes[0];
    EXPECT_EQ(mesh.Primitive, TPrimitive::Triangles);
    EXPECT_EQ(mesh.VertexCount(), 5u);
    // The pentagon as a fan of three triangles about its first corner.
    EXPECT_EQ(mesh.Indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 1, 2, 0, 2, 4, 0, 4, 3}));
    // Three numbers for each of the five vertices. The colours below have four, the file's three
    // and an opacity of 255 that it does not give.
    EXPECT_EQ(mesh.Normals.size(), 15u);
    EXPECT_EQ(mesh.Colours,
              (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 255, 1, 2, 3, 255}));
    // The t of the fifth vertex: two numbers a vertex, so 2 * 4 + 1 = 9, and its line ends in "0.5
    // 2".
    EXPECT_EQ(mesh.TexCoords[9], 2.0f);
}

TEST(PlyReaderTest, BinaryOfEitherByteOrderAndAnyIntegerTypes) {
    // The same scene is written in both orders and must read the same, so a number left unswapped
    // in either shows in the positions or indices.
    for (const bool big : {false, true}) {
        SCOPED_TRACE(big ? "big-endian" : "little-endian");
        std::string data;
        const double corners[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        for (const auto& corner : corners) {
            for (double x : corner) data += Bytes(x, big);
            // With this the vertices lie 28 bytes apart, three doubles and a float, so the
            // positions can be neither copied as one block nor taken as floats.
            data += Bytes(0.5f, big);  // a colour as a float: half of full
        }
        // A quad and a triangle, with ushort counts and indices and a flag after each list.
        const std::vector<std::vector<std::uint16_t>> faces = {{0, 1, 2, 3}, {0, 2, 3}};
        for (const auto& face : faces) {
            // The count is two bytes and swapped like the indices: the quad's 4 is 04 00 in one
            // order and 00 04 in the other.
            data += Bytes(static_cast<std::uint16_t>(face.size()), big);
            for (std::uint16_t index : face) data += Bytes(index, big);
            // The flag belongs to the face but follows its list. A reader that did not step over
            // it would take the next face's count one byte too early.
            data += '\x07';
        }
        const TReadScene scene =
            Ply(std::string("ply\nformat ") + (big ? "binary_big_endian" : "binary_little_endian") +
                " 1.0\nelement vertex 4\nproperty double x\nproperty double y\nproperty double z\n"
                "property float red\nelement face 2\nproperty list ushort ushort vertex_indices\nproperty uchar flags\n"
                "end_header\n" +
                data);
        ASSERT_EQ(scene.Meshes.size(), 1u);
        const TReadMesh& mesh = scene.Meshes[0];
        EXPECT_EQ(mesh.Positions, (std::vector<float>{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}));
        // The quad 0 1 2 3 gives 0 1 2 and 0 2 3, and the triangle after it its own three.
        EXPECT_EQ(mesh.Indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3, 0, 2, 3}));
        EXPECT_TRUE(mesh.Colours.empty()) << "red alone is no colour";
    }
}

TEST(PlyReaderTest, VerticesWithoutFacesAreAPointCloud) {
    std::string data;
    for (int v = 0; v < 3; ++v) {
        // Coordinate i of vertex v is v + i, so neighbouring values differ and the last, z of
        // vertex 2, is 4, which is looked for at 3 * 2 + 2 = 8.
        for (int i = 0; i < 3; ++i) data += Bytes(static_cast<float>(v + i));
        data += std::string("\x10\x20\x30", 3);
    }
    const TReadScene scene = Ply("ply\nformat binary_little_endian 1.0\nelement vertex 3\n" + Xyz +
                                 "property uchar red\nproperty uchar green\nproperty uchar blue\nend_header\n" + data);
    ASSERT_EQ(scene.Meshes.size(), 1u);
    EXPECT_EQ(scene.Meshes[0].Primitive, TPrimitive::Points);
    EXPECT_TRUE(scene.Meshes[0].Indices.empty());
    // Four bytes for each of three vertices, though the file gives three.
    EXPECT_EQ(scene.Meshes[0].Colours.size(), 12u);
    EXPECT_EQ(scene.Meshes[0].Positions[8], 4.0f);
}

// A vertex property named by --scalars is kept, as the file has it, text or binary; only then.
TEST(PlyReaderTest, TheValuesOfAVertexPropertyAskedForAreKept) {
    // The wanted values lie between the coordinates and after them, and each vertex ends in a
    // list, whose length may differ from one vertex to the next. So neither a fixed stride nor a
    // run of x, y, z can be counted on.
    const std::string properties =
        "property float x\nproperty uchar quality\nproperty float y\nproperty float z\n"
        "property double confidence\nproperty list uchar int extra\n";
    // The second line, "1 7 0 0 nan 2 5 6", is x 1, quality 7, y and z 0, confidence nan, then a
    // list of two entries, 5 and 6. The word nan is taken as a number here, unlike other words.
    const std::string text = "ply\nformat ascii 1.0\nelement vertex 3\n" + properties +
                             "end_header\n0 200 0 0 -1.5 0\n1 7 0 0 nan 2 5 6\n2 0 0 0 1e30 1 9\n";
    std::string data;
    const struct {
        float X;
        std::uint8_t Quality;
        double Confidence;
    } vertices[] = {{0, 200, -1.5}, {1, 7, std::nan("")}, {2, 0, 1e30}};
    // Written field by field, as the struct's own bytes would hold padding between them. A vertex
    // comes to 4 + 1 + 4 + 4 + 8 + 1 = 22 bytes, the last one the length of an empty list.
    for (const auto& v : vertices)
        data +=
            Bytes(v.X) + Bytes(v.Quality) + Bytes(0.0f) + Bytes(0.0f) + Bytes(v.Confidence) + Bytes(std::uint8_t{0});
    const std::string binary =
        "ply\nformat binary_little_endian 1.0\nelement vertex 3\n" + properties + "end_header\n" + data;
    for (const std::string& file : {text, binary}) {
        // The uchar's values come as numbers from 0 to 255, not scaled to a range of 0 to 1 as a
        // colour might be.
        EXPECT_EQ(Ply(file, "quality").Meshes.at(0).Scalars, (std::vector<float>{200, 7, 0}));
        const std::vector<float> confidence = Ply(file, "confidence").Meshes.at(0).Scalars;
        ASSERT_EQ(confidence.size(), 3u);
        EXPECT_EQ(confidence[0], -1.5f);
        // A NaN equals nothing, itself included, so the list cannot be compared as a whole the way
        // quality's is.
        EXPECT_TRUE(std::isnan(confidence[1]));
        EXPECT_EQ(confidence[2], 1e30f);
        // Without a name asked for, the same file is read and no values are kept.
        EXPECT_TRUE(Ply(file).Meshes.at(0).Scalars.empty());
        // The line names the vertex's properties in the order of the header, the list among them,
        // though asking for that one is refused too, with a line of its own.
        EXPECT_EQ(
            PlyFailure(file, "intensity"),
            "has no vertex property 'intensity' to colour by (its vertices have x, quality, y, z, confidence, extra)");
        EXPECT_EQ(PlyFailure(file, "extra"), "cannot be coloured by its vertex property 'extra', a list");
    }
}

// A text PLY of three vertices and a face list (of counts of the given type), with the body given.
std::string AsciiTriangle(const std::string& body, const std::string& countType = "uchar") {
    return "ply\nformat ascii 1.0\nelement vertex 3\n" + Xyz + "element face 1\nproperty list " + countType +
           " int vertex_indices\nend_header\n" + body;
}

// The text with each line feed a carriage return.
std::string Cr(std::string text) {
    // One byte for one byte, so the text keeps its length and only the line ends change.
    std::replace(text.begin(), text.end(), '\n', '\r');
    return text;
}

TEST(PlyReaderTest, DamagedFilesAreSaidWhatIsWrongWithThem) {
    // The 36 zero bytes are the three vertices, 12 bytes each. The face is left for the cases to
    // add: a byte for its count, then four bytes for each index.
    const std::string binaryTriangle = "ply\nformat binary_little_endian 1.0\nelement vertex 3\n" + Xyz +
                                       "element face 1\nproperty list uchar int vertex_indices\nend_header\n" +
                                       std::string(36, '\0');
    // Said is the beginning of the line expected. Indices are counted from 0 in the file but
    // vertices from 1 in the messages, so an index of 3 is "vertex 4". The numbers past their type
    // are those that would look harmless if cut to it: 4294967296 would be index 0, a length of
    // 256 would be 0 and a colour of -1 would be 255. A list of 4 is too long for the 7 bytes " 0
    // 1 2\n", as four numbers with a space before each need 8.
    const struct {
        const char* What;
        std::string Contents, Said;
    } cases[] = {
        {"no end_header", "ply\nformat ascii 1.0\nelement vertex 1\n" + Xyz + "0 0 0\n" + std::string(5000, ' '),
         "cannot be read: its PLY header has no end_header line"},
        {"no format", "ply\nelement vertex 1\n" + Xyz + "end_header\n0 0 0\n",
         "cannot be read: its PLY header has no format line"},
        {"a count beyond the file",
         "ply\nformat binary_little_endian 1.0\nelement vertex 4000000000\n" + Xyz + "end_header\n",
         "is damaged: its header claims more than its 124 bytes can hold (4000000000 vertex)"},
        {"cut short", "ply\nformat ascii 1.0\nelement vertex 2\n" + Xyz + "end_header\n0.5 0.5 0.5\n1 1\n",
         "is damaged: it ends within its vertex elements (1 of 2 read)"},
        {"a word for a number", "ply\nformat ascii 1.0\nelement vertex 1\n" + Xyz + "end_header\n0 zero 0\n",
         "is damaged: one of its vertex elements (number 1) holds something that is not a number"},
        {"an index beyond the vertices", binaryTriangle + "\x03" + Bytes(0) + Bytes(1) + Bytes(3),
         "a face refers to vertex 4 of a mesh of 3 vertices"},
        {"a negative index", binaryTriangle + "\x03" + Bytes(0) + Bytes(-1) + Bytes(2),
         "a face has a negative vertex index (-1)"},
        {"a list longer than the file", binaryTriangle + "\xff" + Bytes(0) + Bytes(1) + Bytes(2),
         "is damaged: it ends within its face elements (0 of 1 read)"},
        {"no z", "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nproperty float y\nend_header\n0 0\n",
         "is damaged: its vertices have no z coordinate"},
        // Values beyond their type's range (or a double's), whose reading left the value before in
        // their place, and lists longer than the rest of the file can hold, which were sized first.
        {"a coordinate beyond a double", AsciiTriangle("0.5 1e400 0\n1 0 0\n0 1 0\n3 0 1 2\n"),
         "is damaged: line 10: '1e400' is beyond a double's range (property y of vertex 1)"},
        {"a coordinate beyond a float", AsciiTriangle("0 0 0\n1 -1e39 0\n0 1 0\n3 0 1 2\n"),
         "is damaged: line 11: '-1e39' is beyond the range of a float (property y of vertex 2)"},
        {"an index beyond a double", AsciiTriangle("0 0 0\n1 0 0\n0 1 0\n3 0 1 1e400\n"),
         "is damaged: line 13: '1e400' is beyond a double's range (property vertex_indices of face 1)"},
        {"an index beyond an int", AsciiTriangle("0 0 0\n1 0 0\n0 1 0\n3 0 1 4294967296\n"),
         "is damaged: line 13: '4294967296' is beyond the range of an int (property vertex_indices of face 1)"},
        {"a length beyond a double", AsciiTriangle("0 0 0\n1 0 0\n0 1 0\n1e400 0 1 2\n"),
         "is damaged: line 13: '1e400' is beyond a double's range (the length of property vertex_indices of face 1)"},
        {"a length beyond a uchar", AsciiTriangle("0 0 0\n1 0 0\n0 1 0\n256 0 1 2\n"),
         "is damaged: line 13: '256' is beyond the range of a uchar (the length of property vertex_indices of face 1)"},
        {"a colour beyond a uchar",
         "ply\nformat ascii 1.0\nelement vertex 1\n" + Xyz + "property uchar red\nend_header\n0 0 0 -1\n",
         "is damaged: line 9: '-1' is beyond the range of a uchar (property red of vertex 1)"},
        {"a list longer than the file", AsciiTriangle("0 0 0\n1 0 0\n0 1 0\n4 0 1 2\n"),
         "is damaged: line 13: a list of its face elements claims 4 entries, more than the 7 bytes after it can hold"},
        {"a list of a billion entries", AsciiTriangle("0 0 0\n1 0 0\n0 1 0\n1000000000 0 1 2\n", "uint"),
         "is damaged: line 13: a list of its face elements claims 1000000000 entries, more than the 7 bytes after it "
         "can hold"},
        {"quads of no vertices",
         "ply\nformat binary_little_endian 1.0\nelement vertex 0\n" + Xyz +
             "element face 1\nproperty list uchar int vertex_indices\nend_header\n\x04" + Bytes(0) + Bytes(1) +
             Bytes(2) + Bytes(3),
         "a face refers to vertex 1 of a mesh of 0 vertices"},
        {"lines ended by carriage returns alone",
         "ply\rformat ascii 1.0\relement vertex 1\r" + Cr(Xyz) + "end_header\r0 1e999\r0\r",
         "is damaged: line 8: '1e999' is beyond a double's range (property y of vertex 1)"},
    };
    // A search for the last match at or before position 0 can find one only at 0, so this asks
    // whether the message begins with Said. The second reading, for the text after the colon, is
    // made only when the check fails.
    for (const auto& c : cases)
        EXPECT_EQ(PlyFailure(c.Contents).rfind(c.Said, 0), 0u) << c.What << ": " << PlyFailure(c.Contents);
}

// Reads the contents as an STL file if they are recognised as one. Contents that are not give a
// line of this helper's own, so a test can tell a file that was not recognised from one the reader
// found damaged.
TReadScene Stl(const std::string& contents) {
    const Fixture fixture("model.stl", contents);
    const TMappedFile file(fixture.Path());
    if (!IsStl(file)) throw TLoadError("(not STL)");
    return ReadStl(file, {});
}

TEST(StlReaderTest, BinaryAndTextAsSoups) {
    // Binary: a header that begins with "solid" as some writers' do, two triangles, zero normals.
    std::string binary = "solid but binary" + std::string(64, ' ') + Bytes(std::uint32_t{2});
    // A record is 50 bytes: 12 of normal, 36 of corners and 2 more. With the 80 of header and 4 of
    // count the file comes to 184, the length its count of two calls for, which marks it as binary
    // in spite of its first word.
    for (int t = 0; t < 2; ++t) {
        binary += std::string(12, '\0');
        for (int i = 0; i < 9; ++i) binary += Bytes(static_cast<float>(10 * t + i));
        binary += std::string(2, '\0');
    }
    const TReadScene fromBinary = Stl(binary);
    ASSERT_EQ(fromBinary.Meshes.size(), 1u);
    EXPECT_TRUE(fromBinary.Meshes[0].Soup);
    // The last number of the second triangle: 9 for the first triangle and 8 more, holding 10 * 1
    // + 8 = 18.
    EXPECT_EQ(fromBinary.Meshes[0].Positions[17], 18.0f);
    EXPECT_TRUE(fromBinary.Meshes[0].Indices.empty()) << "the corners in turn";
    // Normals that are all zero give no direction, so none are kept, rather than six of no length.
    EXPECT_TRUE(fromBinary.Meshes[0].Normals.empty());

    // Text: two solids, the second with a loop of four corners (a fan of two).
    const TReadScene fromText =
        Stl("solid one\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\n"
            "endsolid one\nsolid two\n  facet normal 0 0 0\n    outer loop\n      vertex 0 0 1\n      vertex 1 0 1\n"
            "      vertex 1 1 1\n      vertex 0 1 1\n    endloop\n  endfacet\nendsolid two\n");
    ASSERT_EQ(fromText.Meshes.size(), 1u);
    // Both solids land in one mesh, so the second's corners count on from the first's three: its
    // loop 3 4 5 6 becomes 3 4 5 and 3 5 6.
    EXPECT_EQ(fromText.Meshes[0].Indices, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 3, 5, 6}));
    // The z of vertex 6, the last of the loop: 3 * 6 + 2 = 20. The second solid lies at z = 1, the
    // first at 0.
    EXPECT_EQ(fromText.Meshes[0].Positions[20], 1.0f);

    // Stays empty if nothing is thrown, so a damaged file that is read after all fails the
    // comparison below.
    std::string said;
    try {
        Stl("solid x\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0\nvertex 0 1 0\nendloop\n");
    } catch (const TLoadError& error) {
        said = error.what();
    }
    EXPECT_EQ(said, "is damaged: line 5: a vertex needs three numbers");
}

// An OBJ file with the files it names, in a folder of the test's own.
class ObjFixture {
public:
    // Each stream is a temporary, closed at the end of its statement, so the files are complete on
    // disk before Read maps the model. The others are named as the OBJ text names them, since they
    // lie beside it.
    explicit ObjFixture(const std::string& obj, const std::vector<std::pair<std::string, std::string>>& others = {}) {
        for (const auto& [name, contents] : others) std::ofstream(directory_ / name, std::ios::binary) << contents;
        std::ofstream(directory_ / "model.obj", std::ios::binary) << obj;
    }
    // Maps and reads the file anew at each call. The reader gets the path besides the mapping, as
    // the material files the text names are relative to its folder. The scene may outlive the
    // fixture, as it does where a test reads from a temporary one.
    TReadScene Read() const {
        const TMappedFile file(directory_ / "model.obj");
        return ReadObj(file, directory_ / "model.obj", {});
    }
    // The message is copied into a string before the exception goes. As with the PLY files,
    // "(read)" stands for no failure at all.
    std::string Failure() const {
        try {
            Read();
        } catch (const TLoadError& error) {
            return error.what();
        }
        return "(read)";
    }

private:
    // Owned by the fixture, so the folder must last until the reading is done. A temporary fixture
    // lasts to the end of the whole expression, which is long enough for Read and Failure.
    kadrix::testing::ScratchDirectory directory_;
};

TEST(ObjReaderTest, EveryIndexFormNegativeIndicesAndPolygons) {
    // A quad by plain indices, a triangle by negative ones; all of one material: the file's vertices.
    const TReadScene plain = ObjFixture("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\nf -4 -2 -1\n").Read();
    ASSERT_EQ(plain.Meshes.size(), 1u);
    // Negative indices count back from the last vertex read so far: of four, -4 is the first, -2
    // the third and -1 the fourth, so the triangle is 0 2 3.
    EXPECT_EQ(plain.Meshes[0].Indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3, 0, 2, 3}));
    EXPECT_EQ(plain.Meshes[0].VertexCount(), 4u);

    // v/vt, v//vn and v/vt/vn: a vertex for each different corner, with what it names.
    const TReadScene tuples = ObjFixture(
                                  "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0.5 0.25\nvn 0 0 1\n"
                                  "f 1/1/1 2/1/1 3/1/1\nf 1//1 3//1 2//1\nf 1/1 2/1 3/1\n")
                                  .Read();
    ASSERT_EQ(tuples.Meshes.size(), 1u);
    const TReadMesh& mesh = tuples.Meshes[0];
    EXPECT_EQ(mesh.Indices.size(), 9u);
    // Three corners in each of three forms. Vertex 1 appears as 1/1/1, 1//1 and 1/1, which name
    // different things and so cannot share a vertex, although their position is the same.
    EXPECT_EQ(mesh.VertexCount(), 9u) << "each form a corner of its own";
    EXPECT_EQ(mesh.TexCoords[0], 0.5f);
    EXPECT_EQ(mesh.TexCoords[1], 0.25f);
    // The z of the first vertex's normal, from the first face, which names both an image
    // coordinate and a normal.
    EXPECT_EQ(mesh.Normals[2], 1.0f);
}

TEST(ObjReaderTest, MaterialsLinesPointsAndColours) {
    // The mtllib line names two files, of which only parts.mtl is written: a material file that is
    // not there must not stop the reading. The colours follow the coordinates on the v lines, and
    // red is taken up again after blue.
    const ObjFixture fixture(
        "mtllib parts.mtl missing.mtl\nv 0 0 0 1 0 0\nv 1 0 0 0 1 0\nv 0 1 0 0 0 1\nv 0 0 1 1 1 1\n"
        "usemtl red\nf 1 2 3\nusemtl blue\nf 1 3 4\nusemtl red\nf 1 4 2\nl 1 2 3\np 4\n",
        {{"parts.mtl",
          "# two\nnewmtl red\nd 0\nKd 1 0 0\nmap_Kd -clamp on wood.png\n\nnewmtl blue\nTr 0.25\nKd 0 0 1\n"}});
    const TReadScene scene = fixture.Read();
    // Red, blue, lines and points. The second "usemtl red" adds to the first mesh instead of
    // beginning a fifth.
    ASSERT_EQ(scene.Meshes.size(), 4u);
    // The red triangles together, in the file's order, then the blue one.
    EXPECT_EQ(scene.Meshes[0].Material.Colour, (std::array<float, 4>{1, 0, 0, 1}));
    // The option "-clamp on" before the name is no part of the path.
    EXPECT_EQ(scene.Meshes[0].Material.TexturePath, "wood.png");
    EXPECT_EQ(scene.Meshes[0].Indices.size(), 6u);
    // Tr is the transparency; an opacity of 0 is taken for opaque, as exporters write it.
    EXPECT_EQ(scene.Meshes[1].Material.Colour, (std::array<float, 4>{0, 0, 1, 0.75f}));
    EXPECT_EQ(scene.Meshes[0].Colours.size(), 4 * scene.Meshes[0].VertexCount());
    EXPECT_EQ(scene.Meshes[2].Primitive, TPrimitive::Lines);
    // A line through three vertices is two segments of two indices each.
    EXPECT_EQ(scene.Meshes[2].Indices.size(), 4u);
    EXPECT_EQ(scene.Meshes[3].Primitive, TPrimitive::Points);
    // The one vertex the p line names, without the other three of the file.
    EXPECT_EQ(scene.Meshes[3].Positions, (std::vector<float>{0, 0, 1}));
    // Vertices alone: a point cloud.
    EXPECT_EQ(ObjFixture("v 0 0 0\nv 1 1 1\n").Read().Meshes.at(0).Primitive, TPrimitive::Points);
}

TEST(ObjReaderTest, MaterialFilesPhysicallyBasedTerms) {
    // Each face has a material of its own, so mesh n below is the nth usemtl. The terms of pbr are
    // mixed on purpose, with Pr before Ns and Pm after it, and norm before map_Bump, so that a
    // result resting on the last term read would show.
    const ObjFixture fixture(
        "mtllib terms.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\n"
        "usemtl shiny\nf 1/1 2/2 3/3\nusemtl pbr\nf 1/1 3/3 2/2\nusemtl matte\nf 2/2 3/3 1/1\n"
        "usemtl bumpy\nf 3/3 1/1 2/2\n",
        {{"terms.mtl",
          // The terms in any order: Pr and Pm before or after the highlight they stand in for.
          "newmtl shiny\nNs 98\nKs 0.5 0.5 0.5\nKd 0.5 0.5 0.5\nKe 0 0 0\n"
          "newmtl pbr\nPr 0.3\nKs 1 1 1\nNs 1000\nPm 0.6\nKe 1 0.5 0\nmap_Pr -bm 2 rough.png\nmap_Pm metal.png\n"
          "norm normal.png\nmap_Bump -bm 0.5 bump.png\n"
          "newmtl matte\nKd 0.2 0.2 0.2\nKs 0 0 0\nNs 500\nmap_Ke glow.png\n"
          "newmtl bumpy\nbump -bm 0.25 heights.png\n"}});
    const TReadScene scene = fixture.Read();
    ASSERT_EQ(scene.Meshes.size(), 4u);
    // The sources lie in an array indexed by the map's enumerator. The reference returned points
    // into the scene, so it lasts as long as the scene does.
    const auto source = [&](std::size_t mesh, TMap map) -> const TImageSource& {
        return scene.Meshes[mesh].Material.MapSources[static_cast<std::size_t>(map)];
    };
    // The diffuse colour as the screen shows it, in linear light; a highlight of exponent 98 as a
    // roughness of sqrt(2 / 100).
    const TMaterial& shiny = scene.Meshes[0].Material;
    // A Kd of 0.5 by the sRGB curve: ((0.5 + 0.055) / 1.055) ^ 2.4 is about 0.2140.
    EXPECT_NEAR(shiny.Colour[0], 0.2140f, 1e-4);
    EXPECT_NEAR(shiny.Shading.Roughness, 0.1414f, 1e-4);
    EXPECT_EQ(shiny.Shading.Metallic, 0);
    EXPECT_EQ(shiny.Shading.Emissive, (std::array<float, 3>{0, 0, 0}));
    EXPECT_TRUE(shiny.Shading.DoubleSided);
    // Pr and Pm say the terms themselves; the emitted colour, in linear light.
    const TMaterial& pbr = scene.Meshes[1].Material;
    // The exponent of 1000 alone would give sqrt(2 / 1002), about 0.045, so 0.3 shows that Pr wins
    // although Ns comes after it.
    EXPECT_FLOAT_EQ(pbr.Shading.Roughness, 0.3f);
    EXPECT_FLOAT_EQ(pbr.Shading.Metallic, 0.6f);
    EXPECT_NEAR(pbr.Shading.Emissive[1], 0.2140f, 1e-4);
    // Roughness and metalness come from two images here, so the source keeps both paths and is
    // marked as separate. The "-bm 2" before rough.png is left out of the path.
    EXPECT_TRUE(source(1, TMap::MetallicRoughness).Separate);
    EXPECT_EQ(source(1, TMap::MetallicRoughness).Path, "rough.png");
    EXPECT_EQ(source(1, TMap::MetallicRoughness).MetalnessPath, "metal.png");
    // The normal image is the one drawn, not the bump map beside it.
    EXPECT_EQ(source(1, TMap::Normal).Path, "normal.png");
    EXPECT_FALSE(source(1, TMap::Normal).Bump);
    // The -bm of 0.5 belongs to the bump map that is not drawn, so it must not carry over to the
    // normal image.
    EXPECT_EQ(pbr.Shading.NormalScale, 1);
    // No highlight (a black one): a matte surface; an emitted image without an emitted colour shows
    // as it is.
    const TMaterial& matte = scene.Meshes[2].Material;
    // By its exponent of 500 the roughness would be about 0.063, but with a black Ks there is no
    // highlight for the exponent to describe.
    EXPECT_EQ(matte.Shading.Roughness, 0.65f);
    EXPECT_EQ(source(2, TMap::Emissive).Path, "glow.png");
    // The material gives no Ke. Were the colour left black, it would blot out the image it
    // multiplies.
    EXPECT_EQ(matte.Shading.Emissive, (std::array<float, 3>{1, 1, 1}));
    EXPECT_TRUE(source(2, TMap::Normal).Empty());
    // A bump map alone, which may hold normals: its scale the -bm.
    const TMaterial& bumpy = scene.Meshes[3].Material;
    EXPECT_EQ(source(3, TMap::Normal).Path, "heights.png");
    EXPECT_TRUE(source(3, TMap::Normal).Bump);
    EXPECT_EQ(bumpy.Shading.NormalScale, 0.25f);
    // Without Ks or Ns the roughness is the same as for a black highlight, and without Kd the
    // colour is the default material's.
    EXPECT_EQ(bumpy.Shading.Roughness, 0.65f);
    EXPECT_EQ(bumpy.Colour, TMaterial{}.Colour);
}

TEST(ObjReaderTest, DamagedFilesNameTheLineAndTheFileAtFault) {
    const struct {
        const char* What;
        std::string Obj, Mtl, Said;
    } cases[] = {
        {"an index beyond the vertices", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n", "",
         "is damaged: line 4: index out of range ('9' of 3 vertices so far)"},
        {"an index of no vertex yet", "f 1 2 3\nv 0 0 0\nv 1 0 0\nv 0 1 0\n", "",
         "is damaged: line 1: index out of range"},
        {"a word for an index", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 two 3\n", "",
         "is damaged: line 4: 'two' is not a vertex index"},
        {"a vertex short of a number", "v 0 0\n", "", "is damaged: line 1: a vertex needs three numbers"},
        {"a damaged material file", "mtllib parts.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", "newmtl a\nKd 1 x 0\n",
         "cannot be read: its material file parts.mtl is damaged: line 2: Kd needs three numbers"},
    };
    for (const auto& c : cases) {
        // The material file is written for every case, empty where the case has none. Only the
        // last one's OBJ text names it, and there the message gives the line in the material file,
        // not in the OBJ.
        const ObjFixture fixture(c.Obj, {{"parts.mtl", c.Mtl}});
        EXPECT_EQ(fixture.Failure().rfind(c.Said, 0), 0u) << c.What << ": " << fixture.Failure();
    }
}

TEST(PlyReaderTest, ANumberTooSmallToTellFromZeroIsZero) {
    // 1e-400 is below the smallest double, as 1e400 is above the largest, but only the latter is
    // an error: zero is as near as a double comes to the former. The comparison holds for a
    // negative zero too, since it equals zero.
    const TReadScene scene = Ply(AsciiTriangle("0 0 0\n1 1e-400 -1e-400\n0 1 0\n3 0 1 2\n"));
    ASSERT_EQ(scene.Meshes.size(), 1u);
    EXPECT_EQ(scene.Meshes[0].Positions, (std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0}));
}

// The text with every line feed the given line end.
std::string WithLineEnds(const std::string& text, const std::string& end) {
    // Built anew rather than changed in place, as a line end may be two bytes and the text then
    // grows.
    std::string out;
    for (char c : text) c == '\n' ? out += end : out += c;
    return out;
}

TEST(TextReadersTest, LinesEndInLineFeedsCarriageReturnsOrBoth) {
    // A square of two triangles in each text format (an OBJ quad, a PLY quad, an STL loop of four).
    const std::string obj = "# a square\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n";
    // The vertices are in the same order as in the OBJ text, and the STL loop goes through them
    // likewise, so one list of positions and one of indices serve for all three formats.
    const std::string ply = "ply\nformat ascii 1.0\nelement vertex 4\n" + Xyz +
                            "element face 1\nproperty list uchar int vertex_indices\nend_header\n"
                            "0 0 0\n1 0 0\n1 1 0\n0 1 0\n4 0 1 2 3\n";
    const std::string stl =
        "solid square\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 1 1 0\nvertex 0 1 0\n"
        "endloop\nendfacet\nendsolid square\n";
    const std::vector<float> square = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    const std::vector<std::uint32_t> fan = {0, 1, 2, 0, 2, 3};
    for (const std::string end : {"\n", "\r\n", "\r"}) {
        // Printed with its escapes, as a bare carriage return would garble the test's output.
        SCOPED_TRACE(testing::PrintToString(end));
        const TReadScene fromObj = ObjFixture(WithLineEnds(obj, end)).Read();
        ASSERT_EQ(fromObj.Meshes.size(), 1u);
        EXPECT_EQ(fromObj.Meshes[0].Primitive, TPrimitive::Triangles);
        EXPECT_EQ(fromObj.Meshes[0].Positions, square);
        EXPECT_EQ(fromObj.Meshes[0].Indices, fan);
        const TReadScene fromPly = Ply(WithLineEnds(ply, end));
        ASSERT_EQ(fromPly.Meshes.size(), 1u);
        EXPECT_EQ(fromPly.Meshes[0].Positions, square);
        EXPECT_EQ(fromPly.Meshes[0].Indices, fan);
        const TReadScene fromStl = Stl(WithLineEnds(stl, end));
        ASSERT_EQ(fromStl.Meshes.size(), 1u);
        EXPECT_EQ(fromStl.Meshes[0].Positions, square);
        EXPECT_EQ(fromStl.Meshes[0].Indices, fan);
        // A damaged line is named by its number whatever ends the lines.
        EXPECT_EQ(ObjFixture(WithLineEnds(obj + "f 1 2 9\n", end)).Failure(),
                  "is damaged: line 7: index out of range ('9' of 4 vertices so far)");
        std::string said;
        try {
            // The file breaks off right after the damaged line, and the expected line tells of the
            // vertex rather than of the missing end.
            Stl(WithLineEnds("solid x\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0\n", end));
        } catch (const TLoadError& error) {
            said = error.what();
        }
        EXPECT_EQ(said, "is damaged: line 5: a vertex needs three numbers");
    }
}

// Twice the area of the triangles of a mesh, seen along z: each counter-clockwise positive.
std::vector<double> TriangleAreas(const TReadMesh& mesh) {
    // Takes a mesh of indexed triangles. The sign shows which way each one turns, the size how
    // much it covers.
    std::vector<double> areas;
    for (std::size_t t = 0; t < mesh.Indices.size(); t += 3) {
        const float* a = &mesh.Positions[3 * mesh.Indices[t]];
        const float* b = &mesh.Positions[3 * mesh.Indices[t + 1]];
        const float* c = &mesh.Positions[3 * mesh.Indices[t + 2]];
        // The z of the cross product of the two edges from a. For (0, 0), (3, 1), (1, 1) it is 3 *
        // 1 - 1 * 1 = 2, counter-clockwise; with b and c exchanged it would be -2.
        areas.push_back((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]));
    }
    return areas;
}

TEST(TextReadersTest, AConcaveFaceIsCutIntoTrianglesInsideIt) {
    // An arrow head pointing right, its corners counter-clockwise, the last one the notch: a fan
    // about the first corner would lay a triangle outside it, turned the other way.
    const std::string arrow = "v 0 0 0\nv 3 1 0\nv 0 2 0\nv 1 1 0\n";
    // The same corners in the same order as the OBJ text, counted from 0 in the face.
    const std::string plyArrow =
        "ply\nformat ascii 1.0\nelement vertex 4\n" + Xyz +
        "element face 1\nproperty list uchar int vertex_indices\nend_header\n0 0 0\n3 1 0\n0 2 0\n1 1 0\n4 0 1 2 3\n";
    std::string binaryArrow;
    // Twelve floats, 48 bytes, and the face after them. The last case cuts the string at byte 48
    // to put a triangle between the two.
    for (float x : {0.f, 0.f, 0.f, 3.f, 1.f, 0.f, 0.f, 2.f, 0.f, 1.f, 1.f, 0.f}) binaryArrow += Bytes(x);
    binaryArrow += "\x04" + Bytes(0) + Bytes(1) + Bytes(2) + Bytes(3);
    // The scenes are read as the table is built, so a file that is refused ends the test before
    // the first case is looked at. The cases with a triangle first check that a concave face is
    // cut rightly when it is not at the start of the indices.
    const struct {
        const char* What;
        TReadScene Scene;
    } cases[] = {
        {"OBJ by vertices", ObjFixture(arrow + "f 1 2 3 4\n").Read()},
        {"OBJ by corners with normals", ObjFixture(arrow + "vn 0 0 1\nf 1//1 2//1 3//1 4//1\n").Read()},
        {"OBJ, the face after a triangle", ObjFixture(arrow + "f 1 2 4\nf 1 2 3 4\n").Read()},
        {"text PLY", Ply(plyArrow)},
        {"binary PLY", Ply("ply\nformat binary_little_endian 1.0\nelement vertex 4\n" + Xyz +
                           "element face 1\nproperty list uchar int vertex_indices\nend_header\n" + binaryArrow)},
        {"binary PLY after a triangle",
         Ply("ply\nformat binary_little_endian 1.0\nelement vertex 4\n" + Xyz +
             "element face 2\nproperty list uchar int vertex_indices\nend_header\n" + binaryArrow.substr(0, 48) +
             "\x03" + Bytes(0) + Bytes(1) + Bytes(3) + binaryArrow.substr(48))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ASSERT_EQ(c.Scene.Meshes.size(), 1u);
        std::vector<double> areas = TriangleAreas(c.Scene.Meshes[0]);
        // Three areas mean a case with a triangle ahead of the arrow, which comes first in the
        // indices because the faces keep the file's order.
        if (areas.size() == 3) areas.erase(areas.begin());  // the triangle before
        ASSERT_EQ(areas.size(), 2u);
        // The arrow's area (2) in two triangles, both counter-clockwise.
        EXPECT_GT(areas[0], 0);
        EXPECT_GT(areas[1], 0);
        // The sum alone would not tell a right cut from a fan: about the first corner the doubled
        // areas would be 6 and -2, which also come to 4. It is the signs above that show the
        // triangles lie inside.
        EXPECT_DOUBLE_EQ((areas[0] + areas[1]) / 2, 2);
    }
}

TEST(TextReadersTest, AssimpsConcavePolygonIsCoveredOnceByTrianglesTurningItsWay) {
    // One face of 66 corners (of 64 vertices): a ring cut through at one place, in the plane x = -1.146.
    const std::string path = KADRIX_TEST_MODELS "/OBJ/concave_polygon.obj";
    // Its outline as the file gives it, seen along x: twice its signed area.
    std::ifstream in(path);
    // The file is read here a second time by simple means, so that the outline does not depend on
    // the reader under test. The x is dropped, as the face lies in a plane where it does not
    // change.
    std::vector<std::pair<double, double>> vertices, outline;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        double x, y, z;
        // The keyword must be "v" alone, so lines of vt or vn add no vertices and the indices of
        // the face stay right.
        if (keyword == "v" && words >> x >> y >> z) vertices.emplace_back(y, z);
        // The number is read up to the first character that is no digit, so a corner such as 5/2/1
        // gives 5, then 4 counted from 0. An index beyond the vertices throws rather than reading
        // past them.
        for (std::string corner; keyword == "f" && words >> corner;)
            outline.push_back(vertices.at(std::stoul(corner) - 1));
    }
    // Makes sure that the file is the one meant and has no second face, whose corners would be run
    // together with the first's.
    ASSERT_EQ(outline.size(), 66u);
    double area = 0;
    for (std::size_t k = 0; k < outline.size(); ++k) {
        const auto& [ay, az] = outline[k];
        const auto& [by, bz] = outline[(k + 1) % outline.size()];
        // The shoelace sum: the cross products of neighbouring corners, the last joined to the
        // first by the remainder above, add up to twice the area. Its sign is the way the outline
        // turns; the cut is passed once each way and adds nothing.
        area += ay * bz - az * by;
    }
    const TMappedFile file(path);
    const TReadScene scene = ReadObj(file, path, {});
    ASSERT_EQ(scene.Meshes.size(), 1u);
    const TReadMesh& mesh = scene.Meshes[0];
    // A polygon of n corners is cut into n - 2 triangles, so 66 corners make 64, the vertices
    // passed twice counting twice.
    ASSERT_EQ(mesh.Indices.size(), 3 * 64u);
    const auto yz = [&](std::uint32_t v) {
        return std::pair<double, double>{mesh.Positions[3 * v + 1], mesh.Positions[3 * v + 2]};
    };
    // Turning the outline's way, of its area together: the triangles lie inside it, none over another.
    double total = 0;
    for (std::size_t t = 0; t < mesh.Indices.size(); t += 3) {
        const auto [ay, az] = yz(mesh.Indices[t]);
        const auto [by, bz] = yz(mesh.Indices[t + 1]);
        const auto [cy, cz] = yz(mesh.Indices[t + 2]);
        // Twice the triangle's area, its sign turned if the outline's is negative, so that a
        // triangle turning the outline's way counts as positive whichever way that is.
        const double part = ((by - ay) * (cz - az) - (bz - az) * (cy - ay)) * (area > 0 ? 1 : -1);
        // The small allowance lets through triangles of no area, whose sign rounding may decide.
        EXPECT_GE(part, -1e-6) << "triangle " << t / 3 << " turns the other way";
        total += part;
    }
    // Both sides are twice an area. The tolerance goes with the size of the face, as the mesh
    // holds floats and the outline doubles.
    EXPECT_NEAR(total, std::abs(area), 1e-4 * std::abs(area));
}

}  // namespace
