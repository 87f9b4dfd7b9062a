// What a window manager or compositor is given for a title, without a server: from a table of byte
// strings, each title valid UTF-8 without a control character, in the printable form of the programs'
// messages, and a title already in that form left as it is.
#include "TitleText.h"

#include <gtest/gtest.h>

#include <string>

namespace winsys::core {
namespace {

using namespace std::string_literals;  // titles with a NUL inside

TEST(TitleTextTest, ControlCharactersAndBytesThatAreNotUtf8AreWrittenOutAndTheRestStays) {
    struct Case {
        std::string Title;
        std::string Expected;
    };
    // clang-format off
    const Case cases[] = {
        // Printable, any language's letters among it, and the backslash: as they are.
        {"Wuson.ply \u2014 11,184 vertices (1 of 8)"s, "Wuson.ply \u2014 11,184 vertices (1 of 8)"s},
        {"za\u017C\u00F3\u0142\u0107 \u65E5\u672C \U0001F642"s, "za\u017C\u00F3\u0142\u0107 \u65E5\u672C \U0001F642"s},
        {"C:\\models\\x41.ply"s, "C:\\models\\x41.ply"s},
        {"\u00A0nbsp \U0010FFFF"s, "\u00A0nbsp \U0010FFFF"s},            // just past C1; the last code point
        {""s, ""s},
        // C0 controls and DEL: a terminal's escape sequences, the bell, line breaks, a NUL that ends a C string.
        {"a\x1B[31mred\x1B[0m"s, "a\\e[31mred\\e[0m"s},
        {"\x1B]0;owned\x07title"s, "\\e]0;owned\\x07title"s},
        {"line\nbreak\ttab\rreturn"s, "line\\nbreak\\ttab\\rreturn"s},
        {"cube.ply\0zero"s, "cube.ply\\x00zero"s},
        {"\x01\x1F\x7F"s, "\\x01\\x1F\\x7F"s},
        // C1 controls as UTF-8 (CSI, NEL), and as the lone bytes of Latin-1, which are no UTF-8.
        {"\xC2\x9B" "31m\xC2\x85next"s, "\\u009B31m\\u0085next"s},
        {"\x9B" "31m\x85"s, "\\x9B31m\\x85"s},
        // Not UTF-8: stray bytes, a truncated sequence, overlong forms (of '/' and of NUL), surrogates,
        // beyond U+10FFFF, a five-byte form.
        {"\xFF\xFE name"s, "\\xFF\\xFE name"s},
        {"ab\xE2\x82"s, "ab\\xE2\\x82"s},
        {"\xE2\x82(x"s, "\\xE2\\x82(x"s},
        {"\xC0\xAF\xE0\x80\xAF\xC0\x80"s, "\\xC0\\xAF\\xE0\\x80\\xAF\\xC0\\x80"s},
        {"\xED\xA0\x80\xED\xBF\xBF"s, "\\xED\\xA0\\x80\\xED\\xBF\\xBF"s},
        {"\xF4\x90\x80\x80"s, "\\xF4\\x90\\x80\\x80"s},
        {"\xF8\x88\x80\x80\x80"s, "\\xF8\\x88\\x80\\x80\\x80"s},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(TitleText(c.Title), c.Expected) << c.Expected;
        // What a program wrote out in that form (the viewer's captions) comes through as it is.
        EXPECT_EQ(TitleText(c.Expected), c.Expected) << c.Expected;
    }
}

}  // namespace
}  // namespace winsys::core
