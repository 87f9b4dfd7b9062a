// How many threads Mesa's software rasterizer (llvmpipe) is to draw a picture with. It starts one a
// processor by default, each with a stack and, on glibc, a heap arena of its own reserved: on 15
// processors a cube's picture then took 2.5 GB of address space. It shares a frame out in tiles of
// 64x64 pixels, so a small picture keeps few threads busy.
#pragma once

// The threads for a width x height picture on that many processors: one for every 16 tiles (256x256
// pixels) of it, at least one and at most one a processor.
unsigned RasterizerThreads(int width, int height, unsigned processors);
