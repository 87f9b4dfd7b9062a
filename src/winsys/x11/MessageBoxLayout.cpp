/*
 * Computes where a message box's icon, text and button go and how large its window must be, in
 * pixels, without calling X. SplitLines cuts the message into lines, and LayOutMessageBox turns
 * their measured sizes into rectangles. The window size comes out last, since it depends on the
 * content and the button.
 */
#include "MessageBoxLayout.h"

#include <algorithm>

namespace winsys::x11 {

namespace {

constexpr int Margin = 16;
constexpr int IconSize = 32;
constexpr int IconGap = 12;
constexpr int ButtonGap = 16;
constexpr int ButtonMinWidth = 80;
constexpr int ButtonMinHeight = 26;
constexpr int ButtonPaddingX = 16;
constexpr int ButtonPaddingY = 6;
// Even an empty box should read as a window and not as a stray button.
constexpr int MinWidth = 200;

// No lines at all is a valid input, and max_element would then return end(), which must not be
// dereferenced.
int WidestLine(const BoxTextMetrics& text) {
    return text.LineWidths.empty() ? 0 : *std::max_element(text.LineWidths.begin(), text.LineWidths.end());
}

int TextHeight(const BoxTextMetrics& text) { return static_cast<int>(text.LineWidths.size()) * text.LineHeight; }

BoxRect ButtonSize(const BoxTextMetrics& text) {
    return BoxRect{0, 0, std::max(ButtonMinWidth, text.ButtonLabelWidth + 2 * ButtonPaddingX),
                   std::max(ButtonMinHeight, text.LineHeight + 2 * ButtonPaddingY)};
}

}  // namespace

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    for (;;) {
        std::string::size_type end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(std::move(line));
        // Tested after the push, so the last piece is kept even when empty: "a\r\nb" gives "a" and
        // "b", "a\n" gives "a" and "", and an empty text gives one empty line.
        if (end == std::string::npos) {
            return lines;
        }
        start = end + 1;
    }
}

BoxLayout LayOutMessageBox(const BoxTextMetrics& text, bool withIcon) {
    BoxLayout layout;
    layout.LineHeight = text.LineHeight;
    const int textHeight = TextHeight(text);
    const int iconSize = withIcon ? IconSize : 0;
    const int contentHeight = std::max(iconSize, textHeight);
    if (withIcon) {
        layout.Icon = BoxRect{Margin, Margin, IconSize, IconSize};
    }
    layout.TextLeft = Margin + (withIcon ? IconSize + IconGap : 0);
    // A text shorter than the icon is centred against it; a taller one starts level with it.
    layout.TextTop = Margin + (contentHeight - textHeight) / 2;
    const int contentWidth = layout.TextLeft - Margin + WidestLine(text);

    layout.Button = ButtonSize(text);
    // A 100 pixel line beside an icon has TextLeft 60 and contentWidth 144; 176 with margins is
    // below MinWidth, so the box is 200 wide.
    layout.Width = std::max({MinWidth, contentWidth + 2 * Margin, layout.Button.Width + 2 * Margin});
    layout.Button.X = (layout.Width - layout.Button.Width) / 2;
    // With neither icon nor text the gap is dropped, leaving the button one margin from the top.
    layout.Button.Y = Margin + contentHeight + (contentHeight > 0 ? ButtonGap : 0);
    layout.Height = layout.Button.Y + layout.Button.Height + Margin;
    return layout;
}

}  // namespace winsys::x11
