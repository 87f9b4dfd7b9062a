// Whole wheel deltas from fractional notches, as smooth scrolling gives them, free of any server.
#pragma once

#include "kadrix/winsys/Messages.h"

namespace winsys::core {

// Whole wheel deltas (WHEEL_DELTA a notch) for a run of fractional notches: the fraction a message
// cannot carry is kept for the next one, so that the deltas sum to the notches' sum (to 1/WHEEL_DELTA).
class WheelDeltas {
public:
    // The delta for these notches; 0 where they do not come to one unit.
    int Take(double notches);
    void Reset() { carried_ = 0; }

private:
    double carried_ = 0;
};

}  // namespace winsys::core
