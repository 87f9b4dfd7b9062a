// The self-test: the frame shows the tetrahedron's front face on its background, and F1 reaches the
// overridden ShowAbout.
#include "TetraView.h"

#include <GL/gl.h>

#include <array>
#include <cstdlib>
#include <string>

namespace {

// Long enough for the window to be mapped and sized by the message loop.
constexpr unsigned SettleMs = 300;
constexpr int Tolerance = 8;

using Rgb = std::array<int, 3>;

Rgb FromColour(TColor colour) { return {colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF}; }

bool Near(const Rgb& a, const Rgb& b) {
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::abs(a[i] - b[i]) > Tolerance) return false;
    return true;
}

std::string Text(const Rgb& c) {
    return "(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) + ")";
}

// The frame just drawn, at x, y counted from the top left. The back buffer still holds it after the
// swap on Mesa's software path, while the front one reads back black there.
Rgb PixelAt(int x, int y, int height) {
    std::array<unsigned char, 3> pixel{};
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, height - 1 - y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel.data());
    return {pixel[0], pixel[1], pixel[2]};
}

}  // namespace

void TTetraView::StartSelfTest() {
    selfTestTimer_ = new forms::TTimer(this);
    selfTestTimer_->SetInterval(SettleMs);
    selfTestTimer_->SetOnTimer([this](forms::TObject*) { RunSelfTest(); });
}

void TTetraView::RunSelfTest() {
    selfTestTimer_->SetEnabled(false);
    selfTestFailure_ = CheckFrame();
    if (selfTestFailure_.empty()) selfTestFailure_ = CheckAbout();
    Close();
}

std::string TTetraView::CheckFrame() {
    RenderFrame();
    const int w = ClientWidth(), h = ClientHeight();
    struct Probe {
        int X, Y;
        TColor Expected;
        const char* What;
    };
    // Off the centre, where the axes of the view cross, but well inside the front face.
    const Probe probes[] = {
        {5, 5, Background, "the background in the top left corner"},
        {w / 2 - 15, h / 2 + 10, FrontColour, "the front face left of the centre"},
        {w / 2 + 15, h / 2 + 10, FrontColour, "the front face right of the centre"},
        {w / 2, h / 2 - 20, FrontColour, "the front face above the centre"},
    };
    for (const Probe& probe : probes) {
        const Rgb seen = PixelAt(probe.X, probe.Y, h);
        if (!Near(seen, FromColour(probe.Expected)))
            return std::string("expected ") + probe.What + " " + Text(FromColour(probe.Expected)) + " at (" +
                   std::to_string(probe.X) + ", " + std::to_string(probe.Y) + ") of a " + std::to_string(w) + "x" +
                   std::to_string(h) + " frame, read " + Text(seen);
    }
    return "";
}

std::string TTetraView::CheckAbout() {
    forms::TMessage key;
    key.Msg = winsys::WM_KEYDOWN;
    key.WParam = winsys::VK_F1;
    WndProc(key);
    if (Caption() != AboutCaption)
        return "F1 did not reach the overridden ShowAbout; the caption is \"" + Caption() + "\"";
    return "";
}
