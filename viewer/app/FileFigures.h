// kadrix-view --info: the figures of each model file given, without a window or a display.
#pragma once

#include "MeshFigures.h"
#include "ViewerOptions.h"

#include <string>

// The figures of the model file at path, read in a reader process of their own (ReadFigures in
// FiguresTransfer.h), in the file's own coordinates: for --info and for the window's information
// panel alike. Throws TLoadError with why it cannot read them.
TMeshFigures FiguresInReader(const std::string& path, bool showProgress);

// Reads each of options.Files in a reader process of its own (a reader that crashes takes none of
// the others with it) and writes its figures on stdout as a line of JSON (InfoJson.h) as soon as it
// has them; a file it cannot read gets the viewer's line on stderr instead, and nothing on stdout.
// Returns 0 where every file was read, else 1.
int PrintFigures(const TViewerOptions& options);
