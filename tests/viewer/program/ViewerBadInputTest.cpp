// kadrix-view on files it cannot show: one line on stderr naming the file and the cause, status 1,
// no picture and no crash, whatever is wrong with the file.
#include "GridPly.h"
#include "Input.h"
#include "SwappingName.h"
#include "ViewerRun.h"
#include "WaitUntil.h"
#include "XProbe.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <thread>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace kadrix::testing {
namespace {

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const std::string& path, const std::string& contents) { std::ofstream(path, std::ios::binary) << contents; }

std::string FirstHalf(const std::string& path) {
    const std::string whole = Contents(Models + "/" + path);
    return whole.substr(0, whole.size() / 2);
}

std::string Corrupted(std::string bytes, std::initializer_list<std::pair<std::size_t, char>> changes) {
    for (const auto& [at, value] : changes) bytes.at(at) = value;
    return bytes;
}

// The last line of what a program wrote, with its line end.
std::string LastLine(const std::string& text) {
    const std::size_t last = text.size() < 2 ? std::string::npos : text.rfind('\n', text.size() - 2);
    return last == std::string::npos ? text : text.substr(last + 1);
}

// A model file that crashes its reader (see EachBadFileIsNamedWithItsCause).
std::string ReaderCrash() { return Corrupted(Contents(Models + "/ASE/CameraRollAnim.ase"), {{3086, '\xc7'}}); }

// Expects the viewer to refuse the file with one line that names it and the cause, and to write no
// picture.
void ExpectRefused(const ScratchDirectory& scratch, const std::string& file, const std::string& cause,
                   const std::vector<std::string>& wrapper = {}, const std::vector<std::string>& options = {}) {
    SCOPED_TRACE(file);
    const std::string png = scratch / "picture.png";
    std::filesystem::remove(png);
    std::vector<std::string> arguments = wrapper;
    if (!wrapper.empty()) arguments.push_back(ViewerBinary());
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.insert(arguments.end(), {"--output", png, file});
    const ViewerResult result =
        wrapper.empty() ? RunViewer(arguments) : RunViewer({arguments.begin() + 1, arguments.end()}, wrapper[0]);
    EXPECT_EQ(result.Status, ExitStatus::Exited(1));
    std::string said = result.Stderr;
#if defined(__SANITIZE_ADDRESS__)
    // A reader that crashes writes the address sanitizer's report first; the viewer's line is the last.
    said = LastLine(said);
#endif
    const std::string start = "kadrix-view: " + file + ": ";
    EXPECT_EQ(said.rfind(start, 0), 0u) << result.Stderr;
    EXPECT_NE(said.find(cause), std::string::npos) << result.Stderr;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << result.Stderr;
    EXPECT_FALSE(std::filesystem::exists(png));
}

// Expects --info to refuse the file as a picture is refused: one line that names it and the cause,
// status 1, and nothing on stdout (no object begun). A file whose triangles have no area is read:
// its figures say so.
void ExpectInfoRefused(const std::string& file, const std::string& cause) {
    SCOPED_TRACE("--info " + file);
    const ViewerResult result = RunViewer({"--info", file});
    if (cause.starts_with("has nothing to show: its ")) {
        EXPECT_EQ(result.Status, ExitStatus::Exited(0)) << result.Stderr;
        EXPECT_NE(result.Stdout.find("\"area\":0,"), std::string::npos) << result.Stdout;
        return;
    }
    EXPECT_EQ(result.Status, ExitStatus::Exited(1));
    EXPECT_EQ(result.Stdout, "");
    std::string said = result.Stderr;
#if defined(__SANITIZE_ADDRESS__)
    said = LastLine(said);
#endif
    EXPECT_EQ(said.rfind("kadrix-view: " + file + ": ", 0), 0u) << result.Stderr;
    EXPECT_NE(said.find(cause), std::string::npos) << result.Stderr;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << result.Stderr;
}

