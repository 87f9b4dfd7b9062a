/*
 * Turns the absolute positions of scroll axes into notches, keeping the last value per device and
 * valuator. Learn has to come before Scroll, which returns zero notches for an unknown device.
 */
#include "ScrollValuators.h"

#include <algorithm>
#include <cmath>

namespace winsys::x11 {

bool ScrollValuators::Knows(int device) const { return devices_.count(device) != 0; }

void ScrollValuators::Learn(int device, std::vector<ScrollAxis> axes) {
    // Replacing the whole entry drops the old marks too.
    devices_[device] = Device{std::move(axes), {}};
}

void ScrollValuators::Forget(int device) { devices_.erase(device); }

void ScrollValuators::ClearMarks() {
    for (auto& [id, device] : devices_) device.Marks.clear();
}

ScrollNotches ScrollValuators::Scroll(int device, const std::vector<std::pair<int, double>>& valuators) {
    ScrollNotches notches;
    auto found = devices_.find(device);
    if (found == devices_.end()) return notches;
    Device& known = found->second;
    for (const auto& [number, value] : valuators) {
        for (const ScrollAxis& axis : known.Axes) {
            // A zero increment cannot be divided by, and a NaN or infinity kept as the mark would
            // spoil the next difference.
            if (axis.Valuator != number || axis.Increment == 0 || !std::isfinite(value)) continue;
            const auto mark = known.Marks.find(number);
            if (mark != known.Marks.end()) {
                // From mark 30 to value 60 an increment of 15 gives 2 notches, and -15 gives -2.
                const double moved = (value - mark->second) / axis.Increment;
                (axis.Vertical ? notches.Vertical : notches.Horizontal) += moved;
            }
            known.Marks[number] = value;
        }
    }
    return notches;
}

}  // namespace winsys::x11
