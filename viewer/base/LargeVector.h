// Large arrays whose memory is mapped in on all processors. Memory the system gives a process is
// mapped at the first touch of each of its 4 KB pages, one fault at a time for the thread that
// touches it: a std::vector of 36 MB, zeroed by the one thread that makes it, takes 9,000 faults in
// turn (about 15 ms), where the threads together take them in a few.
#pragma once

#include <cstddef>
#include <vector>

// Maps in the whole pages within size bytes at data (memory of this process not yet touched, for
// writing; or a mapping of a file, for reading), in pieces on all processors. Where the system cannot
// (a kernel before 5.14), the first accesses do.
void MapInParallel(const void* data, std::size_t size, bool forWriting = true);

// count values, value-initialized, their memory mapped in on all processors first.
template <class T>
std::vector<T> LargeVector(std::size_t count) {
    std::vector<T> values;
    values.reserve(count);
    MapInParallel(values.data(), count * sizeof(T));
    values.resize(count);
    return values;
}
