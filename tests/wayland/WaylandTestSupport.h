// What the Wayland window system's tests share: the real backend on the test's own headless weston,
// the input module's seat to type and click with, and a sink that records messages.
#pragma once

#include "WestonInput.h"
#include "kadrix/winsys/WindowSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace winsys::test {

using namespace std::chrono_literals;

class RecordingSink : public MessageSink {
public:
    void HandleMessage(Message& message) override {
        Messages.push_back(message);
        if (OnMessage) OnMessage(message);
    }
    std::vector<Message> Of(UINT msg) const {
        std::vector<Message> found;
        for (const Message& m : Messages)
            if (m.Msg == msg) found.push_back(m);
        return found;
    }

    std::vector<Message> Messages;
    std::function<void(Message&)> OnMessage;
};

struct Point {
    int X;
    int Y;
    bool operator==(const Point&) const = default;
};
inline Point PointOf(LPARAM lParam) {
    return {static_cast<std::int16_t>(LowWord(static_cast<std::uint32_t>(lParam))),
            static_cast<std::int16_t>(HighWord(static_cast<std::uint32_t>(lParam)))};
}

class WaylandTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    WindowSystem& System() { return *system_; }
    // The messages of the test's windows; it outlives them.
    RecordingSink& Sink() { return sink_; }
    // The test seat, opened on first use: a test of a compositor without a seat never asks for it.
    kadrix::testing::WestonInput& Input() {
        if (!input_) input_ = std::make_unique<kadrix::testing::WestonInput>();
        return *input_;
    }
    // A window of 870x500 at (193,169), titled title, created and shown.
    HWND CreateShown(const std::string& title, MessageSink* sink);
    // Where the compositor shows it, waiting for it to appear.
    kadrix::testing::WestonView ViewOf(const std::string& title);
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 3s);
    void RunFor(std::chrono::milliseconds time);

private:
    RecordingSink sink_;
    std::unique_ptr<WindowSystem> system_;
    std::unique_ptr<kadrix::testing::WestonInput> input_;
    std::vector<HWND> windows_;
};

}  // namespace winsys::test
