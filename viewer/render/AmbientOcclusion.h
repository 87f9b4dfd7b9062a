// Screen-space ambient occlusion: the picture darkened where the surfaces drawn so far hide much of
// the sky above them (inner corners, creases, where parts meet), found from the depth buffer alone.
// The depth of the framebuffer being drawn into (the window's or an offscreen target's, multisampled
// or not) is copied into a texture of one sample a pixel; a GLSL 1.30 pass finds, at every other pixel
// across and along, the point and normal in the eye's frame from it through the projection
// (perspective or parallel), and how much of a half sphere about the normal 16 samples on a spiral find
// hidden, the spiral turned by a fixed 4x4 pattern of angles, the same in every frame; a second pass
// smooths the pattern away across 4x4 of those of about each pixel's depth and multiplies the colour
// buffer by it. A surface with nothing about
// it keeps its colour exactly, and so does the background.
#pragma once

#include "EffectPasses.h"

#include <GL/gl.h>

class TAmbientOcclusion {
public:
    TAmbientOcclusion() = default;
    // Frees what it made; the context it was made in must be current.
    ~TAmbientOcclusion();
    TAmbientOcclusion(const TAmbientOcclusion&) = delete;
    TAmbientOcclusion& operator=(const TAmbientOcclusion&) = delete;

    // Darkens what is drawn in the viewport of the framebuffer bound for drawing by its occlusion
    // within radius (in the eye's units) of each point, with the projection matrix that drew it.
    // Nothing is made before the first call. Puts every state it changes back as it was. Where the
    // context cannot (no OpenGL 3.0 with GLSL 1.30, or the depth cannot be copied), says so once on
    // stderr and does nothing, then and from then on; returns whether it darkened.
    bool Apply(float radius);

    // The radius the viewer darkens by, in the unit sphere its models are drawn in: 7.5 % of the
    // sphere's diameter.
    static constexpr float ModelRadius = 0.15f;

private:
    // The functions and programs, once; then the textures and framebuffers of that size for the
    // framebuffer bound.
    bool Load();
    bool Prepare(int width, int height);
    void Fail(const char* why);
    void Free();

    TEffectFunctions gl_{};
    bool tried_ = false, failed_ = false;
    GLuint occlusionProgram_ = 0, blurProgram_ = 0;
    // The depth copied, its framebuffer, the occlusion (of half the size each way) before it is
    // smoothed, and its framebuffer.
    GLuint depth_ = 0, depthFramebuffer_ = 0, occlusion_ = 0, occlusionFramebuffer_ = 0;
    int width_ = 0, height_ = 0;
    GLenum depthFormat_ = 0;
};
