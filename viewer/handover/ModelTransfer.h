// A model as bytes in a file descriptor, for handing it from the reading process to the viewer. The
// layout lets the viewer map it and draw from it in place: a header with the counts, then the nodes
// and clips of an animated model, then each part's kinds, material (and motion, where the model is
// animated) and arrays, then each image's size and pixels, then the warnings, every array 8-byte
// aligned.
#pragma once

#include "Model.h"
#include "ModelSink.h"

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// Writes a model into a descriptor from its position on: its parts one by one, each array as soon as
// it is given, then the counts at the start. Each array's pages are given back as they are written,
// so that the array and its copy in the descriptor are not both whole at any time.
class TModelWriter final : public TModelSink {
public:
    explicit TModelWriter(int fd);
    // Before any part; every part then has a motion.
    void Animation(std::shared_ptr<const TModelAnimation> animation) override;
    // Its kinds, material and (where the model is animated) motion, then its positions, normals,
    // colours, texture coordinates, tangents, values (--scalars) and indices (an array a part has not is
    // written empty).
    void Part(TModelPart&& part) override;
    void Image(TImage&& image) override;
    std::size_t Parts() const { return parts_; }
    // Writes the model's warnings, then its counts, sphere and box; false where any of the writing
    // failed, with errno saying why.
    bool Finish(const TModel& model) override;

private:
    void Put(const void* data, std::size_t size);
    void PutArray(const void* data, std::size_t count, std::size_t size);
    template <class T>
    void Array(const T* values, std::size_t count) {
        PutArray(values, count, sizeof(T));
    }
    template <class T>
    void Array(const std::vector<T>& values) {
        PutArray(values.data(), values.size(), sizeof(T));
    }
    // An array written in pieces, each piece's memory given back once written, then freed.
    template <class T>
    void ArrayAndFree(std::vector<T>& values);
    void WritePartHeader(const TModelPart& part);
    void WriteMotion(const TPartMotion& motion);

    int fd_;
    off_t start_;  // where the model begins
    off_t end_;    // where the next bytes go
    std::size_t parts_ = 0;
    std::size_t images_ = 0;
    bool animated_ = false;
    int error_ = 0;
};

class TModelCursor;

// A model that a writer wrote, mapped from the descriptor's start (which it keeps a descriptor of its
// own to): the counts, and a view of each part in place. Throws TLoadError where the bytes are short
// or do not describe a sound model (an index beyond its part's vertices, a joint of no node, keys out
// of order or not finite).
class THandedOverModel final : public TModelStorage {
public:
    explicit THandedOverModel(int fd);
    ~THandedOverModel();
    THandedOverModel(const THandedOverModel&) = delete;
    THandedOverModel& operator=(const THandedOverModel&) = delete;

    // The counts, sphere, box, warnings and animation; no parts. The parts' motions are copied out
    // (the views point at them): they are read every frame.
    const TModel& Counts() const { return counts_; }
    const std::vector<TPartView>& Parts() const override { return parts_; }
    const std::vector<TMaterial>& Materials() const { return materials_; }  // of each part
    const std::vector<TImageView>& Images() const override { return images_; }
    // The descriptor's pages are given back too.
    void ReleaseImage(std::size_t image) override;
    void Release(std::size_t part) override;
    void Release(const void* data, std::size_t size) override;

private:
    // Maps the descriptor's bytes.
    void Map();
    // The parts, each checked, with their materials, motions and spans; then the images, which the
    // parts' texturing must name.
    void ReadParts(TModelCursor& in, std::uint64_t count);
    void ReadImages(TModelCursor& in, std::uint64_t count);

    int fd_;
    char* data_ = nullptr;
    std::size_t size_ = 0;
    TModel counts_;
    std::vector<TPartView> parts_;
    std::vector<TMaterial> materials_;
    std::vector<TPartMotion> motions_;                        // of each part, where the model is animated
    std::vector<std::pair<std::size_t, std::size_t>> spans_;  // each part's bytes, from and to
    std::vector<TImageView> images_;
    std::vector<std::pair<std::size_t, std::size_t>> imageSpans_;
};
