// Where a window is on screen, with and without the window manager's frame.
#include "XProbe.h"

#include "XRequests.h"

namespace kadrix::testing {

Rect XProbe::ClientGeometry(WindowId window) const {
    return Checked(display_, window, "read the geometry", [&] {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display_, window, &attributes);
        // The attributes give the position in the parent, which is a frame under a window manager.
        int rootX = 0;
        int rootY = 0;
        Window child = None;
        XTranslateCoordinates(display_, window, Root(), 0, 0, &rootX, &rootY, &child);
        return Rect{rootX, rootY, attributes.width, attributes.height};
    });
}

Rect XProbe::OuterGeometry(WindowId window) const {
    WindowId frame = FrameOf(window);
    return Checked(display_, frame, "read the geometry", [&] {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display_, frame, &attributes);
        // A child of the root: its position is in root coordinates already, and it is the corner
        // of its border.
        int border = attributes.border_width;
        return Rect{attributes.x, attributes.y, attributes.width + 2 * border, attributes.height + 2 * border};
    });
}

WindowId XProbe::FrameOf(WindowId window) const {
    return Checked(display_, window, "find the frame", [&] {
        WindowId frame = window;
        for (Window parent = ParentOf(display_, frame); parent != None && parent != Root();
             parent = ParentOf(display_, frame)) {
            frame = parent;
        }
        return frame;
    });
}

std::optional<FrameExtents> XProbe::FrameExtentsOf(WindowId window) const {
    return Checked(display_, window, "read _NET_FRAME_EXTENTS", [&] {
        std::vector<unsigned long> e = ReadNumbers(display_, window, InternAtom("_NET_FRAME_EXTENTS"));
        if (e.size() != 4) {
            return std::optional<FrameExtents>();
        }
        return std::optional<FrameExtents>(FrameExtents{static_cast<int>(e[0]), static_cast<int>(e[1]),
                                                        static_cast<int>(e[2]), static_cast<int>(e[3])});
    });
}

Point XProbe::ToRoot(WindowId window, Point point) const {
    return Checked(display_, window, "translate coordinates", [&] {
        Point onRoot;
        Window child = None;
        XTranslateCoordinates(display_, window, Root(), point.x, point.y, &onRoot.x, &onRoot.y, &child);
        return onRoot;
    });
}

}  // namespace kadrix::testing
