#include "SectionDrawing.h"

#include "OffscreenTarget.h"

#include "kadrix/forms/Application.h"

#include <cmath>
#include <cstdio>

namespace {

// The outline: the surfaces within this distance (in the unit sphere) of the plane, drawn as lines,
// which are the cut's edges where a polygon is clipped to so thin a slab; their other edges come out
// shorter than a pixel.
constexpr double OutlineSlab = 0.002;
constexpr GLfloat OutlineWidth = 2;  // pixels at 96 dots per inch

}  // namespace

void TSectionDrawing::Begin(const std::array<double, 4>& equation, TMeshRenderer& renderer) {
    equation_ = equation;
    glClipPlane(GL_CLIP_PLANE0, equation_.data());
    glEnable(GL_CLIP_PLANE0);
    renderer.Cut = true;
}

void TSectionDrawing::DrawPlaneSquare(double half) const {
    const double a = equation_[0], b = equation_[1], c = equation_[2], d = equation_[3];
    const double squared = a * a + b * b + c * c;
    if (!(squared > 0)) return;
    const double length = std::sqrt(squared);
    const double n[3] = {a / length, b / length, c / length};
    const double origin[3] = {-d * n[0] / length, -d * n[1] / length, -d * n[2] / length};
    // Two directions along the plane: across the normal from the axis it is least along.
    const double ax = std::abs(n[0]), ay = std::abs(n[1]), az = std::abs(n[2]);
    const double e[3] = {ax <= ay && ax <= az ? 1.0 : 0.0, ay < ax && ay <= az ? 1.0 : 0.0,
                         az < ax && az < ay ? 1.0 : 0.0};
    double u[3] = {n[1] * e[2] - n[2] * e[1], n[2] * e[0] - n[0] * e[2], n[0] * e[1] - n[1] * e[0]};
    const double ul = std::hypot(u[0], u[1], u[2]);
    for (double& x : u) x /= ul;
    const double v[3] = {n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2], n[0] * u[1] - n[1] * u[0]};
    glBegin(GL_QUADS);
    for (const auto& [su, sv] : {std::pair{-1, -1}, std::pair{1, -1}, std::pair{1, 1}, std::pair{-1, 1}})
        glVertex3d(origin[0] + half * (su * u[0] + sv * v[0]), origin[1] + half * (su * u[1] + sv * v[1]),
                   origin[2] + half * (su * u[2] + sv * v[2]));
    glEnd();
}

void TSectionDrawing::End(TMeshRenderer& renderer, bool light, bool capped, double reach) {
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    capped = capped && renderer.HasClosedSurfaces();
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    if (capped && stencilBits == 0 && !toldOfStencil_) {
        std::fputs("kadrix-view: OpenGL gives the window no stencil buffer: the section's cut is not capped\n", stderr);
        toldOfStencil_ = true;
    }
    if (capped && stencilBits > 0) {
        // The parity of the closed surfaces kept along each pixel's ray, in the stencil's lowest bit:
        // odd where the plane is inside one. Every layer counts, hidden or not.
        glClearStencil(0);
        glStencilMask(1);
        glClear(GL_STENCIL_BUFFER_BIT);
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_ALWAYS, 0, 1);
        glStencilOp(GL_KEEP, GL_KEEP, GL_INVERT);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glDepthMask(GL_FALSE);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        renderer.DrawClosedSurfaces(light);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // The cap: the plane where the parity is odd, in front of what lies behind it. The plane
        // itself is not clipped (its points, on the clip plane, would be by half).
        glDisable(GL_CLIP_PLANE0);
        glStencilFunc(GL_EQUAL, 1, 1);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        glColor3fv(CapColour.data());
        DrawPlaneSquare(2 * reach);
        glDisable(GL_STENCIL_TEST);
        glStencilMask(~0u);
        glEnable(GL_LIGHTING);
        // The outline: the closed surfaces' cut edges, drawn as lines in one dark colour whatever the
        // parts' colours (lit by nothing but the emission, as the view's edges are), a little towards
        // the eye so that they show over the surface and the cap they border.
        const double length = std::hypot(equation_[0], equation_[1], equation_[2]);
        const std::array<double, 4> slab{-equation_[0], -equation_[1], -equation_[2],
                                         -equation_[3] + OutlineSlab * length};
        glClipPlane(GL_CLIP_PLANE0, equation_.data());
        glClipPlane(GL_CLIP_PLANE1, slab.data());
        glEnable(GL_CLIP_PLANE0);
        glEnable(GL_CLIP_PLANE1);
        GLfloat ambient[4], none[4] = {0, 0, 0, 1};
        const GLfloat outline[4] = {OutlineColour[0], OutlineColour[1], OutlineColour[2], 1};
        glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
        const GLboolean light0 = glIsEnabled(GL_LIGHT0);
        glDisable(GL_LIGHT0);
        glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, outline);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glEnable(GL_POLYGON_OFFSET_LINE);
        glPolygonOffset(-1, -2);
        // A picture's pixels are its own; a window's are as many more as its screen has.
        const bool window = TOffscreenTarget::Drawing() == nullptr && forms::Screen != nullptr;
        glLineWidth(OutlineWidth * (window ? static_cast<GLfloat>(forms::Screen->PixelsPerInch()) / 96 : 1));
        renderer.DrawClosedSurfaces(light);
        glLineWidth(1);
        glDisable(GL_POLYGON_OFFSET_LINE);
        glPolygonOffset(0, 0);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, none);
        if (light0) glEnable(GL_LIGHT0);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
        glDisable(GL_CLIP_PLANE1);
    }
    glDisable(GL_CLIP_PLANE0);
    renderer.Cut = false;
}
