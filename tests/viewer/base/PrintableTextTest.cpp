// Names written so that they cannot drive a terminal, whatever bytes they hold.
#include "PrintableText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PrintableTextTest, WhatCouldDriveATerminalIsWrittenOut) {
    const struct {
        std::string Text, Printed;
    } cases[] = {
        {"model.obj", "model.obj"},
        {"łódź/żółw — модель.ply", "łódź/żółw — модель.ply"},  // letters of any language stay
        {"a\nb\tc\rd", "a\\nb\\tc\\rd"},
        {"\x1b[2J\x1b]0;title\x07", "\\e[2J\\e]0;title\\x07"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"del\x7f", "del\\x7F"},
        {"\xc2\x9b" "6n", "\\u009B6n"},           // the C1 CSI, as UTF-8
        {"\x9b" "6n", "\\x9B6n"},                  // the same, as a lone byte
        {"\xff\xfe", "\\xFF\\xFE"},              // not UTF-8
        {"\xe2\x82", "\\xE2\\x82"},              // cut short
        {"\xc0\xaf", "\\xC0\\xAF"},              // overlong
        {"\xed\xa0\x80", "\\xED\\xA0\\x80"},    // a surrogate
        {"back\\slash", "back\\\\slash"},
    };
    for (const auto& c : cases) EXPECT_EQ(PrintableText(c.Text), c.Printed) << c.Printed;
}

}  // namespace
