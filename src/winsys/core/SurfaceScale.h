// A Wayland surface's scale and the sizes that follow from it, free of any compositor: what the
// backend lays windows out by, tested from tables.
//
// A scale counts in 120ths, as wp_fractional_scale_v1 tells it (180 is 150 %); an integer output scale
// n is n * 120. A window's size is kept in surface units (the compositor's logical pixels), and its
// buffer, which the program draws and measures in, is that size times the scale.
#pragma once

namespace winsys::core {

constexpr int ScaleUnit = 120;  // the fractional-scale protocol's denominator

// The buffer length of a surface length at a scale: rounded half away from zero, as the protocol asks
// of a toplevel, in whole numbers (no binary fraction of 1/120 creeps in).
int BufferLength(int surfaceLength, int scale);

// The surface length whose buffer comes nearest a length in buffer pixels, at least 1: the exact
// inverse of BufferLength (a window asked for the size it has keeps it).
int SurfaceLength(int bufferLength, int scale);

// The surface length of a program's layout at the resolution it was told (DotsPerInchAt), at least 1:
// a size designed at 96 dots per inch and scaled to the resolution as forms scale (MulDiv) comes back
// whole, where the scale's resolution is not a whole number of dots per inch too (at 105 % the program
// hears of 101, and lays 870 out as 915 pixels, which are 871 surface units at the scale itself).
int SurfaceLengthAt(int length, int dotsPerInch);

// The resolution a program is told at a scale: 96 dots per inch for each 120ths' worth, rounded.
int DotsPerInchAt(int scale);

// An output's scale where the compositor scales by fractions: the ratio of its mode to its logical size
// (xdg-output), to the nearest 120th; the integer scale where the logical size is not known. The two
// sizes are compared along the same side whatever the output's rotation: the longer one.
int OutputScale(int modeWidth, int modeHeight, int logicalWidth, int logicalHeight, int integerScale);

}  // namespace winsys::core
