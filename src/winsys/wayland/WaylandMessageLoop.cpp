// The message loop: the display's events, then due timers, then sleep in poll() until either needs
// attention or a watched descriptor becomes readable; and the input of the windows, turned into messages and routed past a modal box.
#include "WaylandWindowSystem.h"

#include "Diagnostics.h"
#include "KeyTranslation.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <span>
#include <vector>
#include <cmath>
#include <cstring>

namespace winsys::wayland {

// Input of the windows.

void Window::OnKey(const KeyEvent& event) {
    WPARAM virtualKey = core::VirtualKeyFromKeysyms(event.Active, event.FirstLayout);
    if (virtualKey == 0) virtualKey = core::VirtualKeyFromPosition(event.Keycode);
    if (virtualKey == 0) return;
    const core::KeyMessage key =
        core::TranslateKey(virtualKey, event.Keycode, core::HeldModifiers{event.Shift, event.Ctrl, event.Alt},
                           event.Press, event.Repeat, event.AltGr);
    System->Deliver(*this, Message{key.Msg, key.WParam, key.LParam, 0});
}

void Window::OnPointer(const PointerEvent& event) {
    WPARAM flags = event.Buttons;
    if (event.Shift) flags |= MK_SHIFT;
    if (event.Ctrl) flags |= MK_CONTROL;
    switch (event.What) {
    case PointerEvent::Kind::Enter:
        NotchesCarried = 0;
        System->Deliver(*this, core::MotionMessage(flags, event.X, event.Y));
        break;
    case PointerEvent::Kind::Leave: break;
    // During a drag the compositor keeps sending motions to the window, beyond its edges too; the
    // message packs those as wrapped words, as on X11.
    case PointerEvent::Kind::Motion: System->Deliver(*this, core::MotionMessage(flags, event.X, event.Y)); break;
    case PointerEvent::Kind::Button: {
        if (event.Button == 0) break;
        const bool doubleClick = event.Press && Clicks.Press(event.Button, event.TimeMs, event.X, event.Y);
        System->Deliver(*this, core::ButtonMessage(static_cast<core::MouseButton>(event.Button), event.Press, flags,
                                                   event.X, event.Y, doubleClick));
        break;
    }
    case PointerEvent::Kind::Axis: {
        if (event.Pinch != 1) {
            // As the XInput 2 pinch: each factor of 1.1 by which the fingers come together is a notch.
            if (!SmoothScrolling) break;
            const int delta = WheelPinch.Take(-std::log(event.Pinch) / std::log(1.1));
            if (delta != 0)
                System->Deliver(
                    *this, core::WheelMessage(false, delta, flags | MK_CONTROL | MK_SMOOTHSCROLL, event.X, event.Y));
            break;
        }
        if (SmoothScrolling) {
            // Exact deltas, as the smooth scroll axes of XInput 2 give them: down is towards the user.
            const int vertical = WheelVertical.Take(-event.Vertical);
            const int horizontal = WheelHorizontal.Take(event.Horizontal);
            if (vertical != 0)
                System->Deliver(*this, core::WheelMessage(false, vertical, flags | MK_SMOOTHSCROLL, event.X, event.Y));
            if (horizontal != 0)
                System->Deliver(*this, core::WheelMessage(true, horizontal, flags | MK_SMOOTHSCROLL, event.X, event.Y));
            break;
        }
        // Whole notches only, as the core X wheel buttons: a continuous scroll adds up to them, for each
        // message zooms a whole step whatever its delta.
        NotchesCarried += event.Vertical;
        const double whole = NotchesCarried > 0 ? std::floor(NotchesCarried) : std::ceil(NotchesCarried);
        NotchesCarried -= whole;
        for (int i = 0; i < static_cast<int>(std::fabs(whole)); ++i)
            System->Deliver(*this,
                            core::WheelMessage(false, whole > 0 ? -WHEEL_DELTA : WHEEL_DELTA, flags, event.X, event.Y));
        break;
    }
    }
}

void WaylandWindowSystem::Deliver(Window& window, const Message& message) {
    if (routing_.Admit(reinterpret_cast<HWND>(&window), message))
        Send(window, message.Msg, message.WParam, message.LParam);
}

// Timers.

TimerId WaylandWindowSystem::SetTimer(UINT intervalMs, std::function<void()> onTick) {
    return timers_.Set(intervalMs, std::move(onTick));
}

void WaylandWindowSystem::KillTimer(TimerId timer) { timers_.Kill(timer); }

std::uint32_t WaylandWindowSystem::SetRepeatTimer(unsigned intervalMs, std::function<void()> tick) {
    return timers_.Set(intervalMs, std::move(tick));
}

void WaylandWindowSystem::KillRepeatTimer(std::uint32_t timer) { timers_.Kill(timer); }

WatchId WaylandWindowSystem::WatchDescriptor(int fd, std::function<void()> onReadable) {
    return descriptors_.Add(fd, std::move(onReadable));
}

void WaylandWindowSystem::UnwatchDescriptor(WatchId watch) { descriptors_.Remove(watch); }

void WaylandWindowSystem::PostQuitMessage(int exitCode) { quit_.Post(exitCode); }

// The loop.

int WaylandWindowSystem::RunMessageLoop() {
    RunLoop([this] { return quit_.Posted(); });
    return quit_.Take();
}

void WaylandWindowSystem::RunModal(InputTarget* modal, HWND owner, const std::function<bool()>& done) {
    InputTarget* outer = modal_;
    Window* ownerWindow = Find(owner);
    if (ownerWindow != nullptr) SetCapabilities(*ownerWindow, false);
    modal_ = modal;
    // The box takes its input at once, even where it was opened during a wait of ShowWindow.
    const bool outerHolds = routing_.Hold(false);
    const bool outerModal = routing_.Modal(true);
    RunLoop(done);
    routing_.Modal(outerModal);
    routing_.Hold(outerHolds);
    modal_ = outer;
    if (Find(owner) != nullptr && outer == nullptr) SetCapabilities(*ownerWindow, true);
}

void WaylandWindowSystem::RunLoop(const std::function<bool()>& finished) {
    while (!finished()) {
        DeliverHeldInput(finished);
        if (finished()) return;
        DispatchPending();
        if (finished()) return;
        DeliverDrops();
        if (finished()) return;
        timers_.RunDue();
        if (finished()) return;
        WaitForEvents(routing_.HasHeld() || DropsToDeliver() ? 0 : timers_.PollTimeoutMs());
    }
}

void WaylandWindowSystem::DeliverHeldInput(const std::function<bool()>& finished) {
    // Input held back during a wait comes first, in its order, before anything newer.
    while (const auto held = routing_.TakeHeld()) {
        if (Window* window = Find(held->first))
            Send(*window, held->second.Msg, held->second.WParam, held->second.LParam);
        if (finished()) return;
    }
}

void WaylandWindowSystem::DispatchPending() {
    if (wl_display_dispatch_pending(display_) < 0) ConnectionLost();
}

void WaylandWindowSystem::Flush() {
    // A full socket (a compositor that reads slowly) waits for room rather than losing requests.
    while (wl_display_flush(display_) < 0) {
        if (errno != EAGAIN) ConnectionLost();
        pollfd connection{wl_display_get_fd(display_), POLLOUT, 0};
        while (poll(&connection, 1, -1) < 0 && errno == EINTR) {
        }
    }
}

void WaylandWindowSystem::WaitForEvents(int timeoutMs) {
    // The protocol's way of reading: events already queued are dispatched first, else the socket is
    // read once it has something, the requests sent before sleeping.
    while (wl_display_prepare_read(display_) != 0) DispatchPending();
    Flush();
    std::vector<pollfd> entries{pollfd{wl_display_get_fd(display_), POLLIN, 0}};
    descriptors_.AppendPollEntries(entries);
    int ready = 0;
    while ((ready = poll(entries.data(), entries.size(), timeoutMs)) < 0 && errno == EINTR) {
    }
    if (ready > 0 && (entries[0].revents & (POLLIN | POLLERR | POLLHUP)) != 0) {
        if (wl_display_read_events(display_) < 0) ConnectionLost();
    } else {
        wl_display_cancel_read(display_);
    }
    DispatchPending();
    if (ready > 0) descriptors_.RunReady(std::span(entries).subspan(1));
}

bool WaylandWindowSystem::PumpUntil(Window& window, const std::function<bool()>& satisfied,
                                    std::chrono::milliseconds limit) {
    // As the classic ShowWindow returns before the next input is handled, input that comes meanwhile
    // waits for the loop. Timers and painting go on.
    HWND handle = reinterpret_cast<HWND>(&window);
    const bool outerHolds = routing_.Hold(true);
    const auto deadline = core::LoopTimers::Clock::now() + limit;
    bool timedOut = false;
    while (Find(handle) != nullptr && !satisfied()) {
        const auto now = core::LoopTimers::Clock::now();
        if (now >= deadline) {
            timedOut = true;
            break;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
        const int wait = static_cast<int>(std::max<long long>(left, 0));
        const int timers = timers_.PollTimeoutMs(now);
        WaitForEvents(timers < 0 ? wait : std::min(wait, timers));
        timers_.RunDue();
    }
    routing_.Hold(outerHolds);
    return !timedOut && Find(handle) != nullptr;
}

void WaylandWindowSystem::ConnectionLost() {
    const int error = wl_display_get_error(display_);
    if (error == EPROTO) {
        const wl_interface* interface = nullptr;
        std::uint32_t id = 0;
        const std::uint32_t code = wl_display_get_protocol_error(display_, &interface, &id);
        core::Report(
            "Wayland: the compositor of display \"" + displayName_ + "\" ended the connection for a protocol error (" +
            (interface != nullptr ? interface->name : "unknown interface") + " error " + std::to_string(code) + ")");
    } else {
        core::Report("lost the connection to Wayland display \"" + displayName_ + "\"");
    }
    // Nothing held (windows, contexts) can be used without the compositor; ending now, without the
    // destructors that would talk to it, is all that is left.
    _exit(1);
}

}  // namespace winsys::wayland
