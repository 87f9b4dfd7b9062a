/*
 * Measures and draws a message box through Xlib and Xft. MeasureBoxText supplies the sizes a
 * layout is computed from, and MessageBoxPainter draws that layout into the window, either whole
 * or just the button. One graphics context serves all core drawing, so each step sets the colour
 * and line style it needs first. Without a font the Xft drawing object stays null, which skips the
 * message text and sends the label to a core font.
 */
#include "MessageBoxPainter.h"

#include "MessageBoxFont.h"

#include <string>

namespace winsys::x11 {

namespace {

constexpr UINT IconMask = 0xF0;
constexpr const char* ButtonLabel = "OK";

// 8-bit red, green and blue of each MessageBoxPainter colour, in its order.
constexpr std::array<unsigned, 9> Rgb{
    0xF0F0F0,  // Background
    0x000000,  // Text
    0xE1E1E1,  // ButtonFace
    0xCCE4F7,  // ButtonPressedFace
    0xADADAD,  // ButtonBorder
    0x0078D7,  // FocusRing
    0x1E64C8,  // InformationBlue
    0xC42B1C,  // ErrorRed
    0xFFFFFF,  // IconSymbol
};

XRenderColor RenderColour(unsigned rgb) {
    // XRenderColor has 16 bits a channel. Multiplying by 0x101 repeats the byte, so 0xE1 becomes
    // 0xE1E1 and 0xFF the full 0xFFFF, which a shift by 8 would miss.
    auto widen = [](unsigned eightBits) { return static_cast<unsigned short>(eightBits * 0x101); };
    return XRenderColor{widen((rgb >> 16) & 0xFF), widen((rgb >> 8) & 0xFF), widen(rgb & 0xFF), 0xFFFF};
}

}  // namespace

BoxIcon IconOfStyle(UINT type) {
    // The icon kinds are values of one field, not separate flags, so the masked field is compared
    // whole; testing single bits would take a warning (0x30) for an error (0x10).
    switch (type & IconMask) {
        case MB_ICONINFORMATION: return BoxIcon::Information;
        case MB_ICONERROR: return BoxIcon::Error;
        default: return BoxIcon::Absent;
    }
}

BoxTextMetrics MeasureBoxText(Display* display, XftFont* font, const std::vector<std::string>& lines) {
    BoxTextMetrics metrics;
    if (font == nullptr) {
        // Leaves LineWidths empty whatever the number of lines, so the layout reserves no room for
        // text that cannot be drawn.
        return metrics;
    }
    for (const std::string& line : lines) {
        metrics.LineWidths.push_back(TextWidth(display, font, line));
    }
    metrics.LineHeight = font->height;
    metrics.ButtonLabelWidth = TextWidth(display, font, ButtonLabel);
    return metrics;
}

MessageBoxPainter::MessageBoxPainter(Display* display, int screen, ::Window window, XftFont* font)
    : display_(display),
      screen_(screen),
      window_(window),
      font_(font),
      visual_(DefaultVisual(display, screen)),
      colormap_(DefaultColormap(display, screen)),
      gc_(XCreateGC(display, window, 0, nullptr)) {
    // Colour values index both Rgb and colours_, so a colour added to the enum alone stops the
    // build here.
    static_assert(Rgb.size() == ColourCount);
    AllocateColours();
    // The server clears exposed parts to this before the Expose arrives, so they never flash black.
    XSetWindowBackground(display_, window_, colours_[Background].pixel);
    if (font_ != nullptr) {
        draw_ = XftDrawCreate(display_, window_, visual_, colormap_);
    }
}

MessageBoxPainter::~MessageBoxPainter() {
    if (draw_ != nullptr) {
        XftDrawDestroy(draw_);
    }
    // Only the first allocatedColours_ entries came from XftColorAllocValue; the rest hold the
    // screen's black or white pixel and must not be freed. The font is not closed here, as the
    // painter only borrows it.
    for (int i = 0; i < allocatedColours_; ++i) {
        XftColorFree(display_, visual_, colormap_, &colours_[i]);
    }
    XFreeGC(display_, gc_);
}

void MessageBoxPainter::AllocateColours() {
    // Stops at the first failure, so allocatedColours_ is both the count of allocated entries and
    // the index where the fallback begins.
    for (; allocatedColours_ < ColourCount; ++allocatedColours_) {
        XRenderColor wanted = RenderColour(Rgb[allocatedColours_]);
        if (!XftColorAllocValue(display_, visual_, colormap_, &wanted, &colours_[allocatedColours_])) {
            break;
        }
    }
    // A full colormap (only possible on an 8-bit screen) still leaves black on white readable.
    for (int i = allocatedColours_; i < ColourCount; ++i) {
        const bool light = i == Background || i == ButtonFace || i == ButtonPressedFace || i == IconSymbol;
        colours_[i].pixel = light ? WhitePixel(display_, screen_) : BlackPixel(display_, screen_);
        colours_[i].color = RenderColour(light ? 0xFFFFFF : 0x000000);
    }
}

void MessageBoxPainter::PaintAll(const BoxLayout& layout, const std::vector<std::string>& lines, BoxIcon icon,
                                 bool buttonPressed) {
    // Drawn from a clean background each time: anti-aliased text drawn twice over itself turns bold.
    XClearWindow(display_, window_);
    PaintIcon(layout.Icon, icon);
    PaintText(layout, lines);
    PaintButton(layout.Button, buttonPressed);
}

void MessageBoxPainter::PaintButton(const BoxRect& button, bool pressed) {
    // The frame goes first because its fill covers the old label. That lets the button be
    // repainted alone, without clearing the window and without thickening the label's anti-aliased
    // edges.
    PaintButtonFrame(button, pressed);
    PaintButtonLabel(button);
}

void MessageBoxPainter::SetForeground(Colour colour) {
    XSetForeground(display_, gc_, colours_[colour].pixel);
}

void MessageBoxPainter::SetLine(int width, int style) {
    XSetLineAttributes(display_, gc_, static_cast<unsigned>(width), style, CapRound, JoinRound);
}

void MessageBoxPainter::PaintIcon(const BoxRect& icon, BoxIcon kind) {
    if (kind == BoxIcon::Absent) {
        return;
    }
    SetForeground(kind == BoxIcon::Information ? InformationBlue : ErrorRed);
    // X measures arc angles in 64ths of a degree, so 360 * 64 is a full disc. The symbol is drawn
    // over it and must come second.
    XFillArc(display_, window_, gc_, icon.X, icon.Y, static_cast<unsigned>(icon.Width),
             static_cast<unsigned>(icon.Height), 0, 360 * 64);
    SetForeground(IconSymbol);
    if (kind == BoxIcon::Information) {
        PaintInformationSymbol(icon);
    } else {
        PaintErrorSymbol(icon);
    }
}

void MessageBoxPainter::PaintInformationSymbol(const BoxRect& icon) {
    // The fractions are in 32nds of the icon. At 32 pixels the stem is 4 wide from x 14 and covers
    // rows 14 to 25; the dot is 6 wide from x 13 and starts at row 5.
    const int stemWidth = icon.Width / 8;
    const int left = icon.X + (icon.Width - stemWidth) / 2;
    const int dot = stemWidth + 2;
    XFillArc(display_, window_, gc_, left - 1, icon.Y + icon.Height * 5 / 32, static_cast<unsigned>(dot),
             static_cast<unsigned>(dot), 0, 360 * 64);
    XFillRectangle(display_, window_, gc_, left, icon.Y + icon.Height * 14 / 32, static_cast<unsigned>(stemWidth),
                   static_cast<unsigned>(icon.Height * 12 / 32));
}

void MessageBoxPainter::PaintErrorSymbol(const BoxRect& icon) {
    const int near = icon.Width * 10 / 32;
    // Mirrors near about the icon's centre: at width 32 near is 10 and far 21, leaving 10 pixels
    // on either side of the cross.
    const int far = icon.Width - 1 - near;
    SetLine(icon.Width / 10, LineSolid);
    XDrawLine(display_, window_, gc_, icon.X + near, icon.Y + near, icon.X + far, icon.Y + far);
    XDrawLine(display_, window_, gc_, icon.X + far, icon.Y + near, icon.X + near, icon.Y + far);
}

void MessageBoxPainter::PaintText(const BoxLayout& layout, const std::vector<std::string>& lines) {
    int lineTop = layout.TextTop;
    for (const std::string& line : lines) {
        DrawString(layout.TextLeft, lineTop, line);
        lineTop += layout.LineHeight;
    }
}

void MessageBoxPainter::PaintButtonFrame(const BoxRect& button, bool pressed) {
    auto width = static_cast<unsigned>(button.Width);
    auto height = static_cast<unsigned>(button.Height);
    SetForeground(pressed ? ButtonPressedFace : ButtonFace);
    XFillRectangle(display_, window_, gc_, button.X, button.Y, width, height);
    // The only button is the default one and has the keyboard: a ring says so, a dotted line inside
    // says where Space goes.
    SetForeground(FocusRing);
    SetLine(0, LineSolid);
    XDrawRectangle(display_, window_, gc_, button.X, button.Y, width - 1, height - 1);
    XDrawRectangle(display_, window_, gc_, button.X + 1, button.Y + 1, width - 3, height - 3);
    SetForeground(ButtonBorder);
    SetLine(0, LineOnOffDash);
    const char dots[] = {1, 1};
    XSetDashes(display_, gc_, 0, dots, 2);
    XDrawRectangle(display_, window_, gc_, button.X + 4, button.Y + 4, width - 9, height - 9);
    SetLine(0, LineSolid);
}

void MessageBoxPainter::PaintButtonLabel(const BoxRect& button) {
    if (font_ == nullptr) {
        PaintCoreButtonLabel(button);
        return;
    }
    const int labelWidth = TextWidth(display_, font_, ButtonLabel);
    // Centres on the glyphs' own extent, ascent plus descent, rather than on font_->height, which
    // is the line spacing.
    const int lineHeight = font_->ascent + font_->descent;
    DrawString(button.X + (button.Width - labelWidth) / 2, button.Y + (button.Height - lineHeight) / 2, ButtonLabel);
}

// Every X server has its "fixed" font built in, good enough for the two letters of the label when
// fontconfig offers nothing.
void MessageBoxPainter::PaintCoreButtonLabel(const BoxRect& button) {
    XFontStruct* core = XLoadQueryFont(display_, "fixed");
    if (core == nullptr) {
        return;
    }
    const int length = static_cast<int>(std::char_traits<char>::length(ButtonLabel));
    const int labelWidth = XTextWidth(core, ButtonLabel, length);
    SetForeground(Text);
    XSetFont(display_, gc_, core->fid);
    // XDrawString takes the baseline, not the top, so the ascent is added after centring: in a 26
    // pixel button, ascent 11 and descent 2 give 6 + 11 = 17.
    XDrawString(display_, window_, gc_, button.X + (button.Width - labelWidth) / 2,
                button.Y + (button.Height - core->ascent - core->descent) / 2 + core->ascent, ButtonLabel, length);
    XFreeFont(display_, core);
}

void MessageBoxPainter::DrawString(int x, int lineTop, const std::string& utf8) {
    // This also covers a null font_, read just below, because the constructor creates draw_ only
    // when there is a font.
    if (draw_ == nullptr) {
        return;
    }
    // lineTop is the top of the line while Xft wants the baseline, hence the ascent. The length is
    // in bytes, not characters, as the text is UTF-8.
    XftDrawStringUtf8(draw_, &colours_[Text], font_, x, lineTop + font_->ascent,
                      reinterpret_cast<const FcChar8*>(utf8.data()), static_cast<int>(utf8.size()));
}

}  // namespace winsys::x11
