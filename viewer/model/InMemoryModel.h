// A model's parts and images held in vectors of this process, as a reader in the viewer's own process
// leaves them: the storage, and the sink that fills it by moving each piece in.
#pragma once

#include "Model.h"
#include "ModelSink.h"

#include <cstddef>
#include <memory>
#include <vector>

class TInMemoryModel final : public TModelStorage {
public:
    TInMemoryModel(std::vector<TModelPart> parts, std::vector<TImage> images);
    TInMemoryModel(const TInMemoryModel&) = delete;
    TInMemoryModel& operator=(const TInMemoryModel&) = delete;

    const std::vector<TPartView>& Parts() const override { return partViews_; }
    const std::vector<TImageView>& Images() const override { return imageViews_; }
    // Each part's material as the reader gave it.
    const TMaterial& Material(std::size_t part) const { return parts_.at(part).Material; }
    void ReleaseImage(std::size_t image) override;
    void Release(std::size_t part) override;
    // A piece of a vector cannot be given back: its memory goes with its part's.
    void Release(const void*, std::size_t) override {}

private:
    std::vector<TModelPart> parts_;
    std::vector<TImage> images_;
    std::vector<TPartView> partViews_;
    std::vector<TImageView> imageViews_;
};

// Collects what it is given, moved in without a copy, into a model in memory.
class TInMemoryModelBuilder final : public TModelSink {
public:
    void Animation(std::shared_ptr<const TModelAnimation> animation) override;
    void Part(TModelPart&& part) override;
    void Image(TImage&& image) override;
    bool Finish(const TModel& model) override;
    // The model finished, its storage holding what was given.
    TModel Take();

private:
    std::shared_ptr<const TModelAnimation> animation_;
    std::vector<TModelPart> parts_;
    std::vector<TImage> images_;
    TModel model_;
};
