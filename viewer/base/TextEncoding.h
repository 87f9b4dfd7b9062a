// Model files written as UTF-16 text (some Windows programs save so): the readers take UTF-8.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

// The text in UTF-8 where the bytes are UTF-16 text that begins with its byte order mark (either
// order); nothing for anything else. A code unit that pairs with nothing becomes U+FFFD.
std::optional<std::string> Utf8FromUtf16(const char* data, std::size_t size);
