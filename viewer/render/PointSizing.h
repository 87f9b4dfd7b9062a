// How large points are drawn where no size is asked for: by how densely they cover the window. A
// cloud of a few points drawn 3 pixels wide shows as specks in an empty window; one of millions at
// that size is a blot. Each point is given about half the room its share of the model's area on the
// screen leaves it, within a bounded range.
#pragma once

// The smallest and largest sizes, in pixels at a scale of 1 (a screen of 96 dots per inch).
constexpr float SmallestPoint = 2, LargestPoint = 12;

// The width in pixels of points, points of them spread over pixels of the window (the model's area
// on the screen), at a scale of the window's (its pixels per inch over 96).
float PointSizeFor(double points, double pixels, double scale = 1);
