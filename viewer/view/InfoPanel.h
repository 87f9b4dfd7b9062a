// The information panel (the I key): a model's figures (MeshFigures.h) as lines of text over the
// picture, in the file's units, at the client area's top-left corner.
#pragma once

#include "MeshFigures.h"
#include "TextOverlay.h"

#include <string>
#include <vector>

// The panel's lines, in order: the file's name (its last part, printable), the counts (vertices,
// triangles, lines and points where there are any; parts, materials, textures), the box's extents and
// its corners, the area, whether the model is closed or which edges keep it open, and the volume of
// what is closed. Figures have six significant digits; units names them ("mm", or "units").
std::vector<std::string> InfoPanelLines(const std::string& path, const std::string& units, const TMeshFigures& figures);

// The panel's lines where the figures cannot be found: the file's name, and why.
std::vector<std::string> InfoPanelFailure(const std::string& path, const std::string& why);

// The lines laid out from the client area's top-left corner, a margin in, one under the other by
// lineHeight (TTextOverlay::LineHeight at the screen's scale), each on its backdrop.
std::vector<TOverlayText> LayOutInfoPanel(const std::vector<std::string>& lines, float lineHeight, float scale);
