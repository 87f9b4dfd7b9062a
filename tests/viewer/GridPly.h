// A grid of squares as a binary PLY file, for the viewer's tests of large meshes.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <string>

namespace kadrix::testing {

// across x up squares, two triangles each, counter-clockwise seen from +z where the grid lies flat;
// vertex (i, j), i from 0 to across and j from 0 to up, at place(i, j) (an std::array<float, 3>). The
// triangles go row by row from the bottom.
template <class Place>
void WriteGridPly(const std::string& path, int across, int up, const Place& place) {
    std::ofstream out(path, std::ios::binary);
    out << "ply\nformat binary_little_endian 1.0\nelement vertex " << (across + 1) * (up + 1)
        << "\nproperty float x\nproperty float y\nproperty float z\nelement face " << 2 * across * up
        << "\nproperty list uchar int vertex_indices\nend_header\n";
    for (int j = 0; j <= up; ++j)
        for (int i = 0; i <= across; ++i) {
            const std::array<float, 3> vertex = place(i, j);
            out.write(reinterpret_cast<const char*>(vertex.data()), sizeof vertex);
        }
    const auto at = [&](int i, int j) { return static_cast<std::int32_t>(j * (across + 1) + i); };
    for (int j = 0; j < up; ++j)
        for (int i = 0; i < across; ++i) {
            const std::int32_t faces[2][3] = {{at(i, j), at(i + 1, j), at(i + 1, j + 1)},
                                              {at(i, j), at(i + 1, j + 1), at(i, j + 1)}};
            for (const auto& face : faces) {
                out.put(3);
                out.write(reinterpret_cast<const char*>(face), sizeof face);
            }
        }
}

}  // namespace kadrix::testing
