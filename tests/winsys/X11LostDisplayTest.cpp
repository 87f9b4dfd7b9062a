// The display cannot be reached, or goes away while the program runs: the user is told which, in words.
#include "winsys/WindowSystem.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace winsys {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Returns the error's text, or an empty string when the connection succeeds, so that a search for
// words in it then fails the test.
std::string ConnectError() {
    try {
        ConnectToDisplay();
    } catch (const DisplayUnavailable& error) {
        return error.what();
    }
    return "";
}

TEST(DisplayUnavailableTest, MessageSaysWhichDisplayAndWhatToDo) {
    unsetenv("DISPLAY");
    EXPECT_NE(ConnectError().find("DISPLAY is not set"), std::string::npos) << ConnectError();
    setenv("DISPLAY", ":987", 1);
    std::string message = ConnectError();
    EXPECT_NE(message.find("cannot open X display \":987\""), std::string::npos) << message;
    EXPECT_NE(message.find("X server running"), std::string::npos) << message;
}

// Reads what is there within the time; returns at end of file.
std::string ReadFor(int fd, std::chrono::milliseconds limit, const std::string& until = "") {
    std::string text;
    auto deadline = Clock::now() + limit;
    // The whole text is searched after each read, so a marker split over two reads is still found.
    // With an empty until, the loop ends at end of file, at an error or at the deadline.
    while (Clock::now() < deadline && (until.empty() || text.find(until) == std::string::npos)) {
        pollfd readable{fd, POLLIN, 0};
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // The deadline can pass between the loop check and this call. A negative timeout would
        // make poll wait without limit, so it is held at 0.
        if (poll(&readable, 1, static_cast<int>(std::max<long long>(left, 0))) <= 0) {
            break;
        }
        char buffer[256];
        ssize_t count = read(fd, buffer, sizeof buffer);
        if (count <= 0) {
            break;
        }
        text.append(buffer, static_cast<size_t>(count));
    }
    return text;
}

// Runs command with outFd and errFd as its standard output and error; -1 leaves that stream
// inherited. Both are duplicated before descriptors 3 to 1023 are closed. Of those the child keeps
// just keepFd, so it holds no stray pipe end that would delay end of file for a reader.
pid_t Spawn(const std::vector<std::string>& command, int outFd, int errFd, int keepFd = -1) {
    pid_t pid = fork();
    if (pid == 0) {
        if (outFd >= 0) dup2(outFd, 1);
        if (errFd >= 0) dup2(errFd, 2);
        for (int fd = 3; fd < 1024; ++fd) {
            if (fd != keepFd) close(fd);
        }
        std::vector<char*> argv;
        for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached when execvp fails; _exit skips the exit handlers and stdio buffers copied from
        // the test process.
        _exit(127);
    }
    return pid;
}

class LostDisplayTest : public ::testing::Test {
protected:
    void TearDown() override {
        // -1 marks a process that was not started or is already reaped. It must not reach kill,
        // where -1 means every process that may be signalled.
        for (pid_t pid : {helper_, server_}) {
            if (pid > 0) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        }
    }

    // A private Xvfb; returns its display name.
    std::string StartServer() {
        int displayPipe[2];
        EXPECT_EQ(pipe(displayPipe), 0);
        server_ = Spawn({"Xvfb", "-displayfd", std::to_string(displayPipe[1]), "-nolisten", "tcp", "-noreset"},
                        -1, open("/dev/null", O_WRONLY), displayPipe[1]);
        // While the parent holds a write end, a server that dies early gives no end of file and
        // ReadFor waits its full 20 seconds.
        close(displayPipe[1]);
        std::string number = ReadFor(displayPipe[0], 20s, "\n");
        close(displayPipe[0]);
        // Xvfb writes the number it picked and a newline, so "57\n" becomes ":57". If nothing was
        // read the result is ":" alone, which the test's size check rejects.
        return ":" + number.substr(0, number.find('\n'));
    }

    pid_t server_ = -1;
    pid_t helper_ = -1;
};

TEST_F(LostDisplayTest, ProgramEndsWithOneLineWhenTheServerGoes) {
    std::string display = StartServer();
    ASSERT_GT(display.size(), 1u);
    setenv("DISPLAY", display.c_str(), 1);
    int out[2];
    int err[2];
    ASSERT_EQ(pipe(out), 0);
    ASSERT_EQ(pipe(err), 0);
    helper_ = Spawn({LOST_DISPLAY_HELPER}, out[1], err[1]);
    close(out[1]);
    close(err[1]);
    ASSERT_NE(ReadFor(out[0], 20s, "ready").find("ready"), std::string::npos);

    kill(server_, SIGKILL);
    waitpid(server_, nullptr, 0);
    server_ = -1;

    int status = 0;
    auto deadline = Clock::now() + 1s;
    while (waitpid(helper_, &status, WNOHANG) == 0 && Clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(WIFEXITED(status)) << "the program did not end within a second";
    helper_ = -1;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // Reads on to end of file rather than to the newline, so a second line would break the
    // comparison.
    std::string said = ReadFor(err[0], 1s);
    EXPECT_EQ(said, "kadrix: lost the connection to X display \"" + display + "\"\n");
    close(out[0]);
    close(err[0]);
}

}  // namespace
}  // namespace winsys
