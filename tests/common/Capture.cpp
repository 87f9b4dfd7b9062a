/*
 * Reads the pixels of a window or of the root window back from the X server and turns them into an
 * Image of eight-bit RGB. The public functions work out the area first, refusing or clipping what
 * lies off the screen, and hand it to Grab, which fetches an XImage inside Checked. ToImage then
 * picks the conversion by the visual's class: channel masks for TrueColor and DirectColor,
 * colormap lookups for the rest.
 */
#include "Capture.h"

#include "XRequests.h"

#include <X11/Xutil.h>

#include <bit>
#include <map>
#include <memory>

namespace kadrix::testing {
namespace {

// One colour channel of a TrueColor pixel, scaled to eight bits whatever the mask's width.
class Channel {
public:
    // The mask must have a bit set, since Of divides by max_. A mask of 0xF800 gives a shift of 11
    // and a max_ of 31.
    explicit Channel(unsigned long mask)
        : mask_(mask), shift_(std::countr_zero(mask)), max_(mask >> std::countr_zero(mask)) {}
    std::uint8_t Of(unsigned long pixel) const {
        // Multiplying before dividing keeps the precision: with a max_ of 31, a field of 31 gives
        // 255 and one of 16 gives 16 * 255 / 31 = 131.
        return static_cast<std::uint8_t>(((pixel & mask_) >> shift_) * 255 / max_);
    }

private:
    unsigned long mask_;
    int shift_;
    unsigned long max_;
};

// A colormapped visual (PseudoColor, as on an 8-bit screen): each pixel is a cell of the colormap.
Image ColormappedToImage(Display* display, XImage* ximage, Colormap colormap) {
    // XQueryColor is a round trip to the server, so each distinct pixel value is asked for once
    // per image and then found here.
    std::map<unsigned long, Rgb> cells;
    Image image(ximage->width, ximage->height);
    for (int y = 0; y < ximage->height; ++y) {
        for (int x = 0; x < ximage->width; ++x) {
            const unsigned long pixel = XGetPixel(ximage, x, y);
            auto cell = cells.find(pixel);
            if (cell == cells.end()) {
                XColor colour{};
                colour.pixel = pixel;
                XQueryColor(display, colormap, &colour);
                // XColor channels are 16 bits wide and the high byte is kept: 0xFFFF becomes 255.
                const auto eight = [](unsigned short v) { return static_cast<std::uint8_t>(v >> 8); };
                cell = cells.emplace(pixel, Rgb{eight(colour.red), eight(colour.green), eight(colour.blue)}).first;
            }
            image.SetPixel(x, y, cell->second);
        }
    }
    return image;
}

Image ToImage(Display* display, XImage* ximage, const XWindowAttributes& attributes) {
    const Visual* visual = attributes.visual;
    if (visual->c_class != TrueColor && visual->c_class != DirectColor) {
        return ColormappedToImage(display, ximage, attributes.colormap);
    }
    Channel red(visual->red_mask), green(visual->green_mask), blue(visual->blue_mask);
    Image image(ximage->width, ximage->height);
    for (int y = 0; y < ximage->height; ++y) {
        for (int x = 0; x < ximage->width; ++x) {
            unsigned long pixel = XGetPixel(ximage, x, y);
            image.SetPixel(x, y, Rgb{red.Of(pixel), green.Of(pixel), blue.Of(pixel)});
        }
    }
    return image;
}

// XDestroyImage is a macro, so it cannot be a deleter by itself.
struct ImageDestroyer {
    void operator()(XImage* image) const { XDestroyImage(image); }
};

Image Grab(Display* display, Window drawable, const Rect& area) {
    return Checked(display, drawable, "capture the pixels", [&] {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, drawable, &attributes);
        auto width = static_cast<unsigned>(area.width);
        auto height = static_cast<unsigned>(area.height);
        // The pointer frees the XImage on every way out, also when the conversion throws.
        std::unique_ptr<XImage, ImageDestroyer> ximage(
            XGetImage(display, drawable, area.x, area.y, width, height, AllPlanes, ZPixmap));
        // XGetImage fails with BadMatch, raised through the trap, for unviewable windows and
        // parts beyond the screen.
        return ximage ? ToImage(display, ximage.get(), attributes) : Image();
    });
}

}  // namespace

Image CaptureWindow(const XProbe& probe, WindowId window, std::optional<Rect> area) {
    Rect client = probe.ClientGeometry(window);
    Rect wanted = area.value_or(Rect{0, 0, client.width, client.height});
    // The part is moved to root coordinates for this test, while Grab gets it in window
    // coordinates. Any clipping changes the size: on a screen 1280 wide, a part 100 wide starting
    // at x 1200 is cut to 80, and the capture is refused.
    Rect onScreen =
        Intersection(probe.ScreenRect(), Rect{client.x + wanted.x, client.y + wanted.y, wanted.width, wanted.height});
    if (!probe.Viewable(window) || onScreen.width != wanted.width || onScreen.height != wanted.height) {
        throw std::runtime_error("cannot capture window " + HexId(window) +
                                 ": it is not viewable, or the part asked for is not wholly on screen");
    }
    return Grab(probe.Connection(), window, wanted);
}

Image CaptureScreen(const XProbe& probe, const Rect& area) {
    // The image can be smaller than the area asked for, and its first pixel is the clipped corner:
    // 50x20 at (-10, 0) yields 40x20 from (0, 0).
    Rect clipped = Intersection(probe.ScreenRect(), area);
    if (clipped.Empty()) {
        throw std::runtime_error("cannot capture the screen: the area asked for lies beyond it");
    }
    return Grab(probe.Connection(), probe.Root(), clipped);
}

Image CaptureScreen(const XProbe& probe) { return CaptureScreen(probe, probe.ScreenRect()); }

}  // namespace kadrix::testing
