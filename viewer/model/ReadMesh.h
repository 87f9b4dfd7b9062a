// A mesh as a reader hands it on, before the viewer's own steps: in the file's coordinates, with the
// attributes the file has. Every reader (ours and assimp's) fills these; the steps after make the
// normals, weld soups and move the whole into the unit sphere.
#pragma once

#include "Model.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct TReadMesh {
    TPrimitive Primitive = TPrimitive::Triangles;
    std::vector<float> Positions;        // x, y, z of each vertex
    std::vector<float> Normals;          // x, y, z of each vertex as stored in the file, or empty
    std::vector<std::uint8_t> Colours;   // red, green, blue, alpha of each vertex, or empty
    std::vector<float> TexCoords;        // u, v of each vertex, or empty
    std::vector<std::uint32_t> Indices;  // 1, 2 or 3 per primitive; empty for a point cloud's points
    TMaterial Material;
    // Whether every corner of every triangle has a vertex of its own (STL's triangles): they are
    // joined where their positions are the same before the normals are made. A soup's indices may
    // be left empty for corners in turn.
    bool Soup = false;
    // What moves it, in the file's coordinates until the model is moved into the unit sphere; its
    // per-vertex arrays follow the vertices through the steps.
    TPartMotion Motion;

    std::size_t VertexCount() const { return Positions.size() / 3; }
};

// An image a model holds: an image file's bytes, or the pixels themselves.
struct TEmbeddedImage {
    std::string Name;  // the file's name the model gives it, or empty
    std::vector<std::uint8_t> Bytes;
    TImage Pixels;  // where Bytes is empty
};

struct TReadScene {
    std::vector<TReadMesh> Meshes;
    // The side the file says is up: axis 0, 1 or 2 and its sign, or -1 where it says nothing.
    int UpAxis = -1;
    int UpSign = 1;
    // The images the model holds, which its materials' texturing names by number.
    std::vector<TEmbeddedImage> Images;
    // The nodes and clips that move the meshes' joints, or none.
    std::shared_ptr<TModelAnimation> Animation;
};

// Called while a file is read with the share of it done so far, 0 to 1 (or -1 while that is not
// known).
using TProgress = std::function<void(float done)>;

// Gives a vector's memory back (assigning {} would only empty it).
template <class T>
void Free(std::vector<T>& values) {
    std::vector<T>().swap(values);
}
