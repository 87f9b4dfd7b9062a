// The bumpy torus the viewer benchmark reads, written in each format it measures: a closed surface of
// 2 * around * across triangles whose bumps make the normals and the silhouette vary everywhere.
#pragma once

#include <string>

namespace bench {

// Binary little-endian PLY: positions and normals per vertex, triangles as lists of three ints.
void WriteTorusPly(const std::string& path, int around, int across);
// Binary STL: every triangle with its own three corners and a normal stored as zero.
void WriteTorusStl(const std::string& path, int around, int across);
// Wavefront OBJ: "v" lines, then "f" lines of three indices.
void WriteTorusObj(const std::string& path, int around, int across);
// Binary glTF 2.0: positions, normals and 32-bit indices in its one buffer.
void WriteTorusGlb(const std::string& path, int around, int across);
// A binary PLY point cloud of around * across vertices on the surface, with colours and no faces.
void WriteTorusCloud(const std::string& path, int around, int across);

}  // namespace bench