TEST(ViewerBadInputTest, EachBadFileIsNamedWithItsCause) {
    const ScratchDirectory scratch;
    const auto file = [&](const std::string& name, const std::string& contents) {
        Write(scratch / name, contents);
        return scratch / name;
    };
    Write(scratch / "damaged.mtl", "newmtl a\nKd 1 0.5\n");
    const std::string ply3 =
        "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
        "element face 1\nproperty list uint int vertex_indices\nend_header\n";
    const struct {
        std::string File, Cause;
    } cases[] = {
        {scratch / "missing.obj", "No such file or directory"},
        {scratch.Path(), "is a directory"},
        {file("empty.stl", ""), "is empty"},
        {file("truncated.stl", FirstHalf("STL/Spider_binary.stl")), "cannot be read"},
        {file("truncated.glb", FirstHalf("glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb")), "cannot be read"},
        {file("truncated.ply", FirstHalf("PLY/Wuson.ply")), "damaged"},
        // A binary PLY with two bytes of its header damaged: assimp's reader reads on past its data and
        // crashes (or, now and then, asks for an impossible amount of memory).
        {file("corrupt.ply", Corrupted(Contents(Models + "/PLY/cube_binary.ply"), {{115, '\xa4'}, {188, '\t'}})),
         "cannot be read"},
        {file("noise.obj", std::string(4000, '\x7f')), "has no geometry"},
        {file("noise.xyzw", "\x01\x02 not a model \x03"), "unknown file format"},
        // A reader that guesses at the contents (assimp's BLEND reader) does not speak for the format.
        {Models + "/WRL/Wuson.wrl", "unknown file format (the installed assimp reads no .wrl files)"},
        {file("nothing.gltf", R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": []}]})"),
         "has no geometry"},
        {file("range.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n"), "index out of range"},
        {file("range.ply",
              "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
              "property float z\nelement face 1\nproperty list uchar int vertex_indices\nend_header\n"
              "0 0 0\n1 0 0\n0 1 0\n3 0 1 99\n"),
         "a face refers to vertex 100 of a mesh of 3 vertices"},
        {Models + "/glTF2/MissingBin/BoxTextured.gltf", "could not open referenced file"},
        {Models + "/glTF2/BoxWithInfinites-glTF-Binary/BoxWithInfinites.glb", "has no vertex with finite coordinates"},
        {file("nans.obj", "v 0 0 0\nv 1 0 0\nv nan 0 0\nv 0 nan 0\nf 1 2 3\nf 1 2 4\n"),
         "has nothing to show: every face or line has a corner whose coordinates are not finite"},
        {file("noend.ply", "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nend_\theader\n0\n"),
         "cannot be read: its PLY header has no end_header line"},
        {file("material.obj", "mtllib damaged.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"),
         "cannot be read: its material file damaged.mtl is damaged: line 2: Kd needs three numbers"},
        // A reader's crash, as a reader's crash: assimp's ASE reader faults on a texture face list whose
        // first entry lost its star (the address sanitizer's reader aborts on the fault).
        {file("crash.ase", ReaderCrash()), "cannot be read: its reader crashed on it ("},
        // Triangles without area are left out, but where nothing else is left, the line says why.
        {file("flat.obj", "v 0 0 0\nv 1 1 1\nv 2 2 2\nf 1 2 3\nf 1 1 2\nf 3 2 3\n"),
         "has nothing to show: its 3 triangles have no area (all their corners in one place or on one line)"},
        {file("flatlines.obj", "v 0 0 0\nv 1 1 1\nv 2 2 2\nf 1 2 3\nl 1 1\n"),
         "has nothing to show: its 1 triangle has no area and its 1 line no length"},
        // The text readers' numbers and lines: a value beyond a double's range took the one read
        // before it (the vertex drew as 0.5 0.5 0, the index repeated the one before), and a file whose
        // lines end in carriage returns alone was one line.
        {file("huge.ply", ply3 + "0.5 1e400 0\n1 0 0\n0 1 0\n3 0 1 2\n"),
         "is damaged: line 10: '1e400' is beyond a double's range (property y of vertex 1)"},
        {file("hugeindex.ply", ply3 + "0 0 0\n1 0 0\n0 1 0\n3 0 1 1e400\n"),
         "is damaged: line 13: '1e400' is beyond a double's range (property vertex_indices of face 1)"},
        {file("mac.obj", "v 0 0 0\rv 1 0 0\rv 0 1 0\rf 1 2 4\r"),
         "is damaged: line 4: index out of range ('4' of 3 vertices so far)"},
    };
    for (const auto& c : cases) ExpectRefused(scratch, c.File, c.Cause);
    // --info, the same files.
    for (const auto& c : cases) ExpectInfoRefused(c.File, c.Cause);
}

// An environment's file (--hdri) that cannot be read is refused as a bad option is: one line naming
// it, status 2, before any model is read or picture made.
TEST(ViewerBadInputTest, AnEnvironmentThatCannotBeReadIsRefusedBeforeTheModel) {
    const ScratchDirectory scratch;
    Write(scratch / "empty.hdr", "");
    Write(scratch / "noise.hdr", std::string(300, '\x7f'));
    for (const std::string& file :
         {scratch / "missing.hdr", scratch.Path(), scratch / "empty.hdr", scratch / "noise.hdr"}) {
        SCOPED_TRACE(file);
        const std::string png = scratch / "picture.png";
        const ViewerResult result = RunViewer({"--hdri", file, "--output", png, Models + "/PLY/cube.ply"});
        EXPECT_EQ(result.Status, ExitStatus::Exited(2));
        EXPECT_EQ(result.Stderr.rfind("kadrix-view: " + file + ": ", 0), 0u) << result.Stderr;
        EXPECT_EQ(std::count(result.Stderr.begin(), result.Stderr.end(), '\n'), 1) << result.Stderr;
        EXPECT_FALSE(std::filesystem::exists(png));
    }
}

