// A model as bytes in a file descriptor, for handing it from the reading process to the viewer.
#pragma once

#include "Model.h"

// Writes the model at the descriptor's position; false when the writing fails.
bool WriteModel(int fd, const TModel& model);
// Reads a model that WriteModel wrote, from the descriptor's position. Throws TLoadError where the
// bytes are short or do not describe a sound model (an index beyond its part's vertices).
TModel ReadModel(int fd);
