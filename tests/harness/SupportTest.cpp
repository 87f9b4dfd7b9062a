// The test support's parts that need no X server: child processes and images.
#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "Image.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace kadrix::testing {
namespace {

using namespace std::chrono_literals;

// Generous, so that a loaded machine never fails these; a passing test does not wait for it.
constexpr auto kPatience = 20s;

// The given variables are laid over the inherited environment, so the script still sees the rest
// of the test's own.
ChildProcess Shell(const std::string& script, const ChildProcess::Environment& environment = {}) {
    return ChildProcess("/bin/sh", {"-c", script}, environment);
}

TEST(ChildProcessTest, CapturesBothStreamsAndTheExitCode) {
    ChildProcess child = Shell("echo out; echo err >&2; exit 3");
    EXPECT_EQ(child.WaitForExit(kPatience), ExitStatus::Exited(3));
    EXPECT_EQ(child.Stdout(), "out\n");
    EXPECT_EQ(child.Stderr(), "err\n");
}

TEST(ChildProcessTest, AddsAndOverridesEnvironmentVariables) {
    // These change the test process itself, so they must come before the child starts. The first
    // is inherited untouched, the second is replaced by the child's entry, and the third exists in
    // the child alone.
    setenv("KADRIX_SUPPORT_INHERITED", "kept", 1);
    setenv("KADRIX_SUPPORT_OVERRIDDEN", "old", 1);
    ChildProcess child = Shell("echo $KADRIX_SUPPORT_INHERITED $KADRIX_SUPPORT_OVERRIDDEN $KADRIX_SUPPORT_ADDED",
                               {{"KADRIX_SUPPORT_OVERRIDDEN", "new"}, {"KADRIX_SUPPORT_ADDED", "added"}});
    ASSERT_EQ(child.WaitForExit(kPatience), ExitStatus::Exited(0));
    EXPECT_EQ(child.Stdout(), "kept new added\n");
}

// Far more than a pipe buffer holds on both streams: a reader that drained one stream at a time
// would leave the child blocked on the other.
TEST(ChildProcessTest, DrainsLargeOutputOnBothStreams) {
    ChildProcess child = Shell(
        "i=0; while [ $i -lt 20000 ]; do echo 0123456789012345678901234567890123456789; "
        "echo abcdefghijabcdefghijabcdefghijabcdefghij >&2; i=$((i+1)); done");
    ASSERT_EQ(child.WaitForExit(kPatience * 3), ExitStatus::Exited(0));
    // Each line is 40 characters and a newline, so each stream carries 20000 * 41 = 820000 bytes.
    EXPECT_EQ(child.Stdout().size(), 20000u * 41);
    EXPECT_EQ(child.Stderr().size(), 20000u * 41);
}

TEST(ChildProcessTest, WaitsForTextOnStdoutWhileTheChildRuns) {
    // With exec the shell becomes the sleep instead of starting it, so ending the child leaves no
    // stray process behind.
    ChildProcess child = Shell("echo ready; exec sleep 60");
    EXPECT_TRUE(child.WaitForStdout("ready", kPatience));
    EXPECT_TRUE(child.Running());
}

TEST(ChildProcessTest, ReportsARunningChildAndOneKilledBySignal) {
    ChildProcess child("/bin/sleep", {"60"});
    // Running out of time is no error: the result is empty, and the child stays alive and can be
    // waited for again.
    EXPECT_EQ(child.WaitForExit(50ms), std::nullopt);
    child.Kill(SIGTERM);
    EXPECT_EQ(child.WaitForExit(kPatience), ExitStatus::Signaled(SIGTERM));
    EXPECT_FALSE(child.Running());
}

TEST(ChildProcessTest, DestructorKillsAndReapsTheChild) {
    pid_t pid = 0;
    {
        ChildProcess child("/bin/sleep", {"60"});
        // Copied out because the child object is gone when the process is looked for.
        pid = child.Pid();
    }
    // Reaped: not even a zombie is left.
    EXPECT_EQ(kill(pid, 0), -1);
    // Signal 0 delivers nothing and only looks the process up. It would still succeed for a
    // zombie, so ESRCH proves that the child was reaped.
    EXPECT_EQ(errno, ESRCH);
}

TEST(ChildProcessTest, NamesTheProgramThatCannotStart) {
    try {
        // A failed start surfaces as an exception from the constructor, not as an exit code to be
        // found later.
        ChildProcess child("/nonexistent/program");
        FAIL() << "started a program that does not exist";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "cannot start /nonexistent/program: No such file or directory");
    }
}

