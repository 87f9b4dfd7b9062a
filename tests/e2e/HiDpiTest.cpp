// The demo on screens of other resolutions: its form, laid out at 96 dots per inch, grows with the
// screen's (Xft.dpi, else the screen's physical size), and so does its About box; at 96 nothing changes.
#include "DemoSession.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace kadrix::testing {
namespace {

// What a desktop's settings daemon or xrdb leaves on the root window for Xft and the toolkits.
void SetResources(const XProbe& probe, const std::string& text) {
    Display* display = probe.Connection();
    XChangeProperty(display, probe.Root(), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    XSync(display, False);
}

struct Seen {
    Rect Client, AboutBox;
};

// The demo's window and its About box, with the resources as given.
Seen StartDemo(const XProbe& probe, const std::string& resources) {
    SetResources(probe, resources);
    ChildProcess demo(DemoBinary());
    const WindowId window = probe.WaitForWindow({.pid = demo.Pid(), .title = std::nullopt});
    Seen seen{probe.ClientGeometry(window), {}};
    Input input(probe);
    input.Focus(window);
    input.TapKey(XK_F1);
    const WindowId box = probe.WaitForWindow({.pid = demo.Pid(), .title = "TKadrix"}, 10s);
    seen.AboutBox = probe.ClientGeometry(box);
    return seen;
}

TEST(HiDpiTest, XftDpiScalesTheFormAndItsAboutBox) {
    const XProbe probe;
    const Seen normal = StartDemo(probe, "Xft.dpi:\t96\n");
    EXPECT_EQ(normal.Client.width, 870);
    EXPECT_EQ(normal.Client.height, 500);
    const Seen twice = StartDemo(probe, "Xft.dpi:\t192\n");
    EXPECT_EQ(twice.Client.width, 1740);
    EXPECT_EQ(twice.Client.height, 1000);
    EXPECT_NEAR(static_cast<double>(twice.AboutBox.width) / normal.AboutBox.width, 2, 0.1);
    EXPECT_NEAR(static_cast<double>(twice.AboutBox.height) / normal.AboutBox.height, 2, 0.1);
    const Seen half = StartDemo(probe, "Xft.dpi:\t144\n");
    EXPECT_EQ(half.Client.width, 1305);
    EXPECT_EQ(half.Client.height, 750);
    SetResources(probe, "");
}

TEST(HiDpiTest, WithoutXftDpiTheScreensSizeTells) {
    const XProbe probe;
    SetResources(probe, "");
    // This server's screen is one of 192 dots per inch (run-with-xvfb.sh --dpi 192).
    ChildProcess demo(DemoBinary());
    const WindowId window = probe.WaitForWindow({.pid = demo.Pid(), .title = std::nullopt});
    EXPECT_EQ(probe.ClientGeometry(window).width, 1740);
    EXPECT_EQ(probe.ClientGeometry(window).height, 1000);
}

}  // namespace
}  // namespace kadrix::testing
