// How long a frame at rest may take, a picture's or a window's, by an estimate made before it is
// drawn (a window's frames while the view moves are of the light copies anyway). Drawn by Mesa's
// software rasteriser (llvmpipe, where there is no GPU: a file manager's thumbnailer, a script's
// --output), a frame's time is about that of setting up its primitives, which the rasteriser does
// at a rate of its own, plus that of filling the pixels they cover, shared among its threads (one
// for every 16 tiles of 64x64 pixels: see RasterizerThreads.h), so that filling a picture once over
// takes about the same time whatever its size. A file can claim millions of triangles over a few
// vertices, each covering the picture: drawn whole, 1.7 million such took 40 s, and held a window
// deaf to its keys as long. A frame beyond the budget is drawn from the model's light copies instead
// (see LightMesh.h): its time then grows with what the picture can show, not with what the file
// claims. A window's rasteriser has a thread for each processor (up to Mesa's most), as many as a
// large picture's or more, so that the estimate holds for it too.
#pragma once

#include <array>

// What drawing a frame asks of the rasteriser: the primitives handed to it, and the pixels they
// would cover, however many times over.
struct TDrawCost {
    double Primitives = 0;
    double Fragments = 0;
};

// Measured on llvmpipe (Mesa 22, 15 processors): 12.5 million small triangles set up in 1.0 s;
// 1.7 million triangles each covering 62,500 pixels of an 870x500 picture (7 threads) filled in
// 40 s, 5,600 fills of the whole picture a second.
constexpr double PrimitivesASecond = 12e6;
constexpr double PictureFillsASecond = 5600;
// The most a frame at rest may take: a model of 24 million small triangles, or one filling the
// picture 11,000 times over, is drawn whole; beyond, from its light copy.
constexpr double PictureSeconds = 2;

// The seconds a frame of that cost takes, as estimated, in a picture of that many pixels.
double EstimatedSeconds(const TDrawCost& cost, double pixels);
// Whether it is within the budget.
inline bool WithinPictureBudget(const TDrawCost& cost, double pixels) {
    return EstimatedSeconds(cost, pixels) <= PictureSeconds;
}

// The pixels that a length of 1 at the origin of the modelview matrix covers, at most, in a viewport
// height pixels high, for a perspective or an orthographic projection (as OpenGL gives the matrices,
// column by column); 0 where the origin is not in front of the eye.
double PixelsAUnit(const std::array<double, 16>& modelview, const std::array<double, 16>& projection, int height);
