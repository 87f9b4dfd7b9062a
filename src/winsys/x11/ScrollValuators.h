// Smooth scrolling from XInput 2.1 scroll valuators, free of any server: a scroll axis reports where
// it is, not how far it went, so the distance of an event is its value less the one before; the first
// value after the pointer entered or the device changed has no before and only sets the mark.
#pragma once

#include "WheelDeltas.h"
#include "kadrix/winsys/Messages.h"

#include <map>
#include <optional>
#include <vector>

namespace winsys::x11 {

// One scroll axis of a device: its valuator number, direction, and how much of it is one notch.
struct ScrollAxis {
    int Valuator = 0;
    bool Vertical = true;
    double Increment = 1;  // negative where the axis runs the other way (inverted by the device)
};

// The notches scrolled by one event: positive down and right, as the valuators count.
struct ScrollNotches {
    double Vertical = 0;
    double Horizontal = 0;
    bool operator==(const ScrollNotches&) const = default;
};

class ScrollValuators {
public:
    // The device's scroll axes, learnt once (its class list) and learnt again after it changed.
    bool Knows(int device) const;
    void Learn(int device, std::vector<ScrollAxis> axes);
    // The device changed (another physical device behind it, new classes): its axes and marks go.
    void Forget(int device);
    // The pointer came into the window: the axes may have moved meanwhile, their marks go.
    void ClearMarks();

    // The notches of an event of the device with these valuators set (number, value); valuators that
    // are not scroll axes are left alone. An axis seen for the first time since a mark was cleared
    // gives nothing.
    ScrollNotches Scroll(int device, const std::vector<std::pair<int, double>>& valuators);

private:
    struct Device {
        std::vector<ScrollAxis> Axes;
        std::map<int, double> Marks;  // the last value of each axis, by valuator number
    };
    std::map<int, Device> devices_;
};

using core::WheelDeltas;

}  // namespace winsys::x11
