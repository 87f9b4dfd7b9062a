// A soft shadow on the ground under the model, as of a light all about it: dark where the model
// touches the ground and fading, and softening, with the height of what is over it. The model is
// drawn once, seen from under the ground in a parallel projection, into a depth texture of 256x256
// (its height above the ground at each place under it); two GLSL 1.30 passes blur how close it comes
// to the ground across and then along, a sharp blur of what is near the ground and a wide one of what
// is higher, and a square of the ground takes their sum as the opacity of a dark colour. The
// silhouette is of the model's own frame, not the eye's: it is drawn again only once Forget says the
// model or its pose changed, not as the view moves.
#pragma once

#include "EffectPasses.h"
#include "MeshRenderer.h"

#include <GL/gl.h>

#include <array>

class TContactShadow {
public:
    TContactShadow() = default;
    // Frees what it made; the context it was made in must be current.
    ~TContactShadow();
    TContactShadow(const TContactShadow&) = delete;
    TContactShadow& operator=(const TContactShadow&) = delete;

    // The model drawn, or its pose, has changed: the next Draw draws its silhouette again.
    void Forget() { stale_ = true; }
    // Draws the shadow on the ground: the plane y = low[1] of the current model-view frame (where
    // up is +y), under the box from low to high that holds the model as renderer draws it under
    // toModel (a matrix column by column, multiplied onto the model-view matrix) wherever its
    // animation puts it. Depth tested, writing no depth, blended (the alpha of a picture on no
    // background adds up), and not seen from under the ground. Nothing is made before the first call.
    // Puts every state it changes back as it was. Where the context cannot (no OpenGL 3.0 with GLSL
    // 1.30), says so once on stderr and does nothing, then and from then on; returns whether it drew.
    bool Draw(TMeshRenderer& renderer, const std::array<float, 3>& low, const std::array<float, 3>& high,
              const GLfloat (&toModel)[16]);

    // The silhouette's side in texels, and how dark the shadow is where the model stands on the ground.
    static constexpr int Side = 256;
    static constexpr float Darkness = 0.75f;

private:
    // The functions and programs, once; then the textures and framebuffers.
    bool Load();
    bool Prepare();
    void Fail(const char* why);
    // The model's heights over the ground, blurred: into blurred_.
    void DrawSilhouette(TMeshRenderer& renderer, const GLfloat (&toModel)[16]);

    TEffectFunctions gl_{};
    bool tried_ = false, failed_ = false, stale_ = true;
    GLuint blurProgram_ = 0, groundProgram_ = 0;
    // The heights, their framebuffer; across, blurred once, and along, blurred both ways, with theirs.
    GLuint heights_ = 0, heightsFramebuffer_ = 0, across_ = 0, acrossFramebuffer_ = 0, blurred_ = 0,
           blurredFramebuffer_ = 0;
    // The square of the ground the silhouette covers (x and z of the model's frame), and the ground's
    // height.
    float left_ = 0, right_ = 0, zLow_ = 0, zHigh_ = 0, ground_ = 0;
    std::array<float, 6> box_{};  // the box the silhouette was drawn for
};
