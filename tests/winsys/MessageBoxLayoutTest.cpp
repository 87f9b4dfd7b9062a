// Where the parts of a message box go, from measured texts and without a server.
#include "MessageBoxLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace winsys::core {
namespace {

struct SplitCase {
    const char* Text;
    std::vector<std::string> Lines;
};

class SplitLinesTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLinesTest, BreaksAtNewLines) { EXPECT_EQ(SplitLines(GetParam().Text), GetParam().Lines); }

// A break separates lines and does not end them, so an empty text is one empty line and "a\n" is
// two, the second empty. "\r\n" counts as one break and leaves no "\r" on the line before it.
INSTANTIATE_TEST_SUITE_P(Texts, SplitLinesTest,
                         ::testing::Values(SplitCase{"", {""}}, SplitCase{"Nie udało się", {"Nie udało się"}},
                                           SplitCase{"a\nb", {"a", "b"}}, SplitCase{"a\r\nb", {"a", "b"}},
                                           SplitCase{"a\n\nb", {"a", "", "b"}}, SplitCase{"a\n", {"a", ""}}));

// Right and bottom edges are exclusive, so a part may touch the border: X 60 with Width 40 still
// fits a layout 100 wide.
bool Inside(const BoxRect& part, const BoxLayout& layout) {
    return part.X >= 0 && part.Y >= 0 && part.X + part.Width <= layout.Width && part.Y + part.Height <= layout.Height;
}

struct LayoutCase {
    const char* Name;
    BoxTextMetrics Text;
    bool WithIcon;
};

// GoogleTest finds this by its name and argument types and prints the case's name instead of its
// raw bytes.
void PrintTo(const LayoutCase& layoutCase, std::ostream* out) { *out << layoutCase.Name; }

class LayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTest, PartsFitWithoutOverlapping) {
    const BoxTextMetrics& text = GetParam().Text;
    const BoxLayout layout = LayOutMessageBox(text, GetParam().WithIcon);
    // With no lines at all max_element would return the end iterator, which must not be
    // dereferenced; the cases without a font have no line widths.
    const int widest = text.LineWidths.empty() ? 0 : *std::max_element(text.LineWidths.begin(), text.LineWidths.end());
    // The block is built with the line height the layout returns, not the measured one, so it
    // covers the rows where the lines are really placed.
    const BoxRect textBlock{layout.TextLeft, layout.TextTop, widest,
                            static_cast<int>(text.LineWidths.size()) * layout.LineHeight};

    EXPECT_TRUE(Inside(textBlock, layout));
    EXPECT_TRUE(Inside(layout.Button, layout));
    EXPECT_GE(layout.Button.Y, textBlock.Y + textBlock.Height) << "the button is not below the text";
    EXPECT_GE(layout.Button.Width, text.ButtonLabelWidth + 8) << "the label does not fit its button";
    EXPECT_GE(layout.Button.Height, text.LineHeight);
    // Comparing doubled centres avoids fractions and allows for one odd pixel: a button 40 wide at
    // X 30 in a box 101 wide gives 60 + 40 - 101 = -1, which passes.
    EXPECT_LE(std::abs(layout.Button.X * 2 + layout.Button.Width - layout.Width), 1) << "the button is off centre";
    if (GetParam().WithIcon) {
        EXPECT_TRUE(Inside(layout.Icon, layout));
        EXPECT_GT(layout.Icon.Width, 0);
        EXPECT_LE(layout.Icon.X + layout.Icon.Width, layout.TextLeft) << "the icon is not left of the text";
        EXPECT_GE(layout.Button.Y, layout.Icon.Y + layout.Icon.Height) << "the button is not below the icon";
    } else {
        EXPECT_EQ(layout.Icon.Width, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, LayoutTest,
                         ::testing::Values(LayoutCase{"OneShortLine", {{40}, 15, 18}, false},
                                           LayoutCase{"OneLongLineWithIcon", {{600}, 15, 18}, true},
                                           LayoutCase{"ManyLinesWithIcon", {{120, 300, 80, 10, 200}, 15, 18}, true},
                                           LayoutCase{"NoFontWithIcon", {}, true}, LayoutCase{"NoFont", {}, false}),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.Name); });

// Each variant changes one thing against oneLine, so a difference has one cause. The widest line
// grows from 200 to 500 and the box must grow by exactly those 300, which also means that no
// minimum width applies at 200.
TEST(LayoutTest, GrowsWithTheText) {
    const BoxLayout oneLine = LayOutMessageBox({{200}, 15, 18}, true);
    const BoxLayout longerLine = LayOutMessageBox({{500}, 15, 18}, true);
    const BoxLayout threeLines = LayOutMessageBox({{200, 200, 200}, 15, 18}, true);

    EXPECT_EQ(longerLine.Width, oneLine.Width + 300);
    EXPECT_EQ(longerLine.Height, oneLine.Height);
    EXPECT_EQ(threeLines.Width, oneLine.Width);
    EXPECT_GT(threeLines.Height, oneLine.Height);
}

}  // namespace
}  // namespace winsys::core
