/*
 * The registry's extensions are merged once, on first use, into a sorted list that both the name
 * check and the wrapped text read.
 */
#include "Formats.h"

#include "FileNames.h"
#include "ReaderRegistry.h"

#include <algorithm>
#include <set>

const std::vector<std::string>& ReadableExtensions() {
    static const std::vector<std::string> extensions = [] {
        // The set drops extensions that several entries share and gives the order that
        // IsReadableName's binary search relies on.
        std::set<std::string> found;
        for (const TReaderEntry& entry : ReaderEntries())
            found.insert(entry.Extensions().begin(), entry.Extensions().end());
        return std::vector<std::string>(found.begin(), found.end());
    }();
    return extensions;
}

bool IsReadableName(const std::string& name) {
    const std::string extension = ExtensionOf(name);
    const std::vector<std::string>& extensions = ReadableExtensions();
    return !extension.empty() && std::binary_search(extensions.begin(), extensions.end(), extension);
}

std::string WrappedExtensions(std::size_t width) {
    std::string text, line;
    for (const std::string& extension : ReadableExtensions()) {
        // The 1 counts the joining space: at width 7, "obj ply" just fits (3 + 1 + 3). An
        // extension longer than width stays whole on its own line.
        if (!line.empty() && line.size() + 1 + extension.size() > width) {
            text += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + extension;
    }
    return text + line;
}
