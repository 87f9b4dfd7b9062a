/*
 * Gives each test its own Wayland connection and turns its message loop in short slices. RunFor
 * runs the loop until a timer quits it, RunUntil repeats that with a check between slices, and
 * ViewOf waits this way for a title to appear. SetUp must run first, since the rest uses its
 * connection.
 */
#include "WaylandTestSupport.h"

#include "WaitUntil.h"
#include "WaylandConnect.h"

namespace winsys::test {

void WaylandTest::SetUp() { system_ = wayland::Connect(); }

void WaylandTest::TearDown() {
    // Only windows from CreateShown are listed; a test calling CreateWindow itself destroys its
    // own. They go while the connection still exists.
    for (HWND window : windows_) system_->DestroyWindow(window);
    system_.reset();
}

HWND WaylandTest::CreateShown(const std::string& title, MessageSink* sink) {
    WindowParams params;
    params.Left = 193;
    params.Top = 169;
    params.Width = 870;
    params.Height = 500;
    params.Title = title;
    params.ClassName = "KadrixProbe";
    HWND window = system_->CreateWindow(params, sink);
    windows_.push_back(window);
    system_->ShowWindow(window, SW_SHOW);
    return window;
}

kadrix::testing::WestonView WaylandTest::ViewOf(const std::string& title) {
    std::optional<kadrix::testing::WestonView> view;
    RunUntil([&] { return (view = Input().Find(title)).has_value(); });
    if (!view) ADD_FAILURE() << "no window titled " << title;
    return view.value_or(kadrix::testing::WestonView{});
}

bool WaylandTest::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Checked before any slice, so a condition already met returns without running the loop.
    bool satisfied = done();
    while (!satisfied && std::chrono::steady_clock::now() < deadline) {
        RunFor(10ms);
        satisfied = done();
    }
    return satisfied;
}

void WaylandTest::RunFor(std::chrono::milliseconds time) {
    TimerId stop = 0;
    stop = system_->SetTimer(static_cast<UINT>(time.count()), [&] {
        // Killed on its first tick, or it would go on to quit a later loop early.
        system_->KillTimer(stop);
        system_->PostQuitMessage(0);
    });
    system_->RunMessageLoop();
}

}  // namespace winsys::test
