// A model with its parts and images copied out of its storage into vectors, for a test to compare
// with what it expects; and such a model handed over as the reader's process hands one over: written
// through the hand-over's writer into a descriptor, and taken over from it.
#pragma once

#include "InMemoryModel.h"
#include "ModelTransfer.h"

#include <memory>
#include <utility>
#include <vector>

struct TModelCopy : TModel {
    std::vector<TModelPart> Parts;
    std::vector<TImage> Images;
};

inline TModelPart CopyOf(const TPartView& view, const TMaterial& material) {
    TModelPart part;
    part.Primitive = view.Primitive;
    part.Surface = view.Surface;
    part.LightFor = view.LightFor;
    part.Material = material;
    part.Positions.assign(view.Positions, view.Positions + 3 * view.Vertices);
    if (view.Normals) part.Normals.assign(view.Normals, view.Normals + 3 * view.Vertices);
    if (view.Colours) part.Colours.assign(view.Colours, view.Colours + 4 * view.Vertices);
    if (view.TexCoords) part.TexCoords.assign(view.TexCoords, view.TexCoords + 2 * view.Vertices);
    if (view.Tangents) part.Tangents.assign(view.Tangents, view.Tangents + 4 * view.Vertices);
    if (view.Scalars) part.Scalars.assign(view.Scalars, view.Scalars + view.Vertices);
    if (view.Indices) part.Indices.assign(view.Indices, view.Indices + view.IndexCount);
    if (view.Motion) part.Motion = *view.Motion;
    return part;
}

inline TImage CopyOf(const TImageView& view) {
    TImage image{view.Width, view.Height, view.Channels, view.Translucent, {}};
    image.Pixels.assign(view.Pixels, view.Pixels + std::size_t{view.Width} * view.Height * view.Channels);
    return image;
}

// The model, its parts' materials as its storage keeps them (in memory or handed over).
inline TModelCopy CopyOf(const TModel& model) {
    TModelCopy copy;
    static_cast<TModel&>(copy) = model;
    copy.Storage.reset();
    const auto* inMemory = dynamic_cast<const TInMemoryModel*>(model.Storage.get());
    const auto* handed = dynamic_cast<const THandedOverModel*>(model.Storage.get());
    for (std::size_t p = 0; model.Storage && p < model.Storage->Parts().size(); ++p) {
        const TPartView& view = model.Storage->Parts()[p];
        TMaterial material = inMemory ? inMemory->Material(p) : handed ? handed->Materials()[p] : TMaterial{};
        material.Colour = view.Colour;
        material.Texturing = view.Texturing;
        material.Shading = view.Shading;
        copy.Parts.push_back(CopyOf(view, material));
    }
    if (model.Storage)
        for (const TImageView& image : model.Storage->Images()) copy.Images.push_back(CopyOf(image));
    return copy;
}

// Writes the model into fd from its position, as the reader's process does; false where the writing
// fails.
inline bool WriteModel(int fd, const TModelCopy& model) {
    TModelWriter writer(fd);
    if (model.Animation) writer.Animation(model.Animation);
    for (TModelPart part : model.Parts) writer.Part(std::move(part));
    for (TImage image : model.Images) writer.Image(std::move(image));
    return writer.Finish(model);
}

// The model a writer wrote into fd, taken over as the viewer takes it over, and copied out.
inline TModelCopy ReadModel(int fd) {
    const auto handed = std::make_shared<THandedOverModel>(fd);
    TModel model = handed->Counts();
    model.Storage = handed;
    return CopyOf(model);
}
