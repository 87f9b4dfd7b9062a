// The reader registry: which reader a file's name and first bytes choose, with the memory kind and
// materials that go with it, the extensions and MIME types it lists, and files read through it.
#include "Formats.h"
#include "LoadError.h"
#include "ReaderRegistry.h"
#include "SceneReading.h"
#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

// The text in UTF-16, little-endian, with its byte order mark.
std::string Utf16(const std::string& text) {
    std::string bytes = "\xFF\xFE";
    for (char c : text) bytes += std::string{c, '\0'};
    return bytes;
}

// A binary STL file of one triangle, with that many bytes more after its record.
std::string BinaryStl(std::size_t extra) {
    std::string bytes = "binary" + std::string(74, ' ');
    const std::uint32_t count = 1;
    bytes.append(reinterpret_cast<const char*>(&count), 4);
    const float corners[12] = {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0};
    bytes.append(reinterpret_cast<const char*>(corners), sizeof corners);
    return bytes + std::string(2 + extra, '\0');
}

TEST(ReaderRegistryTest, TheNameAndFirstBytesChooseTheReaderItsKindAndMaterials) {
    const struct {
        const char* Name;
        std::string Bytes;
        const char* Reader;
        TReaderKind Kind;
        bool Materials;
    } cases[] = {
        {"cube.ply", "ply\nformat ascii 1.0\n", "PLY", TReaderKind::Own, false},
        {"points.xyz", "ply\r\nformat ascii 1.0\n", "PLY", TReaderKind::Own, false},  // by its contents
        {"cube.obj", "ply\nformat ascii 1.0\n", "PLY", TReaderKind::Own, false},
        {"cube.ply", "PLY\nformat ascii 1.0\n", "assimp", TReaderKind::Assimp, false},
        {"part.stl", "solid part\nfacet normal 0 0 1\n", "STL", TReaderKind::Own, false},
        {"part.STL", BinaryStl(0), "STL", TReaderKind::Own, false},
        // Named .stl, but not what the STL reader takes: assimp reads it, with assimp's memory.
        {"part.stl", BinaryStl(7), "assimp", TReaderKind::Assimp, false},
        {"part.stl", "glTF\2\0\0\0", "assimp", TReaderKind::Assimp, false},
        {"scene.obj", "v 0 0 0\n", "OBJ", TReaderKind::Own, true},
        {"scene.off", "OFF\n3 1 0\n", "OFF", TReaderKind::Assimp, false},
        {"scene.glb", "glTF\2\0\0\0", "assimp", TReaderKind::Assimp, true},
        // UTF-16 text: the OBJ reader reads its UTF-8, assimp that of the other formats.
        {"scene.OBJ", Utf16("v 0 0 0\n"), "OBJ", TReaderKind::Own, true},
        {"scene.dae", Utf16("<?xml version=\"1.0\"?>\n"), "assimp", TReaderKind::Assimp, true},
        {"part.stl", Utf16("solid part\n"), "assimp", TReaderKind::Assimp, false},
        // No format by name: assimp, which says so where it cannot tell one by the contents.
        {"noise.xyzw", "\x01\x02 not a model", "assimp", TReaderKind::Assimp, true},
        {"README", "v 0 0 0\n", "assimp", TReaderKind::Assimp, true},
    };
    for (const auto& c : cases) {
        const TModelFileBytes bytes(c.Bytes.data(), c.Bytes.size());
        const TReaderEntry& reader = ChooseReader(c.Name, bytes);
        EXPECT_EQ(reader.Name, c.Reader) << c.Name << ": " << c.Bytes;
        EXPECT_EQ(reader.Kind, c.Kind) << c.Name << ": " << c.Bytes;
        EXPECT_EQ(TakesMaterials(reader, c.Name), c.Materials) << c.Name << ": " << c.Bytes;
    }
}

TEST(ReaderRegistryTest, EachFormatIsListedOnceWithItsExtensionsAndTypes) {
    std::set<std::string> types;
    for (const TReaderEntry& entry : ReaderEntries()) {
        EXPECT_FALSE(entry.Extensions().empty()) << entry.Name;
        EXPECT_FALSE(entry.MimeTypes.empty()) << entry.Name;
        for (const std::string& extension : entry.Extensions()) EXPECT_TRUE(IsReadableName("a." + extension));
        for (std::string_view type : entry.MimeTypes) EXPECT_TRUE(types.emplace(type).second) << type;
    }
    EXPECT_EQ(ReaderEntries().back().Recognition, TRecognition::Any) << "assimp's, last";
    const struct {
        const char* Name;
        bool Readable;
    } names[] = {{"Wuson.OBJ", true}, {"cube.ply", true}, {"scene.glb", true}, {"noise.xyzw", false},
                 {".obj", false},     {"model", false},   {"dir.obj/model", false}, {"model.", false}};
    for (const auto& n : names) EXPECT_EQ(IsReadableName(n.Name), n.Readable) << n.Name;
}

// A folder of the test's own, removed at the end.
class Scratch {
public:
    std::string Write(const std::string& name, const std::string& contents) const {
        const std::string path = directory_ / name;
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }

private:
    kadrix::testing::ScratchDirectory directory_;
};

TEST(ReaderRegistryTest, FilesAssimpReadsForAFormatWithoutMaterialsGetTheNeutralOne) {
    const Scratch scratch;
    // A PLY file of triangle strips, which the PLY reader leaves to assimp, named as no format.
    const std::string strips =
        "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
        "element tristrips 1\nproperty list int int vertex_indices\nend_header\n0 0 0\n1 0 0\n0 1 0\n"
        "3 0 1 2\n";
    const std::string path = scratch.Write("strips.xyz", strips);
    const TReadScene read = ReadScene(path, {}, false);
    ASSERT_FALSE(read.Meshes.empty());
    for (const TReadMesh& mesh : read.Meshes) EXPECT_EQ(mesh.Material.Colour, TMaterial{}.Colour);
}

}  // namespace
