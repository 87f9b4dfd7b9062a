// The message loop: X events, then due timers, then sleep in poll() until either needs attention or a
// watched descriptor becomes readable.
#include "X11WindowSystem.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <span>
#include <vector>

namespace winsys::x11 {

TimerId X11WindowSystem::SetTimer(UINT intervalMs, std::function<void()> onTick) {
    return timers_.Set(intervalMs, std::move(onTick));
}

void X11WindowSystem::KillTimer(TimerId timer) { timers_.Kill(timer); }

WatchId X11WindowSystem::WatchDescriptor(int fd, std::function<void()> onReadable) {
    return descriptors_.Add(fd, std::move(onReadable));
}

void X11WindowSystem::UnwatchDescriptor(WatchId watch) { descriptors_.Remove(watch); }

void X11WindowSystem::PostQuitMessage(int exitCode) { quit_.Post(exitCode); }

int X11WindowSystem::RunMessageLoop() {
    RunLoop([this] { return quit_.Posted(); });
    return quit_.Take();
}

void X11WindowSystem::RunModal(::Window modalWindow, const std::function<void(XEvent&)>& modalHandler,
                               const std::function<bool()>& done) {
    // Events pumped further in (a handler showing a window) keep the box's routing; the box itself
    // takes its input at once, even where it was opened during a wait of ShowWindow.
    EventRoute outer = route_;
    const bool outerHoldsInput = holdInput_;
    route_ = [this, modalWindow, &modalHandler](XEvent& event) { RouteModal(event, modalWindow, modalHandler); };
    holdInput_ = false;
    ++modalBoxes_;
    RunLoop(done);
    --modalBoxes_;
    holdInput_ = outerHoldsInput;
    route_ = std::move(outer);
}

void X11WindowSystem::RunLoop(const std::function<bool()>& finished) {
    while (!finished()) {
        if (!HandlePendingEvents(finished)) {
            return;
        }
        DeliverDrops();
        if (finished()) {
            return;
        }
        RunDueTimers();
        if (finished()) {
            return;
        }
        // A timer's handler may have waited and held input (or a drop) back: that is handled now, not
        // after the next event.
        const bool waiting = !heldInput_.empty() || (drops_.Waiting() && modalBoxes_ == 0);
        WaitForInput(waiting ? 0 : timers_.PollTimeoutMs());
    }
}

bool X11WindowSystem::HandlePendingEvents(const std::function<bool()>& finished) {
    // One batch: the events there are now. Under a stream that never lets up (a 1000 Hz pointer) the
    // timers then still get their turn between batches.
    for (int batch = XPending(display_);; --batch) {
        // Input held back during a wait comes first, in its order, before anything newer: also before
        // the rest of this batch, for a handler may have waited in the middle of it.
        while (!heldInput_.empty()) {
            XEvent event = heldInput_.front();
            heldInput_.pop_front();
            Route(event);
            if (finished()) {
                return false;
            }
        }
        if (batch <= 0 || XEventsQueued(display_, QueuedAlready) == 0) {
            return true;
        }
        XEvent event;
        XNextEvent(display_, &event);
        Route(event);
        if (finished()) {
            return false;
        }
    }
}

void X11WindowSystem::Route(XEvent& event) {
    // An extension's event keeps its data only until the next event is read, unless it is claimed:
    // claimed here, the data goes with the event, held back or not, and is freed once it was handled.
    if (event.type == GenericEvent && event.xcookie.data == nullptr) XGetEventData(display_, &event.xcookie);
    if (holdInput_ && IsInput(event)) {
        heldInput_.push_back(event);
        return;
    }
    // Copied: the handler may swap the route (a modal box opened from inside it).
    EventRoute route = route_;
    route(event);
    if (event.type == GenericEvent) XFreeEventData(display_, &event.xcookie);
}

bool X11WindowSystem::IsInput(const XEvent& event) const {
    switch (event.type) {
    case GenericEvent: return xinput_.Owns(event);
    case KeyPress:
    case KeyRelease:
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify:
    case EnterNotify:
    case LeaveNotify: return true;
    default: return false;
    }
}

void X11WindowSystem::RunDueTimers() { timers_.RunDue(); }

void X11WindowSystem::WaitForInput(int timeoutMs) {
    // Requests still in Xlib's buffer would wait for a reply that never comes while we sleep.
    XFlush(display_);
    // Flushing can read events into Xlib's queue, where poll() on the socket cannot see them: then the
    // watched descriptors are only looked at, so that a stream of events does not keep them waiting.
    const bool queued = XEventsQueued(display_, QueuedAlready) > 0;
    if (queued && descriptors_.Empty()) {
        return;
    }
    std::vector<pollfd> entries{pollfd{ConnectionNumber(display_), POLLIN, 0}};
    descriptors_.AppendPollEntries(entries);
    int ready = 0;
    while ((ready = poll(entries.data(), entries.size(), queued ? 0 : timeoutMs)) < 0 && errno == EINTR) {
    }
    if (ready > 0) descriptors_.RunReady(std::span(entries).subspan(1));
}

bool X11WindowSystem::PumpUntil(HWND window, const std::function<bool()>& satisfied, std::chrono::milliseconds limit) {
    // As the classic ShowWindow returns before the next input is handled, input that comes meanwhile
    // waits for the loop: a second Enter must not toggle a window whose first toggle is under way.
    // Timers and painting go on.
    const bool outerHoldsInput = holdInput_;
    holdInput_ = true;
    const auto deadline = Clock::now() + limit;
    bool timedOut = false;
    while (Alive(window) && !satisfied()) {
        const auto now = Clock::now();
        if (now >= deadline) {
            timedOut = true;
            break;
        }
        if (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            Route(event);
        } else {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
            const int wait = static_cast<int>(std::max<long long>(left, 0));
            const int timers = timers_.PollTimeoutMs(now);
            WaitForInput(timers < 0 ? wait : std::min(wait, timers));
        }
        RunDueTimers();
    }
    holdInput_ = outerHoldsInput;
    return !timedOut && Alive(window);
}

}  // namespace winsys::x11
