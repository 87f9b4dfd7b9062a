// Lines and numbers off a text model file's bytes: every line end of the three systems, numbers beyond
// a double's range told apart from those that are merely too small to tell from zero.
#include "TextScanner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

TEST(TextScannerTest, LinesEndAtLineFeedsCarriageReturnsOrBoth) {
    const struct {
        std::string Text;
        std::vector<std::string> Lines;
    } cases[] = {
        {"v 1\nv 2\n", {"v 1", "v 2"}},
        {"v 1\r\nv 2\r\n", {"v 1", "v 2"}},
        {"v 1\rv 2\r", {"v 1", "v 2"}},
        {"v 1\rv 2", {"v 1", "v 2"}},
        {"a\r\rb\n\nc", {"a", "", "b", "", "c"}},
        {"a\n\rb", {"a", "", "b"}},  // a line feed, then a carriage return: two ends
        {"a\r\n\nb\r", {"a", "", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Text));
        TTextScanner in(c.Text);
        std::vector<std::string> lines;
        while (!in.AtEnd()) lines.emplace_back(in.Line());
        EXPECT_EQ(lines, c.Lines);
        // Each line's number, counted back from its start as a message does.
        TTextScanner again(c.Text);
        for (std::size_t k = 0; !again.AtEnd(); ++k) {
            EXPECT_EQ(TTextScanner::LineNumber(c.Text.data(), again.At()), k + 1);
            again.Line();
        }
    }
}

TEST(TextScannerTest, WordsAndNumbersStopAtALineEndUnlessLinesAreCrossed) {
    TTextScanner in("1\r2\n3");
    double value = 0;
    EXPECT_EQ(in.Real(value), TNumberScan::Read);
    EXPECT_EQ(in.Real(value), TNumberScan::None) << "the carriage return ends the line";
    EXPECT_EQ(in.Real(value, true), TNumberScan::Read);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(in.Word(true), "3");
}

TEST(TextScannerTest, NumbersBeyondADoublesRangeAreSaidTinyOnesAreZero) {
    const double huge = HUGE_VAL;
    const struct {
        const char* Text;
        TNumberScan Scan;
        double Value;
    } cases[] = {
        {"0.5", TNumberScan::Read, 0.5},
        {"+2e3", TNumberScan::Read, 2000},
        {"1e400", TNumberScan::OutOfRange, 0},
        {"-1e400", TNumberScan::OutOfRange, 0},
        {"1e-400", TNumberScan::Read, 0},
        {"-1e-400", TNumberScan::Read, -0.0},
        {"1e-310", TNumberScan::Read, 1e-310},  // subnormal, but a value of its own
        {"inf", TNumberScan::Read, huge},       // as written: the mesh's check leaves it out
        {"1e400x", TNumberScan::None, 0},
        {"x", TNumberScan::None, 0},
        {"", TNumberScan::None, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        TTextScanner in(std::string_view{c.Text});
        double value = 0;
        EXPECT_EQ(in.Real(value), c.Scan);
        if (c.Scan == TNumberScan::Read) {
            EXPECT_EQ(value, c.Value);
            EXPECT_EQ(std::signbit(value), std::signbit(c.Value));
            EXPECT_TRUE(in.AtEnd());
        } else {
            EXPECT_EQ(in.At(), c.Text) << "left before the word, for a message to quote it";
        }
    }
}

TEST(TextScannerTest, FloatsBeyondRangeAreInfiniteOrZero) {
    const struct {
        const char* Text;
        float Value;
    } cases[] = {{"1e39", HUGE_VALF}, {"-1e400", -HUGE_VALF}, {"1e-50", 0}, {"3.5", 3.5f}};
    for (const auto& c : cases) {
        TTextScanner in(std::string_view{c.Text});
        float value = 1;
        EXPECT_TRUE(in.Float(value)) << c.Text;
        EXPECT_EQ(value, c.Value) << c.Text;
    }
}

}  // namespace
