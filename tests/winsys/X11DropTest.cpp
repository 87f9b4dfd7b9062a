// Files dropped on a window through XDND, the source played by a program of the suite's own as a file
// manager plays it: what the window gets, what the source hears, and the cases that are no drop.
#include "X11TestSupport.h"

#include "ChildProcess.h"

#include <memory>
#include <string>
#include <vector>

namespace winsys::test {
namespace {

using kadrix::testing::ChildProcess;
using kadrix::testing::ExitStatus;
using Paths = std::vector<std::string>;

class DropTest : public X11Test {
protected:
    void SetUp() override {
        X11Test::SetUp();
        window_ = CreateShown({100, 80, 400, 300, "Drop", "TKadrixForm"});
        sink_.OnMessage = [this](Message& message) {
            if (message.Msg != WM_DROPFILES) return;
            dropped_.push_back(system_->DragQueryFiles(message.WParam));
            point_ = {static_cast<std::int16_t>(LowWord(static_cast<std::uint32_t>(message.LParam))),
                      static_cast<std::int16_t>(HighWord(static_cast<std::uint32_t>(message.LParam)))};
        };
    }

    // Drags from the source program to (x, y) of the window's client area and drops there (with the
    // source's options first); returns what the source said once it has ended.
    std::string Drag(const std::vector<std::string>& options, const Paths& lines, int x = 50, int y = 60) {
        ChildProcess source(XDND_DROP_SOURCE, SourceArguments(options, lines, x, y));
        // The loop answers the source meanwhile.
        EXPECT_TRUE(RunUntil([&] { return !source.Running(); }, 15s)) << source.Stdout();
        RunFor(50ms);  // the drop's message, where one came
        EXPECT_EQ(source.WaitForExit(1s), ExitStatus::Exited(0)) << source.Stdout() << source.Stderr();
        return source.Stdout();
    }

    std::vector<std::string> SourceArguments(const std::vector<std::string>& options, const Paths& lines, int x,
                                             int y) {
        const auto at = probe_->ToRoot(Native(window_), {x, y});
        std::vector<std::string> arguments = options;
        for (const std::string& word : {std::to_string(Native(window_)), std::to_string(at.x), std::to_string(at.y)})
            arguments.push_back(word);
        arguments.insert(arguments.end(), lines.begin(), lines.end());
        return arguments;
    }