// Colouring by a vertex property that the file has not, or of a format other than PLY.
TEST(ViewerBadInputTest, AVertexPropertyThatCannotBeColouredByIsNamedWithTheFile) {
    const ScratchDirectory scratch;
    const std::string cloud = scratch / "cloud.ply";
    Write(cloud,
          "ply\nformat ascii 1.0\nelement vertex 2\nproperty float x\nproperty float y\nproperty float z\n"
          "property float intensity\nproperty list uchar float normals\nend_header\n0 0 0 1 0\n1 1 1 2 0\n");
    Write(scratch / "strips.ply",
          "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
          "property float z\nproperty float intensity\nelement tristrips 1\n"
          "property list int int vertex_indices\nend_header\n0 0 0 1\n1 0 0 2\n0 1 0 3\n"
          "3 0 1 2\n");
    const struct {
        std::string File, Property, Cause;
    } cases[] = {
        {cloud, "quality",
         "has no vertex property 'quality' to colour by (its vertices have x, y, z, intensity, normals)"},
        {cloud, "normals", "cannot be coloured by its vertex property 'normals', a list"},
        {Models + "/OBJ/box.obj", "intensity",
         "cannot be coloured by 'intensity': only a PLY file's vertex properties, and x, y, z or height, can be named"},
        // A PLY file of triangle strips, which assimp reads.
        {scratch / "strips.ply", "intensity", "only a PLY file's vertex properties"},
    };
    for (const auto& c : cases) ExpectRefused(scratch, c.File, c.Cause, {}, {"--scalars", c.Property});
}

TEST(ViewerBadInputTest, AnUnreadableFileIsRefusedForItsReader) {
    const ScratchDirectory scratch;
    const std::string file = scratch / "locked.obj";
    Write(file, Contents(Models + "/OBJ/box.obj"));
    ASSERT_EQ(chmod(file.c_str(), 0), 0);
    if (geteuid() != 0) {
        ExpectRefused(scratch, file, "Permission denied");
        return;
    }
    // Root reads anything. The viewer runs as the owner of its build tree, who reaches the tree however
    // closed the folders above it are (a checkout in root's home of mode 0700), but not the file: root
    // without the capabilities that pass over a file's mode, another owner as that user.
    struct stat viewer {};
    ASSERT_EQ(stat(ViewerBinary().c_str(), &viewer), 0);
    std::vector<std::string> wrapper{"/usr/bin/setpriv"};
    if (viewer.st_uid == 0) {
        // Dropped from the bounding set, which is what root's programs get their capabilities from.
        wrapper.insert(wrapper.end(),
                       {"--inh-caps=-dac_override,-dac_read_search", "--bounding-set=-dac_override,-dac_read_search"});
    } else {
        ASSERT_EQ(chmod(scratch.Path().c_str(), 0777), 0);
        wrapper.insert(wrapper.end(), {"--reuid=" + std::to_string(viewer.st_uid),
                                       "--regid=" + std::to_string(viewer.st_gid), "--clear-groups"});
    }
    ExpectRefused(scratch, file, "Permission denied", wrapper);
}

