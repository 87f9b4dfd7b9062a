/*
 * Merges assimp's extension list with three fixed names in a set, then wraps the result greedily
 * into lines.
 */
#include "Formats.h"

#include <assimp/Importer.hpp>

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>

std::string ReadableExtensions(std::size_t width) {
    std::string list;
    Assimp::Importer().GetExtensionList(list);  // "*.3ds;*.obj;..."
    std::set<std::string> extensions{"obj", "ply", "stl"};
    std::istringstream parts(list);
    for (std::string part; std::getline(parts, part, ';');) {
        if (part.rfind("*.", 0) == 0) part.erase(0, 2);
        // Lowercased before the insert, so that spellings differing only in case merge.
        std::transform(part.begin(), part.end(), part.begin(), [](unsigned char c) { return std::tolower(c); });
        if (!part.empty()) extensions.insert(part);
    }
    std::string text, line;
    for (const std::string& extension : extensions) {
        // The 1 is the joining space: at width 11, "3ds obj" still takes "ply" (7 + 1 + 3). An
        // extension longer than width gets its own line, unbroken.
        if (!line.empty() && line.size() + 1 + extension.size() > width) {
            text += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + extension;
    }
    return text + line;
}
