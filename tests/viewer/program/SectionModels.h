// Closed and open models the section tests write: a UV sphere and a unit cube with or without its top,
// as ASCII PLY files.
#pragma once

#include <array>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace kadrix::testing {

// An ASCII PLY file of those vertices and faces (each face of 3 or 4 corners).
inline void WritePly(const std::string& path, const std::vector<std::array<double, 3>>& vertices,
                     const std::vector<std::vector<int>>& faces) {
    std::ofstream out(path);
    out << "ply\nformat ascii 1.0\nelement vertex " << vertices.size()
        << "\nproperty float x\nproperty float y\nproperty float z\nelement face " << faces.size()
        << "\nproperty list uchar int vertex_indices\nend_header\n";
    for (const auto& v : vertices) out << v[0] << ' ' << v[1] << ' ' << v[2] << '\n';
    for (const auto& f : faces) {
        out << f.size();
        for (const int i : f) out << ' ' << i;
        out << '\n';
    }
}

// A closed UV sphere, its faces counter-clockwise seen from outside.
inline void WriteSphere(const std::string& path, std::array<double, 3> centre, double radius) {
    constexpr int Rows = 40, Columns = 80;
    std::vector<std::array<double, 3>> vertices{{centre[0], centre[1], centre[2] + radius}};
    for (int i = 1; i < Rows; ++i)
        for (int j = 0; j < Columns; ++j) {
            const double theta = M_PI * i / Rows, phi = 2 * M_PI * j / Columns;
            vertices.push_back({centre[0] + radius * std::sin(theta) * std::cos(phi),
                                centre[1] + radius * std::sin(theta) * std::sin(phi),
                                centre[2] + radius * std::cos(theta)});
        }
    vertices.push_back({centre[0], centre[1], centre[2] - radius});
    const int bottom = static_cast<int>(vertices.size()) - 1;
    const auto ring = [](int i, int j) { return 1 + (i - 1) * Columns + j % Columns; };
    std::vector<std::vector<int>> faces;
    for (int j = 0; j < Columns; ++j) faces.push_back({0, ring(1, j), ring(1, j + 1)});
    for (int i = 1; i < Rows - 1; ++i)
        for (int j = 0; j < Columns; ++j)
            faces.push_back({ring(i, j), ring(i + 1, j), ring(i + 1, j + 1), ring(i, j + 1)});
    for (int j = 0; j < Columns; ++j) faces.push_back({bottom, ring(Rows - 1, j + 1), ring(Rows - 1, j)});
    WritePly(path, vertices, faces);
}

// A unit cube from the origin, closed or without its top (z = 1).
inline void WriteBox(const std::string& path, bool closed) {
    std::vector<std::array<double, 3>> vertices;
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y)
            for (int z = 0; z < 2; ++z) vertices.push_back({double(x), double(y), double(z)});
    const auto at = [](int x, int y, int z) { return 4 * x + 2 * y + z; };
    std::vector<std::vector<int>> faces = {{at(0, 0, 0), at(0, 1, 0), at(1, 1, 0), at(1, 0, 0)},
                                           {at(0, 0, 0), at(1, 0, 0), at(1, 0, 1), at(0, 0, 1)},
                                           {at(0, 1, 0), at(0, 1, 1), at(1, 1, 1), at(1, 1, 0)},
                                           {at(0, 0, 0), at(0, 0, 1), at(0, 1, 1), at(0, 1, 0)},
                                           {at(1, 0, 0), at(1, 1, 0), at(1, 1, 1), at(1, 0, 1)}};
    if (closed) faces.push_back({at(0, 0, 1), at(1, 0, 1), at(1, 1, 1), at(0, 1, 1)});
    WritePly(path, vertices, faces);
}

}  // namespace kadrix::testing