    HWND window_ = nullptr;
    std::vector<Paths> dropped_;
    std::pair<int, int> point_{};
};

TEST_F(DropTest, AWindowIsAwareOfDropsOnlyWhileItAcceptsFiles) {
    EXPECT_EQ(Drag({}, {"file:///a.ply"}), "not aware\n");
    system_->DragAcceptFiles(window_, true);
    EXPECT_EQ(Drag({"--leave"}, {"file:///a.ply"}), "aware 5\nstatus 1 XdndActionCopy\n");
    system_->DragAcceptFiles(window_, false);
    EXPECT_EQ(Drag({}, {"file:///a.ply"}), "not aware\n");
    EXPECT_TRUE(dropped_.empty()) << "a drag that left dropped nothing";
}

TEST_F(DropTest, TheLocalFilesOfADropComeAsOneMessageAtItsPointAndTheSourceHearsItWorked) {
    system_->DragAcceptFiles(window_, true);
    const std::string said = Drag({},
                                  {"# from a file manager", "file:///tmp/models/z%20spacj%C4%85.ply",
                                   "http://example.com/remote.ply", "file://localhost/tmp/cube.obj"},
                                  70, 90);
    EXPECT_EQ(said, "aware 5\nstatus 1 XdndActionCopy\nrequested text/uri-list\nfinished 1 XdndActionCopy\n");
    ASSERT_EQ(dropped_.size(), 1u);
    EXPECT_EQ(dropped_[0], (Paths{"/tmp/models/z spacj\u0105.ply", "/tmp/cube.obj"}));
    EXPECT_EQ(point_, (std::pair{70, 90}));
    EXPECT_TRUE(system_->DragQueryFiles(1).empty()) << "handled, the drop is gone";
}

TEST_F(DropTest, MoreThanThreeTypesAreReadFromTheSourcesListAndALongListComesInChunks) {
    system_->DragAcceptFiles(window_, true);
    Paths lines, expected;
    for (int i = 0; i < 3000; ++i) {
        lines.push_back("file:///tmp/drop/model-" + std::to_string(i) + ".ply");
        expected.push_back("/tmp/drop/model-" + std::to_string(i) + ".ply");
    }
    const std::string said = Drag({"--type", "text/plain", "--type", "UTF8_STRING", "--type", "STRING", "--type",
                                   "text/uri-list", "--incr", "4096"},
                                  lines);
    EXPECT_NE(said.find("finished 1 XdndActionCopy"), std::string::npos) << said;
    ASSERT_EQ(dropped_.size(), 1u);
    EXPECT_EQ(dropped_[0], expected);
}

TEST_F(DropTest, WhatIsNoDropOfLocalFilesIsRefusedAndDropsNothing) {
    system_->DragAcceptFiles(window_, true);
    // No list of files offered: refused at once.
    EXPECT_EQ(Drag({"--type", "text/plain"}, {"file:///a.ply"}), "aware 5\nstatus 0 None\nfinished 0 None\n");
    // A list of nothing local: the source's drop is taken, and nothing reaches the window.
    EXPECT_NE(Drag({}, {"http://example.com/a.ply", "file://elsewhere/b.ply"}).find("finished 1"), std::string::npos);
    // A list with a raw NUL in it, which would open the file before it under the name after it.
    EXPECT_NE(Drag({"--nul-for", "|"}, {"file:///tmp/a_cube.ply|file:///dev/zero"}).find("finished 1"),
              std::string::npos);
    EXPECT_NE(Drag({"--nul-for", "|"}, {"file:///tmp/a.ply", "|file:///tmp/b.ply"}).find("finished 1"),
              std::string::npos);
    EXPECT_TRUE(dropped_.empty());
}

// A source may send faster than the program reads, or flood it: the window goes on answering, and the
// drop after the flood comes, at the point of the last move.
TEST_F(DropTest, AFloodOfDragsOrOfMovesLeavesTheWindowAnsweringAndTheDropAfterItComes) {
    system_->DragAcceptFiles(window_, true);
    const std::string worked = "aware 5\nstatus 1 XdndActionCopy\nrequested text/uri-list\nfinished 1 XdndActionCopy\n";
    for (const std::vector<std::string>& flood :
         {std::vector<std::string>{"--flood", "30000"}, std::vector<std::string>{"--positions", "30000"}}) {
        dropped_.clear();
        point_ = {};
        EXPECT_EQ(Drag(flood, {"file:///tmp/after-the-flood.ply"}, 80, 70), worked) << flood[0];
        EXPECT_EQ(dropped_, (std::vector<Paths>{{"/tmp/after-the-flood.ply"}})) << flood[0];
        EXPECT_EQ(point_, (std::pair{80, 70})) << flood[0];
    }
}

TEST_F(DropTest, ASourceThatNeverHandsTheListOverIsGivenUpWithinItsBound) {
    system_->DragAcceptFiles(window_, true);
    std::vector<std::string> reports;
    const ReportSink before = SetReportSink([&](const std::string& what) { reports.push_back(what); });
    const std::string said = Drag({"--no-answer"}, {"file:///a.ply"});
    SetReportSink(before);
    EXPECT_EQ(said, "aware 5\nstatus 1 XdndActionCopy\nrequested text/uri-list\nfinished 0 None\n");
    EXPECT_TRUE(dropped_.empty());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("did not come within 5 seconds"), std::string::npos) << reports[0];
}

// As the classic owner is disabled under its box: the drop is refused, and the window gets nothing.
TEST_F(DropTest, AWindowUnderAMessageBoxTakesNoDrop) {
    system_->DragAcceptFiles(window_, true);
    std::unique_ptr<ChildProcess> source;
    std::string said;
    TimerId driver = 0;
    int step = 0;
    driver = system_->SetTimer(50, [&] {
        if (++step == 4)
            source = std::make_unique<ChildProcess>(XDND_DROP_SOURCE, SourceArguments({}, {"file:///a.ply"}, 50, 60));
        const bool ended = source && !source->Running();
        if (ended || step == 300) {
            if (source) said = source->Stdout();
            if (const auto box = probe_->FindWindow({.pid = std::nullopt, .title = "Busy"}))
                input_->SendDeleteWindow(*box);
        }
    });
    system_->MessageBoxA(window_, "A moment", "Busy", MB_OK);
    system_->KillTimer(driver);
    RunFor(100ms);
    EXPECT_EQ(said, "aware 5\nstatus 0 None\nfinished 0 None\n");
    EXPECT_TRUE(dropped_.empty());
}

}  // namespace
}  // namespace winsys::test
