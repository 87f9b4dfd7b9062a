// Reading pixels back from the X server.
#pragma once

#include "Image.h"
#include "XProbe.h"

#include <optional>

namespace kadrix::testing {

// What the window has drawn inside its border (or the given part of that, in window coordinates).
// Parts covered by other windows read as undefined; the window must be viewable and the part wholly
// on screen. Throws std::runtime_error otherwise.
Image CaptureWindow(const XProbe& probe, WindowId window, std::optional<Rect> area = std::nullopt);

// What really is on screen in that area of the root window, windows above included; the area is
// clipped to the screen.
Image CaptureScreen(const XProbe& probe, const Rect& area);
Image CaptureScreen(const XProbe& probe);

}  // namespace kadrix::testing
