// TTimer: a component that fires OnTimer every Interval milliseconds while Enabled, from the message loop.
#pragma once

#include "kadrix/Export.h"

#include "kadrix/forms/Classes.h"

#include <cstdint>

namespace forms {

class KADRIX_API TTimer : public TComponent {
public:
    // Enabled, 1000 ms, no handler: it ticks once it has one.
    explicit TTimer(TComponent* Owner);
    ~TTimer() override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Milliseconds between ticks; 0 stops the ticks while keeping Enabled.
    std::uint32_t Interval() const { return interval_; }
    void SetInterval(std::uint32_t interval);
    const TNotifyEvent& OnTimer() const { return onTimer_; }
    void SetOnTimer(TNotifyEvent handler);

private:
    // The timer ticks exactly while it is enabled, has an interval and has a handler.
    void UpdateTimer();
    void Tick();

    bool enabled_ = true;
    std::uint32_t interval_ = 1000;
    TNotifyEvent onTimer_;
    std::uint32_t timerId_ = 0;
};

}  // namespace forms
