#include "Formats.h"

#include <assimp/Importer.hpp>

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

const std::vector<std::string>& ReadableExtensions() {
    static const std::vector<std::string> extensions = [] {
        std::string list;
        Assimp::Importer().GetExtensionList(list);  // "*.3ds;*.obj;..."
        std::set<std::string> found{"obj", "ply", "stl"};
        std::istringstream parts(list);
        for (std::string part; std::getline(parts, part, ';');) {
            if (part.rfind("*.", 0) == 0) part.erase(0, 2);
            if (!part.empty()) found.insert(Lower(part));
        }
        return std::vector<std::string>(found.begin(), found.end());
    }();
    return extensions;
}

bool IsReadableName(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || name.find('/', dot) != std::string::npos) return false;
    const std::vector<std::string>& extensions = ReadableExtensions();
    return std::binary_search(extensions.begin(), extensions.end(), Lower(name.substr(dot + 1)));
}

std::string WrappedExtensions(std::size_t width) {
    std::string text, line;
    for (const std::string& extension : ReadableExtensions()) {
        if (!line.empty() && line.size() + 1 + extension.size() > width) {
            text += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + extension;
    }
    return text + line;
}
