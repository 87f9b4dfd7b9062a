// The bounds of the reader's process, from the file it reads: the memory it may take and the time it
// may run. Any model of that size and kind reads well within them; a damaged file that claims more,
// or sends a reader round in circles, meets them and is refused.
#pragma once

#include "ReaderKind.h"

#include <chrono>
#include <cstdint>
#include <string>

// Bytes: a base for the program and its threads, and some times the file's size for its kind; at
// most half of the machine's memory (so that a few viewers at once leave the desktop room), at
// least the base.
std::uint64_t ReaderMemoryLimit(std::uint64_t fileBytes, TReaderKind kind, std::uint64_t machineBytes);

// Ten seconds, and a second more for each 4 MB of the file.
std::chrono::seconds ReaderTimeLimit(std::uint64_t fileBytes);

// The kind of the reader that the registry chooses for the file at path (that of its name alone
// where the file cannot be mapped, and so will not be read).
TReaderKind ReaderKindOf(const std::string& path);
