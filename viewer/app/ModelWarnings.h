// What the viewer says about a model it shows: the vertices it left out, the images it could not show.
#pragma once

#include "Model.h"

#include <string>
#include <vector>

// A line each, to follow "kadrix-view: FILE: ".
std::vector<std::string> ModelWarnings(const TModel& model);
