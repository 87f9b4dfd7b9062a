// The steps after a read, which make a scene a reader made into the model the viewer draws: soups
// welded, vertices that are not finite left out, the whole moved into the unit sphere, normals made,
// triangles without area left out (counted still), closed surfaces found and light copies made of
// large parts; then the model handed to a sink, part by part, each part's arrays given up as it goes.
#pragma once

#include "ModelSink.h"
#include "ReadMesh.h"

#include <string>
#include <vector>

// The first of those steps, which the figures of a model (MeshFigures.h) are taken after too: welds
// the soups and leaves out what is not finite, counting in model the vertices drawn and those left
// out; the meshes left with no primitive go. Throws TLoadError where none is left.
void CleanMeshes(TReadScene& scene, TModel& model);

// Finishes scene and hands it to sink with images (decoded, numbered as the meshes' texturing
// numbers them) and warnings (a line each); returns what the sink's Finish does. The scene's meshes
// are taken. Throws TLoadError for a scene that holds nothing to draw.
bool FinishModel(TReadScene& scene, std::vector<TImage> images, std::vector<std::string> warnings,
                 TModelSink& sink);
