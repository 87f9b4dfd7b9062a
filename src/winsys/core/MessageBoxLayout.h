// Where the parts of a message box go: icon left of the text, the button centred below, the window just
// large enough for them. Kept apart from any server so that it can be checked alone.
#pragma once

#include <string>
#include <vector>

namespace winsys::core {

struct BoxRect {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;

    bool Contains(int x, int y) const { return x >= X && x < X + Width && y >= Y && y < Y + Height; }
};

// The measured text: the advance of each line, the height of one line and the advance of the button's
// label. All zero where there is no font to measure with.
struct BoxTextMetrics {
    std::vector<int> LineWidths;
    int LineHeight = 0;
    int ButtonLabelWidth = 0;
};

struct BoxLayout {
    int Width = 0;
    int Height = 0;
    BoxRect Icon;  // empty without an icon
    int TextLeft = 0;
    int TextTop = 0;  // of the first line's box; later lines follow at LineHeight steps
    int LineHeight = 0;
    BoxRect Button;
};

// The text's lines, split at "\n" (a "\r" before it belongs to the break).
std::vector<std::string> SplitLines(const std::string& text);

// Laid out for a screen of dpi dots per inch: the margins, gaps and smallest sizes are those of 96,
// scaled (the text's own metrics come from a font of that resolution already).
BoxLayout LayOutMessageBox(const BoxTextMetrics& text, bool withIcon, int dpi = 96);

}  // namespace winsys::core
