// Framing a model read: the sphere that bounds its bulk (of every pose its animations take), and the
// model moved and scaled so that this sphere is the unit sphere about the origin.
#pragma once

#include "ReadMesh.h"

// The model's Centre and Radius, and its boxes in the unit sphere: the sphere about the centre of a
// box, reaching the farthest vertex inside it, of every finite vertex that frames the model, or of
// the bulk's where a few stray vertices lie so far out (ten times the bulk's size on an axis) that
// framing them would shrink the rest to a dot. Those then lie outside the unit sphere.
void FindBoundingSphere(const TReadScene& scene, TModel& model);

// Moves the meshes' vertices from the model's sphere into the unit sphere, and the animation's
// joints with them: the file's roots under one that moves them into it, and each joint taking a
// vertex from the unit sphere back to the file's coordinates first.
void MoveIntoUnitSphere(TReadScene& scene, const TModel& model);
