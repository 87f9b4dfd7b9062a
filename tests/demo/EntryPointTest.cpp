// The guard of the program's entry point: what reaches it is shown, and the exit status says whether
// the program could run at all.
#include "EntryPoint.h"
#include "RecordingWindowSystem.h"
#include "kadrix/forms/Application.h"

#include <gtest/gtest.h>

#include <memory>

// Runs callables through RunGuarded and checks what the guard makes of each outcome: the exit
// status, the message boxes and stderr. The recorder stands in as the window system during a test,
// so boxes can be read back as text, caption and type.
class EntryPointTest : public ::testing::Test {
protected:
    void SetUp() override {
        recorder_ = std::make_unique<RecordingWindowSystem>(winsys::Connect());
        previous_ = winsys::Install(recorder_.get());
    }
    void TearDown() override { winsys::Install(previous_); }

    RecordingWindowSystem& Recorder() { return *recorder_; }

private:
    std::unique_ptr<RecordingWindowSystem> recorder_;
    winsys::WindowSystem* previous_ = nullptr;
};

// The message goes in without a full stop and is shown with one.
TEST_F(EntryPointTest, AnExceptionIsShownInAnErrorBoxAndTheProgramEndsWithZero) {
    EXPECT_EQ(RunGuarded([] { throw forms::Exception("Unit1.form:3: Left takes a whole number"); }), 0);
    ASSERT_EQ(Recorder().Boxes.size(), 1u);
    EXPECT_EQ(Recorder().Boxes[0].Text, "Unit1.form:3: Left takes a whole number.");
    EXPECT_EQ(Recorder().Boxes[0].Caption, forms::Application->Title());
    EXPECT_EQ(Recorder().Boxes[0].Type, winsys::MB_OK | winsys::MB_ICONERROR);
}

// An int carries no message, so the box stays empty and gets no full stop either.
TEST_F(EntryPointTest, AnythingElseIsShownWithAnEmptyMessage) {
    EXPECT_EQ(RunGuarded([] { throw 42; }), 0);
    ASSERT_EQ(Recorder().Boxes.size(), 1u);
    EXPECT_EQ(Recorder().Boxes[0].Text, "");
}

// Without a display no box could appear, so the message goes to stderr with a line break added.
TEST_F(EntryPointTest, NoDisplayIsReportedOnStderrWithAFailingStatus) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunGuarded([] { throw forms::ENoDisplay("demo: cannot open X display \":9\""); }), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "demo: cannot open X display \":9\"\n");
    EXPECT_TRUE(Recorder().Boxes.empty());
}

TEST_F(EntryPointTest, ANormalRunEndsWithZeroAndShowsNothing) {
    // The flag shows that the callable really ran; a status of 0 alone would not.
    bool ran = false;
    EXPECT_EQ(RunGuarded([&] { ran = true; }), 0);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(Recorder().Boxes.empty());
}