TEST(ExitStatusTest, SaysHowTheProcessEnded) {
    EXPECT_EQ(ExitStatus::Exited(2).ToString(), "exited with code 2");
    EXPECT_EQ(ExitStatus::Signaled(SIGKILL).ToString(), "killed by signal 9 (Killed)");
}

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

// A white 8x6 image with a red 3x2 block at (2, 1) and a nearly red pixel at (6, 4).
Image Sample() {
    Image image(8, 6, kWhite);
    for (int y = 1; y < 3; ++y) {
        for (int x = 2; x < 5; ++x) {
            image.SetPixel(x, y, kRed);
        }
    }
    // Differs from pure red by 5, 3 and 0, so a tolerance of 5 just takes it in and an exact match
    // leaves it out.
    image.SetPixel(6, 4, Rgb{250, 3, 0});
    return image;
}

TEST(ImageTest, CountsAndBoundsThePixelsThatMatch) {
    struct Case {
        const char* what;
        PixelTest test;
        int count;
        std::optional<Rect> box;
    };
    // The near red pixel stretches the box to columns 2 to 6 and rows 1 to 4, which is 5 by 4.
    // White is what remains: 48 - 6 - 1 = 41. No match gives no box, not an empty one.
    const Case cases[] = {
        {"exactly red", Near(kRed), 6, Rect{2, 1, 3, 2}},
        {"nearly red", Near(kRed, 5), 7, Rect{2, 1, 5, 4}},
        {"white", Near(kWhite), 41, Rect{0, 0, 8, 6}},
        {"black", Near(Rgb{0, 0, 0}, 10), 0, std::nullopt},
    };
    Image image = Sample();
    for (const Case& c : cases) {
        EXPECT_EQ(image.CountPixels(c.test), c.count) << c.what;
        EXPECT_EQ(image.BoundingBox(c.test), c.box) << c.what;
    }
}

TEST(ImageTest, CountsDifferencesBeyondTheTolerance) {
    Image changed = Sample();
    // Off by 1 in a single channel: a difference at tolerance 0, but not at 1. The black corner
    // counts in both.
    changed.SetPixel(0, 0, Rgb{254, 255, 255});
    changed.SetPixel(7, 5, Rgb{0, 0, 0});
    EXPECT_EQ(Sample().CountDifferences(changed), 2);
    EXPECT_EQ(Sample().CountDifferences(changed, 1), 1);
    EXPECT_EQ(Sample().CountDifferences(Sample()), 0);
    EXPECT_EQ(Sample(), Sample());
    EXPECT_NE(Sample(), changed);
    // 6x8 has the same 48 pixels as 8x6, so comparing pixel counts would not be enough to refuse
    // it.
    EXPECT_THROW(Sample().CountDifferences(Image(6, 8)), std::invalid_argument);
}

TEST(ImageTest, RefusesPixelsOutsideIt) {
    // Valid columns are 0 to 3 and rows 0 to 2, so each call below is one step outside.
    Image image(4, 3);
    EXPECT_THROW(image.Pixel(4, 0), std::out_of_range);
    EXPECT_THROW(image.Pixel(0, -1), std::out_of_range);
    EXPECT_THROW(image.SetPixel(0, 3, kRed), std::out_of_range);
}

TEST(ImageTest, WritesAPngFileOfItsSize) {
    std::string path = ::testing::TempDir() + "kadrix-support-image.png";
    Image(300, 250, kRed).WritePng(path);
    std::ifstream file(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string png((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());

    // The 8-byte signature and the 25-byte IHDR chunk make 33 bytes, so the offsets below lie
    // inside the data.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    // PNG stores sizes high byte first: 300 is 0x012c and 250 is 0xfa. The explicit length 8 is
    // needed because the literal contains zero bytes.
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x01\x2c\0\0\0\xfa", 8));  // 300 by 250
    // The file ends with the IEND type and its 4-byte checksum, so the type starts 8 bytes before
    // the end.
    EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND");
}

}  // namespace
}  // namespace kadrix::testing