TEST(ViewerBadInputTest, CountsBeyondWhatTheFileHoldsAreRefusedBeforeAnythingIsAllocated) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's shadow memory cannot live under a memory limit";
#endif
    // Each claims billions of vertices or bytes in a few hundred: read as claimed, they would take
    // tens of gigabytes. The limit stands for a machine with a gigabyte to spare.
    const ScratchDirectory scratch;
    const auto file = [&](const std::string& name, const std::string& contents) {
        Write(scratch / name, contents);
        return scratch / name;
    };
    const std::string xyz = "property float x\nproperty float y\nproperty float z\n";
    // A binary glTF of 80 bytes whose JSON chunk claims 0xFFFFFFF0.
    std::string glb = std::string("glTF\x02\0\0\0\x50\0\0\0\xf0\xff\xff\xffJSON", 20) + std::string(60, ' ');
    const struct {
        std::string File, Cause;
    } cases[] = {
        {file("claims.ply", "ply\nformat ascii 1.0\nelement vertex 2000000000\n" + xyz + "end_header\n0 0 0\n"),
         "is damaged: its header claims more than its 115 bytes can hold (2000000000 vertex)"},
        {file("list.ply", "ply\nformat binary_little_endian 1.0\nelement vertex 3\n" + xyz +
                              "element face 1\nproperty list uint int vertex_indices\nend_header\n" +
                              std::string(36, '\0') + std::string("\x00\x00\x00\x80", 4) + std::string(12, '\0')),
         "is damaged: it ends within its face elements (0 of 1 read)"},
        {file("claims.off", "OFF\n# a comment\n353000000000 1 0\n0 0 0\n3 0 0 0\n"),
         "is damaged: its header claims 353000000000 vertices and 1 faces"},
        {file("chunk.glb", glb), "is damaged: its header claims a chunk of 4294967280 bytes"},
        // A text PLY list claiming more entries than the file has bytes (each takes two at the
        // least): its indices were sized first (591 MB for 150 million), or not enough memory.
        {file("longlist.ply", "ply\nformat ascii 1.0\nelement vertex 3\n" + xyz +
                                  "element face 1\nproperty list uint int vertex_indices\nend_header\n"
                                  "0 0 0\n1 0 0\n0 1 0\n150000000 0 1 2\n"),
         "is damaged: line 13: a list of its face elements claims 150000000 entries, more than the 7 bytes after it "
         "can hold"},
        {file("billion.ply", "ply\nformat ascii 1.0\nelement vertex 3\n" + xyz +
                                 "element face 1\nproperty list uint int vertex_indices\nend_header\n"
                                 "0 0 0\n1 0 0\n0 1 0\n1000000000 0 1 2\n"),
         "is damaged: line 13: a list of its face elements claims 1000000000 entries"},
    };
    for (const auto& c : cases) ExpectRefused(scratch, c.File, c.Cause, {"/usr/bin/prlimit", "--data=1000000000"});
}

TEST(ViewerBadInputTest, CoordinatesThatAreNotFiniteAreLeftOutAndSaid) {
    const ScratchDirectory scratch;
    const std::string file = scratch / "inf.obj";
    Write(file, "v 0 0 0\nv 1 0 0\nv 1e999 1 0\nv 0 1 0\nf 1 2 3\nf 1 2 4\n");
    const ViewerResult result = RunViewer({"--output", scratch / "picture.png", file});
    EXPECT_EQ(result.Status, ExitStatus::Exited(0));
    EXPECT_EQ(result.Stderr,
              "kadrix-view: " + file + ": left out 1 vertex whose coordinates are not finite, and what used them\n");
    EXPECT_TRUE(std::filesystem::exists(scratch / "picture.png"));
}

TEST(ViewerBadInputTest, ANameThatCouldDriveATerminalIsPrintedEscaped) {
    const ScratchDirectory scratch;
    const std::string file = scratch / "two\nlines\x1b[2J\x9b.obj";
    const ViewerResult result = RunViewer({"--output", scratch / "picture.png", file});
    EXPECT_EQ(result.Status, ExitStatus::Exited(1));
    EXPECT_EQ(result.Stderr,
              "kadrix-view: " + scratch.Path() + "/two\\nlines\\e[2J\\x9B.obj: No such file or directory\n");
}

TEST(ViewerBadInputTest, AModelFileNamedDashIsAFileLikeAnyOther) {
    // Only the picture's output "-" stands for standard output; the model "-" is the file of that name.
    const ScratchDirectory scratch;
    const struct {
        bool Exists;
        std::string Said;
    } cases[] = {
        {false, "kadrix-view: -: No such file or directory\n"},
        {true, "kadrix-view: -: is empty\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Said);
        if (c.Exists) Write(scratch / "-", "");
        const ViewerResult result = RunViewer(
            {"-c", "cd \"$0\" && exec \"$1\" --output picture.png -", scratch.Path(), ViewerBinary()}, "/bin/sh");
        EXPECT_EQ(result.Status, ExitStatus::Exited(1));
        EXPECT_EQ(result.Stderr, c.Said);
        EXPECT_FALSE(std::filesystem::exists(scratch / "picture.png"));
    }
}

TEST(ViewerBadInputTest, OnATerminalTheLineFirstErasesWhatTheProgressLeft) {
    // script(1) gives the viewer a terminal; the reader's progress may have been left on its last line.
    const ScratchDirectory scratch;
    const ViewerResult result = RunViewer(
        {"-qec", ViewerBinary() + " --output " + scratch / "picture.png" + " " + scratch / "missing.obj", "/dev/null"},
        "/usr/bin/script");
    EXPECT_EQ(result.Stdout, "\r\x1b[Kkadrix-view: " + scratch / "missing.obj" + ": No such file or directory\r\n");
}

TEST(ViewerBadInputTest, ShortOfAddressSpaceAPictureEndsWithOneLineOrAPicture) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's shadow memory cannot live under a limit of the address space";
#endif
    // Mesa's drivers fail in more than one way there: a context or a framebuffer that cannot be made,
    // a double free inside glXCreateNewContext, a teardown that never ends.
    const ScratchDirectory scratch;
    for (const char* limit : {"500000000", "700000000", "1000000000", "2000000000"}) {
        SCOPED_TRACE(limit);
        const std::string png = scratch / "picture.png";
        const ViewerResult result =
            RunViewer({std::string("--as=") + limit, ViewerBinary(), "--output", png, Models + "/PLY/Wuson.ply"},
                      "/usr/bin/prlimit");
        ASSERT_TRUE(result.Status.has_value()) << "it did not end";
        if (*result.Status == ExitStatus::Exited(0)) {
            EXPECT_TRUE(std::filesystem::exists(png));
            continue;
        }
        EXPECT_EQ(*result.Status, ExitStatus::Exited(1)) << result.Stderr;
        // The C library may have said "double free or corruption" first; the viewer's line is the last.
        EXPECT_EQ(LastLine(result.Stderr).rfind("kadrix-view: ", 0), 0u) << result.Stderr;
    }
}

