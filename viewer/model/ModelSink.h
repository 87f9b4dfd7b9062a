// Where the steps after a read put the model they finish: its animation, then its parts one by one as
// each is done, then its images, then its counts. A sink takes each piece over, so that it can give
// the piece's memory back as soon as it holds it in its own way.
#pragma once

#include "Model.h"

#include <memory>

class TModelSink {
public:
    virtual ~TModelSink() = default;
    // The nodes and clips of an animated model, before any part.
    virtual void Animation(std::shared_ptr<const TModelAnimation> animation) = 0;
    // A part, the model's own ones before their light copies.
    virtual void Part(TModelPart&& part) = 0;
    // An image, after the parts: the parts' texturing numbers the images in the order given.
    virtual void Image(TImage&& image) = 0;
    // The model's warnings, counts, sphere and box (its Storage and Animation are not looked at);
    // false where the sink could not take the model, with errno saying why.
    virtual bool Finish(const TModel& model) = 0;
};
