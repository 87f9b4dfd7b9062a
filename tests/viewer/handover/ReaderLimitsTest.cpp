// The bounds of the reader's process: its memory and time by the file's size, and its kind by the
// reader chosen for the file.
#include "ReaderLimits.h"
#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using kadrix::testing::ScratchDirectory;

TEST(ReaderLimitsTest, MemoryAndTimeFollowTheFilesSizeAndKind) {
    constexpr std::uint64_t MB = 1 << 20, GB = MB << 10, Largest = ~std::uint64_t{0};
    const std::uint64_t files[] = {0, 309, 1 * MB, 100 * MB, 1 * GB, 100 * GB, Largest / 64, Largest};
    const std::uint64_t machines[] = {512 * MB, 1 * GB, 24 * GB, 1024 * GB};
    for (const std::uint64_t machine : machines) {
        // The base: what a reader may take for a file of nothing, the same for either kind.
        const std::uint64_t base = ReaderMemoryLimit(0, TReaderKind::Own, machine);
        EXPECT_EQ(ReaderMemoryLimit(0, TReaderKind::Assimp, machine), base) << machine;
        EXPECT_GE(base, 256 * MB) << "room for the program and its threads";
        std::uint64_t lastOwn = 0, lastAssimp = 0;
        for (const std::uint64_t file : files) {
            SCOPED_TRACE(::testing::Message() << file << " bytes on a machine of " << machine);
            const std::uint64_t own = ReaderMemoryLimit(file, TReaderKind::Own, machine),
                                assimp = ReaderMemoryLimit(file, TReaderKind::Assimp, machine);
            // Never below the base, nor above half the machine where that is more; growing with the
            // file, assimp's (larger scenes, compressed files) at least the own readers'.
            EXPECT_GE(own, base);
            EXPECT_LE(assimp, std::max(base, machine / 2));
            EXPECT_GE(own, lastOwn);
            EXPECT_GE(assimp, lastAssimp);
            EXPECT_GE(assimp, own);
            lastOwn = own;
            lastAssimp = assimp;
            // Room for a model of that size where the machine has it: a few times the file's bytes
            // for the own readers (the file, its arrays and their copies), many more for assimp's.
            if (file <= 1 * GB && assimp < machine / 2) {
                EXPECT_GE(own - base, 4 * file);
                EXPECT_LE(own - base, 32 * file);
                EXPECT_GE(assimp - base, 16 * file);
            }
        }
        // A file too large to count the times of does not wrap round to a small limit.
        EXPECT_EQ(lastOwn, std::max(base, machine / 2));
    }
    // The time: at least ten seconds, and longer for a larger file by a second a few MB.
    EXPECT_GE(ReaderTimeLimit(0).count(), 10);
    EXPECT_LE(ReaderTimeLimit(0).count(), 30);
    for (const std::uint64_t file : {4 * MB, 100 * MB, 250 * MB, 1 * GB}) {
        SCOPED_TRACE(file);
        EXPECT_GT(ReaderTimeLimit(file), ReaderTimeLimit(file / 2));
        EXPECT_GE(ReaderTimeLimit(file).count() - ReaderTimeLimit(0).count(), static_cast<long>(file / (8 * MB)));
        EXPECT_LE(ReaderTimeLimit(file).count() - ReaderTimeLimit(0).count(), static_cast<long>(file / (2 * MB)));
    }
}

// The kind is that of the reader that reads the file: a file named .stl that is no STL file is
// assimp's to read, and so gets assimp's memory.
TEST(ReaderLimitsTest, TheKindIsThatOfTheReaderChosenForTheFile) {
    const ScratchDirectory scratch;
    const std::filesystem::path directory = scratch.Path();
    const struct {
        const char* Name;
        std::string Contents;
        TReaderKind Kind;
    } cases[] = {
        {"a.ply", "ply\nformat ascii 1.0\n", TReaderKind::Own},
        {"points.xyz", "ply\r\nformat ascii 1.0\n", TReaderKind::Own},
        {"model.STL", "solid cube\nfacet normal 0 0 1\n", TReaderKind::Own},
        {"model.STL", std::string("glTF\2\0\0\0", 8), TReaderKind::Assimp},
        {"model.glb", std::string("glTF\2\0\0\0", 8), TReaderKind::Assimp},
        {"model.obj", "v 0 0 0\n", TReaderKind::Own},
        {"model.off", "OFF\n3 1 0\n", TReaderKind::Assimp},
    };
    for (const auto& c : cases) {
        const std::filesystem::path path = directory / c.Name;
        std::ofstream(path, std::ios::binary) << c.Contents;
        EXPECT_EQ(ReaderKindOf(path), c.Kind) << c.Name << " " << c.Contents;
    }
    // A binary STL file of the test models, and a file that is not there (its name's reader).
    EXPECT_EQ(ReaderKindOf(KADRIX_TEST_MODELS "/STL/Spider_binary.stl"), TReaderKind::Own);
    EXPECT_EQ(ReaderKindOf((directory / "missing.obj").string()), TReaderKind::Own);
}

}  // namespace
