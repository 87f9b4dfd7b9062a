// UTF-16 text with its byte order mark as the UTF-8 it stands for; any other bytes as they are.
#include "TextEncoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextEncodingTest, Utf16TextBecomesUtf8AndAnythingElseIsLeft) {
    const struct {
        std::string Bytes;
        std::optional<std::string> Text;
    } cases[] = {
        {std::string("\xFF\xFEv\0 \0""1\0\n\0", 10), "v 1\n"},                     // little-endian
        {std::string("\xFE\xFF\0v\0 \0""1", 8), "v 1"},                             // big-endian
        {std::string("\xFF\xFE\x42\x01\xAC\x20", 6), "\u0142\u20AC"},              // ł and €
        {std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\U0001F600"},                 // a surrogate pair
        {std::string("\xFF\xFE\x00\xD8" "a\0", 6), "\uFFFDa"},                       // half a pair
        {std::string("\xFF\xFE" "a\0b", 5), "a\uFFFD"},                                 // half a unit at the end
        {"ply\nformat ascii 1.0\n", std::nullopt},                                      // not UTF-16
        {"\xFF", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8FromUtf16(c.Bytes.data(), c.Bytes.size()), c.Text) << c.Bytes;
}

}  // namespace
