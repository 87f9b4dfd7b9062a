// kadrix-view-manual TEMPLATE PAGE: writes kadrix-view's manual page when the viewer is built.
// PAGE is TEMPLATE with its comment line .\" @OPTIONS@ replaced by the entries of the option table,
// so that the page lists the options the program takes, in the words the table gives them.
#include "ManualOptions.h"

#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

namespace {

constexpr const char* Marker = R"(.\" @OPTIONS@)";

// The template with the options in place of its marker line; nothing where it has no such line.
std::optional<std::string> PageFrom(std::istream& in) {
    std::ostringstream page;
    bool placed = false;
    for (std::string line; std::getline(in, line);) {
        if (line == Marker) {
            page << ManualOptions();
            placed = true;
        } else {
            page << line << '\n';
        }
    }
    if (!placed) return std::nullopt;
    return page.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "Usage: kadrix-view-manual TEMPLATE PAGE\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    const std::optional<std::string> page = in ? PageFrom(in) : std::nullopt;
    if (!page) {
        std::cerr << "kadrix-view-manual: " << argv[1] << " cannot be read or has no line " << Marker << "\n";
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out << *page;
    if (!out.flush()) {
        std::cerr << "kadrix-view-manual: " << argv[2] << " cannot be written\n";
        return 1;
    }
    return 0;
}