// The threads' reservations of address space (heap arenas, stacks, the rasterizer's threads) in
// proportion to a small picture: they once took 2.5 GB on 15 processors, and a cube failed under 2 GB.
TEST(ViewerBadInputTest, ACubeDrawsUnderOneGigabyteOfAddressSpaceWithAndWithoutADisplayServer) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's shadow memory cannot live under a limit of the address space";
#endif
    const ScratchDirectory scratch;
    const ChildProcess::Environment noServer{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"WAYLAND_SOCKET", ""}};
    for (const ChildProcess::Environment& environment : {ChildProcess::Environment{}, noServer}) {
        SCOPED_TRACE(environment.empty() ? "on Xvfb" : "without a display server");
        const std::string png = scratch / "cube.png";
        std::filesystem::remove(png);
        const ViewerResult result =
            RunViewer({"--as=1000000000", ViewerBinary(), "--output", png, Models + "/PLY/cube.ply"},
                      "/usr/bin/prlimit", environment);
        EXPECT_EQ(result.Status, ExitStatus::Exited(0)) << result.Stderr;
        EXPECT_EQ(result.Stderr, "");
        EXPECT_TRUE(std::filesystem::exists(png));
    }
}

// One face line of 3 million corners over three vertices: fanned, a million triangles over the same
// three corners, each covering much of the picture, and two million without area. Drawn whole, the
// picture took 25 s of 15 processors; bounded by its cost, it is drawn from the light copy. So is one
// of 100,000 triangles, which a model of that few would not have.
TEST(ViewerBadInputTest, APictureThatWouldTakeMinutesToDrawIsDrawnFromTheLightCopy) {
    const ScratchDirectory scratch;
    for (const int triangles : {1'000'000, 100'000}) {
        std::string obj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf";
        for (int k = 0; k < triangles; ++k) obj += " 1 2 3";
        Write(scratch / "fan.obj", obj + "\n");
        for (const std::vector<std::string>& size : {std::vector<std::string>{}, {"--thumbnail=128"}}) {
            SCOPED_TRACE(std::to_string(triangles) + (size.empty() ? " in 870x500" : " in a thumbnail"));
            const std::string png = scratch / "fan.png";
            std::filesystem::remove(png);
            std::vector<std::string> arguments = size;
            arguments.insert(arguments.end(), {"--output", png, scratch / "fan.obj"});
            const ViewerResult result = RunViewer(arguments);
            ASSERT_EQ(result.Status, ExitStatus::Exited(0)) << result.Stderr;
            EXPECT_TRUE(std::filesystem::exists(png));
            const std::string flat = std::to_string(2 * triangles - 2), all = std::to_string(3 * triangles - 2);
            EXPECT_NE(result.Stderr.find("kadrix-view: " + scratch / "fan.obj" + ": left out " + flat + " of its " +
                                         all + " triangles, which have no area"),
                      std::string::npos)
                << result.Stderr;
            EXPECT_NE(result.Stderr.find("\nkadrix-view: " + scratch / "fan.obj" +
                                         ": the picture shows the model's light copy: whole, its " +
                                         std::to_string(triangles) + " "),
                      std::string::npos)
                << result.Stderr;
            EXPECT_EQ(std::count(result.Stderr.begin(), result.Stderr.end(), '\n'), 2) << result.Stderr;
        }
    }
}

// A fan of that many triangles over three vertices, as one OBJ face line, each covering much of the
// picture (see APictureThatWouldTakeMinutesToDrawIsDrawnFromTheLightCopy).
std::string Fan(int triangles) {
    std::string obj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf";
    for (int k = 0; k < triangles; ++k) obj += " 1 2 3";
    return obj + "\n";
}

TEST(ViewerBadInputTest, WithoutTheLightMeshAPictureIsDrawnWholeWhateverItsBudget) {
    // 60,000 triangles, which would take a few seconds to draw whole: a thumbnail takes less.
    const ScratchDirectory scratch;
    Write(scratch / "fan.obj", Fan(60'000));
    for (const bool light : {true, false}) {
        SCOPED_TRACE(light ? "by default" : "with --no-light-mesh");
        std::vector<std::string> arguments = {"--thumbnail=128", "--output", scratch / "fan.png", scratch / "fan.obj"};
        if (!light) arguments.insert(arguments.begin(), "--no-light-mesh");
        const ViewerResult result = RunViewer(arguments);
        ASSERT_EQ(result.Status, ExitStatus::Exited(0)) << result.Stderr;
        EXPECT_EQ(result.Stderr.find("light copy") != std::string::npos, light) << result.Stderr;
    }
}

// The fan above of a million triangles, in a window: drawn whole once the view rested, it held the
// window for some 40 s, deaf to its keys. At rest it stays on the light copy, says so once (naming
// the file) and in the caption, and answers Esc; a smaller model stepped to is drawn whole again.
TEST(ViewerBadInputTest, AWindowAtRestBeyondItsBudgetStaysOnTheLightCopyAndAnswers) {
    using namespace std::chrono_literals;
    const ScratchDirectory scratch;
    Write(scratch / "fan.obj", Fan(1'000'000));
    Write(scratch / "small.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    XProbe probe;
    Input input(probe);
    const std::string light = " \u2014 light copy";
    for (const bool step : {false, true}) {
        SCOPED_TRACE(step ? "stepping to a smaller model" : "closed with Esc");
        ChildProcess viewer(ViewerBinary(), {"--size=400x300", scratch / "fan.obj", scratch / "small.obj"});
        const WindowId window = probe.WaitForWindow({.pid = viewer.Pid(), .title = std::nullopt});
        ASSERT_TRUE(WaitUntil([&] { return probe.Title(window).find(light) != std::string::npos; }, 60s))
            << probe.Title(window);
        EXPECT_EQ(probe.Title(window).rfind("fan.obj \u2014", 0), 0u) << probe.Title(window);
        input.Focus(window);
        if (step) {
            input.TapKey(XK_Right);
            EXPECT_TRUE(WaitUntil([&] { return probe.Title(window).rfind("small.obj \u2014", 0) == 0; }, 20s))
                << probe.Title(window);
            EXPECT_EQ(probe.Title(window).find(light), std::string::npos) << probe.Title(window);
        }
        input.TapKey(XK_Escape);
        // Drawn whole, the frame would end long after this.
        ASSERT_EQ(viewer.WaitForExit(20s), ExitStatus::Exited(0));
        const std::string line = "kadrix-view: " + scratch / "fan.obj" +
                                 ": the window shows, at rest, the model's light copy: whole, its 1000000 primitives";
        const std::string said = viewer.Stderr();
        const std::size_t at = said.find(line);
        EXPECT_NE(at, std::string::npos) << said;
        EXPECT_EQ(said.find(line, at + 1), std::string::npos) << "said once: " << said;
    }
}

// A flat grid of n x n squares, two triangles each, as a binary PLY file of about 26 n^2 bytes.
void WriteGrid(const std::string& path, int n) {
    WriteGridPly(path, n, n, [](int i, int j) {
        return std::array<float, 3>{static_cast<float>(i), static_cast<float>(j), 0};
    });
}

TEST(ViewerBadInputTest, FilesTheModelNamesAreOpenedOnlyWhereTheyAreRegular) {
    // A FIFO that nobody writes: opened, it would wait for ever.
    const ScratchDirectory scratch;
    ASSERT_EQ(mkfifo((scratch / "pipe.mtl").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((scratch / "pipe.bin").c_str(), 0600), 0);
    Write(scratch / "named.obj", "mtllib pipe.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    const ViewerResult obj = RunViewer({"--output", scratch / "picture.png", scratch / "named.obj"});
    EXPECT_EQ(obj.Status, ExitStatus::Exited(0)) << obj.Stderr;
    Write(scratch / "named.gltf", R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
        "nodes": [{"mesh": 0}], "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
        "buffers": [{"byteLength": 36, "uri": "pipe.bin"}], "bufferViews": [{"buffer": 0, "byteLength": 36}],
        "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]}]})");
    ExpectRefused(scratch, scratch / "named.gltf", "cannot be read");
}

TEST(ViewerBadInputTest, APolygonOfManyCornersTakesATimeLinearInThem) {
    // 300,000 corners: in a time that grew with their square, this would take minutes.
    const ScratchDirectory scratch;
    std::string obj, face = "f";
    for (int k = 0; k < 300000; ++k) {
        const double angle = 6.283185307179586 * k / 300000;
        obj += "v " + std::to_string(std::cos(angle)) + " " + std::to_string(std::sin(angle)) + " 0\n";
        face += " " + std::to_string(k + 1);
    }
    Write(scratch / "polygon.obj", obj + face + "\n");
    const ViewerResult result =
        RunViewer({"--size=200x200", "--output", scratch / "picture.png", scratch / "polygon.obj"});
    EXPECT_EQ(result.Status, ExitStatus::Exited(0)) << result.Stderr;
}

TEST(ViewerBadInputTest, AConcavePolygonOfManyCornersOnAFewPlacesIsShown) {
#if defined(__SANITIZE_ADDRESS__)
    // Such a face costs the triangulation its whole bound of work, which the unoptimised, instrumented
    // reader does in more than its time limit; the triangulation's own tests go round the arrow under
    // the sanitizers too.
    GTEST_SKIP() << "the sanitized reader takes longer than the time limit for the work this face bounds";
#endif
    // 200,000 corners going round an arrow head (whose notch makes it concave) 50,000 times: each ear
    // has all of them at its corners, and clipping them one by one would take hours.
    const ScratchDirectory scratch;
    std::string face = "f";
    for (int k = 0; k < 50000; ++k) face += " 1 2 3 4";
    Write(scratch / "heaped.obj", "v 0 0 0\nv 3 1 0\nv 0 2 0\nv 1 1 0\n" + face + "\n");
    const ViewerResult result =
        RunViewer({"--size=200x200", "--output", scratch / "picture.png", scratch / "heaped.obj"});
    EXPECT_EQ(result.Status, ExitStatus::Exited(0)) << result.Stderr;
}

TEST(ViewerBadInputTest, TheReaderEndsWithTheViewer) {
    // The reader stopped (as one stuck in a damaged file is, to the viewer), then the viewer killed:
    // the reader goes with it instead of staying behind.
    const ScratchDirectory scratch;
    WriteGrid(scratch / "grid.ply", 700);
    ChildProcess viewer(ViewerBinary(), {"--output", scratch / "picture.png", scratch / "grid.ply"});
    pid_t reader = 0;
    for (int tries = 0; tries < 2000 && reader == 0; ++tries) {
        std::ifstream children("/proc/" + std::to_string(viewer.Pid()) + "/task/" + std::to_string(viewer.Pid()) +
                               "/children");
        children >> reader;
        if (reader == 0) std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    ASSERT_GT(reader, 0) << "no reader seen";
    // Stopped once it reads (its threads at work), long after it has set itself up.
    const auto threads = [&] {
        std::ifstream status("/proc/" + std::to_string(reader) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("Threads:", 0) == 0) return std::atoi(line.c_str() + 8);
        return 0;
    };
    for (int tries = 0; tries < 2000 && threads() < 2; ++tries)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    kill(reader, SIGSTOP);
    viewer.Kill(SIGKILL);
    bool gone = false;
    for (int tries = 0; tries < 100 && !gone; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Gone, or dead and not yet reaped by whichever process took it over.
        std::ifstream status("/proc/" + std::to_string(reader) + "/status");
        std::string line;
        while (std::getline(status, line) && line.rfind("State:", 0) != 0) {
        }
        gone = !status || line.find("zombie") != std::string::npos;
    }
    if (!gone) kill(reader, SIGKILL);
    EXPECT_TRUE(gone) << "the reader outlived the viewer";
}

TEST(ViewerBadInputTest, ShortOfMemoryTheReaderEndsWithOneLine) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's shadow memory cannot live under a memory limit";
#endif
    // Two million triangles under limits that end the reader in its reading, its steps or its
    // writing: a picture, or one line and status 1, never an abort.
    const ScratchDirectory scratch;
    WriteGrid(scratch / "grid.ply", 1000);
    for (const char* limit : {"80000000", "120000000", "160000000", "240000000", "400000000"}) {
        SCOPED_TRACE(limit);
        const std::string png = scratch / "picture.png";
        std::filesystem::remove(png);
        const ViewerResult result =
            RunViewer({std::string("--data=") + limit, ViewerBinary(), "--output", png, scratch / "grid.ply"},
                      "/usr/bin/prlimit");
        ASSERT_TRUE(result.Status.has_value()) << "it did not end";
        if (*result.Status == ExitStatus::Exited(0)) {
            EXPECT_TRUE(std::filesystem::exists(png));
            continue;
        }
        EXPECT_EQ(*result.Status, ExitStatus::Exited(1)) << result.Stderr;
        EXPECT_EQ(result.Stderr.find("terminate called"), std::string::npos) << result.Stderr;
        // Mesa, short of memory in the viewer's own process, may have said something first (a double
        // free); the viewer's line is the last.
        EXPECT_EQ(LastLine(result.Stderr).rfind("kadrix-view: ", 0), 0u) << result.Stderr;
    }
}

TEST(ViewerBadInputTest, ANameTurnedIntoAFifoMeanwhileIsDrawnOrRefusedNeverWaitedOn) {
    // Renamed between a model and a FIFO nobody writes while the viewer checks and reads it: a FIFO
    // opened to be read waits for a writer, for good.
    const ScratchDirectory scratch;
    std::filesystem::create_directory(scratch / "entries");
    const std::string name = scratch / "swapped.ply", png = scratch / "picture.png";
    SwappingName swapping(Models + "/PLY/cube.ply", scratch / "entries", name);
    for (int run = 0; run < 150; ++run) {
        SCOPED_TRACE(run);
        std::filesystem::remove(png);
        ChildProcess viewer(ViewerBinary(), {"--output", png, name});
        const std::optional<ExitStatus> status = viewer.WaitForExit(std::chrono::seconds(30));
        if (!status) {
            swapping.ReleaseWaitingReaders();
            FAIL() << "the viewer waited on the FIFO";
        }
        if (*status == ExitStatus::Exited(0)) {
            EXPECT_TRUE(std::filesystem::exists(png));
            continue;
        }
        EXPECT_EQ(*status, ExitStatus::Exited(1));
        EXPECT_EQ(viewer.Stderr(), "kadrix-view: " + name + ": is not a regular file\n");
        EXPECT_FALSE(std::filesystem::exists(png));
    }
}

// The effects of the picture: a switch given a value is refused before anything starts, and a context
// that cannot draw an effect says so once and draws the picture without it, as it is drawn without
// the option.
TEST(ViewerBadInputTest, TheEffectsOptionsRefusedAndAContextWithoutTheirShadersSaysSo) {
    const ScratchDirectory scratch;
    const std::string png = scratch / "picture.png", cube = Models + "/PLY/cube.ply";
    const struct {
        std::string Option, Error;
    } refused[] = {
        {"--ambient-occlusion=1",
         "kadrix-view: option '--ambient-occlusion' takes no value (see kadrix-view --help)\n"},
        {"--contact-shadow=yes", "kadrix-view: option '--contact-shadow' takes no value (see kadrix-view --help)\n"},
        {"--ambient=on", "kadrix-view: option '--ambient-occlusion' takes no value (see kadrix-view --help)\n"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.Option);
        const ViewerResult result = RunViewer({c.Option, "--output", png, cube});
        EXPECT_EQ(result.Status, ExitStatus::Exited(2));
        EXPECT_EQ(result.Stderr, c.Error);
        EXPECT_FALSE(std::filesystem::exists(png));
    }
    // Mesa's context of OpenGL 2.1 and GLSL 1.20, framebuffer objects and all.
    const ChildProcess::Environment old{{"MESA_GL_VERSION_OVERRIDE", "2.1"}, {"MESA_GLSL_VERSION_OVERRIDE", "120"}};
    const ViewerResult plain = RunViewer({"--output", scratch / "plain.png", cube}, ViewerBinary(), old);
    ASSERT_EQ(plain.Status, ExitStatus::Exited(0)) << plain.Stderr;
    const struct {
        std::vector<std::string> Options;
        std::string Said;
    } unavailable[] = {
        {{"--ambient-occlusion"},
         "kadrix-view: OpenGL 3.0 with GLSL 1.30 is not available: the picture is drawn without ambient occlusion\n"},
        {{"--contact-shadow"},
         "kadrix-view: OpenGL 3.0 with GLSL 1.30 is not available: the picture is drawn without the contact shadow\n"},
    };
    for (const auto& c : unavailable) {
        SCOPED_TRACE(c.Options[0]);
        std::filesystem::remove(png);
        std::vector<std::string> arguments = c.Options;
        arguments.insert(arguments.end(), {"--output", png, cube});
        const ViewerResult result = RunViewer(arguments, ViewerBinary(), old);
        EXPECT_EQ(result.Status, ExitStatus::Exited(0));
        // Then the line of the surfaces' fixed-function light, as without the option.
        EXPECT_EQ(result.Stderr, c.Said + plain.Stderr);
        EXPECT_EQ(Contents(png), Contents(scratch / "plain.png")) << "the picture as without the option";
    }
}

}  // namespace
}  // namespace kadrix::testing
