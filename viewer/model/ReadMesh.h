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

// Its positions and motion are in the file's coordinates until the model is moved into the unit
// sphere.
struct TReadMesh : TMeshArrays {
    // Whether every corner of every triangle has a vertex of its own (STL's triangles): they are
    // joined where their positions are the same before the normals are made. A soup's indices may
    // be left empty for corners in turn.
    bool Soup = false;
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
    // What the reader has to say about the model (an image whose mapping is not drawn), a line each.
    std::vector<std::string> Warnings;
};

// Called while a file is read with the share of it done so far, 0 to 1 (or -1 while that is not
// known).
using TProgress = std::function<void(float done)>;
