/*
 * Works out where the parts of a message box go, from text measured beforehand and passed in as
 * BoxTextMetrics. SplitLines cuts the text into lines; LayOutMessageBox then settles the content
 * height first, since the text's top, the button's place and the box's height all follow from it.
 * Sizes are kept for 96 dpi and scaled by Metrics.
 */
#include "MessageBoxLayout.h"

#include <algorithm>

namespace winsys::core {

namespace {

// The sizes at 96 dots per inch; at another resolution they grow or shrink with it.
struct Metrics {
    explicit Metrics(int dpi) : dpi_(dpi > 0 ? dpi : 96) {}
    // Adding 48, half the divisor, rounds to the nearest pixel: 26 at 120 dpi is 32.5 and becomes
    // 33.
    int Px(int at96) const { return (at96 * dpi_ + 48) / 96; }
    int Margin() const { return Px(16); }
    int IconSize() const { return Px(32); }
    int IconGap() const { return Px(12); }
    int ButtonGap() const { return Px(16); }
    int ButtonMinWidth() const { return Px(80); }
    int ButtonMinHeight() const { return Px(26); }
    int ButtonPaddingX() const { return Px(16); }
    int ButtonPaddingY() const { return Px(6); }
    // Even an empty box should read as a window and not as a stray button.
    int MinWidth() const { return Px(200); }

private:
    int dpi_;
};

int WidestLine(const BoxTextMetrics& text) {
    // With no lines max_element would return end(), which must not be dereferenced.
    return text.LineWidths.empty() ? 0 : *std::max_element(text.LineWidths.begin(), text.LineWidths.end());
}

int TextHeight(const BoxTextMetrics& text) { return static_cast<int>(text.LineWidths.size()) * text.LineHeight; }

BoxRect ButtonSize(const BoxTextMetrics& text, const Metrics& m) {
    return BoxRect{0, 0, std::max(m.ButtonMinWidth(), text.ButtonLabelWidth + 2 * m.ButtonPaddingX()),
                   std::max(m.ButtonMinHeight(), text.LineHeight + 2 * m.ButtonPaddingY())};
}

}  // namespace

// The list has at least one entry: an empty text gives one empty line, and a trailing newline adds
// an empty last line.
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
        if (end == std::string::npos) {
            return lines;
        }
        start = end + 1;
    }
}

BoxLayout LayOutMessageBox(const BoxTextMetrics& text, bool withIcon, int dpi) {
    const Metrics m(dpi);
    const int margin = m.Margin();
    BoxLayout layout;
    layout.LineHeight = text.LineHeight;
    const int textHeight = TextHeight(text);
    const int iconSize = withIcon ? m.IconSize() : 0;
    const int contentHeight = std::max(iconSize, textHeight);
    if (withIcon) {
        layout.Icon = BoxRect{margin, margin, iconSize, iconSize};
    }
    layout.TextLeft = margin + (withIcon ? iconSize + m.IconGap() : 0);
    // A text shorter than the icon is centred against it; a taller one starts level with it.
    layout.TextTop = margin + (contentHeight - textHeight) / 2;
    const int contentWidth = layout.TextLeft - margin + WidestLine(text);

    layout.Button = ButtonSize(text, m);
    // At 96 dpi with an icon and a 100 pixel line, TextLeft is 60 and the content 144 wide; with
    // margins that is 176, so the minimum of 200 wins and an 80 wide button starts at 60.
    layout.Width = std::max({m.MinWidth(), contentWidth + 2 * margin, layout.Button.Width + 2 * margin});
    layout.Button.X = (layout.Width - layout.Button.Width) / 2;
    // With neither icon nor lines the gap is left out and the button sits at the top margin.
    layout.Button.Y = margin + contentHeight + (contentHeight > 0 ? m.ButtonGap() : 0);
    layout.Height = layout.Button.Y + layout.Button.Height + margin;
    return layout;
}

}  // namespace winsys::core
