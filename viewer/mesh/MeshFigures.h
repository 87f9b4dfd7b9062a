// The figures a person checks a model by: how many vertices, triangles and parts it has, the box it
// fills, the area of its surface and, where a part's triangles close it, the volume it encloses; with
// the edges that keep a part from being closed counted. All in the file's own frame and units.
#pragma once

#include "Model.h"
#include "ReadMesh.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

// The figures of one part, or of the whole model.
struct TSurfaceFigures {
    std::size_t Vertices = 0;  // distinct positions (the copies a file makes at seams counted once)
    std::size_t Triangles = 0, Lines = 0, Points = 0;
    // The box around every vertex; none for a part without vertices.
    bool HasBox = false;
    std::array<double, 3> Low{}, High{};
    double Area = 0;  // of the triangles, in the units squared
    // The edges between the triangles' corners, once coincident positions are one vertex (triangles
    // whose corners meet in fewer than three are left out): those of one face only, and those of three
    // or more.
    std::size_t Edges = 0, BoundaryEdges = 0, NonManifoldEdges = 0;
    // Whether there are triangles and each of their edges has exactly two faces.
    bool Closed = false;
    // Where closed, the volume enclosed, in the units cubed: positive where the triangles' corners run
    // counter-clockwise seen from outside (by the divergence theorem), else 0.
    double Volume = 0;

    std::array<double, 3> Extents() const { return {High[0] - Low[0], High[1] - Low[1], High[2] - Low[2]}; }
};

struct TMeshFigures {
    std::vector<TSurfaceFigures> Parts;  // one for each of the model's parts, light copies left out
    // The parts' counts, area and edges summed, their boxes joined; closed where every part with
    // triangles is (the volume then the parts' summed).
    TSurfaceFigures Whole;
    std::size_t Materials = 0;  // distinct materials among the parts
    std::size_t Textures = 0;   // distinct images their materials name
};

// How a part's positions map to the file's: file = Centre + Scale * position.
struct TFigureFrame {
    std::array<double, 3> Centre{};
    double Scale = 1;
};

// The figures of the parts (those standing in for others, LightFor >= 0, left out), whose positions
// are all finite, mapped by frame; Materials and Textures are left for the caller, who knows what
// its parts' materials name. Sums are in double precision, compensated, in pieces on the processors.
TMeshFigures FigureParts(const std::vector<TPartView>& parts, const TFigureFrame& frame = {});
// The figures of one part.
TSurfaceFigures FigurePart(const TPartView& part, const TFigureFrame& frame = {});
// The same for a mesh's arrays as a reader fills them, in the file's coordinates, with Materials and
// Textures counted from their materials (a texture named by its file, its bytes or its image).
TMeshFigures FigureMeshes(const std::vector<TReadMesh>& meshes);

// The figures of a model as the viewer holds it, in the unit sphere: mapped back by its centre and
// radius into the file's frame (to the precision of floats about the unit sphere), its materials told
// apart by colour, image and alpha, its textures by image.
TMeshFigures FigureModel(const TModel& model);

// The number of distinct texts among keys.
std::size_t CountDistinct(std::vector<std::string> keys);
