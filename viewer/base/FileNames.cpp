/*
 * Works on the text of names alone, without looking at the file system.
 */
#include "FileNames.h"

#include <algorithm>
#include <cctype>

namespace {

// std::tolower is undefined for negative values, which a plain char above 127 may have.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

}  // namespace

std::string LowerCase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), Lower);
    return lower;
}

bool HasExtension(std::string_view path, std::string_view extension) {
    // The length is tested first, since the index after it would wrap round for a shorter path.
    // ".stl" passes here, though ExtensionOf finds no extension in it.
    if (path.size() < extension.size() + 1 || path[path.size() - extension.size() - 1] != '.') return false;
    const std::string_view end = path.substr(path.size() - extension.size());
    return std::equal(end.begin(), end.end(), extension.begin(), [](char a, char b) { return Lower(a) == b; });
}

std::string ExtensionOf(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || name.find('/', dot) != std::string_view::npos) return "";
    return LowerCase(name.substr(dot + 1));
}
