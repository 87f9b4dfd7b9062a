// The fixtures of the view form's tests: ViewTest puts the recording stand-in in front of a real X11
// window system on the test's own Xvfb; HeadlessViewTest runs the view on the headless window system.
#pragma once

#include "HeadlessWindowSystem.h"
#include "ProbeView.h"
#include "RecordingWindowSystem.h"
#include "RunLoop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

class ViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        recorder_ = std::make_unique<RecordingWindowSystem>(winsys::Connect());
        previous_ = winsys::Install(recorder_.get());
    }
    void TearDown() override {
        view_.reset();
        winsys::Install(previous_);
    }

    RecordingWindowSystem& Recorder() { return *recorder_; }

    ProbeView& View() {
        if (!view_) view_ = std::make_unique<ProbeView>();
        return *view_;
    }
    void DestroyView() { view_.reset(); }

    void RunLoopFor(unsigned ms) { ::RunLoopFor(ms, recorder_->Inner()); }

private:
    std::unique_ptr<RecordingWindowSystem> recorder_;
    winsys::WindowSystem* previous_ = nullptr;
    std::unique_ptr<ProbeView> view_;
};

class HeadlessViewTest : public ::testing::Test {
protected:
    void SetUp() override { previous_ = winsys::Install(&headless_); }
    void TearDown() override {
        view_.reset();
        winsys::Install(previous_);
    }

    ProbeView& View() {
        if (!view_) view_ = std::make_unique<ProbeView>();
        return *view_;
    }
    void DestroyView() { view_.reset(); }
    void SetScreenPixelsPerInch(int dpi) { headless_.PixelsPerInch = dpi; }
    bool SmoothScrollingAsked() const { return headless_.SmoothScrolling; }

private:
    HeadlessWindowSystem headless_;
    winsys::WindowSystem* previous_ = nullptr;
    std::unique_ptr<ProbeView> view_;
};
