// A section's cut, drawn with the current OpenGL context: a user clip plane cuts away what lies on one
// side of a plane, and the cut of each closed surface is capped with a face of a colour of its own,
// outlined where it meets the surface, so that a solid reads as solid. The cap is found as the pixels
// where the plane lies inside a closed surface: those behind which (or in front of which) the surfaces
// that are kept are crossed an odd number of times, counted in the stencil buffer by drawing them with
// every stencil value inverted. Open surfaces are cut without a cap, their inner side shown. Without a
// stencil buffer the cut is drawn without its caps, which is said once on stderr.
#pragma once

#include "MeshRenderer.h"

#include <GL/gl.h>

#include <array>

class TSectionDrawing {
public:
    // The cap's colour, a warm orange that no default model colour comes near, and its outline's.
    static constexpr std::array<GLfloat, 3> CapColour{0.95f, 0.55f, 0.15f};
    static constexpr std::array<GLfloat, 3> OutlineColour{0.08f, 0.09f, 0.11f};

    // Cuts what is drawn from here to End: equation is the plane as glClipPlane takes it, in the
    // frame of the current model-view matrix (the model's, in the unit sphere), a x + b y + c z + d >= 0
    // on the side kept; the renderer draws every face while it is cut (a closed surface cut open shows
    // those turned away).
    void Begin(const std::array<double, 4>& equation, TMeshRenderer& renderer);
    // Caps the cut of the closed surfaces the renderer draws (from their light copies with light)
    // where capped, outlines it, and stops cutting. reach: the radius of a sphere about the origin
    // that holds all that is drawn, which the cap must cover. Leaves lighting on, the stencil test,
    // the clip planes, blending and polygon offsets off, and the polygons filled.
    void End(TMeshRenderer& renderer, bool light, bool capped, double reach);

private:
    // A square of the plane of the given half side, about the point of it nearest the origin.
    void DrawPlaneSquare(double half) const;

    std::array<double, 4> equation_{};
    bool toldOfStencil_ = false;  // that the context has no stencil buffer for caps
};
