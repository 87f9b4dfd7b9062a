// What the picking tests of kadrix-view share: a box of 20 x 30 x 40 units from (0, 0, 0), the view
// that shows its z = 40 face straight on, and the pick lines the viewer prints.
#pragma once

#include "Image.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace kadrix::testing {

inline constexpr std::array<double, 3> BoxSize{20, 30, 40};

inline void WriteBoxPly(const std::string& path) {
    std::ofstream ply(path);
    ply << "ply\nformat ascii 1.0\nelement vertex 8\nproperty float x\nproperty float y\nproperty float z\n"
           "element face 12\nproperty list uchar int vertex_indices\nend_header\n";
    for (int corner = 0; corner < 8; ++corner)
        ply << (corner & 1 ? BoxSize[0] : 0) << " " << (corner & 2 ? BoxSize[1] : 0) << " "
            << (corner & 4 ? BoxSize[2] : 0) << "\n";
    // Two triangles a side, counter-clockwise from outside.
    const int faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                              {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    for (const auto& f : faces) ply << "3 " << f[0] << " " << f[1] << " " << f[2] << "\n";
}

// The viewer turns a box by -40 degrees about its up axis for its first view: this view turns it back
// and looks at the box's middle along -z, so that the z = 40 face fills the box's outline in the window.
inline const std::string FaceOnView = "--view=view r=4 phi=40 theta=0 pan=0,0 speed=0,0";

// The marks' yellow.
inline bool IsMark(Rgb c) { return c.r > 200 && c.g > 160 && c.b < 120; }

// The mark pixels within radius of (x, y).
inline int MarkPixelsNear(const Image& image, int x, int y, int radius) {
    int count = 0;
    for (int j = y - radius; j <= y + radius; ++j)
        for (int i = x - radius; i <= x + radius; ++i)
            if (i >= 0 && j >= 0 && i < image.Width() && j < image.Height() && IsMark(image.Pixel(i, j))) ++count;
    return count;
}

// The numbers after prefix on the last line of output that starts with it.
inline std::vector<double> NumbersOf(const std::string& output, const std::string& prefix) {
    std::size_t at = output.rfind("\n" + prefix);
    at = at == std::string::npos ? (output.rfind(prefix, 0) == 0 ? 0 : std::string::npos) : at + 1;
    if (at == std::string::npos) return {};
    std::istringstream line(output.substr(at + prefix.size(), output.find('\n', at) - at - prefix.size()));
    std::vector<double> numbers;
    for (double x; line >> x;) numbers.push_back(x);
    return numbers;
}

// The point of the z = 40 face under the middle of pixel (x, y) of the window, where the face fills
// the rectangle face in the window's picture (y from the top).
inline std::array<double, 3> FacePoint(const Rect& face, int x, int y) {
    return {(x + 0.5 - face.x) / face.width * BoxSize[0], BoxSize[1] - (y + 0.5 - face.y) / face.height * BoxSize[1],
            BoxSize[2]};
}

// Checks a printed pick against the face's point, to within what a pixel and a half of the face's
// outline covers (the outline is found to a pixel).
inline void ExpectOnFace(const std::vector<double>& printed, const Rect& face, int x, int y) {
    ASSERT_EQ(printed.size(), 3u);
    const std::array<double, 3> expected = FacePoint(face, x, y);
    EXPECT_NEAR(printed[0], expected[0], 1.5 * BoxSize[0] / face.width);
    EXPECT_NEAR(printed[1], expected[1], 1.5 * BoxSize[1] / face.height);
    EXPECT_NEAR(printed[2], expected[2], 1e-4);
}

}  // namespace kadrix::testing
