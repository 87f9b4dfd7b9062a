/*
 * Keeps parts and images in vectors, with a list of views beside each at the same indices. The
 * builder gathers the pieces, and Take, called after Finish, moves them into the storage.
 */
#include "InMemoryModel.h"

#include <utility>

TInMemoryModel::TInMemoryModel(std::vector<TModelPart> parts, std::vector<TImage> images)
    : parts_(std::move(parts)), images_(std::move(images)) {
    // The views point into the vectors, which stay where they are from here on.
    for (const TModelPart& part : parts_) partViews_.push_back(ViewOf(part));
    for (const TImage& image : images_) imageViews_.push_back(ViewOf(image));
}

// The emptied slot stays, so the other images keep their indices; an index out of range throws.
void TInMemoryModel::ReleaseImage(std::size_t image) {
    Free(images_.at(image).Pixels);
    imageViews_.at(image) = TImageView{};
}

// Material(part) returns the defaults after this.
void TInMemoryModel::Release(std::size_t part) {
    parts_.at(part) = TModelPart{};
    partViews_.at(part) = TPartView{};
}

void TInMemoryModelBuilder::Animation(std::shared_ptr<const TModelAnimation> animation) {
    animation_ = std::move(animation);
}

void TInMemoryModelBuilder::Part(TModelPart&& part) { parts_.push_back(std::move(part)); }

void TInMemoryModelBuilder::Image(TImage&& image) { images_.push_back(std::move(image)); }

bool TInMemoryModelBuilder::Finish(const TModel& model) {
    model_ = model;
    return true;
}

// Storage and Animation replace whatever Finish was given. The builder is left without its pieces,
// so this is for one call.
TModel TInMemoryModelBuilder::Take() {
    TModel model = std::move(model_);
    model.Animation = std::move(animation_);
    model.Storage = std::make_shared<TInMemoryModel>(std::move(parts_), std::move(images_));
    return model;
}
