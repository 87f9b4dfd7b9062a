#include "WheelDeltas.h"

#include <algorithm>
#include <cmath>

namespace winsys::core {

int WheelDeltas::Take(double notches) {
    if (!std::isfinite(notches)) return 0;
    const double wanted = carried_ + notches * WHEEL_DELTA;
    // A message carries at most what its 16 bits hold.
    const double whole = std::clamp(std::round(wanted), -32767.0, 32767.0);
    carried_ = std::clamp(wanted - whole, -0.5 * WHEEL_DELTA, 0.5 * WHEEL_DELTA);
    return static_cast<int>(whole);
}

}  // namespace winsys::core
