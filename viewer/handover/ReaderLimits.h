// The bounds of the reader's process, from the file it reads: the memory it may take and the time it
// may run. Any model of that size and kind reads well within them; a damaged file that claims more,
// or sends a reader round in circles, meets them and is refused.
#pragma once

#include <chrono>
#include <cstdint>

enum class TReaderKind {
    Own,     // the viewer's own readers: a few times the file's bytes
    Assimp,  // assimp's, whose scenes are larger and whose files may be compressed
};

// Bytes: a base for the program and its threads, and some times the file's size for its kind; at
// most half of the machine's memory (so that a few viewers at once leave the desktop room), at
// least the base.
std::uint64_t ReaderMemoryLimit(std::uint64_t fileBytes, TReaderKind kind, std::uint64_t machineBytes);

// Ten seconds, and a second more for each 4 MB of the file.
std::chrono::seconds ReaderTimeLimit(std::uint64_t fileBytes);

// The reader's kind for a file of that name and first bytes.
TReaderKind ReaderKindOf(const char* path, const char* start, std::size_t size);
