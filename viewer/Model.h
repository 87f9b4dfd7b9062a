// A model as the viewer draws it: parts of one primitive and one colour each, their vertices moved
// and scaled so that the model's bounding sphere is the unit sphere about the origin.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

enum class TPrimitive { Points, Lines, Triangles };

inline std::size_t IndicesPerPrimitive(TPrimitive primitive) {
    return primitive == TPrimitive::Triangles ? 3 : primitive == TPrimitive::Lines ? 2 : 1;
}

// Whether a part's triangles close a surface, and which side of it their front faces (counter-clockwise
// corners) are on.
enum class TSurface { Open, ClosedOutward, ClosedInward };

struct TModelPart {
    TPrimitive Primitive = TPrimitive::Triangles;
    std::vector<float> Positions;        // x, y, z of each vertex, in the unit sphere
    std::vector<float> Normals;          // one unit normal per vertex, for triangles; else empty
    std::vector<std::uint8_t> Colours;   // red, green, blue, alpha of each vertex, or empty
    std::vector<std::uint32_t> Indices;  // 1, 2 or 3 per primitive, into the vertices
    std::array<float, 4> Colour{0.8f, 0.8f, 0.8f, 1.0f};  // the material's, where there are no vertex colours
    TSurface Surface = TSurface::Open;

    std::size_t VertexCount() const { return Positions.size() / 3; }
    std::size_t IndicesPerPrimitive() const { return ::IndicesPerPrimitive(Primitive); }
};

struct TModel {
    std::vector<TModelPart> Parts;
    std::size_t Vertices = 0;   // drawn vertices of all parts
    std::size_t Triangles = 0;
    std::size_t Lines = 0;
    std::size_t Points = 0;
    // The bounding sphere in the file's own units, before the model was moved into the unit sphere.
    std::array<double, 3> Centre{};
    double Radius = 1;
    // The bounding box once the model is in the unit sphere.
    std::array<float, 3> BoxLow{}, BoxHigh{};
    // Vertices left out because a coordinate was not finite, with what used them.
    std::size_t SkippedVertices = 0;
};
