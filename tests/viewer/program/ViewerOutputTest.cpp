// Where kadrix-view --output puts its picture: what a shell's "> file" would reach, whole or not at
// all, without replacing what is not a plain file of its own.
#include "PngFile.h"
#include "ViewerRun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>
#include <vector>

namespace kadrix::testing {
namespace {

const std::string Cube = Models + "/PLY/cube.ply";
constexpr char PngSignature[] = "\x89PNG\r\n\x1a\n";

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool IsPng(const std::string& bytes) { return bytes.rfind(PngSignature, 0) == 0; }

struct stat StatusOf(const std::string& path, bool followLinks = true) {
    struct stat status {};
    EXPECT_EQ((followLinks ? stat : lstat)(path.c_str(), &status), 0) << path;
    return status;
}

TEST(ViewerOutputTest, ThePictureGoesWhereTheNameLeadsAndWhatIsThereKeepsWhatItIs) {
    const ScratchDirectory scratch;
    // A link: its target gets the picture, and the link stays a link.
    std::ofstream(scratch / "target.png") << "old";
    std::filesystem::create_symlink("target.png", scratch / "link.png");
    ASSERT_EQ(RunViewer({"-o", scratch / "link.png", Cube}).Status, ExitStatus::Exited(0));
    EXPECT_TRUE(S_ISLNK(StatusOf(scratch / "link.png", false).st_mode));
    EXPECT_TRUE(IsPng(Contents(scratch / "target.png")));
    // A link to nothing yet makes its target.
    std::filesystem::create_symlink("made.png", scratch / "dangling.png");
    ASSERT_EQ(RunViewer({"-o", scratch / "dangling.png", Cube}).Status, ExitStatus::Exited(0));
    EXPECT_TRUE(IsPng(Contents(scratch / "made.png")));

    // A file replaced keeps its permissions; one with two names is the same file under both after.
    std::ofstream(scratch / "private.png") << "old";
    ASSERT_EQ(chmod((scratch / "private.png").c_str(), 0600), 0);
    ASSERT_EQ(RunViewer({"-o", scratch / "private.png", Cube}).Status, ExitStatus::Exited(0));
    EXPECT_EQ(StatusOf(scratch / "private.png").st_mode & 07777, 0600u);
    EXPECT_TRUE(IsPng(Contents(scratch / "private.png")));
    std::filesystem::create_hard_link(scratch / "private.png", scratch / "second-name.png");
    ASSERT_EQ(RunViewer({"-o", scratch / "private.png", "-s", "40x30", Cube}).Status, ExitStatus::Exited(0));
    EXPECT_EQ(StatusOf(scratch / "private.png").st_ino, StatusOf(scratch / "second-name.png").st_ino);
    EXPECT_EQ(ReadPng(scratch / "second-name.png").Width(), 40);

    // The longest name a folder takes: no suffix is added to it.
    const std::string longest = scratch / (std::string(251, 'p') + ".png");
    ASSERT_EQ(RunViewer({"-o", longest, Cube}).Status, ExitStatus::Exited(0));
    EXPECT_TRUE(IsPng(Contents(longest)));

    // A model that cannot be shown leaves the picture there as it was.
    std::ofstream(scratch / "kept.png") << "old";
    std::ofstream(scratch / "broken.obj") << std::string(100, '\x7f');
    EXPECT_EQ(RunViewer({"-o", scratch / "kept.png", scratch / "broken.obj"}).Status, ExitStatus::Exited(1));
    EXPECT_EQ(Contents(scratch / "kept.png"), "old");

    // Nothing but the pictures and the links is left in the folder: no temporary file.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(scratch.Path())) ++entries;
    EXPECT_EQ(entries, 9u);
}

TEST(ViewerOutputTest, AFifoAndStandardOutputAreWrittenIntoAsTheyAre) {
    const ScratchDirectory scratch;
    const std::string fifo = scratch / "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The other end, held open as a program reading the picture would hold it (without blocking, so
    // that a viewer that never opens the FIFO cannot hang the test).
    const int end = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(end, 0);
    auto read = std::async(std::launch::async, [end] {
        std::string bytes;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            char buffer[4096];
            const ssize_t got = ::read(end, buffer, sizeof buffer);
            if (got > 0) bytes.append(buffer, static_cast<std::size_t>(got));
            if (got == 0 && !bytes.empty()) break;  // the writer has closed it
            if (got <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return bytes;
    });
    const ViewerResult written = RunViewer({"-o", fifo, Cube});
    EXPECT_EQ(written.Status, ExitStatus::Exited(0)) << written.Stderr;
    EXPECT_TRUE(S_ISFIFO(StatusOf(fifo).st_mode));
    EXPECT_TRUE(IsPng(read.get()));
    close(end);

    const ViewerResult piped = RunViewer({"--output=-", "-s", "64x48", Cube});
    EXPECT_EQ(piped.Status, ExitStatus::Exited(0));
    EXPECT_TRUE(IsPng(piped.Stdout));
    EXPECT_EQ(piped.Stderr, "");
}

TEST(ViewerOutputTest, AnEmptyNameIsRefusedBeforeAnythingStarts) {
    const ViewerResult result = RunViewer({"--output", "", Cube});
    EXPECT_EQ(result.Status, ExitStatus::Exited(2));
    EXPECT_EQ(result.Stderr.rfind("kadrix-view: the picture's file name is empty", 0), 0u) << result.Stderr;
}

TEST(ViewerOutputTest, AViewerKilledWhileWritingThePictureLeavesTheFolderAsItWas) {
    // Killed in the middle of the picture's bytes, for real: a file size limit below the picture's
    // (and above the model's handover, which is a file too) ends the viewer with SIGXFSZ in its
    // write. Mesa's shader cache, which would be killed first, is left out.
    const ScratchDirectory scratch, models;
    const std::string triangle = models / "triangle.ply";
    std::ofstream(triangle) << "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
                               "property float z\nelement face 1\nproperty list uchar int vertex_indices\n"
                               "end_header\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n";
    std::ofstream(scratch / "kept.png") << "old";
    for (const std::string name : {"new.png", "kept.png"}) {
        SCOPED_TRACE(name);
        ChildProcess viewer("/usr/bin/prlimit",
                            {"--fsize=4096", ViewerBinary(), "-o", scratch / name, "-s", "1024x1024", triangle},
                            {{"MESA_SHADER_CACHE_DISABLE", "true"}});
        EXPECT_EQ(viewer.WaitForExit(std::chrono::seconds(60)), ExitStatus::Signaled(SIGXFSZ)) << viewer.Stderr();
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.Path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"kept.png"}) << "no temporary file is left, and no part of a picture";
    EXPECT_EQ(Contents(scratch / "kept.png"), "old");

    // Unlimited, the same picture is whole, and a new one as readable as any new file.
    ASSERT_EQ(RunViewer({"-o", scratch / "new.png", "-s", "1024x1024", triangle}).Status, ExitStatus::Exited(0));
    EXPECT_TRUE(IsPng(Contents(scratch / "new.png")));
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(StatusOf(scratch / "new.png").st_mode & 07777, 0666u & ~mask);
}

}  // namespace
}  // namespace kadrix::testing
