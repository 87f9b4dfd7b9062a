// Draws a message box: its icon and button with core X, its text with Xft.
#pragma once

#include "MessageBoxLayout.h"
#include "winsys/Messages.h"

#include <X11/Xft/Xft.h>

#include <array>
#include <string>
#include <vector>

namespace winsys::x11 {

enum class BoxIcon { Absent, Information, Error };

// The icon a MessageBoxA style asks for; the kinds without a picture of their own show none.
BoxIcon IconOfStyle(UINT type);

// What the lines and the button's label take in font; all zero without a font.
BoxTextMetrics MeasureBoxText(Display* display, XftFont* font, const std::vector<std::string>& lines);

class MessageBoxPainter {
public:
    // font may be null: the box then shows all but its text. Gives window the box's background.
    MessageBoxPainter(Display* display, int screen, ::Window window, XftFont* font);
    ~MessageBoxPainter();
    MessageBoxPainter(const MessageBoxPainter&) = delete;
    MessageBoxPainter& operator=(const MessageBoxPainter&) = delete;

    void PaintAll(const BoxLayout& layout, const std::vector<std::string>& lines, BoxIcon icon, bool buttonPressed);
    void PaintButton(const BoxRect& button, bool pressed);

private:
    enum Colour { Background, Text, ButtonFace, ButtonPressedFace, ButtonBorder, FocusRing, InformationBlue,
                  ErrorRed, IconSymbol, ColourCount };

    void AllocateColours();
    void SetForeground(Colour colour);
    void SetLine(int width, int style);
    void PaintIcon(const BoxRect& icon, BoxIcon kind);
    void PaintInformationSymbol(const BoxRect& icon);
    void PaintErrorSymbol(const BoxRect& icon);
    void PaintText(const BoxLayout& layout, const std::vector<std::string>& lines);
    void PaintButtonFrame(const BoxRect& button, bool pressed);
    void PaintButtonLabel(const BoxRect& button);
    void PaintCoreButtonLabel(const BoxRect& button);
    void DrawString(int x, int lineTop, const std::string& utf8);

    Display* display_;
    int screen_;
    ::Window window_;
    XftFont* font_;
    Visual* visual_;
    Colormap colormap_;
    std::array<XftColor, ColourCount> colours_{};
    int allocatedColours_ = 0;
    GC gc_;
    XftDraw* draw_ = nullptr;
};

}  // namespace winsys::x11
