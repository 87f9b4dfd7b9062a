// What the X11 window system's tests share: a real window system on the test's own Xvfb, the test
// support's probe and input on a second connection that look at (and poke) the server from outside,
// and a sink that records messages.
#pragma once

// GoogleTest first: Xlib's None macro would break its headers.
#include <gtest/gtest.h>

#include "Input.h"
#include "XProbe.h"

#include "EventPump.h"
#include "kadrix/winsys/WindowSystem.h"

#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace winsys::test {

using namespace std::chrono_literals;

class RecordingSink : public MessageSink {
public:
    void HandleMessage(Message& message) override;

    std::vector<Message> Messages;
    std::function<void(Message&)> OnMessage;

    int Count(UINT msg) const;
    std::vector<Message> Of(UINT msg) const;
    // The last message of that kind; fails the test when there is none.
    Message Last(UINT msg) const;
};

struct Size {
    int Width;
    int Height;
    bool operator==(const Size&) const = default;
};
Size SizeOf(const Message& wmSize);

class X11Test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A window created and shown, with its first messages handled.
    HWND CreateShown(const WindowParams& params);
    ::Window Native(HWND window);
    // Waits until the server has carried out every request of the window system so far.
    void Sync();
    // Runs the message loop until done() holds (checked every 5 ms) or the limit passes.
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 3s);
    void RunFor(std::chrono::milliseconds time);

    bool UnderWindowManager();
    Atom OutsideAtom(const char* name);

    // XTest input from the second connection.
    void FakeKey(unsigned long keysym, bool press);
    void FakeButton(int button, bool press);
    void FakePointer(int rootX, int rootY);
    void Focus(HWND window);

    std::unique_ptr<WindowSystem> system_;
    std::unique_ptr<kadrix::testing::XProbe> probe_;
    std::unique_ptr<kadrix::testing::Input> input_;
    Display* outside_ = nullptr;  // the probe's connection, for requests of the tests' own
    RecordingSink sink_;
};

}  // namespace winsys::test
