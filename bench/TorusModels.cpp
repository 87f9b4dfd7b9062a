/*
 * Builds a bumpy torus in memory and writes it out as a binary PLY mesh, a binary STL, a text OBJ,
 * a coloured PLY point cloud or a binary glTF. Each writer generates its own torus from the two
 * grid sizes, so they share no state and can be called in any order. The binary writers lay out
 * the bytes in the order their header declares and pass them to one raw write helper. That helper
 * copies host memory as it is, so the little-endian formats rely on a little-endian host. No
 * writer reports a failed open or write to its caller.
 */
#include "TorusModels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <sstream>
#include <vector>

namespace bench {
namespace {

// Flat arrays: three floats per vertex in Positions and Normals, in the same vertex order, and
// three indices per triangle. Indices stays empty when no faces were asked for.
struct Torus {
    std::vector<float> Positions, Normals;
    std::vector<std::uint32_t> Indices;
};

Torus MakeTorus(int around, int across, bool faces) {
    Torus torus;
    // Widened before the multiplication, so a large grid's product is not computed in int.
    const std::size_t vertices = static_cast<std::size_t>(around) * across;
    torus.Positions.reserve(3 * vertices);
    torus.Normals.reserve(3 * vertices);
    const double tau = 2 * std::numbers::pi;
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < across; ++j) {
            // Dividing by the full count stops one step short of a whole turn, so no vertex is
            // repeated at the seam; the faces wrap round instead.
            const double u = tau * i / around, v = tau * j / across;
            // The tube radius stays within 0.37 to 0.43 around a ring of radius 1. Whole multiples
            // of u and v make the bumps meet at the seam.
            const double r = 0.4 + 0.03 * std::sin(12 * u) * std::sin(8 * v);
            torus.Positions.insert(torus.Positions.end(), {static_cast<float>((1 + r * std::cos(v)) * std::cos(u)),
                                                           static_cast<float>((1 + r * std::cos(v)) * std::sin(u)),
                                                           static_cast<float>(r * std::sin(v))});
            // The unit normal of the torus without its bumps, so every component lies between -1
            // and 1; the point cloud's colours depend on that range.
            torus.Normals.insert(torus.Normals.end(),
                                 {static_cast<float>(std::cos(v) * std::cos(u)),
                                  static_cast<float>(std::cos(v) * std::sin(u)), static_cast<float>(std::sin(v))});
        }
    if (!faces) return torus;
    torus.Indices.reserve(6 * vertices);
    // The remainders join the last row and column to the first: on a 4 by 3 grid, index(3, 2) is
    // 11, index(4, 2) is 2 and index(3, 3) is 9.
    const auto index = [&](int i, int j) { return static_cast<std::uint32_t>((i % around) * across + j % across); };
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < across; ++j)
            torus.Indices.insert(torus.Indices.end(), {index(i, j), index(i + 1, j), index(i + 1, j + 1), index(i, j),
                                                       index(i + 1, j + 1), index(i, j + 1)});
    return torus;
}

template <class T>
void Put(std::ofstream& out, const T* values, std::size_t count) {
    // The count is in elements, not bytes. T must be a plain type without padding, since its
    // memory goes to the file unchanged.
    out.write(reinterpret_cast<const char*>(values), static_cast<std::streamsize>(count * sizeof(T)));
}

}  // namespace

