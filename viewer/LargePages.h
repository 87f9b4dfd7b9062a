// Large arrays in large pages. Memory the system gives a process is mapped at the first touch of each
// of its pages, one fault at a time for the thread that touches it: filling a fresh 36 MB array takes
// 9,000 faults of 4 KB pages, and freeing it as many pages given back, where 2 MB pages take 18. The
// large pages are asked for, not required: where the system has none (or gives them only on request
// and refuses), the arrays are what they would be.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// Asks for the whole large pages within size bytes at data to be large when they are first touched.
void AdviseLargePages(const void* data, std::size_t size);

// count values, value-initialized, in large pages.
template <class T>
std::vector<T> LargeVector(std::size_t count) {
    std::vector<T> values;
    values.reserve(count);
    AdviseLargePages(values.data(), count * sizeof(T));
    values.resize(count);
    return values;
}

// count values, left uninitialized for the caller to write, in large pages.
template <class T>
std::unique_ptr<T[]> LargeArrayForOverwrite(std::size_t count) {
    auto values = std::make_unique_for_overwrite<T[]>(count);
    AdviseLargePages(values.get(), count * sizeof(T));
    return values;
}
