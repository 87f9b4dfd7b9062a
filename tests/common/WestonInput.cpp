/*
 * Drives the compositor's input module over two FIFOs, one carrying text commands and the other
 * bringing back the answers. The input calls format one command line and hand it to Ask(), which
 * blocks until a line that ends the answer arrives, so commands run strictly one after another.
 * Views() parses a longer answer, and Find() filters what Views() returns. Bytes read past the end
 * of an answer stay in pending_ for the next call, which makes the object stateful and unfit for
 * use from two threads at once. Screenshot() bypasses the FIFOs and runs a separate program.
 */
#include "WestonInput.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>

namespace kadrix::testing {

WestonInput::WestonInput() {
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    if (folder == nullptr)
        throw std::runtime_error("XDG_RUNTIME_DIR is not set: run the test through run-with-weston.sh");
    const std::string base = std::string(folder) + "/kadrix-input";
    // Without O_NONBLOCK, opening a FIFO waits until its other end is open, so construction blocks
    // until the module has opened both.
    commands_ = open(base.c_str(), O_WRONLY | O_CLOEXEC);
    replies_ = open((base + ".reply").c_str(), O_RDONLY | O_CLOEXEC);
    if (commands_ < 0 || replies_ < 0)
        throw std::runtime_error("no input module in the compositor (" + base +
                                 "): run the test through run-with-weston.sh");
}

WestonInput::~WestonInput() {
    if (commands_ >= 0) close(commands_);
    if (replies_ >= 0) close(replies_);
}

std::vector<std::string> WestonInput::Ask(const std::string& command, const std::string& last) {
    const std::string line = command + "\n";
    if (write(commands_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        throw std::runtime_error("the input module took no command");
    std::vector<std::string> answer;
    for (;;) {
        // Lines already buffered are used up before more is read. One read may bring several lines
        // or half of one: "ok\nvi" yields "ok" and leaves "vi" pending.
        const std::size_t end = pending_.find('\n');
        if (end != std::string::npos) {
            answer.push_back(pending_.substr(0, end));
            pending_.erase(0, end + 1);
            // "unknown" and "none" end an answer too; waiting for last alone would run into the
            // timeout after them. The ending line is part of the result.
            if (answer.back() == last || answer.back() == "unknown" || answer.back() == "none") return answer;
            continue;
        }
        pollfd readable{replies_, POLLIN, 0};
        // The five seconds apply to each wait for more bytes, not to the answer as a whole.
        if (poll(&readable, 1, 5000) <= 0)
            throw std::runtime_error("the input module does not answer '" + command + "'");
        char buffer[4096];
        const ssize_t got = read(replies_, buffer, sizeof buffer);
        if (got <= 0) throw std::runtime_error("the input module went away");
        pending_.append(buffer, static_cast<std::size_t>(got));
    }
}

void WestonInput::Move(double x, double y) {
    std::ostringstream command;
    command << "move " << x << ' ' << y;
    Ask(command.str(), "ok");
}

void WestonInput::Button(int code, bool press) { Ask("button " + std::to_string(code) + (press ? " 1" : " 0"), "ok"); }

void WestonInput::Click(double x, double y, int code) {
    // The pointer has to be in place before the press, which goes to wherever it is.
    Move(x, y);
    Button(code, true);
    Button(code, false);
}

void WestonInput::Axis(int axis, double value, std::optional<int> discrete) {
    std::ostringstream command;
    command << "axis " << axis << ' ' << value;
    if (discrete) command << ' ' << *discrete;
    Ask(command.str(), "ok");
}

void WestonInput::Key(int code, bool press) { Ask("key " + std::to_string(code) + (press ? " 1" : " 0"), "ok"); }

void WestonInput::Tap(int code) {
    Key(code, true);
    Key(code, false);
}

bool WestonInput::Fullscreen(const std::string& titlePrefix, bool on) {
    const std::string command = std::string("fullscreen ") + (on ? "1 " : "0 ") + titlePrefix;
    const std::vector<std::string> answer = Ask(command, "ok");
    // Ask() also returns normally on "none" or "unknown", so the last line decides.
    return !answer.empty() && answer.back() == "ok";
}

std::vector<WestonView> WestonInput::Views() {
    std::vector<WestonView> views;
    for (const std::string& line : Ask("views", "end")) {
        std::istringstream fields(line);
        std::string word;
        WestonView view;
        // "view 10 20 640 480 app My title" gives the numbers, AppId "app" and, as the rest of the
        // line, Title "My title". The closing "end" has no numbers and is skipped here.
        if (!(fields >> word >> view.X >> view.Y >> view.Width >> view.Height >> view.AppId) || word != "view")
            continue;
        std::getline(fields >> std::ws, view.Title);
        views.push_back(view);
    }
    return views;
}

std::optional<WestonView> WestonInput::Find(const std::string& titlePrefix) {
    for (const WestonView& view : Views()) {
        // rfind() from position 0 can match only at the very start; an empty prefix takes the
        // first view.
        if (view.Title.rfind(titlePrefix, 0) == 0) return view;
    }
    return std::nullopt;
}

std::string WestonInput::Screenshot() {
    const std::filesystem::path folder = std::filesystem::path(std::getenv("XDG_RUNTIME_DIR")) / "shots";
    // Emptying the folder first means that the one file found below is the new picture, whatever
    // its name.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // It writes into its working folder, under a name of the time.
    const std::string command = "cd '" + folder.string() + "' && weston-screenshooter >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("weston-screenshooter failed");
    for (const auto& entry : std::filesystem::directory_iterator(folder)) return entry.path();
    throw std::runtime_error("weston-screenshooter wrote nothing");
}

}  // namespace kadrix::testing