void WriteTorusPly(const std::string& path, int around, int across) {
    const Torus torus = MakeTorus(around, across, true);
    std::ofstream out(path, std::ios::binary);
    out << "ply\nformat binary_little_endian 1.0\nelement vertex " << torus.Positions.size() / 3
        << "\nproperty float x\nproperty float y\nproperty float z\nproperty float nx\nproperty float ny\n"
           "property float nz\nelement face "
        << torus.Indices.size() / 3 << "\nproperty list uchar int vertex_indices\nend_header\n";
    std::vector<char> buffer;
    // Six floats make 24 bytes per vertex, which is 8 for each of its three position floats.
    buffer.reserve(torus.Positions.size() * 8);
    for (std::size_t v = 0; v < torus.Positions.size(); v += 3) {
        const float vertex[6] = {torus.Positions[v], torus.Positions[v + 1], torus.Positions[v + 2],
                                 torus.Normals[v],   torus.Normals[v + 1],   torus.Normals[v + 2]};
        buffer.insert(buffer.end(), reinterpret_cast<const char*>(vertex), reinterpret_cast<const char*>(vertex + 6));
    }
    Put(out, buffer.data(), buffer.size());
    buffer.clear();
    for (std::size_t t = 0; t < torus.Indices.size(); t += 3) {
        // Each face is a one-byte corner count followed by three 4-byte indices, 13 bytes in all,
        // matching the list property in the header.
        buffer.push_back(3);
        buffer.insert(buffer.end(), reinterpret_cast<const char*>(&torus.Indices[t]),
                      reinterpret_cast<const char*>(&torus.Indices[t] + 3));
    }
    Put(out, buffer.data(), buffer.size());
}

void WriteTorusStl(const std::string& path, int around, int across) {
    const Torus torus = MakeTorus(around, across, true);
    std::ofstream out(path, std::ios::binary);
    // The rest of the 80 bytes is zero-filled, and all 80 are written because the triangle count
    // must follow at that fixed offset.
    char header[80] = "binary STL of a bumpy torus, normals left zero";
    Put(out, header, sizeof header);
    const std::uint32_t triangles = static_cast<std::uint32_t>(torus.Indices.size() / 3);
    Put(out, &triangles, 1);
    std::vector<char> buffer(50 * std::size_t{triangles});
    char* at = buffer.data();
    for (std::size_t t = 0; t < torus.Indices.size(); t += 3) {
        // Twelve floats: the first three are the normal and stay zero, then come the three
        // corners. Corner k starts at 3 + 3 * k, so corner 2 fills 9 to 11.
        float record[12] = {};
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 3; ++i) record[3 + 3 * k + i] = torus.Positions[3 * torus.Indices[t + k] + i];
        std::copy_n(reinterpret_cast<const char*>(record), sizeof record, at);
        // The 48 bytes of floats are followed by a two-byte attribute field, giving the 50-byte
        // stride.
        at[48] = at[49] = 0;
        at += 50;
    }
    Put(out, buffer.data(), buffer.size());
}

void WriteTorusObj(const std::string& path, int around, int across) {
    const Torus torus = MakeTorus(around, across, true);
    std::FILE* out = std::fopen(path.c_str(), "w");
    // If the file cannot be opened, nothing is written and the caller is not told.
    if (out == nullptr) return;
    std::fputs("# a bumpy torus\no torus\n", out);
    for (std::size_t v = 0; v < torus.Positions.size(); v += 3)
        std::fprintf(out, "v %.6f %.6f %.6f\n", torus.Positions[v], torus.Positions[v + 1], torus.Positions[v + 2]);
    for (std::size_t t = 0; t < torus.Indices.size(); t += 3)
        std::fprintf(out, "f %u %u %u\n", torus.Indices[t] + 1, torus.Indices[t + 1] + 1, torus.Indices[t + 2] + 1);
    std::fclose(out);
}

