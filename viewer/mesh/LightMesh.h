// A light copy of a large triangle mesh, drawn in its place while the view moves: the vertices are
// gathered into the cells of a grid over the unit box, each cell's becoming one vertex at their mean
// (with their mean normal, colour and, where an image is drawn by them, texture coordinates), and a
// triangle is kept where its corners fall into three different cells, once for each such three.
// One pass over the mesh, with memory for the cells only.
#pragma once

#include "Model.h"

#include <cstddef>
#include <optional>
#include <vector>

// Models with fewer triangles than this are drawn whole while the view moves too.
constexpr std::size_t LightMeshFrom = 400000;
// About how many triangles the light copies of a model have together.
constexpr std::size_t LightMeshTriangles = 120000;

// Parts whose triangles together have more area than this (in the unit sphere, whose surface is 4 pi)
// get a light copy however few they are: drawn whole, they would cover a picture of the model
// thousands of times over (the same triangle repeated, say), which a light copy draws once.
constexpr double LightMeshArea = 10000 * 3.14159265358979;


// The grid's cells across the unit box for parts (in the unit sphere) whose light copies are to have
// about target triangles together; 0 where no light copy is worth making (with heavy, one is, for
// parts of more area than LightMeshArea).
int LightGrid(const std::vector<TPartView>& parts, std::size_t target = LightMeshTriangles, bool heavy = false);

// The light copy of a triangle part with that many cells across, or none where it would not be
// lighter.
std::optional<TModelPart> MakeLightPart(const TPartView& part, int grid);
