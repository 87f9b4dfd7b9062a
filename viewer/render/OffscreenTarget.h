// A framebuffer object to draw into instead of the window: for a picture without showing anything,
// multisampled where the context can.
#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <vector>

class TOffscreenTarget {
public:
    // Makes a width x height colour and depth target in the current context (with an 8-bit stencil
    // where the context has packed depth and stencil buffers), with up to samples
    // samples a pixel (fewer where the context has fewer; 1 draws without), and draws into it from
    // then on. Throws std::runtime_error saying why where the context cannot (no framebuffer objects,
    // a size beyond its limit).
    TOffscreenTarget(int width, int height, int samples = 1);
    // Draws into the window again and frees the target.
    ~TOffscreenTarget();
    TOffscreenTarget(const TOffscreenTarget&) = delete;
    TOffscreenTarget& operator=(const TOffscreenTarget&) = delete;

    // The samples a pixel it draws with, and its size.
    int Samples() const { return samples_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The target being drawn into, or none while frames go to the window: a picture's frame, which
    // nobody waits to see move, is bounded as a picture is (see DrawBudget.h).
    static const TOffscreenTarget* Drawing() { return drawing_; }
    // What was drawn, the samples of each pixel averaged: red, green, blue (and with channels 4,
    // alpha) of each pixel, the bottom row first.
    std::vector<std::uint8_t> ReadPixels(int channels = 3) const;

private:
    struct Functions {
        void (*GenFramebuffers)(GLsizei, GLuint*);
        void (*DeleteFramebuffers)(GLsizei, const GLuint*);
        void (*BindFramebuffer)(GLenum, GLuint);
        void (*GenRenderbuffers)(GLsizei, GLuint*);
        void (*DeleteRenderbuffers)(GLsizei, const GLuint*);
        void (*BindRenderbuffer)(GLenum, GLuint);
        void (*RenderbufferStorage)(GLenum, GLenum, GLsizei, GLsizei);
        void (*FramebufferRenderbuffer)(GLenum, GLenum, GLenum, GLuint);
        GLenum (*CheckFramebufferStatus)(GLenum);
        // Multisampling's (OpenGL 3.0, or ARB_framebuffer_object); null without.
        void (*RenderbufferStorageMultisample)(GLenum, GLsizei, GLenum, GLsizei, GLsizei);
        void (*BlitFramebuffer)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum);
    };

    // A framebuffer of colour and depth (and stencil) renderbuffers with that many samples (0: plain).
    bool MakeFramebuffer(GLuint& framebuffer, GLuint (&renderbuffers)[2], int samples);
    void Free();

    static inline const TOffscreenTarget* drawing_ = nullptr;
    int width_, height_;
    int samples_ = 1;
    bool stencil_ = false;  // the depth buffer holds a stencil too
    Functions gl_{};
    GLuint framebuffer_ = 0;  // drawn into
    GLuint renderbuffers_[2] = {0, 0};
    GLuint resolved_ = 0;  // with multisampling: where the samples are averaged into, to be read
    GLuint resolvedBuffers_[2] = {0, 0};
};
