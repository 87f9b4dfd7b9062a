// The model a reader process read, taken over once it has passed what a model must to be shown: the
// one sequence of checks after a read, for the first file and for each file stepped to alike.
#pragma once

#include "Model.h"
#include "ModelReaderProcess.h"

#include <optional>
#include <string>

// Waits for the model that reader reads of file, and checks that it has something to show and the
// animation asked for (numbered from 0; none asked for, any will do); then says its warnings on
// stderr (see ModelReport.h). Throws TLoadError with the cause where the read failed or a check did.
TModel WaitForShowableModel(TModelReaderProcess& reader, const std::string& file, std::optional<int> animation);
