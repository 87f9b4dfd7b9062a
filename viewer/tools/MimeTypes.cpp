// Prints the MIME types of the formats the reader registry lists, in its order, each followed by a
// semicolon: the value of the MimeType key of kadrix-view's desktop entry and thumbnailer, which the
// build writes from it.
#include "ReaderRegistry.h"

#include <cstdio>
#include <string>

int main() {
    std::string types;
    for (const TReaderEntry& entry : ReaderEntries())
        for (std::string_view type : entry.MimeTypes) types.append(type).append(";");
    return std::fputs(types.c_str(), stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
}
