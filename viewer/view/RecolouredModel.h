// A model's vertices coloured by values (see ScalarColouring.h): its storage replaced by one that
// shows the same parts with colours of its own, made here, in place of the file's.
#pragma once

#include "ColourMap.h"
#include "Model.h"
#include "ScalarColouring.h"

// Colours the parts whose vertices have a value of source, without their images, (every part for a coordinate; for a
// property, those whose vertices carry it) through map, over the range of the values of the model's
// own parts (its light copies take their colours in that range too), and returns that range. Where
// no vertex has a finite value, the model is left as it was and the range is empty.
TScalarRange ColourByValues(TModel& model, const TScalarSource& source, TColourMap map, const TFileFrame& frame);

// Whether a model is coloured by height where nothing else is asked for: a point cloud (points
// alone) without colours of its own.
bool ColouredByDefault(const TModel& model);
