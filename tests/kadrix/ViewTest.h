// The fixture of the view form's tests: a real X11 window system on the test's own Xvfb, with the
// recording stand-in in front of it.
#pragma once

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
