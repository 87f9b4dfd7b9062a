/*
 * Gives a test both ends of a window: system_ creates it and reports to sink_, while probe_ and
 * input_ act on it over a second connection. A test fakes input, runs the message loop through
 * RunUntil or RunFor, then looks at what sink_ recorded.
 */
#include "X11TestSupport.h"

#include "X11Connect.h"

namespace winsys::test {

void RecordingSink::HandleMessage(Message& message) {
    Messages.push_back(message);
    // The copy is stored first, so the hook already finds this message in the counts, and its
    // changes to the message don't alter the record.
    if (OnMessage) {
        OnMessage(message);
    }
}

int RecordingSink::Count(UINT msg) const { return static_cast<int>(Of(msg).size()); }

std::vector<Message> RecordingSink::Of(UINT msg) const {
    std::vector<Message> found;
    for (const Message& message : Messages) {
        if (message.Msg == msg) {
            found.push_back(message);
        }
    }
    return found;
}

Message RecordingSink::Last(UINT msg) const {
    std::vector<Message> found = Of(msg);
    EXPECT_FALSE(found.empty()) << "no message " << msg;
    return found.empty() ? Message{} : found.back();
}

Size SizeOf(const Message& wmSize) {
    // Width is in the low word and height in the high one: 0x00C8012C gives 300 by 200.
    auto packed = static_cast<std::uint32_t>(wmSize.LParam);
    return Size{LowWord(packed), HighWord(packed)};
}

void X11Test::SetUp() {
    // The backend itself, whose native handles the tests look at (ConnectToDisplay's hands the titles on
    // through a guard).
    system_ = x11::Connect();
    probe_ = std::make_unique<kadrix::testing::XProbe>();
    input_ = std::make_unique<kadrix::testing::Input>(*probe_);
    outside_ = probe_->Connection();
}

void X11Test::TearDown() {
    // Reverse order of SetUp: input_ was built on probe_, whose connection outside_ borrows, so
    // outside_ must not be used after this.
    system_.reset();
    input_.reset();
    probe_.reset();
}

HWND X11Test::CreateShown(const WindowParams& params) {
    HWND window = system_->CreateWindow(params, &sink_);
    system_->ShowWindow(window, SW_SHOW);
    RunUntil([&] { return sink_.Count(WM_PAINT) > 0; });
    return window;
}

::Window X11Test::Native(HWND window) { return dynamic_cast<x11::EventPump&>(*system_).NativeWindow(window); }

void X11Test::Sync() { XSync(dynamic_cast<x11::EventPump&>(*system_).NativeDisplay(), False); }

bool X11Test::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    bool reached = done();
    if (reached) {
        return true;
    }
    // The timer wakes a loop that would otherwise sleep without messages. It must be killed before
    // returning, as its callback refers to locals here.
    TimerId check = system_->SetTimer(5, [&] {
        reached = done();
        if (reached || std::chrono::steady_clock::now() > deadline) {
            system_->PostQuitMessage(0);
        }
    });
    system_->RunMessageLoop();
    system_->KillTimer(check);
    return reached;
}

void X11Test::RunFor(std::chrono::milliseconds time) {
    auto end = std::chrono::steady_clock::now() + time;
    // The extra second lets the end time, not the limit, stop the loop. With 0ms the condition
    // already holds, so no message is handled.
    RunUntil([end] { return std::chrono::steady_clock::now() >= end; }, time + 1s);
}

Atom X11Test::OutsideAtom(const char* name) { return XInternAtom(outside_, name, False); }

bool X11Test::UnderWindowManager() { return probe_->WindowManagerName().has_value(); }

// A pressed key stays down until its release call, so tests can hold modifiers or wait for
// auto-repeat.
void X11Test::FakeKey(unsigned long keysym, bool press) {
    if (press) {
        input_->PressKey(keysym);
    } else {
        input_->ReleaseKey(keysym);
    }
}

void X11Test::FakeButton(int button, bool press) {
    if (press) {
        input_->PressButton(button);
    } else {
        input_->ReleaseButton(button);
    }
}

void X11Test::FakePointer(int rootX, int rootY) { input_->MovePointerOnScreen({rootX, rootY}); }

void X11Test::Focus(HWND window) { input_->Focus(Native(window)); }

}  // namespace winsys::test
