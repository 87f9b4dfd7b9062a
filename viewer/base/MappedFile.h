// A model file mapped into memory for reading, whole and read-only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class TMappedFile {
public:
    // Maps the regular file at path. Throws TLoadError where it cannot.
    explicit TMappedFile(const std::string& path);
    // Bytes already in memory, as a file's (for the fuzzers): not copied, not given back.
    TMappedFile(const char* data, std::size_t size) : data_(const_cast<char*>(data)), size_(size), owned_(false) {}
    ~TMappedFile();
    TMappedFile(const TMappedFile&) = delete;
    TMappedFile& operator=(const TMappedFile&) = delete;

    const char* Data() const { return data_; }
    std::size_t Size() const { return size_; }
    std::string_view Text() const { return {data_, size_}; }
    // Gives back the pages of bytes [from, to) that have been read: they are the file's, in the page
    // cache, and need not count as this process's.
    void Done(std::size_t from, std::size_t to) const;

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    bool owned_ = true;
};
