// kadrix-form-check <file>: exits 0 when the file is a well-formed form description, else prints
// "<file>:<line>: <problem>" and exits 1, so that the build stops at the line to fix.
#include "kadrix/forms/FormDescription.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

std::optional<std::string> ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kadrix-form-check <form description file>\n");
        return 2;
    }
    const std::optional<std::string> text = ReadFile(argv[1]);
    if (!text) {
        std::fprintf(stderr, "%s: cannot read the form description: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    try {
        forms::ParseFormDescription(*text, argv[1]);
    } catch (const forms::FormDescriptionError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
