// Files dropped on a window through the seat's data device, on the test's own weston: the drag is a
// second Wayland client's (a program of the suite's own, as a file manager), started with a press of the
// test seat's button in its window and dropped on ours.
#include "WaylandTestSupport.h"

#include "ChildProcess.h"
#include "DragSource.h"

#include <linux/input-event-codes.h>

#include <string>
#include <vector>

namespace winsys::test {
namespace {

using kadrix::testing::ChildProcess;
using kadrix::testing::ExitStatus;
using Paths = std::vector<std::string>;

class DropTest : public WaylandTest {
protected:
    void SetUp() override {
        WaylandTest::SetUp();
        window_ = CreateShown("Drop target", &Sink());
        Sink().OnMessage = [this](Message& message) {
            if (message.Msg != WM_DROPFILES) return;
            dropped_.push_back(System().DragQueryFiles(message.WParam));
            point_ = PointOf(message.LParam);
        };
    }

    // Drags from the source program's window to (x, y) of ours, in surface units, and drops there;
    // returns what the source said once it has ended.
    std::string Drag(const std::vector<std::string>& arguments, int x = 100, int y = 120) {
        ChildProcess source(WAYLAND_DRAG_SOURCE, arguments);
        std::optional<kadrix::testing::WestonView> from;
        EXPECT_TRUE(RunUntil([&] { return (from = Input().Find("kadrix drag source")).has_value(); }, 10s))
            << source.Stdout() << source.Stderr();
        if (!from) return source.Stdout();
        const kadrix::testing::WestonView to = ViewOf("Drop target");
        EXPECT_TRUE(kadrix::testing::StartDragFromSource(Input(), source, *from)) << source.Stdout();
        // Across the desktop and onto our window, a step at a time as a hand moves.
        for (int step = 1; step <= 5; ++step) {
            Input().Move(from->X + 100 + (to.X + x - from->X - 100) * step / 5,
                         from->Y + 100 + (to.Y + y - from->Y - 100) * step / 5);
            RunFor(30ms);
        }
        Input().Button(BTN_LEFT, false);
        EXPECT_TRUE(RunUntil([&] { return !source.Running(); }, 10s)) << source.Stdout();
        RunFor(50ms);  // the drop's message, where one came
        EXPECT_EQ(source.WaitForExit(1s), ExitStatus::Exited(0)) << source.Stdout() << source.Stderr();
        return source.Stdout();
    }

    HWND window_ = nullptr;
    std::vector<Paths> dropped_;
    Point point_{};
};

TEST_F(DropTest, TheLocalFilesOfADropComeAsOneMessageAtItsPointAndTheSourceHearsTheCopyWasMade) {
    System().DragAcceptFiles(window_, true);
    const std::string said = Drag({"# from a file manager", "file:///tmp/models/z%20spacj%C4%85.ply",
                                   "http://example.com/remote.ply", "file://localhost/tmp/cube.obj"},
                                  150, 170);
    EXPECT_NE(said.find("target text/uri-list"), std::string::npos) << said;
    EXPECT_NE(said.find("action copy"), std::string::npos) << said;
    EXPECT_NE(said.find("sent text/uri-list"), std::string::npos) << said;
    EXPECT_NE(said.find("finished"), std::string::npos) << said;
    ASSERT_EQ(dropped_.size(), 1u);
    EXPECT_EQ(dropped_[0], (Paths{"/tmp/models/z spacj\u0105.ply", "/tmp/cube.obj"}));
    EXPECT_EQ(point_, (Point{150, 170}));
}

TEST_F(DropTest, AWindowThatDoesNotAcceptFilesOrAnOfferWithoutAListIsNoDrop) {
    // Not asked for: the drag is not taken, and the source hears it came to nothing.
    std::string said = Drag({"file:///tmp/a.ply"});
    EXPECT_NE(said.find("cancelled"), std::string::npos) << said;
    EXPECT_EQ(said.find("target text/uri-list"), std::string::npos) << said;
    System().DragAcceptFiles(window_, true);
    said = Drag({"--type", "text/plain", "file:///tmp/a.ply"});
    EXPECT_NE(said.find("cancelled"), std::string::npos) << said;
    // Taken, but of nothing local; or with a raw NUL in the list, which would open the file before it
    // under the name after it.
    said = Drag({"http://example.com/a.ply"});
    EXPECT_NE(said.find("finished"), std::string::npos) << said;
    said = Drag({"--nul-for", "|", "file:///tmp/a_cube.ply|file:///dev/zero"});
    EXPECT_NE(said.find("finished"), std::string::npos) << said;
    EXPECT_TRUE(dropped_.empty());
    System().DragAcceptFiles(window_, false);
    said = Drag({"file:///tmp/a.ply"});
    EXPECT_NE(said.find("cancelled"), std::string::npos) << said;
    EXPECT_TRUE(dropped_.empty());
}

TEST_F(DropTest, ASourceThatNeverWritesTheListIsGivenUpWithinItsBound) {
    System().DragAcceptFiles(window_, true);
    std::vector<std::string> reports;
    const ReportSink before = SetReportSink([&](const std::string& what) { reports.push_back(what); });
    const std::string said = Drag({"--no-send", "file:///tmp/a.ply"});
    SetReportSink(before);
    EXPECT_NE(said.find("sent text/uri-list"), std::string::npos) << said;
    EXPECT_NE(said.find("cancelled"), std::string::npos) << "not finished: " << said;
    EXPECT_TRUE(dropped_.empty());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("did not come within 5 seconds"), std::string::npos) << reports[0];
}

}  // namespace
}  // namespace winsys::test
