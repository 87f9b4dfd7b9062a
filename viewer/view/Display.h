// How the viewer draws a model besides its shaded surface: the display toggles of its keys and
// options, and the grid's arithmetic.
#pragma once

struct TDisplay {
    bool Wireframe = false;  // W: the triangles' edges alone
    bool Points = false;     // P: the vertices alone
    bool Edges = false;      // E: the edges drawn over the surface
    bool Grid = false;       // G: a grid under the model
    bool Axes = false;       // X: the file's axes at its origin, as long as the model is large
    // Of points, in pixels; 0 (the default): by how densely they cover the window (see PointSizing.h).
    float PointSize = 0;
};

// The spacing of a grid of about lines lines across span (in the file's units): 1, 2 or 5 times a
// power of ten, so that the squares have round sizes; 1 for a span that is not a positive number.
double GridSpacing(double span, int lines = 10);