void WriteTorusCloud(const std::string& path, int around, int across) {
    const Torus torus = MakeTorus(around, across, false);
    std::ofstream out(path, std::ios::binary);
    out << "ply\nformat binary_little_endian 1.0\nelement vertex " << torus.Positions.size() / 3
        << "\nproperty float x\nproperty float y\nproperty float z\nproperty uchar red\nproperty uchar green\n"
           "property uchar blue\nend_header\n";
    std::vector<char> buffer;
    // 15 bytes per vertex: three floats and three colour bytes.
    buffer.reserve(torus.Positions.size() / 3 * 15);
    for (std::size_t v = 0; v < torus.Positions.size(); v += 3) {
        buffer.insert(buffer.end(), reinterpret_cast<const char*>(&torus.Positions[v]),
                      reinterpret_cast<const char*>(&torus.Positions[v] + 3));
        for (int i = 0; i < 3; ++i)
            buffer.push_back(
                static_cast<char>(static_cast<unsigned char>(std::lround(127.5 + 127.5 * torus.Normals[v + i]))));
    }
    Put(out, buffer.data(), buffer.size());
}

void WriteTorusGlb(const std::string& path, int around, int across) {
    const Torus torus = MakeTorus(around, across, true);
    // The bounds start far outside the torus, so the first vertex replaces them. They go into the
    // position accessor, where glTF requires min and max.
    float low[3] = {1e9f, 1e9f, 1e9f}, high[3] = {-1e9f, -1e9f, -1e9f};
    for (std::size_t v = 0; v < torus.Positions.size(); ++v) {
        low[v % 3] = std::min(low[v % 3], torus.Positions[v]);
        high[v % 3] = std::max(high[v % 3], torus.Positions[v]);
    }
    const std::size_t vertexBytes = torus.Positions.size() * 4, indexBytes = torus.Indices.size() * 4;
    std::ostringstream json;
    // The buffer views describe positions, normals and indices back to back in one buffer; their
    // offsets must match the order of the writes at the end.
    json << R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
         << R"("meshes":[{"primitives":[{"attributes":{"POSITION":0,"NORMAL":1},"indices":2}]}],)"
         << R"("buffers":[{"byteLength":)" << 2 * vertexBytes + indexBytes << "}],"
         << R"("bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":)" << vertexBytes << "},"
         << R"({"buffer":0,"byteOffset":)" << vertexBytes << R"(,"byteLength":)" << vertexBytes << "},"
         << R"({"buffer":0,"byteOffset":)" << 2 * vertexBytes << R"(,"byteLength":)" << indexBytes << "}],"
         << R"("accessors":[{"bufferView":0,"componentType":5126,"count":)" << torus.Positions.size() / 3
         << R"(,"type":"VEC3","min":[)" << low[0] << "," << low[1] << "," << low[2] << "],\"max\":[" << high[0] << ","
         << high[1] << "," << high[2] << "]},"
         << R"({"bufferView":1,"componentType":5126,"count":)" << torus.Normals.size() / 3 << R"(,"type":"VEC3"},)"
         << R"({"bufferView":2,"componentType":5125,"count":)" << torus.Indices.size() << R"(,"type":"SCALAR"}]})";
    std::string text = json.str();
    // Spaces pad the JSON to a multiple of 4, as GLB chunks require: 701 bytes get 3 more, while
    // 704 get none thanks to the outer remainder. The binary chunk holds only 4-byte values and
    // needs no padding.
    text.append((4 - text.size() % 4) % 4, ' ');
    const std::uint32_t binary = static_cast<std::uint32_t>(2 * vertexBytes + indexBytes);
    // The first three words are the 12-byte file header, whose last word is the length of the
    // whole file; the other two are the JSON chunk's own header. The padded text size must be used
    // here.
    const std::uint32_t header[5] = {0x46546C67, 2, static_cast<std::uint32_t>(12 + 8 + text.size() + 8 + binary),
                                     static_cast<std::uint32_t>(text.size()), 0x4E4F534A};
    std::ofstream out(path, std::ios::binary);
    Put(out, header, 5);
    out << text;
    const std::uint32_t chunk[2] = {binary, 0x004E4942};
    Put(out, chunk, 2);
    Put(out, torus.Positions.data(), torus.Positions.size());
    Put(out, torus.Normals.data(), torus.Normals.size());
    Put(out, torus.Indices.data(), torus.Indices.size());
}

}  // namespace bench
