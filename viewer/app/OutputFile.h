// Putting a file the viewer made (a picture) where the user asked for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes bytes to path, as a user of a shell's "> path" would expect, and whole or not at all where
// that can be had:
// - "-" is standard output;
// - a device, a FIFO or a socket is written into as it is;
// - a symbolic link is followed: its target gets the bytes, and the link stays;
// - a new file, or a regular file with one link, is written as a file of its folder that no name
//   leads to (where the filesystem cannot make one, beside it under a temporary name) and given its
//   name, or renamed over the old one, once complete (a file replaced keeps its permissions and, where
//   the process may, its owner); a failure leaves what was there as it was, and so does the process
//   killed meanwhile, but for the temporary name where the filesystem needed one;
// - a regular file with several hard links, or one in a folder the process may not write to, is
//   written over in place, so that every name keeps seeing it.
// Throws std::runtime_error saying why it failed.
void WriteOutputFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

// The output as a line about it names it: "standard output" for "-", else path as it is.
std::string OutputName(const std::string& path);
