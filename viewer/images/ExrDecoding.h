// Reading an OpenEXR file's radiance through the OpenEXR library, where the viewer is built with it.
#pragma once

#include "ImageLimits.h"
#include "RadianceImage.h"

#include <string>

// Whether this build reads OpenEXR files.
bool OpenExrBuiltIn();

// The RGB radiance of an OpenEXR file's first part, scanline or tiled, of half, float or integer
// channels (R, G and B; or luminance alone, grey), rows from the top of its data window. Throws
// TImageError, whose words follow the file's name; without the library, that EXR is not built in.
TRadianceImage DecodeOpenExr(const std::string& path);
