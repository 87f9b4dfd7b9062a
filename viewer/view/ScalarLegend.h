// The legend of values coloured by: a vertical bar of the colour map at the client area's right
// side, its greatest value at the top, its least at the bottom, in the file's units, and the name of
// what is coloured by above it. Laid out here from the range alone; drawn by DrawScalarLegend.
#pragma once

#include "ColourMap.h"
#include "ScalarColouring.h"
#include "TextOverlay.h"

#include <string>
#include <vector>

struct TLegendLayout {
    // The bar, in pixels from the client area's top-left corner, y downwards.
    float Left = 0, Top = 0, Width = 0, Height = 0;
    std::vector<TOverlayText> Labels;  // the name, the greatest value, the least
};

// The number as the legend writes it: in as few significant digits (from four) as tell low and high
// apart, without a trailing zero; "0" for zero.
std::string LegendNumber(double value, double low, double high);

// The legend of name's range in a client area of width x height pixels, at scale (dots per inch over
// 96). lineHeight: of the overlay's text at that scale.
TLegendLayout LayoutLegend(const std::string& name, const TScalarRange& range, int width, int height, float scale,
                           float lineHeight);

// Draws the legend's bar over the picture in the current context, in the map's colours with a frame
// about it (its labels go with the rest of the text over the picture); leaves the context's matrices
// and state as they were.
void DrawScalarLegend(const TLegendLayout& legend, TColourMap map, int width, int height, float scale);
