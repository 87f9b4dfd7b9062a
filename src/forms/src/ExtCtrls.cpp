#include "kadrix/forms/ExtCtrls.h"

#include "kadrix/forms/Application.h"

#include "kadrix/winsys/WindowSystem.h"

namespace forms {

TTimer::TTimer(TComponent* Owner) : TComponent(Owner) {}

TTimer::~TTimer() {
    enabled_ = false;
    UpdateTimer();
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    UpdateTimer();
}

void TTimer::SetInterval(std::uint32_t interval) {
    if (interval == interval_) return;
    interval_ = interval;
    UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
    onTimer_ = std::move(handler);
    UpdateTimer();
}

void TTimer::UpdateTimer() {
    if (timerId_ != 0) {
        winsys::CurrentOrConnect().KillTimer(timerId_);
        timerId_ = 0;
    }
    if (enabled_ && interval_ != 0 && onTimer_)
        timerId_ = winsys::CurrentOrConnect().SetTimer(interval_, [this] { Tick(); });
}

void TTimer::Tick() {
    // A handler may disable or free other timers, or change this one; copying keeps it callable.
    TNotifyEvent handler = onTimer_;
    try {
        handler(this);
    } catch (...) {
        // Shown, and the timer goes on, as a window message's handler does.
        Application->HandleException();
    }
}

}  // namespace forms
