// What an AMF file says of where its objects go and of what they hold, read from its XML by a scan
// of the viewer's own: each constellation's instances (the object or constellation each places, its
// offsets and its rotations), and each object's volumes. assimp's AMF reader places the instances
// wrongly and reads an object's first volume alone (see AmfInstances.h), which this lets the viewer
// mend or say. The scan takes any bytes: it reads them once, front to back, keeps no more than a
// bounded depth of elements and a bounded number of instances, and gives up (nothing) on whatever is
// not the plain XML of an AMF file it expects, rather than guess.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TAmfInstance {
    std::string ObjectId;             // of the object or the constellation it places
    std::array<double, 3> Delta{};    // deltax, deltay, deltaz
    std::array<double, 3> Degrees{};  // rx, ry, rz
};

struct TAmfConstellation {
    std::string Id;
    std::vector<TAmfInstance> Instances;
};

struct TAmfObject {
    std::vector<std::size_t> VolumeTriangles;  // the triangles of each of its volumes, in order
};

struct TAmfLayout {
    std::vector<TAmfConstellation> Constellations;
    std::map<std::string, TAmfObject> Objects;  // by id
};

// The most elements open at once, and the most instances, and objects and constellations together,
// that a scan takes.
constexpr std::size_t AmfMaxDepth = 64;
constexpr std::size_t AmfMaxInstances = 1 << 20;
constexpr std::size_t AmfMaxIds = 1 << 20;

// The layout of the AMF file whose bytes these are; nothing where they are not an AMF file's plain
// XML (a compressed AMF file, another format, a damaged file), where a number is not a finite one, or
// beyond the bounds above.
std::optional<TAmfLayout> ScanAmf(std::string_view text);

// Where an instance puts a point of what it places, as a 3x4 matrix, row by row: rotated about x,
// then about y, then about z, by its degrees, then moved by its offsets (as the AMF format has it).
std::array<std::array<double, 4>, 3> InstanceTransform(const TAmfInstance& instance);
