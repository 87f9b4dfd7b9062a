// The real demo program under test: started as a child, its window found, looked at and typed at
// through a connection of the test's own.
#pragma once

#include "Capture.h"
#include "ChildProcess.h"
#include "DemoBinary.h"
#include "Image.h"
#include "Input.h"
#include "WaitUntil.h"
#include "XProbe.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <chrono>
#include <thread>

namespace kadrix::testing {

using namespace std::chrono_literals;

class DemoSession : public ::testing::Test {
protected:
    void SetUp() override {
        demo_ = std::make_unique<ChildProcess>(DemoBinary());
        window_ = probe_.WaitForWindow({.pid = demo_->Pid(), .title = std::nullopt});
        // The first frames come from the first expose; let them land before anything looks.
        std::this_thread::sleep_for(300ms);
    }
    void TearDown() override {
        if (demo_->Running()) demo_->Kill();
    }

    WindowId Window() const { return window_; }
    Image Picture() const { return CaptureWindow(probe_, window_); }
    // The picture once it has stopped changing: the demo has handled all that was sent to it. A
    // loaded machine may take a while to draw a burst of key presses.
    Image StillPicture() {
        Image last = Picture();
        for (int tries = 0; tries < 40; ++tries) {
            std::this_thread::sleep_for(150ms);
            Image now = Picture();
            if (now.CountDifferences(last) == 0) return now;
            last = std::move(now);
        }
        ADD_FAILURE() << "the picture did not settle";
        return last;
    }
    // Gone or unmapped; a window may vanish between two questions about it.
    bool Closed(WindowId window) const {
        try {
            return !probe_.Exists(window) || !probe_.Viewable(window);
        } catch (const std::runtime_error&) {
            return true;
        }
    }
    static bool IsBlack(Rgb c) { return c.r == 0 && c.g == 0 && c.b == 0; }
    int CubePixels(const Image& image) const {
        return image.CountPixels([](Rgb c) { return !IsBlack(c); });
    }

    // Stops the demo's own spin with a right click, as a person would before looking closely.
    void StopTheSpin() {
        input_.Click(window_, {100, 100}, 3);
        std::this_thread::sleep_for(200ms);
    }
    void Tap(KeySymbol key, int times = 1) {
        input_.Focus(window_);
        for (int i = 0; i < times; ++i) input_.TapKey(key);
    }
    std::optional<ExitStatus> WaitForExit() { return demo_->WaitForExit(10s); }
    // F1, and the About box it opens.
    WindowId OpenAboutBox() {
        Tap(XK_F1);
        return probe_.WaitForWindow({.pid = demo_->Pid(), .title = "TKadrix"}, 10s);
    }
    // Return on the box; whether it closed within five seconds.
    bool AnswerBox(WindowId box) {
        input_.Focus(box);
        input_.TapKey(XK_Return);
        return WaitUntil([&] { return Closed(box); }, 5s);
    }

    XProbe probe_;
    Input input_{probe_};
    std::unique_ptr<ChildProcess> demo_;
    WindowId window_ = 0;
};

}  // namespace kadrix::testing
