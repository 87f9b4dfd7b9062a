// A model file's bytes as the readers take them: the file mapped, and where it is UTF-16 text (some
// Windows programs save so), the UTF-8 it stands for in its place.
#pragma once

#include "MappedFile.h"

#include <cstddef>
#include <optional>
#include <string>

class TModelFileBytes {
public:
    // Maps the regular file at path. Throws TLoadError where it cannot.
    explicit TModelFileBytes(const std::string& path);
    // Bytes already in memory, as a file's: not copied, not given back.
    TModelFileBytes(const char* data, std::size_t size);
    TModelFileBytes(const TModelFileBytes&) = delete;
    TModelFileBytes& operator=(const TModelFileBytes&) = delete;

    // The bytes to read: the UTF-8 where the file is UTF-16 text, else the file's own.
    const TMappedFile& File() const { return utf8_ ? converted_ : mapped_; }
    // The UTF-8 of a UTF-16 file; nothing for any other.
    const std::optional<std::string>& Utf8() const { return utf8_; }

private:
    TMappedFile mapped_;
    std::optional<std::string> utf8_;
    TMappedFile converted_;
};
