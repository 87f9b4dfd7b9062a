// The point clouds of the tests of colouring by values, and what their pictures are read by.
#pragma once

#include "Image.h"
#include "ViewerRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <string>

namespace kadrix::testing {

inline constexpr Rgb ViridisFirst{0x44, 0x01, 0x54}, ViridisLast{0xFD, 0xE7, 0x25};
inline constexpr Rgb InfernoFirst{0x00, 0x00, 0x04}, InfernoLast{0xFC, 0xFF, 0xA4};
inline constexpr Rgb Black{0, 0, 0}, White{255, 255, 255};

// A square wall of n x n points across two of the file's axes (a, b: 0 x, 1 y, 2 z) at an offset far
// from the origin, as an ASCII PLY file: value(i, j) gives each point's intensity, and colour (where
// given) its red, green and blue.
inline void WriteWall(const std::string& path, int a, int b, const std::function<double(int, int)>& value,
                      const char* colour = nullptr) {
    const int n = 40;
    std::ofstream out(path);
    out << "ply\nformat ascii 1.0\nelement vertex " << n * n
        << "\nproperty float x\nproperty float y\nproperty float z\nproperty float intensity\n";
    if (colour) out << "property uchar red\nproperty uchar green\nproperty uchar blue\n";
    out << "end_header\n";
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            double p[3] = {1000, -2000, 3000};
            p[a] += 0.25 * i;
            p[b] += 0.25 * j;
            out << p[0] << ' ' << p[1] << ' ' << p[2] << ' ' << value(i, j);
            if (colour) out << ' ' << colour;
            out << '\n';
        }
}

inline int Distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// The model's pixels left of the legend's place, in the band of rows (or of columns) from `from` to
// `to` (shares of the model's box, 0 at its top or left): the one nearest colour, and its distance.
inline int NearestInBand(const Image& picture, Rgb colour, bool rows, double from, double to) {
    // Left of the legend: its bar and the labels of its ends.
    const Image model = picture.Part({0, 0, picture.Width() - 130, picture.Height()});
    const auto box = model.BoundingBox(IsModel);
    EXPECT_TRUE(box);
    if (!box) return 1000;
    int nearest = 1000;
    for (int y = box->y; y < box->y + box->height; ++y)
        for (int x = box->x; x < box->x + box->width; ++x) {
            const double at =
                rows ? static_cast<double>(y - box->y) / box->height : static_cast<double>(x - box->x) / box->width;
            if (at < from || at > to || !IsModel(model.Pixel(x, y))) continue;
            nearest = std::min(nearest, Distance(model.Pixel(x, y), colour));
        }
    return nearest;
}

}  // namespace kadrix::testing
