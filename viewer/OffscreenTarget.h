// A framebuffer object to draw into instead of the window: for a picture without showing anything.
#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <vector>

class TOffscreenTarget {
public:
    // Makes a width x height colour and depth target in the current context and draws into it from
    // then on. Throws std::runtime_error saying why where the context cannot (no framebuffer objects,
    // a size beyond its limit).
    TOffscreenTarget(int width, int height);
    // Draws into the window again and frees the target.
    ~TOffscreenTarget();
    TOffscreenTarget(const TOffscreenTarget&) = delete;
    TOffscreenTarget& operator=(const TOffscreenTarget&) = delete;

    // What was drawn: red, green, blue of each pixel, the bottom row first.
    std::vector<std::uint8_t> ReadPixels() const;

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
    };

    void Free();

    int width_, height_;
    Functions gl_{};
    GLuint framebuffer_ = 0;
    GLuint renderbuffers_[2] = {0, 0};
};
