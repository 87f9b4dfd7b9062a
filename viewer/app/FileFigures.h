// kadrix-view --info: the figures of each model file given, without a window or a display.
#pragma once

#include "ViewerOptions.h"

// Reads each of options.Files in a reader process of its own (a reader that crashes takes none of
// the others with it) and writes its figures on stdout as a line of JSON (InfoJson.h) as soon as it
// has them; a file it cannot read gets the viewer's line on stderr instead, and nothing on stdout.
// Returns 0 where every file was read, else 1.
int PrintFigures(const TViewerOptions& options);
