// A model as bytes in a file descriptor, for handing it from the reading process to the viewer.
#pragma once

#include "Model.h"

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <vector>

// Writes a model into a descriptor at its position while it is being made, each array in pieces:
// what is known only at the end (an array's length, a part's surface, the model's counts) is written
// into its place then.
class TModelWriter {
public:
    explicit TModelWriter(int fd);
    // Begins a part: its arrays follow, positions, normals, colours and indices, each between
    // BeginArray and EndArray (an array a part has not is begun and ended empty).
    void BeginPart(TPrimitive primitive, const std::array<float, 4>& colour);
    void BeginArray();
    template <class T>
    void Append(const T* values, std::size_t count) {
        Put(values, count * sizeof(T));
        arrayLength_ += count;
    }
    void EndArray();
    // Takes back the part begun last.
    void DropPart();
    void SetSurface(std::size_t part, TSurface surface);
    std::size_t Parts() const { return surfaceAt_.size(); }
    // Writes the model's counts, sphere and box (its Parts are not looked at); false where any of
    // the writing failed, with errno saying why.
    bool Finish(const TModel& model);

private:
    void Put(const void* data, std::size_t size);
    void Flush();
    void WriteAt(off_t at, const void* data, std::size_t size);

    int fd_;
    off_t start_;  // where the model begins
    off_t end_;    // where the buffer goes
    std::vector<char> buffer_;
    off_t partAt_ = 0, arrayAt_ = 0;
    std::size_t arrayLength_ = 0;
    std::vector<off_t> surfaceAt_;  // of each part
    int error_ = 0;
};

// Writes a whole model; false when the writing fails.
bool WriteModel(int fd, const TModel& model);
// Reads a model that a writer wrote, from the descriptor's position. Throws TLoadError where the
// bytes are short or do not describe a sound model (an index beyond its part's vertices).
TModel ReadModel(int fd);
